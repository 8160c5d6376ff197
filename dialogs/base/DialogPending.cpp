#include "dialogs/base/DialogPending.h"

#include "foundation/log/Log.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace dialog {

namespace {

// The dialogs the option icons open, by class name.
constexpr std::array<std::pair<std::string_view, const char*>, 26> Titles{{
   {"dialog::DialogSettings", "Settings"},
   {"dialog::DialogCrew", "Crew"},
   {"dialog::DialogChecklist", "Checklist"},
   {"dialog::DialogAudio", "Audio"},
   {"dialog::DialogADSB", "Traffic"},
   {"dialog::DialogLogbook2", "Logbook"},
   {"dialog::DialogRouteOrganizer", "Routes"},
   {"dialog::DialogUserWaypointList", "User waypoints"},
   {"dialog::maps::Maps", "Maps/DB"},
   {"dialog::DialogWireless", "Wireless"},
   {"dialog::DialogSystemInfo", "System info"},
   {"dialog::DialogSettingsService", "Service settings"},
   {"dialog::DialogSettingsLayout", "Layout"},
   {"dialog::DialogParameters", "Edit parameters"},
   {"dialog::DialogUnitsSpecial", "CAN devices"},
   {"dialog::autopilot::Autopilot", "Autopilot"},
   {"dialog::DialogCalibratedAirspeed", "Airspeed correction"},
   {"dialog::DialogMountCorrection", "Attitude level"},
   {"dialog::DialogRilo", "Engine & Sensors"},
   {"dialog::DialogTank", "Tank"},
   {"dialog::DialogParamEdit", "Software Tank"},
   {"dialog::DialogTesoARCalibration", "Compass calibration"},
   {"dialog::DialogFikoConfig", "Stick grip"},
   {"dialog::DialogOffset", "Offset"},
   {"dialog::ulvo::EditConfig", "Input/output box"},
   {"dialog::DialogBrightness", "Brightness"},
}};

} // namespace

DialogPending::DialogPending(const QString& title, QWidget* parent) : AbstractDialog(parent)
{
   SetTitle(title);
   auto* layout = new QVBoxLayout(this);
   layout->setContentsMargins(12, GetTitleHeight() + 12, 12, 12);
   layout->addWidget(new QLabel(QStringLiteral("Not available in this version."), this));
   auto* close = new QPushButton(QStringLiteral("Close"), this);
   connect(close, &QPushButton::clicked, this, &QDialog::reject);
   layout->addWidget(close);
   close->setFocus();
}

QString DialogPending::GetTitleOf(std::string_view name)
{
   for (const auto& [n, title] : Titles) {
      if (n == name) {
         return QString::fromUtf8(title);
      }
   }
   return {};
}

int DialogPending::Run(std::string_view name, QWidget* parent)
{
   const QString title = GetTitleOf(name);
   if (title.isEmpty()) {
      TARVO_WARN(dialogs, "DialogPending: no dialog {}", name);
      return 0;
   }
   DialogPending dialog(title, parent);
   return dialog.exec();
}

void DialogPending::keyPressEvent(QKeyEvent* event)
{
   // Return is OK on the display: it closes the dialog as Cancel does.
   if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      reject();
      return;
   }
   AbstractDialog::keyPressEvent(event);
}

} // namespace dialog
