#pragma once

#include "can/firmware/UnitProgrammer.h"

#include <QObject>

#include <cstdint>

namespace can {

// The display's own programmer: reports the progress as a Qt signal (emitted
// on the CAN handler thread; connect queued) and offers the blocking wait for
// the end of a programming run on the GUI thread.
class UnitProgrammerTarvo : public QObject, public UnitProgrammer
{
   Q_OBJECT

public:
   static constexpr int PollMs = 50;

   explicit UnitProgrammerTarvo(QObject* parent = nullptr);
   ~UnitProgrammerTarvo() override;

   std::uint32_t Start(std::uint8_t hardwareId, std::uint8_t hardwareVersion) override;

   // Returns once the requester has been out of its active states for ms
   // milliseconds in a row (polled every 50 ms, processing events).
   void WaitForAPSReady(int ms);

Q_SIGNALS:
   void ApsProgress(const char* unitName, int percent);
};

} // namespace can
