#pragma once

#include "devices/flarm/Parser.h"
#include "devices/gnss/ReceiverNMEA.h"
#include "devices/model/traffic/AssignShortId.h"
#include "devices/serial/AbstractBus.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace can {
class DirectNOD;
}
namespace vazu {
class AbstractSender;
}

namespace vazu::flarm {

// The line speeds a FLARM may use, in the order they are tried.
inline constexpr std::array<std::uint32_t, 8> BAUDRATES{4800, 9600, 19200, 28800, 38400, 57600, 115200, 230400};

// A FLARM on a serial port: a GNSS receiver whose parser also reads the
// FLARM sentences. It finds the FLARM's line speed, stores the FLARM's fix
// as GNSS bank 1 of the value store, and sends the status, targets and the
// current alarm as traffic frames (1800-1803) and errors and alert zones as
// broadcasts (data id 9); everything also reaches this display itself.
class ReceiverFlarm : public gnss::ReceiverNMEA
{
public:
   // The GNSS bank the FLARM's fix goes to.
   static constexpr std::uint8_t StoreIndex = 1;
   static constexpr std::uint32_t FirstCheckMs = 7000;
   static constexpr std::uint32_t CheckPeriodMs = 3500;

   // The bus is opened by the caller and owned here. The short-id table is
   // the display's (shared with its other traffic receivers); null gives the
   // receiver one of its own.
   ReceiverFlarm(std::unique_ptr<serial::AbstractBus> bus, can::DirectNOD& store, AbstractSender* sender,
                 std::shared_ptr<traffic::AssignShortId> shortIds = nullptr);
   ~ReceiverFlarm() override;

   // The result of the last speed check: at least two sentences taken in
   // its window.
   bool IsAlive() const override { return m_alive.load(); }
   void Process() override;
   void Parse() override;

   const Parser& GetFlarmParser() const noexcept { return static_cast<const Parser&>(GetParser()); }
   std::uint32_t GetSpeed() const noexcept { return BAUDRATES[m_rateIndex]; }

private:
   void ProcessAutoBaudRate();
   void OnGGAParsed();
   void OnAUParsed();
   void OnAAParsed();
   void OnAEParsed();
   void OnAOParsed();
   // False while another unit publishes GNSS bank 1.
   bool OwnsStoreBank();

   std::unique_ptr<serial::AbstractBus> m_bus;
   can::DirectNOD& m_store;
   AbstractSender* m_sender;
   std::atomic<bool> m_alive{false};
   std::uint32_t m_nextCheckMs;
   std::size_t m_rateIndex = 0;
   std::shared_ptr<traffic::AssignShortId> m_shortIds;
   std::uint32_t m_lastStoredMs = 0;
   bool m_bankTakenReported = false;
};

} // namespace vazu::flarm
