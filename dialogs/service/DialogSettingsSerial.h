#pragma once

#include "dialogs/base/DialogSettingsTable.h"

#include <cstdint>

namespace option {
struct SerialPort;
}

namespace dialog {

// "Serial ports": the device kind and line speed of each of the four
// ports. A kind is chosen from the kinds the port field offers; the speed
// is asked only when the kind allows more than one. Closing stores the
// block and restarts when it changed (the devices are built at start).
class DialogSettingsSerial : public DialogSettingsTable
{
public:
   static constexpr int PortCount = 4;

   explicit DialogSettingsSerial(settings::Host host, QWidget* parent = nullptr);

   static const settings::Declaration& Declaration();
   // "Port 2 (ADSB)"; "Unknown" past the fourth port.
   static QString GetName(int port);

   void SetPortItem(menu::MenuItemBase* row, std::uint16_t device, std::uint32_t speed);
   menu::MenuItemBase* GetPortRow(int port) const;

protected:
   void OnClick(menu::MenuItemBase* row) override;

private:
   option::SerialPort* m_ports = nullptr;
};

} // namespace dialog
