/*
 * Edits a working copy of the flight detection values of one bus unit, alongside a logbook time
 * option. The constructor pulls the values and registers the copy with Push() as its writer;
 * Push() sends the block back and has the unit save it to flash. m_read keeps what was pulled, so
 * an unchanged copy is not sent.
 */
#include "dialogs/settings/DialogSettingsLogger.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "options/flash/FlashBase.h"

#include <array>

namespace dialog {

namespace {

namespace key = option::key;
constexpr option::Key Record = option::FlightDetection::RecordKey;

constexpr settings::Row LoggerRows[] = {
   {.block = key::TarvoMisc, .field = "logbookLocalTime"},
   {.block = Record, .field = "takeoffSpeed"},
   {.block = Record, .field = "landingSpeed"},
   {.block = Record, .field = "detectionDelay"},
   {.block = Record, .field = "takeoffRotorRPM"},
   {.block = Record, .field = "landingRotorRPM"},
};

constexpr std::uint32_t StoreTimeoutMs = 350;

} // namespace

const settings::Declaration& DialogSettingsLogger::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogSettingsLogger, Id::SettingsLogger>(), LoggerRows};
   return d;
}

DialogSettingsLogger::DialogSettingsLogger(const settings::Pilot& pilot, std::uint32_t serial, QWidget* parent)
   : DialogSettingsTable(Declaration(), pilot.host, parent), m_pilot(pilot), m_serial(serial)
{
   can::UnitInfoBase* unit = pilot.units != nullptr ? pilot.units->FindSerial(serial) : nullptr;
   if (unit == nullptr || pilot.model == nullptr) {
      return; // no rows; the pull's own message says why when it fails
   }
   auto [ok, bytes] = pilot.model->CANPull(unit->GetNode(), tarvo::Model::PullDII(can::service::pull::DId::IsFlying));
   // Without the unit's values the table is not built, not even the logbook time row.
   if (!ok) {
      return;
   }
   flash::base::Parser::Parse(bytes, m_working.data);
   // The baseline for Push(), taken before any row can edit the copy.
   m_read = m_working.data;
   m_pulled = true;
   AddRecord(option::FlightDetection::Fields(), m_working, nullptr,
             [this](const option::Base&) { return Push(); });
   Build();
}

bool DialogSettingsLogger::Push()
{
   // Turned and turned back: the unit has what it had.
   if (m_working.data == m_read) {
      return false;
   }
   can::UnitInfoBase* unit = m_pilot.units != nullptr ? m_pilot.units->FindSerial(m_serial) : nullptr;
   if (unit == nullptr) {
      // The model needs no null check here: Push() is registered only after the constructor found
      // one.
      m_pilot.model->PostInfoMsg("The AHRS module (PEMO) is not detected. Logger settings were not sent.", 6000, 5000,
                                 vazu::message::Behavior::Popup);
      return false;
   }
   const std::uint8_t node = unit->GetNode();
   std::array<std::uint8_t, 512> buffer{};
   const std::span<std::uint8_t> block = flash::base::Maker::MakeSpan(buffer, m_working.data);
   // Saving comes after a successful push; in the other order, flash would keep the unit's earlier
   // values.
   if (!m_pilot.model->CANPush(node, tarvo::Model::PushDIIs(can::service::push::DId::IsFlying), block)) {
      return false;
   }
   return m_pilot.model
      ->CANExecute(node, tarvo::Model::ExecuteDII(can::service::execute::DId::SaveToFlash), StoreTimeoutMs,
                   can::Register{}, 0)
      .first;
}

DialogSettingsLogger::~DialogSettingsLogger()
{
   // Push() uses m_working, m_read and m_pilot, which are gone by the time the base destructor
   // runs.
   Close();
}

} // namespace dialog
