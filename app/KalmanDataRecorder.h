#pragma once

#include "app/DataRecorder.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace core {

// Records the air-data unit's attitude-filter snapshots ("KalmanData"): the
// recording also switches the unit's snapshot broadcast on and off. GUI
// thread for Start and Stop (they wait for the unit's reply).
class KalmanDataRecorder : public DataRecorder
{
public:
   static constexpr std::uint32_t CommandTimeoutMs = 150;

   // The air-data unit's node, when one is listed.
   using FindUnit = std::function<std::optional<std::uint8_t>()>;
   // Sends SetKalmanDataSnapshotBroadcast with value on/off and waits for the
   // reply; false on failure (shown by the caller's pop-up).
   using Command = std::function<bool(std::uint8_t node, bool on)>;

   KalmanDataRecorder(FindUnit findUnit, Command command);

   // Without an air-data unit: false, no file. Otherwise the file is opened
   // and the broadcast switched on; the result is the command's (the file
   // stays open when only the command failed).
   bool Start(const std::string& fileName) override;
   // Switches the broadcast off when the unit is listed, then closes.
   void Stop() override;
   void Mark() override {}

private:
   FindUnit m_findUnit;
   Command m_command;
};

} // namespace core
