/*
 * Fills the engine unit's configuration from its answers and sends a configuration back, as single
 * values or whole from a backup file. UpdateSignOfLife requests what is still missing,
 * ProcessModuleInfoResponse stores the answers in m_data, and IsValid turns true once enough has
 * arrived. A negative number, a factor of zero or less and an empty channel list stand for "not
 * read yet"; these marks drive both the requests and the validity checks. Codes can differ by
 * direction: the engine type is requested and answered as 36 but configured as 37.
 */
#include "can/unit/UnitInfoRilo.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/log/Log.h"

#include <QDebug>

#include <cstdio>
#include <exception>

namespace can {

// UnitInfoBase is a virtual base reached through UnitInfoChannels, so the most derived class
// constructs it; a class derived from this one would have to pass these arguments itself.
UnitInfoRilo::UnitInfoRilo(std::uint8_t node, std::uint32_t serial, common::JulianDay date)
   : UnitInfoBase(node, HardwareId, serial, date)
{
}

UnitInfoRilo::~UnitInfoRilo() = default;

void UnitInfoRilo::ProcessModuleInfoResponse(const Message& message)
{
   const Register value = message.GetRegister();
   switch (message.GetMessageCode()) {
   case 32:
      m_data.fuelFlowFactor = value.AsFloat();
      TARVO_DEBUG(can, "Rilo FF factor {:g}", m_data.fuelFlowFactor);
      break;
   case 33:
      // Limited only from above: an answer of 7 is kept as 2, while a negative one stays negative
      // and is requested again on the next sign of life.
      m_data.switchFunction = std::min(value.AsI32(), MaxSwitchFunction);
      TARVO_DEBUG(can, "Rilo Switch function {}", value.AsI32());
      break;
   case 34:
      // Compared unsigned, so the stored value lies in 0 to 4500 and ends the requests; 6000
      // becomes 4500, while the log shows the value as received.
      m_data.startSwitchRpm = static_cast<std::int32_t>(std::min(value.AsU32(), MaxStartSwitchRpm));
      TARVO_DEBUG(can, "RotaxiS-SS-RPM {}", value.AsU32());
      break;
   case 36:
      m_data.engineType = value.AsI32();
      TARVO_DEBUG(can, "Rilo Engine Type {}", value.AsI32());
      break;
   default:
      ProcessChannelInfo(message);
      UnitInfoBase::ProcessModuleInfoResponse(message);
      break;
   }
}

QString UnitInfoRilo::GetHardwareName() const
{
   const QString name = UnitInfoBase::GetHardwareName();
   return IsMini() ? QStringLiteral("mini") + name : name;
}

bool UnitInfoRilo::IsBaseValid() const
{
   return UnitInfoBase::IsValid() && m_data.engineType >= 0;
}

bool UnitInfoRilo::IsValid() const
{
   // The switch function and the start-switch RPM are requested as well, but a missing one does
   // not hold validity back.
   return IsBaseValid() && m_data.channelsValid && m_data.tanksValid && m_data.fuelFlowFactor > 0.0f;
}

void UnitInfoRilo::UpdateSignOfLife()
{
   UnitInfoBase::UpdateSignOfLife();
   if (m_data.channels.IsEmpty()) {
      Request(41, 0);
   }
   if (m_data.fuelFlowFactor <= 0.0f) {
      Request(32, 0);
   }
   if (m_data.engineType < 0) {
      Request(36, 0);
   }
   if (m_data.startSwitchRpm < 0) {
      Request(34, 0);
   }
   if (m_data.switchFunction < 0) {
      Request(33, 0);
   }
}

// Changes only the copy held here and marks the configuration as changed; nothing is sent. Setting
// the value already held leaves the mark as it was.
void UnitInfoRilo::SetEngineType(std::int32_t type) noexcept
{
   if (type != m_data.engineType) {
      m_configurationChanged = 1;
   }
   m_data.engineType = type;
}

void UnitInfoRilo::SetSwitchFunction(std::int32_t function) noexcept
{
   if (function != m_data.switchFunction) {
      m_configurationChanged = 1;
   }
   m_data.switchFunction = function;
}

void UnitInfoRilo::SetRotaxiSStartSwitchRPM(int rpm) noexcept
{
   if (rpm != m_data.startSwitchRpm) {
      m_configurationChanged = 1;
   }
   m_data.startSwitchRpm = rpm;
}

bool UnitInfoRilo::ConfigureFuelFlowFactor(float factor)
{
   // Marked whether or not the unit accepts the factor. The held factor is not touched; it changes
   // when an answer 32 arrives. As a setting, code 33 is the factor; as an answer it is the switch
   // function.
   m_configurationChanged = 1;
   return ConfigureF(33, factor, 0);
}

bool UnitInfoRilo::IsSoftwareTank() const noexcept
{
   return m_data.channels.GetTankCount() == 0 && m_data.engineType != rilo::ToInt(rilo::EngineType::Type800)
       && m_data.engineType != rilo::ToInt(rilo::EngineType::Type900);
}

bool UnitInfoRilo::Backup(file::AbstractFile& file) const
{
   // The qualifier is needed: inside this class, Backup alone names the method.
   return rilo::Backup(m_hardwareVersion, m_serial, m_data).Save(file);
}

bool UnitInfoRilo::Restore(file::AbstractFile& file, bool burn)
{
   rilo::Backup backup;
   if (!backup.Load(file)) {
      TARVO_WARN(can, "Rilo restore: the backup cannot be read or is damaged; the unit is left unchanged.");
      return false;
   }
   const rilo::Data& data = backup.GetData();
   if (data.engineType < 0 || data.fuelFlowFactor <= 0.0f || data.channels.IsEmpty()) {
      // A backup of a configuration that was never read from a unit.
      TARVO_WARN(can, "Rilo restore: the backup holds no complete configuration; the unit is left unchanged.");
      return false;
   }
   // Left half-way (the wait threw), the unit may hold part of the backup:
   // what the display read of it is read again.
   struct ReadAgain
   {
      UnitInfoRilo& unit;
      // Counted at entry, so an exception already in flight when Restore is called is not taken
      // for one thrown here: 1 at entry and 1 at exit resets nothing.
      int exceptions = std::uncaught_exceptions();
      ~ReadAgain()
      {
         if (std::uncaught_exceptions() > exceptions) {
            unit.ResetValues();
         }
      }
   } readAgain{*this};
   Configure(37, oldservice::DataType::ULong, Register::FromI32(data.engineType), 0);
   Wait(20);
   ConfigureFuelFlowFactor(data.fuelFlowFactor);
   Wait(20);
   Configure(38, oldservice::DataType::ULong, Register::FromI32(data.switchFunction), 0);
   Wait(10);
   Configure(34, oldservice::DataType::ULong, Register::FromI32(data.startSwitchRpm), 0);
   Wait(10);
   const std::vector<std::uint32_t> channels = data.channels.ToWords();
   const bool channelsOk = UnitInfoBase::Download(ChannelsDataId, channels.data(), static_cast<int>(channels.size()),
                                                  0);
   // Both tanks travel as one block, tank 0 first, so its length is twice TankBase::Words.
   std::vector<std::uint32_t> tanks(data.tanks[0].GetWords(), data.tanks[0].GetWords() + tank::TankBase::Words);
   tanks.insert(tanks.end(), data.tanks[1].GetWords(), data.tanks[1].GetWords() + tank::TankBase::Words);
   const bool tanksOk = UnitInfoBase::Download(TanksDataId, tanks.data(), static_cast<int>(tanks.size()), 0);
   TARVO_DEBUG(can, "Request CRC for Rilo Config.");
   Configure(9, oldservice::DataType::ULong, Register::FromU32(21), 0);
   Wait(20);
   // After a failed download the unit may hold a mix of old and new blocks, which must not become
   // its stored configuration.
   if (burn && channelsOk && tanksOk) {
      BurnFlash();
   }
   ResetValues();
   return channelsOk && tanksOk;
}

} // namespace can
