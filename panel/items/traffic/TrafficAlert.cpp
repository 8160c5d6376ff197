/*
 * Decides when the traffic warning and the new-traffic banner appear and paints both from an
 * AbstractTrafficSource, which may be null. For the warning, small static functions turn alarm
 * levels, angles and type codes into marks, steps and pixmap ids, and Draw places the matching
 * images. PrepareDraw has to run before Draw, because it puts the pixmaps into the painter's atlas
 * and keeps the returned handles that Draw reads. The banner works out its visibility afresh from
 * the source and the monotonic clock on each query.
 */
#include "panel/items/traffic/TrafficAlert.h"

#include "app/base/Pixmaps.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "panel/items/utils/Blink.h"

#include <algorithm>
#include <cmath>

namespace panel::item {

namespace {

// Pixmap ids of the traffic images.
constexpr int TrafficPointEmpty = 33;
constexpr int TrafficLevelEmpty = 36;
constexpr int TrafficLevelAmber = 37;
constexpr int TrafficLevelRed = 38;
constexpr int TrafficArrowEmpty = 39;
constexpr int TrafficArrowRed = 40;
constexpr int TrafficUnknown = 51;
constexpr int TrafficParachute = 52;

// By FLARM aircraft type; 0 is the unknown aircraft, -1 the parachute.
// clang-format off
constexpr std::array<int, 16> AircraftPixmaps = {0, 41, 42, 43, -1, 44, 45, -1, 46, 47, 0, 48, 49, 50, 0, 0};
// By alarm type as the record stores it (0 to 5).
constexpr std::array<int, 6> AlarmTypePixmaps = {0, 0, 53, 54, 0, 55};
// clang-format on

// Black with alpha 180, red in the low byte.
constexpr unsigned int TrafficBackground = 0xB4000000u;

int TrafficAtlas(PainterGL* painter, int pixmap)
{
   return painter->AddToAtlas(pixmap::Id{static_cast<std::uint32_t>(pixmap)}, std::string());
}

} // namespace

// The source is kept as a raw pointer that is not deleted here. Null hides the item; any other
// source must outlive it.
TrafficAlert::TrafficAlert(AbstractTrafficSource* source)
   : AbstractItem(QStringLiteral("traficAlert"), QRect()), m_source(source)
{
}

bool TrafficAlert::IsVisible() const
{
   return m_source != nullptr && m_source->IsAlarm();
}

std::array<int, 12> TrafficAlert::RingLevels(const std::vector<vazu::traffic::Alert::Item>& alarms)
{
   // All positions start at 0, so a direction without alarms stays empty. Levels 1 and 3 at the
   // same position leave 3, whatever their order in the list.
   std::array<int, 12> levels{};
   for (const vazu::traffic::Alert::Item& alarm : alarms) {
      // An alarm without bearing has no position to light; Draw marks it separately when it is the
      // latest one.
      if (alarm.au.IsNonDirectional()) {
         continue;
      }
      const auto c = static_cast<std::size_t>(alarm.GetOnClock());
      // at() checks the range: a position outside 0 to 11 throws std::out_of_range instead of
      // writing past the array.
      levels.at(c) = std::max(levels.at(c), static_cast<int>(alarm.au.GetAlarmLevel()));
   }
   return levels;
}

TrafficAlert::Mark TrafficAlert::PointMark(int level) noexcept
{
   if (level >= 2) {
      return Mark::Red;
   }
   return level == 1 ? Mark::Amber : Mark::Empty;
}

TrafficAlert::Mark TrafficAlert::NonDirectionalMark(int level) noexcept
{
   // Unlike PointMark this has no empty result: even level 0 gives amber.
   return level >= 2 ? Mark::Red : Mark::Amber;
}

int TrafficAlert::ColumnIndex(float verticalAngle) noexcept
{
   // (angle + 50 degrees) / 20 degrees, truncated toward zero.
   return static_cast<int>((verticalAngle + 0.8726647f) / 0.3490659f);
}

// Reverses the index, which grows with the angle while the steps count from the top. Angle 0 gives
// 50 / 20 = 2.5, so index 2 and step 2, the bar; +35 degrees gives index 4 and step 0; -35 degrees
// gives index 0 and step 4.
int TrafficAlert::LitStep(int index) noexcept
{
   if (index > 3) {
      return 0;
   }
   return index <= 0 ? 4 : 4 - index;
}

int TrafficAlert::AlarmTypePixmap(int alarmType) noexcept
{
   const int type = alarmType >= 0 && alarmType <= 5 ? alarmType : 0;
   // A table entry of 0 means no image of its own: type 1 gives 51, type 2 gives 53, and type 9 is
   // first taken as type 0 and ends at 51 too.
   const int id = AlarmTypePixmaps[static_cast<std::size_t>(type)];
   return id == 0 ? TrafficUnknown : id;
}

int TrafficAlert::AircraftTypePixmap(int aircraftType) noexcept
{
   const int type = aircraftType >= 0 && aircraftType <= 15 ? aircraftType : 0;
   // Type 1 gives 41, type 4 reads -1 and gives the parachute's 52, and types 10 and 20 both end
   // at 51.
   const int id = AircraftPixmaps[static_cast<std::size_t>(type)];
   return id == 0 ? TrafficUnknown : (id < 0 ? TrafficParachute : id);
}

int TrafficAlert::GetAlarmTypeIcon(int alarmType) const noexcept
{
   // Applies the range rule of AlarmTypePixmap but returns the atlas handle, which is 0 until
   // PrepareDraw has stored one.
   return m_alarmTypes[static_cast<std::size_t>(alarmType >= 0 && alarmType <= 5 ? alarmType : 0)];
}

int TrafficAlert::GetAircraftTypeIcon(int aircraftType) const noexcept
{
   return m_aircraft[static_cast<std::size_t>(aircraftType >= 0 && aircraftType <= 15 ? aircraftType : 0)];
}

void TrafficAlert::PrepareDraw(PainterGL* painter)
{
   for (std::size_t i = 0; i < m_points.size(); ++i) {
      // Ids 33, 34 and 35 must keep the order of Mark, because Draw uses the enum value as the
      // index into m_points.
      m_points[i] = TrafficAtlas(painter, TrafficPointEmpty + static_cast<int>(i));
   }
   for (std::size_t i = 0; i < m_aircraft.size(); ++i) {
      m_aircraft[i] = TrafficAtlas(painter, AircraftTypePixmap(static_cast<int>(i)));
   }
   for (std::size_t i = 0; i < m_alarmTypes.size(); ++i) {
      m_alarmTypes[i] = TrafficAtlas(painter, AlarmTypePixmap(static_cast<int>(i)));
   }
   m_levelEmpty = TrafficAtlas(painter, TrafficLevelEmpty);
   m_levelRed = TrafficAtlas(painter, TrafficLevelRed);
   m_arrowEmpty = TrafficAtlas(painter, TrafficArrowEmpty);
   m_arrowRed = TrafficAtlas(painter, TrafficArrowRed);
   // Reuses the handle stored above, so it must stay after the assignment of m_levelRed.
   m_nonDirRed = m_levelRed;
   m_nonDirAmber = TrafficAtlas(painter, TrafficLevelAmber);
}

void TrafficAlert::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   if (m_source == nullptr) {
      return;
   }
   const float w = static_cast<float>(GetWidth());
   const float h = static_cast<float>(GetHeight());
   const float s = static_cast<float>(static_cast<int>(h - 8.0f));
   const std::array<int, 12> levels = RingLevels(m_source->GetAlarms());
   const vazu::traffic::Alert::Item latest = m_source->GetLatestAlarm();
   const int latestLevel = latest.au.GetAlarmLevel();

   painter->AddArea(QRectF(0, 0, w, h), TrafficBackground);
   painter->SetTopLayer();

   // The ring about its centre, position 0 at the top, clockwise.
   painter->PushMatrix();
   painter->GetMatrix().translate(h / 2.0f, h / 2.0f);
   // Each position is drawn at this one point above the centre, and the matrix turns 30 degrees
   // after each pass. Twelve passes make 360 degrees, so the icon and the distance drawn
   // afterwards stand upright.
   const QPointF at(0.0, -0.423385 * s);
   const QSizeF point(0.23112 * s, 0.15323 * s);
   const float mark = 0.7f * 0.15323f * s;
   const auto idOf = [this](Mark m) { return m_points[static_cast<std::size_t>(m)]; };
   for (int level : levels) {
      painter->AddImage(QRectF(at.x() - point.width() / 2, at.y() - point.height() / 2, point.width(), point.height()),
                        idOf(PointMark(level)));
      if (latest.au.IsNonDirectional()) {
         painter->AddImage(QRectF(at.x() - mark / 2, at.y() - mark / 2, mark, mark),
                           NonDirectionalMark(latestLevel) == Mark::Red ? m_nonDirRed : m_nonDirAmber);
      }
      painter->GetMatrix().rotate(30.0f, 0.0f, 0.0f, 1.0f);
   }
   // The latest alarm's type standing on the centre, its distance below.
   const int t = static_cast<int>(0.35f * s);
   // The icon's bottom edge lies on the centre: t 40 spans y -40 to 0. Integer division moves an
   // odd size down half a pixel, so 35 spans -34.5 to 0.5.
   painter->AddImage(QRectF(-t / 2.0, -(t / 2) - t / 2.0, t, t),
                     GetAlarmTypeIcon(static_cast<int>(latest.au.GetAlarmType())));
   painter->SetFont(0.17f * s, Qt::white, 1.05f, Qt::black, -1.0f);
   painter->AddText(latest.GetDistanceText(m_source->IsMetricDistance()), QPointF(0.0, 0.15 * s), 0.5f, 0.5f);
   painter->PopMatrix();

   // The vertical angle: arrows up (a, b), the level bar (c), arrows down
   // (d, e).
   const float columnX = s + (w - 8.0f - s) / 2.0f;
   painter->PushMatrix();
   // columnX is the middle of the strip from s to w - 8: width 160 and height 108 give s 100 and
   // 100 + 52 / 2 = 126.
   painter->GetMatrix().translate(columnX, 0.18f * s);
   const int lit = LitStep(ColumnIndex(latest.GetVerticalAngle()));
   const float side = 0.134f * s;
   const float d = static_cast<float>(static_cast<int>(0.16f * s));
   const QRectF square(-side / 2, -side / 2, side, side);
   painter->AddImage(square, lit == 0 ? m_arrowRed : m_arrowEmpty);
   painter->GetMatrix().translate(0.0f, d);
   painter->AddImage(square, lit == 1 ? m_arrowRed : m_arrowEmpty);
   painter->GetMatrix().translate(0.0f, d);
   painter->AddImage(square, lit == 2 ? m_levelRed : m_levelEmpty);
   painter->GetMatrix().translate(0.0f, d);
   // Half a turn makes the up arrow point down. It also flips the axes, so the next move needs -d
   // to go further down the screen.
   painter->GetMatrix().rotate(180.0f, 0.0f, 0.0f, 1.0f);
   painter->AddImage(square, lit == 3 ? m_arrowRed : m_arrowEmpty);
   painter->GetMatrix().translate(0.0f, -d);
   painter->AddImage(square, lit == 4 ? m_arrowRed : m_arrowEmpty);
   painter->PopMatrix();

   painter->SetFont(0.1f * s, Qt::white, 1.05f, Qt::black, -1.0f);
   // Keeps the text clear of the column: for s 100 the step centres run from y 18 to 82, and the
   // text sits at 5 or 95.
   const float textY = latest.au.GetRelAltitude() >= 0.0f ? 0.05f * s : 0.95f * s;
   painter->AddText(latest.GetVerticalDistanceText(m_source->IsMetricAltitude()), QPointF(columnX, textY), 0.5f, 0.5f);
}

NewTraffic::NewTraffic(AbstractTrafficSource* source)
   : AbstractItem(QStringLiteral("newTraffic"), QRect()), m_source(source)
{
}

bool NewTraffic::IsShown(bool flying, std::uint8_t mode, bool alarm, std::uint32_t eventMs, std::uint32_t now) noexcept
{
   // Only the lowest mode bit counts, so mode 3 passes and mode 2 does not. The limit is
   // inclusive: the notice still shows at 10000 ms and is gone at 10001.
   return flying && (mode & 1u) != 0 && !alarm && common::MsSince(eventMs, now) <= ShowMs;
}

bool NewTraffic::IsVisible() const
{
   return m_source != nullptr
       && IsShown(m_source->IsFlying(), m_source->GetNewTrafficMode(), m_source->IsAlarm(),
                  m_source->GetNewTrafficTime(), common::GetMonotonicMs());
}

bool NewTraffic::OnTouch(const QPoint&)
{
   if (m_source != nullptr) {
      m_source->ShowChart();
   }
   return true;
}

void NewTraffic::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   // Both halves of the blink cycle draw the text, in white or yellow, so it never vanishes while
   // blinking.
   const QColor colour = utils::IsBlinkBitSet() ? QColor(Qt::white) : Commons::GetColor(parameter::Color::Yellow);
   const QRectF rect(0, 0, GetWidth(), GetHeight());
   painter->AddArea(rect, TrafficBackground);
   painter->SetFont(0.7f * static_cast<float>(GetHeight()), colour, 1.05f, Qt::black, -1.0f);
   painter->AddText("NEW TRAFFIC", rect, 0.5f, 0.5f);
}

} // namespace panel::item
