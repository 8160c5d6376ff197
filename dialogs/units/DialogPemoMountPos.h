#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/UnitsHost.h"

#include <array>
#include <string_view>

namespace dialog {

// "Select model": the display model the air-data unit is built into (or an
// external unit, or the factory zero). Choosing one sends its fixed
// mounting angles to the unit, which re-initialises its sensors and stores
// them; a failed transfer leaves the dialog open for another try.
class DialogPemoMountPos : public DialogMenuBase
{
public:
   struct Mount
   {
      std::string_view name;
      float roll; // degrees
      float pitch;
      float yaw;
   };
   static const std::array<Mount, 7>& Mounts();

   explicit DialogPemoMountPos(units::Host host, QWidget* parent = nullptr);

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   units::Host m_host;
};

} // namespace dialog
