#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/settings/PilotServices.h"

#include <cstdint>

namespace dialog {

// "ADS-B/Flarm": the traffic range and new-traffic dialogs, the Wi-Fi
// port the traffic comes in on (a change restarts the program) and, while
// a FLARM reports errors, their list.
class DialogADSB : public DialogSettingsTable
{
public:
   DialogADSB(const settings::Pilot& pilot, QWidget* parent = nullptr);
   static const settings::Declaration& Declaration();
   // Whether the error list is offered: a fresh FLARM status (younger than
   // 2500 ms) without its 0x100 bit, and errors to list.
   static bool OffersErrors(std::uint16_t status, std::uint32_t ageMs, std::size_t errors) noexcept;

   void ConfigRange();
   void ConfigNewTraffic();
   void ConfigWiFiPorts();
   void ShowErrors();

private:
   settings::Pilot m_pilot;
   menu::MenuItemBase* m_errorsRow = nullptr;
};

} // namespace dialog
