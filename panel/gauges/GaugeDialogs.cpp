/*
 * Routes requests to edit gauge settings to one editor object, kept as a bare pointer in a
 * function-local static that the whole class reaches through Installed(). Each edit call fetches
 * it through Get and answers false, leaving the caller's data alone, when it is null. A caller
 * edits, stores its layout, and only then hands the answer to Finish.
 */
#include "panel/gauges/GaugeDialogs.h"

#include "foundation/log/Log.h"

namespace panel::gauge {

namespace {

AbstractGaugeDialogs*& Installed() noexcept
{
   static AbstractGaugeDialogs* dialogs = nullptr;
   return dialogs;
}

// The text only completes the log line; the null still goes back, so each caller has to test it.
AbstractGaugeDialogs* Get(const char* what)
{
   AbstractGaugeDialogs* dialogs = Installed();
   if (dialogs == nullptr) {
      TARVO_LOG(panel, "No gauge editors installed for {}", what);
   }
   return dialogs;
}

} // namespace

// An earlier pointer is overwritten, not deleted: ownership stays with the caller.
void GaugeDialogs::Install(AbstractGaugeDialogs* dialogs) noexcept
{
   Installed() = dialogs;
}

AbstractGaugeDialogs* GaugeDialogs::GetInstalled() noexcept
{
   return Installed();
}

bool GaugeDialogs::ConfigGauge(utils::Type& kind, PitLists& lists, QWidget* parent)
{
   AbstractGaugeDialogs* dialogs = Get("a gauge");
   return dialogs != nullptr && dialogs->ConfigGauge(kind, lists, parent);
}

bool GaugeDialogs::ConfigMiniEngine(minibar::GroupData& groups, QWidget* parent)
{
   AbstractGaugeDialogs* dialogs = Get("the mini engine");
   return dialogs != nullptr && dialogs->ConfigMiniEngine(groups, parent);
}

bool GaugeDialogs::EditDualParam(const QString& title, item::utils::ParIndTit& left, item::utils::ParIndTit& right,
                                 QWidget* parent)
{
   AbstractGaugeDialogs* dialogs = Get("a dual item");
   return dialogs != nullptr && dialogs->EditDualParam(title, left, right, parent);
}

bool GaugeDialogs::EditParameter(const QString& title, item::utils::ParIndTit& reference, QWidget* parent)
{
   AbstractGaugeDialogs* dialogs = Get("a parameter item");
   return dialogs != nullptr && dialogs->EditParameter(title, reference, parent);
}

// Reads Installed() instead of Get, so nothing is logged when the editors were uninstalled since
// the edit.
void GaugeDialogs::Finish(bool changed)
{
   if (changed && Installed() != nullptr) {
      Installed()->ParametersChanged();
   }
}

} // namespace panel::gauge
