/*
 * Fills the main window in a fixed order: options page, instrument panels, route-plan page on
 * touch displays, then the overlay notices and the shared map layers. The instrument panels are
 * chosen by the global Commons::s_eScreen, which must be set before the call. The size does not
 * affect that choice; it is passed to the panels and scales the notices. Each panel is handed over
 * to the window as it is appended.
 */
#include "panel/panels/PanelSet.h"

#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/chart/layers/ChartItemGlobal.h"
#include "panel/items/Catalogue.h"
#include "panel/panels/ModelSources.h"
#include "panel/panels/PanelChart.h"
#include "panel/panels/PanelClassic.h"
#include "panel/panels/PanelEngine.h"
#include "panel/panels/PanelModern.h"
#include "panel/panels/PanelRouteEdit.h"
#include "panel/panels/options/PanelOptions.h"

#include <algorithm>

namespace panel {

namespace {

using V = AbstractPanelModern::Variant;

std::unique_ptr<AbstractItem> Notice(item::Kind kind, const item::Inputs& inputs, int w, int h)
{
   auto notice = item::Make(kind, inputs, QRect(0, 0, w, h));
   notice->SetVisible(false); // the notices show themselves when they have something to show
   return notice;
}

} // namespace

void InitializePanelsDefault(MainPanel& window, QSize size)
{
   const PanelHost host = window.MakeHost();
   auto add = [&window](std::unique_ptr<AbstractPanel> p) { window.AppendPanel(std::move(p)); };
   // One class serves three roles here, told apart by the variant number: 0 for ComboAhrs, 1 for
   // ComboChart and 2 for Chart.
   auto portrait = [&] {
      add(std::make_unique<PanelModernPortrait>(0, Role::ComboAhrs, size, host));
      add(std::make_unique<PanelModernPortrait>(1, Role::ComboChart, size, host));
      add(std::make_unique<PanelModernPortrait>(2, Role::Chart, size, host));
   };
   switch (Commons::s_eScreen) {
   case Screen::Landscape1024x600:
      add(std::make_unique<PanelClassic>(size, host));
      add(std::make_unique<PanelChart>(size, host));
      add(std::make_unique<PanelEngine>(size, host));
      add(std::make_unique<PanelModernEngineVer>(size, host));
      add(std::make_unique<PanelModernMapEngineVer>(size, host));
      add(std::make_unique<PanelModernEngineHor>(V::WithoutStrip, size, host));
      add(std::make_unique<PanelModernMapEngineHor>(V::WithoutStrip, size, host));
      break;
   // The one screen that gets the horizontal panels twice, first with the strip and then without
   // it. It has no panel with the engine column.
   case Screen::Screen800x600:
      add(std::make_unique<PanelClassic>(size, host));
      add(std::make_unique<PanelChart>(size, host));
      add(std::make_unique<PanelEngine>(size, host));
      add(std::make_unique<PanelModernEngineHor>(V::WithStrip, size, host));
      add(std::make_unique<PanelModernMapEngineHor>(V::WithStrip, size, host));
      add(std::make_unique<PanelModernEngineHor>(V::WithoutStrip, size, host));
      add(std::make_unique<PanelModernMapEngineHor>(V::WithoutStrip, size, host));
      break;
   // No PanelClassic or PanelEngine is added for this screen, and the chart panel comes last
   // instead of second.
   case Screen::Screen1280x800:
      add(std::make_unique<PanelModernEngineVer>(size, host));
      add(std::make_unique<PanelModernMapEngineVer>(size, host));
      add(std::make_unique<PanelModernEngineHor>(V::WithoutStrip, size, host));
      add(std::make_unique<PanelModernMapEngineHor>(V::WithoutStrip, size, host));
      add(std::make_unique<PanelChart>(size, host));
      break;
   // Other shares the portrait set, so a screen without a list of its own still gets instrument
   // panels.
   case Screen::Portrait600x1024:
   case Screen::Other: portrait(); break;
   }
}

void InitializePanels(MainPanel& window, QSize size, bool touch, option::AbstractServices& options,
                      parallel::TaskPool* pool)
{
   // The options page is always the first panel: the fall-back when no
   // panel has the current role.
   window.AppendPanel(std::make_unique<option::PanelOptions>(size, window.MakeHost(), options));
   InitializePanelsDefault(window, size);
   if (touch) {
      window.AppendPanel(std::make_unique<route_edit::PanelRouteEdit>(size, window.MakeHost(), pool));
   }
   // Sent after the last AppendPanel, so that the options and route-plan pages are among the
   // panels the window can notify.
   window.NotifyPanels(8);
   InitializeCommonPanelItems(window, size);
   // The map layers all map items share, initialised with the window's GL
   // context.
   window.SetChartGlobal(
      std::make_unique<chart::layers::ChartItemGlobal>(ChartSources(window.GetModel()), window.GetImageFolder()));
}

void InitializeCommonPanelItems(MainPanel& window, QSize size)
{
   const int w = size.width();
   const int h = size.height();
   // Most notice sizes are fractions of the shorter side, so they come out the same when width and
   // height are swapped. At 1024x600 m is 600 and the new-traffic notice is 192x36. The casts drop
   // fractions: the group's width, 0.8 * 1024 = 819.2, becomes 819.
   const int m = std::min(w, h);
   GroupVerticalDynamic& group = window.GetCommonPanelItems();
   group.SetGeometry(QRect(QPoint(static_cast<int>(0.1 * w), static_cast<int>(0.1 * h)),
                           QSize(static_cast<int>(0.8 * w), static_cast<int>(0.8 * h))));
   // The overlays read the model through their own sources, kept by the
   // window as long as its common items.
   item::Inputs inputs;
   // Without a model the notices are still made, from default inputs, and the window has no
   // sources to keep.
   if (window.GetModel() != nullptr) {
      auto sources = std::make_shared<ModelSources>(window.MakeHost());
      inputs = sources->MakeInputs();
      window.KeepCommonSources(sources);
   }
   group.AddToFront(Notice(item::Kind::NewTraffic, inputs, static_cast<int>(0.32 * m), static_cast<int>(0.06 * m)));
   group.AddToFront(Notice(item::Kind::TrafficAlert, inputs, static_cast<int>(0.37 * m), static_cast<int>(0.30 * m)));
   // The one width taken from w instead of m: at 1024x600 it is 870, where m would give 510.
   group.AddToFront(Notice(item::Kind::Checklist, inputs, static_cast<int>(0.85 * w), static_cast<int>(0.18 * m)));
   group.AddToCenter(Notice(item::Kind::EngineShutOff, inputs, static_cast<int>(0.30 * m), static_cast<int>(0.25 * m)));
}

} // namespace panel
