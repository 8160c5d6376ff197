#pragma once

#include "dialogs/base/DialogMenuBase.h"

#include <QTimer>

namespace vazu::engine {
class AbstractEngineSource;
} // namespace vazu::engine

namespace dialog {

class Registry;

// "Engine Status": the engine control's state as a read-only list, the two
// lanes, the generator control and economy mode where the engine reports
// them, the overall state and the error lists, read again every 5 s while
// it is open. Every row carries its id (1, 2, ... in row order), so the row
// chosen with the knob stays chosen across a refresh. Choosing a row does
// nothing; Cancel closes it.
class DialogEngineStatus : public DialogMenuBase
{
public:
   static constexpr int RefreshMs = 5000;

   // engine: where the engine status object is found; its opener makes
   // sure there is one (without, the list holds only its group row).
   explicit DialogEngineStatus(const vazu::engine::AbstractEngineSource* engine, QWidget* parent = nullptr);

   // Registers the dialog under its id; the engine source (may be null)
   // outlives the registration.
   static void Install(Registry& registry, const vazu::engine::AbstractEngineSource* engine);

   // Builds every row anew from the engine status object.
   void OnPopulate();

private:
   const vazu::engine::AbstractEngineSource* m_engine;
   QTimer m_timer;
};

} // namespace dialog
