#pragma once

#include "devices/model/traffic/Alert.h"
#include "panel/AbstractItem.h"

#include <array>
#include <cstdint>
#include <vector>

namespace panel::item {

class AbstractTrafficSource;

// Shown while FLARM reports alarms: a ring of twelve clock positions, each
// lit with the highest alarm level in its direction, the latest alarm's type
// and distance in the centre, and beside it a five-step column of the
// vertical angle to that alarm with its relative altitude.
class TrafficAlert : public AbstractItem
{
public:
   // The images of the ring and the column.
   enum class Mark : std::uint8_t
   {
      Empty,
      Amber,
      Red,
   };

   explicit TrafficAlert(AbstractTrafficSource* source);

   bool IsVisible() const override;
   void PrepareDraw(PainterGL* painter) override;
   void Draw(PainterGL* painter) override;

   // The highest level of the directional alarms at each clock position.
   static std::array<int, 12> RingLevels(const std::vector<vazu::traffic::Alert::Item>& alarms);
   // The point of a level: 0 empty, 1 amber, 2 and 3 red.
   static Mark PointMark(int level) noexcept;
   // The mark put on every position for a latest alarm without bearing.
   static Mark NonDirectionalMark(int level) noexcept;
   // The lit step of the column for a vertical angle (radians): 4 and up
   // (a) +30 degrees and more, 3 (b), 2 (c) within 10 degrees, 1 (d), 0 and
   // below (e) under -30 degrees.
   static int ColumnIndex(float verticalAngle) noexcept;
   // The column's step a to e (0 to 4) lit by that index.
   static int LitStep(int index) noexcept;
   // Pixmap id of an alarm type (types above 5: as type 0) and of an
   // aircraft type (above 15: as type 0).
   static int AlarmTypePixmap(int alarmType) noexcept;
   static int AircraftTypePixmap(int aircraftType) noexcept;

   int GetAlarmTypeIcon(int alarmType) const noexcept;
   int GetAircraftTypeIcon(int aircraftType) const noexcept;

private:
   AbstractTrafficSource* m_source;
   std::array<int, 3> m_points{};
   std::array<int, 16> m_aircraft{};
   std::array<int, 6> m_alarmTypes{};
   int m_levelEmpty = 0;
   int m_levelRed = 0;
   int m_arrowEmpty = 0;
   int m_arrowRed = 0;
   int m_nonDirRed = 0;
   int m_nonDirAmber = 0;
};

// A blinking "NEW TRAFFIC" banner for 10 s after new traffic is reported,
// when the pilot chose a text notice and no alarm is shown; a touch shows
// the chart.
class NewTraffic : public AbstractItem
{
public:
   static constexpr std::uint32_t ShowMs = 10000;

   explicit NewTraffic(AbstractTrafficSource* source);

   bool IsVisible() const override;
   bool OnTouch(const QPoint& point) override;
   void PrepareDraw(PainterGL*) override {}
   void Draw(PainterGL* painter) override;

   // Whether the notice shows at now for these facts.
   static bool IsShown(bool flying, std::uint8_t mode, bool alarm, std::uint32_t eventMs, std::uint32_t now) noexcept;

private:
   AbstractTrafficSource* m_source;
};

} // namespace panel::item
