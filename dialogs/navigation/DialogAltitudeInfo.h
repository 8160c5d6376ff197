#pragma once

#include "can/Id.h"
#include "dialogs/base/DialogMenuBase.h"
#include "foundation/units/Unit.h"

#include <QTimer>

#include <array>

namespace can {
class DirectNOD;
}
namespace option {
class Units;
}

namespace dialog {

class Registry;

// "Altitude details": baro-corrected, pressure and density altitude, static
// pressure, the baro correction and the outside air temperature, each in the
// pilot's units, read from the live values twice a second ("Value N/A" when
// stale). Nothing to choose; Cancel closes it.
class DialogAltitudeInfo : public DialogMenuBase
{
public:
   static constexpr int UpdateMs = 500;

   DialogAltitudeInfo(const can::DirectNOD& store, const option::Units& units, QWidget* parent = nullptr);

   // Registers the dialog; store and units outlive the registration.
   static void Install(Registry& registry, const can::DirectNOD* store, const option::Units* units);

   void OnUpdate();
   // The value text of a row (0 to 5).
   QString GetValueText(int row) const;

private:
   struct Row
   {
      can::Id id;
      unit::Key bus;
      unit::Key shown;
      menu::MenuItemBase* item = nullptr;
   };

   const can::DirectNOD& m_store;
   std::array<Row, 6> m_rows;
   QTimer m_timer;
};

} // namespace dialog
