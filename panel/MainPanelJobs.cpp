// The main window's own periodic jobs: the hour reports on the bus, the
// system clock set from the aircraft's clock, the free-memory report, and
// the progress of unit programming.

#include "panel/MainPanel.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"
#include "can/Message.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/SystemTime.h"
#include "services/update/ModelData.h"

#include <QFile>
#include <QWidget>

#include <array>
#include <cmath>
#include <utility>

namespace panel {

namespace {

// The hour reports, in the order they go out: CAN id and logger counter
// (0 engine, 1 flight, 2 power-on).
constexpr std::array<std::pair<can::Id, unsigned int>, 3> HourReports = {{
   {can::Id::EngineTotalTime, 0},
   {can::Id::OnPowerTotalTime, 2},
   {can::Id::FlightTotalTime, 1},
}};

constexpr std::uint32_t DayMs = 86400000;

} // namespace

void MainPanel::SendReports()
{
   if (m_env.board != nullptr && m_env.board->IsSlave()) {
      return;
   }
   const tarvo::Model& model = *m_env.model;
   const std::uint8_t node = m_env.displayUnit->GetNodeId();
   for (const auto& [id, counter] : HourReports) {
      const float hours = model.GetLoggerHours(counter);
      m_env.displayUnit->PostMessage(can::MakeFloatMessage(id, node, hours));
      // The display's own readers see its counters as the other units do.
      model.GetStore().Store(id, 0, can::StampedRegister(can::Register::FromFloat(hours), common::GetTime()));
   }
}

bool MainPanel::NeedsClockSet(float difference) noexcept
{
   return std::fabs(difference) > 1.0f;
}

void MainPanel::AdjustSystemTime()
{
   if (m_timeAdjusted) {
      return;
   }
   const common::Clock& clock = m_env.model->GetClock();
   const common::JulianDay date = clock.GetDateUTC();
   const auto ms = static_cast<std::uint32_t>(clock.GetSecondsUTC() * 1000.0f + 0.5f);
   // Not before the clock was set from GNSS time.
   if (date.GetValue() == 0 || clock.GetAdjustCount() == 0 || ms > DayMs) {
      return;
   }
   const common::DateTime system = common::system::GetSystemTime();
   const float difference = static_cast<float>(date - system.date) * 86400.0f + static_cast<float>(ms) / 1000.0f
                          - static_cast<float>(system.ms) / 1000.0f;
   if (NeedsClockSet(difference)) {
      TARVO_LOG(panel, "Adjusting System clock by {:f} seconds.", difference);
      if (!common::system::SetSystemTime(common::DateTime{date, ms})) {
         // Tried again at the next five-second tick.
         TARVO_WARN(panel, "Setting the system clock failed.");
         return;
      }
   }
   m_timeAdjusted = true;
}

void MainPanel::OnReportFreeMemory()
{
   QFile file(QStringLiteral("/proc/meminfo"));
   if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      return;
   }
   std::array<QByteArray, 5> lines;
   for (QByteArray& line : lines) {
      line = file.readLine().trimmed();
   }
   TARVO_LOG(panel, " ### {}", QString::fromLatin1(lines[1]).toStdString());
   TARVO_LOG(panel, " ### {}", QString::fromLatin1(lines[4]).toStdString());
}

void MainPanel::OnApsProgress(const char* text, int percent)
{
   if (!m_programming) {
      // Kept for the next programming once made.
      m_programming = MakeProgressWindow(QStringLiteral("Programming"), QString(), this);
      if (!m_programming) {
         return;
      }
   }
   m_programmingTimer.start();
   m_programming->GetWindow()->show();
   m_programming->SetProgress(percent);
   m_programming->SetString(QString::fromLatin1(text != nullptr ? text : ""));
}

void MainPanel::OnApsFinished()
{
   if (m_programming) {
      m_programming->GetWindow()->hide();
   }
}

} // namespace panel
