#pragma once

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/panels/PanelSet.h"
#include "panel/panels/tests/support/FakeOptionServices.h"
#include "services/update/ModelData.h"

#include <QSize>

#include <memory>

namespace paneltest {

// The main window over a model with no panel built (its menus and dialogs
// only), not ticking.
inline std::unique_ptr<panel::MainPanel> MakeBareWindow(tarvo::Model& model, QSize size, TarvoUnitCAN& unit,
                                                        update::ModelData& board,
                                                        core::Filesystem* filesystem = nullptr)
{
   panel::Commons::SetScreenSize(size);
   panel::MainPanel::Environment env;
   env.model = &model;
   env.displayUnit = &unit;
   env.board = &board;
   env.filesystem = filesystem;
   auto window = std::make_unique<panel::MainPanel>(size, env);
   window->SetTicking(false);
   return window;
}

// The main window over a model with every panel of a touch display built,
// not ticking: the tests drive it frame by frame with real events. With a
// partition table, screenshots go to its USB stick.
inline std::unique_ptr<panel::MainPanel> MakeModelWindow(tarvo::Model& model, QSize size, TarvoUnitCAN& unit,
                                                         update::ModelData& board, FakeOptionServices& options,
                                                         core::Filesystem* filesystem = nullptr)
{
   auto window = MakeBareWindow(model, size, unit, board, filesystem);
   panel::InitializePanels(*window, size, true, options);
   return window;
}

} // namespace paneltest
