#include "can/firmware/UnitProgrammerTarvo.h"

#include "can/oldservice/ApsRequester.h"
#include "can/unit/UnitInfoBase.h"
#include "foundation/time/MonotonicClock.h"

#include <chrono>
#include <thread>

namespace can {

UnitProgrammerTarvo::UnitProgrammerTarvo(QObject* parent) : QObject(parent), UnitProgrammer("")
{
   SetProgressCallback([this](const char* unitName, int percent) { Q_EMIT ApsProgress(unitName, percent); });
}

UnitProgrammerTarvo::~UnitProgrammerTarvo()
{
   SetProgressCallback({});
}

std::uint32_t UnitProgrammerTarvo::Start(std::uint8_t hardwareId, std::uint8_t hardwareVersion)
{
   const std::uint32_t count = UnitProgrammer::Start(hardwareId, hardwareVersion);
   std::this_thread::sleep_for(std::chrono::milliseconds(10));
   return count;
}

void UnitProgrammerTarvo::WaitForAPSReady(int ms)
{
   std::uint32_t idleSince = common::GetTime();
   for (;;) {
      UnitInfoBase::Wait(PollMs);
      const std::uint32_t now = common::GetTime();
      if (GetRequester() != nullptr && GetRequester()->IsActive()) {
         idleSince = now;
      } else if (static_cast<int>(common::MsSince(idleSince, now)) >= ms) {
         return;
      }
   }
}

} // namespace can
