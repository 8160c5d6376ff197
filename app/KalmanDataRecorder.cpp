/*
 * Ties a recording to the unit's broadcast by looking up the node afresh at both start and stop.
 */
#include "app/KalmanDataRecorder.h"

namespace core {

KalmanDataRecorder::KalmanDataRecorder(FindUnit findUnit, Command command)
   : DataRecorder("KalmanData"), m_findUnit(std::move(findUnit)), m_command(std::move(command))
{
}

bool KalmanDataRecorder::Start(const std::string& fileName)
{
   const std::optional<std::uint8_t> node = m_findUnit ? m_findUnit() : std::nullopt;
   // The node is tested first, so no file is opened without a unit.
   if (!node || !DataRecorder::Start(fileName)) {
      return false;
   }
   return m_command && m_command(*node, true);
}

void KalmanDataRecorder::Stop()
{
   // An absent unit skips only the command; the file is closed regardless.
   if (const std::optional<std::uint8_t> node = m_findUnit ? m_findUnit() : std::nullopt; node && m_command) {
      m_command(*node, false);
   }
   DataRecorder::Stop();
}

} // namespace core
