/*
 * Shows a constellation widget that fills the dialog and pulls its data through a source function.
 * ModelSource builds that function from the model, and Install registers a factory that connects
 * the two each time the dialog is created.
 */
#include "dialogs/service/DialogConstellation.h"

#include "app/TarvoModel.h"
#include "foundation/time/MonotonicClock.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"

#include <QVBoxLayout>

namespace dialog {

// The widget is a child of the dialog, so Qt deletes it together with the dialog.
DialogConstellation::DialogConstellation(WidgetConstellation::Source source, QWidget* parent)
   : AbstractDialog(parent), m_widget(new WidgetConstellation(std::move(source), this))
{
   SetTitle(Title<DialogConstellation, Id::Constellation>());
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_widget);
   setFocus();
}

// There is nothing to confirm, so OK ends with the same rejected result as cancel.
bool DialogConstellation::HandleOk()
{
   reject();
   return true;
}

bool DialogConstellation::HandleCancel()
{
   reject();
   return true;
}

WidgetConstellation::Source DialogConstellation::ModelSource(const tarvo::Model& model)
{
   // The function keeps a reference and reads the model afresh at each call, so the model must
   // outlive the widget that holds it.
   return [&model] {
      WidgetConstellation::Sky sky;
      for (std::size_t i = 0; i < nmea::GNSSCount; ++i) {
         sky.systems[i] = model.GetConstellations().Get(static_cast<nmea::IdGNSS>(i));
      }
      sky.nowMs = common::GetTime();
      const vazu::gnss::GNSS& gnss = model.GetGNSS();
      // Bank 0 is the primary one; the position, fix and time below come from whichever bank is
      // active.
      sky.primary = gnss.GetActiveBank() == 0;
      const vazu::gnss::Bank& bank = gnss.GetActive();
      sky.fix = bank.GetFix();
      sky.longitude = bank.GetCoordinate().longitude;
      sky.latitude = bank.GetCoordinate().latitude;
      sky.altitude = bank.GetCoordinate().altitude;
      sky.timeOfDay = bank.GetTimeOfDay().value;
      sky.date = bank.GetDate().value;
      return sky;
   };
}

void DialogConstellation::Install(Registry& registry, const tarvo::Model* model)
{
   registry.Register(Id::Constellation, [model](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogConstellation>(
         model != nullptr ? ModelSource(*model) : WidgetConstellation::Source{}, parent);
   });
}

} // namespace dialog
