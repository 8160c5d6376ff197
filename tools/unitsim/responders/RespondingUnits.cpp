#include "tools/unitsim/responders/RespondingUnits.h"

#include "tools/unitsim/responders/FlashBlockUnits.h"

#include <chrono>

namespace unitsim {

RespondingUnits::RespondingUnits(std::function<bool(const can::Message&)> send, const std::vector<UnitIdentity>& units)
{
   for (const UnitIdentity& identity : units) {
      m_units.push_back(std::make_unique<UnitResponders>(identity, send));
      // The air-data unit keeps the autopilot blocks pushed to it.
      m_units.back()->MirrorPushesToPulls(identity.hardwareId == 3);
      AddFlashBlocks(*m_units.back(), identity.hardwareId);
   }
}

RespondingUnits::~RespondingUnits()
{
   Stop();
}

std::vector<UnitIdentity> RespondingUnits::DefaultUnits()
{
   UnitIdentity airData; // node 210, hardware id 3
   UnitIdentity engine;
   engine.node = 230;
   engine.hardwareId = 2;
   engine.serial = 20001;
   UnitIdentity compass;
   compass.node = 220;
   compass.hardwareId = 1;
   compass.serial = 10001;
   UnitIdentity ioBox;
   ioBox.node = 240;
   ioBox.hardwareId = 23;
   ioBox.serial = 23001;
   return {airData, engine, compass, ioBox};
}

void RespondingUnits::Receive(const can::Message& message)
{
   for (auto& unit : m_units) {
      unit->Process(message);
   }
}

void RespondingUnits::Start()
{
   if (!m_thread.joinable()) {
      m_thread = std::jthread([this](std::stop_token stop) { Loop(std::move(stop)); });
   }
}

void RespondingUnits::Stop()
{
   if (m_thread.joinable()) {
      m_thread.request_stop();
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
      std::this_thread::sleep_for(std::chrono::microseconds(PassPauseUs));
   }
}

} // namespace unitsim
