/*
 * Draws the traffic around the aircraft: range rings on a dark map, symbols with texts for the
 * targets, and the alert zones last. Draw first stores the own position, the map direction and the
 * altitude unit, which DrawIcon and DrawNonPositional rely on, so it has to set them before either
 * runs. PrepareDraw must have registered the images by then. A target without a position is shown
 * as a circle of symbols, drawn through the same DrawIcon as the others.
 */
#include "panel/chart/items/Traffic.h"

#include "app/base/Pixmaps.h"
#include "mapdata/geo/FlatEarth.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "state/model/ModelVisible.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace panel::chart::items {

namespace detail {

// clang-format off
const std::array<RangeRings, 5> g_arKM = {{
   {500, 2000, "0.5", "2"},
   {1000, 4000, "1", "4"},
   {5000, 10000, "5", "10"},
   {10000, 20000, "10", "20"},
   {20000, 50000, "20", "50"},
}};
// Metres for the nautical labels: 463 is a quarter of 1852, and 9260 is five times it. The outer
// values must rise from row to row, as ChooseRangeRings stops at the first one that is too large.
const std::array<RangeRings, 5> g_arNM = {{
   {463, 1852, "0.25", "1"},
   {926, 3704, "0.5", "2"},
   {3704, 9260, "2", "5"},
   {9260, 18520, "5", "10"},
   {18520, 55560, "10", "30"},
}};
// clang-format on

} // namespace detail

namespace {

constexpr float MetresToFeet = 3.28084f;
constexpr float MpsToFeetPerMinute = 196.85039f;
constexpr float ArrowFeetPerMinute = 500.0f;
const QColor RingColour(180, 180, 180);
const QColor TrackColour(250, 250, 250);

int TrafficPixmap(PainterGL* painter, pixmap::Id id)
{
   return painter->AddToAtlas(id, std::string());
}

// v rounded to whole steps (halves away from zero), in hundreds.
long TrafficHundreds(float v, float step)
{
   // 1260 in steps of 500 is 2.52, rounded to 3, which makes 15 hundreds. Steps that are multiples
   // of 100 keep the division exact.
   return std::lround(v / step) * static_cast<long>(step) / 100;
}

} // namespace

Traffic::Traffic(PanelItemMap& map, vazu::ModelVisible& model)
   : AbstractItem(QStringLiteral("traffic"), QRect(0, 0, 200, 200)), m_map(map), m_model(model)
{
}

void Traffic::PrepareDraw(PainterGL* painter)
{
   // Takes consecutive ids from TrafficNonDirNoThreat on, so the order of the ids must match the
   // index made in GetIcon.
   for (std::size_t i = 0; i < m_icons.size(); ++i) {
      m_icons[i] = TrafficPixmap(painter, pixmap::Id{static_cast<std::uint32_t>(pixmap::Id::TrafficNonDirNoThreat)
                                                     + static_cast<std::uint32_t>(i)});
   }
   m_arrowUp = TrafficPixmap(painter, pixmap::Id::TrafficVarioArrowUp);
   m_arrowDown = TrafficPixmap(painter, pixmap::Id::TrafficVarioArrowDown);
   m_zone = TrafficPixmap(painter, pixmap::Id::TrafficAlertZone);
   m_zoneGray = TrafficPixmap(painter, pixmap::Id::TrafficAlertZoneGray);
   m_ringPen = painter->GetAtlas().AddImage(16, {{0.0f, RingColour}}, std::string());
   m_trackPen = painter->GetAtlas().AddImage(16, {{0.0f, TrackColour}}, std::string());
}

int Traffic::GetIcon(const vazu::traffic::Item& target) const noexcept
{
   // Icons for an unknown track come first, one per alarm level, then those for a known one: level
   // 2 is index 2 without a track and 6 with it. The level must lie from 0 to 3 to stay in its
   // group.
   const std::size_t index = (target.dynamic.IsTrackKnown() ? 4u : 0u) + target.dynamic.GetAlarmLevel();
   return m_icons[index];
}

int Traffic::GetVarioArrow(float verticalSpeed) const noexcept
{
   const float fpm = verticalSpeed * MpsToFeetPerMinute;
   // 3 m/s is about 591 ft/min and gives the up arrow; 2 m/s is about 394 and gives 0, which
   // DrawIcon takes as no arrow.
   if (fpm <= -ArrowFeetPerMinute) {
      return m_arrowDown;
   }
   return fpm >= ArrowFeetPerMinute ? m_arrowUp : 0;
}

std::string Traffic::GetAboveBelowText(float dz, bool metric)
{
   char text[8];
   if (metric) {
      // 1260 m becomes "+15" and 300 m "+03"; a value that rounds to zero is returned without a
      // sign.
      const long v = TrafficHundreds(dz, dz >= 1000.0f ? 500.0f : 100.0f);
      if (v == 0) {
         return "00";
      }
      std::snprintf(text, sizeof(text), "%+03d", static_cast<int>(std::clamp(v, -99L, 99L)));
      return text;
   }
   const float feet = dz * MetresToFeet;
   // The steps grow with the height above: 320 ft gives "+003", 5300 ft "+055" and 12600 ft
   // "+130".
   const float step = feet >= 10000.0f ? 1000.0f : (feet >= 5000.0f ? 500.0f : 100.0f);
   const long v = TrafficHundreds(feet, step);
   if (v == 0) {
      return "000";
   }
   // The clamp holds the text to a sign and three digits, which fits the buffer with its end mark.
   std::snprintf(text, sizeof(text), "%+04d", static_cast<int>(std::clamp(v, -999L, 999L)));
   return text;
}

std::size_t Traffic::ChooseRangeRings(const std::array<detail::RangeRings, 5>& table, int height,
                                      float metresPerPixel) noexcept
{
   const int half = height / 2;
   // With the kilometre table, height 800 and 20 m per pixel, the outer ring takes 200 px in row 1
   // and 500 px in row 2. 500 exceeds the half height of 400, so row 1 is chosen. Row 0 is not
   // tested: it is the answer even when its own ring does not fit.
   for (std::size_t i = 1; i < table.size(); ++i) {
      if (table[i].outer / metresPerPixel > static_cast<float>(half)) {
         return i - 1;
      }
   }
   return table.size() - 1;
}

void Traffic::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const float metresPerPixel = m_map.GetPixelLength();
   // The negated test also leaves on a NaN scale.
   if (!(metresPerPixel <= MaxPixelLength) || !m_model.IsGNSSAvailable()) {
      return;
   }
   m_own = m_model.GetCoordinate().first;
   m_mapDirection = m_map.GetMapAircraftDirection().first;
   const ::option::Units& units = m_model.GetOptionsBase().units;
   m_metric = units.GetKey(parameter::UnitGroup::Altitude) == unit::key::m;
   const vazu::traffic::Module& traffic = m_model.GetTraffic();
   const bool dark = traffic.GetModel().IsDarkBackground();

   if (dark) {
      painter->AddArea(QRectF(0, 0, GetWidth(), GetHeight()), modern::Pack(GetStdColor(Color::DarkShade)));
      DrawRangeRings(painter, m_map.GetScreenCoordinate(m_own), metresPerPixel,
                     units.GetKey(parameter::UnitGroup::Distance) == unit::key::km);
   }

   for (const vazu::traffic::ItemCoordinate& target : traffic.GetModel().GetVisible()) {
      if (target.stat.IsNonPositional()) {
         DrawNonPositional(painter, target, dark);
      } else {
         DrawIcon(painter, m_map.GetScreenCoordinate(target.position), target, m_metric, dark);
      }
   }
   // Over the targets, as they come after them.
   painter->SetTopLayer();
   for (const vazu::traffic::Zones::Item& zone : traffic.GetZones().GetVectorCopy()) {
      DrawZone(painter, zone);
   }
}

void Traffic::DrawRangeRings(PainterGL* painter, const QPointF& own, float metresPerPixel, bool metricDistance)
{
   const auto& table = metricDistance ? detail::g_arKM : detail::g_arNM;
   const detail::RangeRings& rings = table[ChooseRangeRings(table, GetHeight(), metresPerPixel)];
   const float inner = std::round(rings.inner / metresPerPixel);
   const float outer = std::round(rings.outer / metresPerPixel);
   painter->PushMatrix();
   painter->GetMatrix().translate(static_cast<float>(own.x()), static_cast<float>(own.y()));
   painter->AddEllipse(QPointF(0, 0), inner, inner, m_ringPen, 4.0f, 0.0f);
   painter->AddEllipse(QPointF(0, 0), outer, outer, m_ringPen, 4.0f, 0.0f);
   painter->SetFont(static_cast<float>(Commons::GetFontHeight(FontSize::Medium)), RingColour, 1.0f, Qt::black, -1.0f);
   // Both radii are labelled left and right, a quarter of the radius below the centre; the
   // alignments 0 and 1 mirror the two texts.
   for (const auto& [radius, label] : {std::pair{inner, rings.innerLabel}, std::pair{outer, rings.outerLabel}}) {
      painter->AddText(label, QPointF(radius, radius / 4), 0.0f, 0.5f);
      painter->AddText(label, QPointF(-radius, radius / 4), 1.0f, 0.5f);
   }
   painter->PopMatrix();
}

void Traffic::DrawIcon(PainterGL* painter, const QPointF& position, const vazu::traffic::ItemCoordinate& target,
                       bool metric, bool dark)
{
   const float s = static_cast<float>(Commons::GetPixel(IconDesign));
   const auto x = static_cast<float>(position.x());
   const auto y = static_cast<float>(position.y());
   const bool positional = !target.stat.IsNonPositional();
   // With s = 40 this box spans 44 to 20 px above the centre, the icon 20 px to each side of it,
   // and the call sign starts 22 px below. The box reaches 40 px to the right, as far as the vario
   // arrow beside the icon.
   const QRectF altitudeBox(x - s / 2, y - 1.1f * s, 1.5f * s, 0.6f * s);
   const QRectF callSignBox(x - 0.8f * s, y + s / 2 + 2, 2.1f * s, 0.6f * s);
   if (!dark) {
      painter->SetBaseLayer();
      painter->AddArea(QRectF(x - s / 2, y - s / 2 + 1, 1.5f * s, s), modern::Pack(GetStdColor(Color::GreyShade)));
      painter->AddArea(altitudeBox, modern::Pack(GetStdColor(Color::Shade)));
      if (positional) {
         painter->AddArea(callSignBox, modern::Pack(GetStdColor(Color::Shade)));
      }
   }
   // Symbols and texts over the map's dark shade, which is an area of the
   // lower layer and so would cover an image drawn there.
   painter->SetTopLayer();

   const int icon = GetIcon(target);
   if (target.dynamic.IsTrackKnown()) {
      painter->PushMatrix();
      painter->GetMatrix().translate(x, y);
      // Relative to the map's direction and in degrees: an eastbound target on a map turned east
      // is not rotated at all.
      painter->GetMatrix().rotate((target.dynamic.GetTrack() - m_mapDirection) * 180.0f / std::numbers::pi_v<float>, 0,
                                  0, 1);
      painter->AddImage(QRectF(-s / 2, -s / 2, s, s), icon);
      painter->SetBaseLayer();
      // Still in the rotated matrix, so the line lies along the target's track, from 10 to 30 px
      // ahead of its centre.
      painter->AddLine(0, -10, 0, -30, m_trackPen, 4.0f, 0.0f);
      painter->SetTopLayer();
      // Popped before the texts, which would otherwise turn with the symbol.
      painter->PopMatrix();
   } else {
      painter->AddImage(QRectF(x - s / 2, y - s / 2, s, s), icon);
   }

   painter->SetFont(0.6f * s, Qt::white, 1.05f, Qt::black, -1.0f);
   painter->AddText(GetAboveBelowText(target.dynamic.GetDZ(), metric), altitudeBox, 0.5f, 0.5f);
   if (const int arrow = GetVarioArrow(target.dynamic.GetVS()); arrow != 0) {
      painter->AddImage(QRectF(x + s / 2, y - 0.4f * s, s / 2, 0.8f * s), arrow);
   }
   if (positional) {
      painter->SetFont(0.42f * s, Qt::white, 1.0f, Qt::black, -1.0f);
      painter->AddText(target.stat.GetCallSign(), callSignBox, 0.5f, 0.5f);
   }
}

void Traffic::DrawNonPositional(PainterGL* painter, const vazu::traffic::ItemCoordinate& target, bool dark)
{
   // Without an alarm such a target is left out altogether.
   if (target.dynamic.GetAlarmLevel() == 0) {
      return;
   }
   const map::FlatEarth flat(m_own);
   // The north value serves as the distance here, since the bearing is not known.
   const float distance = target.dynamic.GetNorth();
   for (int k = 0; k < 6; ++k) {
      // Gives 30, 90, 150, 210, 270 and 330 degrees around the own position.
      const float bearing = std::numbers::pi_v<float> / 6 + static_cast<float>(k) * std::numbers::pi_v<float> / 3;
      DrawIcon(painter, m_map.GetScreenCoordinate(flat.GetWGSFromPhiR(bearing, distance)), target, m_metric, dark);
   }
}

void Traffic::DrawZone(PainterGL* painter, const vazu::traffic::Zones::Item& zone)
{
   // The diameter in pixels, so the picture grows as the map zooms in: a radius of 1000 m at 10 m
   // per pixel gives 200.
   const float side = 2.0f * static_cast<float>(zone.ao.radius) / m_map.GetPixelLength();
   const QPointF centre = m_map.GetScreenCoordinate(zone.ao.centre);
   painter->AddImage(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side),
                     zone.ao.GetAlarmLevel() != 0 ? m_zone : m_zoneGray);
}

} // namespace panel::chart::items
