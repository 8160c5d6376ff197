/*
 * Builds a set of simulated bus units and drives each from two sides. Receive hands bus frames to
 * the units on the caller's thread, while Loop runs their Update passes on its own thread; each
 * unit's own mutex keeps the two apart. The list of units is filled in the constructor and not
 * changed afterwards, so both sides walk it without a lock. The per-node transfer mode is atomic
 * and is read afresh for each frame, so SetTransfers takes effect while the loop runs.
 */
#include "tools/unitsim/responders/RespondingUnits.h"

#include "tools/unitsim/responders/FlashBlockUnits.h"

#include "can/oldservice/NodeServiceFrame.h"
#include "options/rilo/RiloChannel.h"
#include "options/tank/TankBase.h"

#include <array>
#include <chrono>
#include <utility>

namespace unitsim {

// What the engine unit answers beyond its identity, so that the display
// takes it as detected and reads its configuration: fuel-flow factor (32),
// switch function (33), start-switch RPM (34), engine type (36), channel
// count (41), and the channel (39) and tank (40) blocks.
rilo::Data EngineData(const std::vector<rilo::Channel>& channels)
{
   rilo::Data data;
   data.engineType = EngineConfiguration::EngineType;
   data.fuelFlowFactor = EngineConfiguration::FuelFlowFactor;
   data.switchFunction = 0; // unused
   data.startSwitchRpm = static_cast<std::int32_t>(EngineConfiguration::StartSwitchRpm);
   data.channels.SetChannelCount(static_cast<int>(channels.size()));
   for (std::size_t i = 0; i < channels.size(); ++i) {
      *data.channels.GetChannel(static_cast<int>(i)) = channels[i];
   }
   for (tank::TankBase& block : data.tanks) {
      block.SetDefaultCalibrationCoefficients();
      block.SetCoefficient(5, 100.0f);
      block.SetDefaultShape(5000);
   }
   // An empty channel list is reported as not valid, while the tanks are filled above whatever the
   // caller passes.
   data.channelsValid = !channels.empty();
   data.tanksValid = true;
   return data;
}

void AddEngineConfiguration(UnitResponders& unit)
{
   using can::oldservice::DataType;
   // Inputs as a unit has them: two floating analogue inputs, a resistor
   // input and a digital one, each numbered within its kind (A01, A02, D01,
   // Z01); a channel of no kind would be named "?01".
   using rilo::LogicalType;
   // The array's size follows Channels: a surplus row does not compile, but a missing one does and
   // leaves a zero kind and number.
   constexpr std::array<std::pair<LogicalType, std::uint32_t>, EngineConfiguration::Channels> Inputs{{
      {LogicalType::AnalogFloating, 0},
      {LogicalType::AnalogFloating, 1},
      {LogicalType::AnalogResistor, 0},
      {LogicalType::Digital, 0},
   }};
   std::vector<rilo::Channel> list(EngineConfiguration::Channels);
   for (std::uint32_t i = 0; i < EngineConfiguration::Channels; ++i) {
      // The kind sits in the low byte and the number above it, so the second floating input gives
      // 0x100 | kind. It is written first so that it is in place when Reset runs.
      list[i].words[0] = Inputs[i].second << 8 | static_cast<std::uint32_t>(Inputs[i].first);
      list[i].Reset();
   }
   const rilo::Data data = EngineData(list);
   unit.SetModuleInfo(32, DataType::Float, can::Register::FromFloat(data.fuelFlowFactor));
   unit.SetModuleInfo(33, DataType::ULong, can::Register::FromI32(data.switchFunction));
   unit.SetModuleInfo(34, DataType::ULong, can::Register::FromI32(data.startSwitchRpm));
   unit.SetModuleInfo(36, DataType::Long, can::Register::FromI32(data.engineType));
   unit.SetModuleInfo(41, DataType::ULong, can::Register::FromU32(EngineConfiguration::Channels));
   std::vector<can::Register> channels;
   for (const std::uint32_t w : data.channels.ToWords()) {
      channels.push_back(can::Register::FromU32(w));
   }
   unit.SetUploadData(39, std::move(channels));
   std::vector<can::Register> tanks;
   // The blocks are laid end to end: word w of tank t is upload value t * Words + w + 1, since
   // uploads count from 1.
   for (const tank::TankBase& block : data.tanks) {
      for (int w = 0; w < tank::TankBase::Words; ++w) {
         tanks.push_back(can::Register::FromU32(block.GetWords()[w]));
      }
   }
   unit.SetUploadData(40, std::move(tanks));
}

RespondingUnits::RespondingUnits(std::function<bool(const can::Message&)> send, const std::vector<UnitIdentity>& units)
{
   for (const UnitIdentity& identity : units) {
      // Each unit is held by pointer because its services keep the addresses of its members, which
      // must not move when the vector grows.
      m_units.push_back(std::make_unique<UnitResponders>(identity, send));
      // The air-data unit keeps the autopilot blocks pushed to it.
      m_units.back()->MirrorPushesToPulls(identity.hardwareId == 3);
      AddFlashBlocks(*m_units.back(), identity.hardwareId);
      if (identity.hardwareId == EngineConfiguration::HardwareId) {
         AddEngineConfiguration(*m_units.back());
      }
   }
}

RespondingUnits::~RespondingUnits()
{
   // This ends only the loop; the caller must have stopped delivering frames to Receive before
   // destruction.
   Stop();
}

std::vector<UnitIdentity> RespondingUnits::DefaultUnits()
{
   return {
      UnitIdentity{}, // air data: node 210, hardware id 3
      UnitIdentity{.node = 230, .hardwareId = 2, .serial = 20001},
      UnitIdentity{.node = 220, .hardwareId = 1, .serial = 10001},
      UnitIdentity{.node = 240, .hardwareId = 23, .serial = 23001},
   };
}

std::vector<UnitIdentity> RespondingUnits::AutopilotServos()
{
   return {
      UnitIdentity{.node = 150, .hardwareId = 6, .serial = 6001, .hardwareVersion = 0x13}, // pitch
      UnitIdentity{.node = 151, .hardwareId = 9, .serial = 9001, .hardwareVersion = 0x21}, // roll
   };
}

void RespondingUnits::PlayServo(UnitResponders& unit, std::size_t index, bool awaitsTransition)
{
   // The index is the position in AutopilotServos, so that list's order matters: 0 gives 101, any
   // other value 102.
   flashblocks::AddServo(unit, static_cast<std::uint8_t>(index == 0 ? 101 : 102), awaitsTransition);
}

void RespondingUnits::PlayServos(bool awaitsTransition)
{
   const std::vector<UnitIdentity> servos = AutopilotServos();
   for (std::size_t i = 0; i < servos.size(); ++i) {
      // A servo that is not among the units is skipped without shifting the index, so a roll servo
      // alone still gets 1.
      if (UnitResponders* servo = Find(servos[i].node)) {
         PlayServo(*servo, i, awaitsTransition);
      }
   }
}

void RespondingUnits::Receive(const can::Message& message)
{
   for (auto& unit : m_units) {
      const Transfers transfers = m_transfers[unit->GetNodeId()].load();
      if (transfers == Transfers::Stall || (transfers == Transfers::StallData && IsDataTransfer(message))) {
         // Only this unit misses the frame; a broadcast still reaches the others. Its Update
         // passes go on, so timeouts still run.
         continue;
      }
      unit->Process(message);
   }
}

bool RespondingUnits::IsDataTransfer(const can::Message& message) noexcept
{
   using can::Id;
   switch (message.GetId()) {
   case Id::PullRequest:
   case Id::PullReply:
   case Id::PushRequest:
   case Id::PushReply: return true;
   case Id::ServiceRequest:
   case Id::ServiceResponse: {
      using can::oldservice::ServiceCode;
      const auto code = static_cast<ServiceCode>(message.GetServiceCode());
      return code == ServiceCode::DataDownload || code == ServiceCode::DataUpload
          || code == ServiceCode::FlashProgramming;
   }
   default: return false;
   }
}

bool RespondingUnits::SetTransfers(std::uint8_t node, Transfers transfers)
{
   UnitResponders* unit = Find(node);
   if (unit == nullptr) {
      return false;
   }
   // The refusals are set before the mode, so a unit leaving a stall for Refuse already refuses
   // when frames reach it again. Any other mode clears both.
   unit->RefusePushes(transfers == Transfers::Refuse);
   unit->RefuseDownloads(transfers == Transfers::Refuse);
   m_transfers[node] = transfers;
   return true;
}

void RespondingUnits::Start()
{
   // Stop leaves the thread not joinable, so Start can run again after it. Neither takes a lock,
   // so calls to them must not overlap.
   if (!m_thread.joinable()) {
      m_thread = std::jthread([this](std::stop_token stop) { Loop(std::move(stop)); });
   }
}

void RespondingUnits::Stop()
{
   if (m_thread.joinable()) {
      m_thread.request_stop();
      // The wait lasts for the current pass and its pause at most. The loop thread must not call
      // this, as it cannot join itself.
      m_thread.join();
   }
}

UnitResponders* RespondingUnits::Find(std::uint8_t node) noexcept
{
   for (auto& unit : m_units) {
      if (unit->GetNodeId() == node) {
         return unit.get();
      }
   }
   return nullptr;
}

void RespondingUnits::Loop(std::stop_token stop)
{
   while (!stop.stop_requested()) {
      for (auto& unit : m_units) {
         unit->Update();
      }
      // The pause holds no unit's mutex, which lets Receive in; a full cycle takes the pause plus
      // the time of the pass.
      std::this_thread::sleep_for(std::chrono::microseconds(PassPauseUs));
   }
}

} // namespace unitsim
