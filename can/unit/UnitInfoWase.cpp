/*
 * Reads an indicator's type and shown value, names the unit after them, and sends it settings,
 * needle and panel data. Identification runs in steps on signs of life: the base first, then the
 * type, then the value id where the type needs one. Uploads fill the member buffers from the unit
 * and downloads send them to it, so a buffer must be filled before its download. Most calls send
 * and return at once to their caller's flow, but RequestFlags waits for answers that
 * ProcessModuleInfoResponse stores.
 */
#include "can/unit/UnitInfoWase.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <QDebug>

namespace can {

namespace {

// The blocks that go both ways have a separate data id for each direction: the response is
// uploaded as 80 and downloaded as 215.
constexpr std::uint32_t NeedleDataId = 208;
constexpr std::uint32_t PanelDataId = 210;
constexpr std::uint32_t ResponseUploadId = 80;
constexpr std::uint32_t ResponseDownloadId = 215;
constexpr std::uint32_t IsFlyingUploadId = 56;
constexpr std::uint32_t IsFlyingDownloadId = 54;
constexpr std::int32_t TypeQeto = 4;

// Names of indicator types 1 to 15 (0 is a slave, named by its value).
constexpr const char* TypeNames[16] = {
   nullptr,
   "RPM",
   "Altimeter",
   "ASI",
   "Qeto",
   "Altimeter + ASI",
   "Alt 2 Needle",
   "Alt 2 Needle + ASI",
   "VSI",
   "Alt 1 Needle",
   "Slave Alt 1 Needle",
   "Slave Alt 2 Needle",
   "Combo",
   "Carbu",
   "G-meter",
   "Combo Slave",
};

} // namespace

// The air-data time stamp is set back by NeverReceivedAgeMs, so the initial 0.0 does not pass for
// a value that has just arrived.
UnitInfoWase::UnitInfoWase(std::uint8_t node, std::uint32_t serial, common::JulianDay date)
   : UnitInfoBase(node, HardwareId, serial, date),
     UnitInfoChannels(),
     UnitInfoAirDat(0.0f, common::GetTime() - NeverReceivedAgeMs)
{
   m_data.channels.SetChannelCount(Channels);
}

UnitInfoWase::~UnitInfoWase() = default;

const char* UnitInfoWase::GetSlaveValueName(std::int32_t valueId) noexcept
{
   // Keeps the cast below within the 11-bit range of standard CAN identifiers; the -1 of a value
   // id not yet received also ends here.
   if (valueId < 0 || valueId > 0x7FF) {
      return "?";
   }
   switch (static_cast<Id>(valueId)) {
   case Id::AccZ: return "G-meter";
   case Id::VerticalSpeed: return "VSI";
   case Id::IndicatedAirspeed: return "ASI";
   case Id::BaroCorrectedAltitude: return "Alt";
   case Id::EngineRPM: return "RPM";
   case Id::MAP: return "Map";
   case Id::MAP2: return "Map 2";
   case Id::OilPressure: return "Oil P";
   case Id::OilTemperature: return "Oil T";
   case Id::CoolantTemperature: return "CT";
   case Id::EnginePower: return "Power";
   case Id::FuelPressure: return "Fuel P";
   case Id::Voltage: return "Voltage";
   case Id::Current: return "Current";
   default: return "?";
   }
}

QString UnitInfoWase::GetHardwareName() const
{
   QString name;
   // TypeNames has no text at index 0 and ends at 15, so this range and the table must change
   // together. A type not yet received is negative and falls through to the base name with " ?".
   if (m_indicatorType >= 1 && m_indicatorType <= 15) {
      name = QString::fromLatin1(TypeNames[m_indicatorType]);
   } else if (m_indicatorType == 0) {
      name = QStringLiteral("Slave ") + QString::fromLatin1(GetSlaveValueName(m_valueId));
   } else {
      name = UnitInfoBase::GetHardwareName() + QStringLiteral(" ?");
   }
   // The prefix goes before whatever was chosen above, without a space: a slave showing oil
   // pressure with hardware version 16 becomes "OEMSlave Oil P".
   if (m_hardwareVersion == 16) {
      name = QStringLiteral("OEM") + name;
   }
   return name;
}

bool UnitInfoWase::IsValid() const
{
   // Type 4 is complete without a value id; type 1 with value id -1 is not yet valid.
   return UnitInfoBase::IsValid() && m_indicatorType >= 0 && (m_indicatorType == TypeQeto || m_valueId >= 0);
}

void UnitInfoWase::UpdateSignOfLife()
{
   UnitInfoBase::UpdateSignOfLife();
   if (!UnitInfoBase::IsValid()) {
      return;
   }
   // One request per sign of life, the type first, because it decides whether the value id is
   // needed at all.
   if (m_indicatorType < 0) {
      Request(129, 0);
   } else if (m_indicatorType != TypeQeto && m_valueId < 0) {
      Request(130, 0);
   }
}

void UnitInfoWase::ProcessModuleInfoResponse(const Message& message)
{
   const Register value = message.GetRegister();
   switch (message.GetMessageCode()) {
   case 129:
      m_indicatorType = value.AsI32();
      TARVO_DEBUG(can, "Wase Type received {}", m_indicatorType);
      break;
   case 130: m_valueId = value.AsI32(); break;
   case 131:
      m_setFlags = value.AsI32();
      TARVO_DEBUG(can, "Set Flag {}", m_setFlags);
      break;
   case 132:
      m_clearFlags = value.AsI32();
      TARVO_DEBUG(can, "Clear Flag {}", m_clearFlags);
      break;
   case 133:
      m_flag = value.AsI32();
      TARVO_DEBUG(can, "Flag {}", m_flag);
      break;
   case 134:
      m_loggerData = value.AsI32();
      TARVO_DEBUG(can, "Logger data {}", m_loggerData);
      break;
   default:
      // The three handlers are all given the message, with no check of whether an earlier one used
      // it.
      ProcessAirDataInfo(message);
      ProcessChannelInfo(message);
      UnitInfoBase::ProcessModuleInfoResponse(message);
      break;
   }
}

bool UnitInfoWase::SetIndicatorType(wase::IndicatorType type)
{
   // Taken over before the unit is told, so the name and IsValid follow the new type even when
   // Configure returns false.
   m_indicatorType = type;
   return Configure(116, oldservice::DataType::Long, Register::FromI32(type), 0);
}

bool UnitInfoWase::EnableNeedleCalibration(bool enable)
{
   return Configure(112, oldservice::DataType::Long, Register::FromI32(enable ? 1 : 0), 0);
}

bool UnitInfoWase::SetNeedlePosition(int needle, float position)
{
   if (needle < 0 || needle > 1) {
      TARVO_WARN(can, "Invalid needle index!");
      return false;
   }
   // Needle 0 is set with code 113, needle 1 with 114; the check above keeps other codes from
   // being reached.
   return Configure(static_cast<std::uint8_t>(113 + needle), oldservice::DataType::Float, Register::FromFloat(position),
                    0);
}

bool UnitInfoWase::DownloadNeedle(int needle)
{
   if (needle < 0 || needle > 1) {
      TARVO_WARN(can, "Invalid needle index!");
      return false;
   }
   // Both needles share m_needle, so it must hold the data of the needle named here: 0 goes to
   // data id 208, 1 to 209.
   return UnitInfoBase::Download(NeedleDataId + static_cast<std::uint32_t>(needle), m_needle.data(), NeedleWords, 0);
}

bool UnitInfoWase::EnablePainting(bool enable)
{
   return Configure(117, oldservice::DataType::Long, Register::FromI32(enable ? 1 : 0), 0);
}

bool UnitInfoWase::DownloadPanel(int index, const wase::PanelPure& panel)
{
   if (index < 0) {
      return false;
   }
   // Panel 0 goes to data id 210, panel 1 to 211; the upper end of the index is left to the
   // caller.
   return UnitInfoBase::Download(PanelDataId + static_cast<std::uint32_t>(index), panel.words.data(),
                                 wase::PanelPure::Words, 0);
}

bool UnitInfoWase::UploadResponse()
{
   return UnitInfoBase::Upload(ResponseUploadId, m_response.data(), ResponseWords);
}

bool UnitInfoWase::DownloadResponse()
{
   return UnitInfoBase::Download(ResponseDownloadId, m_response.data(), ResponseWords, 0);
}

UnitInfoWase::Flags UnitInfoWase::RequestFlags()
{
   // Cleared before the requests go out, or values from an earlier call would end the wait at
   // once. As -1 marks "no answer yet", it cannot be told apart from an answer of -1.
   m_flag = -1;
   m_setFlags = -1;
   m_clearFlags = -1;
   Request(133, 0);
   Request(131, 0);
   Request(132, 0);
   const std::uint32_t start = common::GetTime();
   bool all = false;
   // The flags are tested before the time, so answers that arrive during the last wait still count
   // even if the limit has passed by then.
   while (!(all = m_flag != -1 && m_setFlags != -1 && m_clearFlags != -1)
          && common::MsSince(start, common::GetTime()) <= FlagsTimeoutMs) {
      Wait(3);
   }
   if (all) {
      TARVO_DEBUG(can, "Received in {} ms", common::MsSince(start, common::GetTime()));
   } else {
      TARVO_DEBUG(can, "Wase::RequestFlags timeout.");
   }
   // After a timeout the fields that did arrive are still returned; the others are -1 and the last
   // member is false.
   return Flags{m_clearFlags, m_setFlags, m_flag, all};
}

bool UnitInfoWase::UploadIsFlyingData()
{
   return UnitInfoBase::Upload(IsFlyingUploadId, m_isFlying.data(), IsFlyingWords);
}

bool UnitInfoWase::DownloadIsFlyingData()
{
   return UnitInfoBase::Download(IsFlyingDownloadId, m_isFlying.data(), IsFlyingWords, 0);
}

bool UnitInfoWase::SetEngineTime(float value)
{
   // The same value goes out under two codes, 115 and then 64; the result returned is that of the
   // second.
   Configure(115, oldservice::DataType::Float, Register::FromFloat(value), 0);
   return Configure(64, oldservice::DataType::Float, Register::FromFloat(value), 0);
}

bool UnitInfoWase::SetPowerOnTime(float value)
{
   return Configure(118, oldservice::DataType::Float, Register::FromFloat(value), 0);
}

bool UnitInfoWase::SetFlightTime(float value)
{
   return Configure(12, oldservice::DataType::Float, Register::FromFloat(value), 0);
}

} // namespace can
