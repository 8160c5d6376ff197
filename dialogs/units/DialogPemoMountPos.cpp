/*
 * Offers a fixed list of mounting positions and writes the chosen one to the unit. Each row
 * carries its index into Mounts(), and Handle() turns that entry's degrees into radians, pushes
 * them, re-initialises the sensors and saves. The dialog closes as accepted after that, is
 * rejected when no unit is found, and otherwise stays open.
 */
#include "dialogs/units/DialogPemoMountPos.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/service/push/PushRequest.h"
#include "can/unit/UnitInfoKinds.h"
#include "options/flash/FlashBase.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <fmt/format.h>

namespace dialog {

// The angles are in degrees. A row refers to its entry by position, so entries can be added or
// moved freely as long as the array size matches.
const std::array<DialogPemoMountPos::Mount, 7>& DialogPemoMountPos::Mounts()
{
   static const std::array<Mount, 7> mounts{{
      {"Factory zero", 0, 0, 0},
      {"Tarvo IV 10.1\" A20 landscape", 90, 0, 90},
      {"Tarvo IV 10.1\" A20 portrait", 0, -90, 180},
      {"Tarvo III 8.4\" A20", 90, 0, 90},
      {"Tarvo III 7\" A20", -90, 0, -90},
      {"Brino 7\" A20", -90, 0, -90},
      {"External PEMO", 180, 0, -90},
   }};
   return mounts;
}

DialogPemoMountPos::DialogPemoMountPos(units::Host host, QWidget* parent)
   : DialogMenuBase(Title<DialogPemoMountPos, Id::PemoMountPos>(), parent), m_host(std::move(host))
{
   for (std::size_t i = 0; i < Mounts().size(); ++i) {
      const std::string_view name = Mounts()[i].name;
      GetTree()->AddRow(QString::fromUtf8(name.data(), static_cast<int>(name.size())), QVariant(static_cast<int>(i)),
                        QIcon(), menu::type::IconLeft);
   }
}

void DialogPemoMountPos::Handle(const menu::MenuItemBase* row)
{
   TarvoUnitInfoContainer* units = m_host.Units();
   auto* pemo = dynamic_cast<can::UnitInfoPemo*>(units != nullptr ? units->GetPemo() : nullptr);
   if (pemo == nullptr) {
      reject();
      return;
   }
   // A null row gets the index 7, one past the end, and so falls out at the range check below.
   const unsigned index = row != nullptr ? row->GetUserData().toUInt() : static_cast<unsigned>(Mounts().size());
   if (index >= Mounts().size()) {
      return;
   }
   const Mount& mount = Mounts()[index];
   if (m_host.model != nullptr) {
      // Posted before the transfer, so it announces the attempt and not its success.
      m_host.model->PostInfoMsg(fmt::format("Setting mount matrix:\nroll ({}), pitch ({}), yaw ({}).\n", mount.roll,
                                            mount.pitch, mount.yaw),
                                12000, 5000, vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
   }
   tarvo::Model* model = m_host.model;
   if (model == nullptr) {
      return;
   }
   // 90 degrees become 1.5708 and -90 become -1.5708.
   const auto radians = [](float degrees) { return degrees * 3.1415927f / 180.0f; };
   const flash::calibrate::RollPitchYaw angles{radians(mount.roll), radians(mount.pitch), radians(mount.yaw)};
   std::array<std::uint8_t, 512> buffer{};
   const auto block = flash::base::Maker::MakeSpan(buffer, angles);
   // The unit takes the angles, re-initialises and stores them. The model
   // tells a failed transfer; the dialog stays open for another try.
   using ExecuteId = can::service::execute::DId;
   // One node for all three steps, so they address the same unit.
   const std::uint8_t node = pemo->GetNode();
   // The conditions run left to right and stop at the first failure: sensors are re-initialised
   // only after a push that went through, and saving is reached only after both. The push id is
   // the mount's own, apart from the one that the small level correction uses with the same angle
   // type.
   if (block.empty() || !model->CANPush(node, can::service::push::Dii{can::service::push::DId::AHRSMountEuler}, block)
       || !model->CANExecute(node, tarvo::Model::ExecuteDII{ExecuteId::InitializeSensors}, 150, can::Register{}, 0)
              .first) {
      return;
   }
   model->CANExecute(node, tarvo::Model::ExecuteDII{ExecuteId::SaveToFlash}, 350, can::Register{}, 0);
   accept();
}

} // namespace dialog
