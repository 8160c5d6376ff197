/*
 * Lays out and draws the status bar at the top of the screen in two variants that share one
 * drawing routine and differ in a Layout table and three virtual steps. PrepareDraw must run
 * before Draw, and again after a size change, because it computes the tab shift, the anchors, the
 * cross size and the atlas images that drawing reads. Draw then reads the clock, the two
 * parameters and the status source and passes the values to small helpers that place icon and text
 * at numbered anchors. Outdated values stay visible but are crossed out, and alarm states
 * alternate with the blink phase. The static helpers hold the decisions on angles, icons and names
 * and use nothing but their arguments.
 */
#include "panel/items/status/StatusTop.h"

#include "app/base/Pixmaps.h"
#include "foundation/text/Format.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/units/Unit.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "panel/items/utils/Blink.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <numbers>

namespace panel::item {

namespace {

// The landscape bar: anchors of the fields as fractions of the width (3 to 6
// move with the tab).
constexpr float LandscapeAspect = 23.0f;
constexpr float PortraitAspect = 15.0f;
// clang-format off
const StatusTop::Layout LandscapeLayout{
   LandscapeAspect,
   {0.02125f, 0.095f, 0.19125f, 0.34875f, 0.37875f, 0.6125f, 0.6375f, 0.71625f, 0.8125f, 0.575f},
   9.0f, 0.32f, 0.45f, 0.0225f, 0.4f, 7, 7, true};
// The portrait bar: anchor 7 is the left edge of the icon rectangle, 8 the
// alternating time field; 2 and 9 are not drawn.
const StatusTop::Layout PortraitLayout{
   PortraitAspect,
   {0.02125f, 0.145f, 0.19125f, 0.31125f, 0.34125f, 0.65f, 0.675f, 0.75375f, 0.91875f, 0.575f},
   12.0f, 0.27f, 0.42f, 0.03f, 0.35f, 10, 9, false};
// clang-format on

int RoundedHeight(int width, float aspect) noexcept
{
   // Rounds to the nearest pixel: a width of 1024 gives 1024 / 23 = 44.52, so 45 for landscape,
   // and 1024 / 15 = 68.27, so 68 for portrait.
   return static_cast<int>(std::lround(static_cast<double>(width) / static_cast<double>(aspect)));
}

// The pixmaps this bar draws.
enum StatusIcon : int
{
   // Some icons are reached by adding to a base value, so the numbers must stay consecutive:
   // IconBat000 + 0..3, IconGpsNone + 0..3 and IconFlarmNone + 0..4.
   IconOat = 56,
   IconTime = 58,
   IconStopwatch = 59,
   IconWaypoint = 60,
   IconTarget = 61,
   IconCdiBar = 62,
   IconBearing = 63,
   IconSunset = 64,
   IconBatCharging = 71,
   IconWarning = 65,
   IconBat000 = 66,
   IconBatErr = 70,
   IconWifi = 72,
   IconGpsNone = 74,
   IconGpsErr = 78,
   IconFlarmNone = 79,
   IconExternal = 87,
   IconExternalDt = 88,
   IconGdl90None = 84,
};
// Added to the atlas by PrepareDraw. The declared size has to follow the list, since a shorter
// list would be filled up with id 0.
constexpr std::array<int, 30> StatusPixmaps = {56, 57, 58, 59, 60, 61, 62, 63, 71, 64, 65, 66, 67, 68, 69,
                                               70, 72, 87, 88, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84};

constexpr float SteeringLimit = 10.0f * std::numbers::pi_v<float> / 180.0f;
// Blinking begins half a degree before the needle reaches its end stop, so the pilot sees the
// limit coming while the needle still moves.
constexpr float SteeringSteady = 9.5f * std::numbers::pi_v<float> / 180.0f;

pixmap::Id StatusPixmap(int id)
{
   return pixmap::Id{static_cast<std::uint32_t>(id)};
}

// A field's value older than the freshness limit is crossed.
bool IsFieldStale(const parameter::Parameter& parameter, std::uint32_t now)
{
   return !common::IsFreshStamp(parameter.GetTimeStamp(0), now);
}

std::string FormatHoursMinutes(int seconds)
{
   return common::FormatSecs(seconds, common::ShowSeconds::No, common::ShowLeadZero::Yes);
}

} // namespace

StatusTop::StatusTop(AzimuthPosition position, int screenWidth, const parameter::ParameterContainer& parameters,
                     const AbstractStatusSource* source)
   : StatusTop(LandscapeLayout, position, screenWidth, parameters, source)
{
}

// Both parameters are looked up once and kept as pointers that each Draw reads, so they must live
// as long as the bar. The layout is copied.
StatusTop::StatusTop(const Layout& layout, AzimuthPosition position, int screenWidth,
                     const parameter::ParameterContainer& parameters, const AbstractStatusSource* source)
   : AbstractItem(QStringLiteral("status"), QRect(0, 0, screenWidth, RoundedHeight(screenWidth, layout.aspect))),
     m_layout(layout),
     m_position(position),
     m_flyingTime(parameters.Find(can::Id::FlyingTime)),
     m_oat(parameters.Find(can::Id::OutsideAirTemperature)),
     m_source(source)
{
   SetAspectRatio(layout.aspect);
}

int StatusTop::BarHeight(int width) noexcept
{
   return RoundedHeight(width, LandscapeAspect);
}

int StatusTop::Shift(AzimuthPosition position, int width) noexcept
{
   // The cast truncates toward zero: a width of 1024 gives -153.6, so -153. The negative sign
   // moves the tab to the left.
   return position == AzimuthPosition::Centre ? 0 : static_cast<int>(static_cast<float>(width) * -0.15f);
}

float StatusTop::ReduceAngle(float radians) noexcept
{
   constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
   // fmod keeps the sign and leaves a value strictly between -2 pi and 2 pi, so one correction by
   // a full turn is enough. For example 350 degrees becomes -10, -190 becomes 170, and exactly pi
   // becomes -pi.
   float a = std::fmod(radians, TwoPi);
   if (a < -std::numbers::pi_v<float>) {
      a += TwoPi;
   } else if (a >= std::numbers::pi_v<float>) {
      a -= TwoPi;
   }
   return a;
}

// Deviations within 10 degrees map linearly onto the bar, and larger ones are held at its ends.
// With left 100 and width 400, +5 degrees gives 100 + 200 + 0.5 * 200 = 400, and +30 degrees gives
// 500.
StatusTop::Needle StatusTop::PlaceNeedle(float deviation, float left, float width, bool blinkOn) noexcept
{
   const float d = ReduceAngle(deviation);
   Needle needle;
   if (d < -SteeringLimit) {
      needle.x = left;
   } else if (d > SteeringLimit) {
      needle.x = left + width;
   } else {
      needle.x = left + width / 2.0f + d / SteeringLimit * width / 2.0f;
   }
   // Below 9.5 degrees the needle is drawn in both phases, from there on only while blinkOn is
   // set. Between 9.5 and 10 degrees it therefore blinks and still moves.
   needle.drawn = std::fabs(d) < SteeringSteady || blinkOn;
   return needle;
}

int StatusTop::BatteryLevel(float capacity) noexcept
{
   // Whole percent in steps of 25: 0.24 gives level 0, 0.5 gives 2, and 0.75 already gives the
   // full icon, 3.
   const int p = static_cast<int>(capacity * 100.0f);
   if (p > 99) {
      return 3;
   }
   // p / 25 truncates toward zero; a capacity of -0.25 or less would give -1.
   return std::clamp(p / 25, 0, 3);
}

int StatusTop::GetGNSSIcon(const common::StampedValue<std::uint32_t>& status, bool primary, bool blinkOn,
                           std::uint32_t now)
{
   // A receiver that is not the primary one shows the warning in one blink phase and its ordinary
   // icon in the other, so the fix state remains readable.
   if (!primary && blinkOn) {
      return IconWarning;
   }
   // Freshness is tested before the status bits are decoded, so an old fix is never shown as a
   // current one. For a stale primary receiver the two icons alternate.
   if (!status.IsFresh(now)) {
      return blinkOn ? IconGpsNone : IconGpsErr;
   }
   // The state is in bits 16 to 18: 0x00030000 gives 3 and so IconGpsNone + 2. State 0 blinks
   // between two icons, and the values 1, 5, 6 and 7 fall to the error icon.
   switch ((status.value >> 16) & 0x7u) {
   case 0: return blinkOn ? IconGpsNone : IconGpsNone + 1;
   case 2: return IconGpsNone + 1;
   case 3: return IconGpsNone + 2;
   case 4: return IconGpsNone + 3;
   default: return IconGpsErr;
   }
}

int StatusTop::GetTrafficIcon(const common::StampedValue<std::uint16_t>& status, bool flarmErrors, bool blinkOn,
                              std::uint32_t now)
{
   // A status older than 3 seconds removes the icon instead of marking it; at exactly 3000 ms it
   // is still shown.
   if (status.GetAge(now) > 3000) {
      return -1;
   }
   const std::uint16_t s = status.value;
   // Bit 8 selects the other icon family and is tested first, so flarmErrors has no effect on
   // those icons.
   if ((s & (1u << 8)) != 0) {
      return (s & (1u << 15)) != 0 ? IconGdl90None + 1 : IconGdl90None;
   }
   // The error icon takes only the phase without blinkOn; in the other phase the normal state
   // below shows through.
   if (flarmErrors && !blinkOn) {
      return IconFlarmNone + 4;
   }
   // Bits 2 and 3 together choose among four consecutive icons: neither gives offset 0, bit 2
   // alone 1, bit 3 alone 2, both 3. A status of 0x000C therefore gives IconFlarmNone + 3.
   const bool gps = (s & (1u << 2)) != 0;
   const bool transmits = (s & (1u << 3)) != 0;
   if (gps && transmits) {
      return IconFlarmNone + 3;
   }
   return gps ? IconFlarmNone + 1 : (transmits ? IconFlarmNone + 2 : IconFlarmNone);
}

std::string StatusTop::CutName(std::string_view name)
{
   return CutName(name, 7, 7);
}

std::string StatusTop::CutName(std::string_view name, int limit, int keep)
{
   // Counted in characters: a UTF-8 continuation byte belongs to the
   // character before it, so a cut never falls inside one.
   const auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; };
   int chars = 0;
   std::size_t cut = name.size();
   for (std::size_t i = 0; i < name.size(); ++i) {
      if (!isLead(name[i])) {
         continue;
      }
      // The cut is noted on reaching character number keep, but used only if a character beyond
      // limit follows. This test must come before the limit test because both can be equal, and
      // keep must not exceed limit. With 10 and 9, a name of 10 characters stays whole and one of
      // 11 becomes its first 9 and "..".
      if (chars == keep) {
         cut = i;
      }
      if (chars == limit) {
         return std::string(name.substr(0, cut)) + "..";
      }
      ++chars;
   }
   return std::string(name);
}

void StatusTop::PrepareDraw(PainterGL* painter)
{
   const float w = static_cast<float>(GetWidth());
   // Set before PrepareBackground, which uses the shift both in the atlas key and in the painted
   // shape.
   m_shift = Shift(m_position, GetWidth());
   PrepareBackground(painter);
   for (int id : StatusPixmaps) {
      painter->AddToAtlas(StatusPixmap(id), std::string());
   }
   m_penId = painter->GetAtlas().AddImage(16, {{0.0f, Qt::yellow}, {0.8f, Qt::yellow}}, std::string());
   // The height of the band without the tab, truncated exactly as in CreateBackground and
   // GetIconRect; the three have to agree. The cross is twice as wide as it is high.
   const float e = static_cast<float>(static_cast<int>(0.6f * static_cast<float>(GetHeight())));
   m_crossSize = QSizeF(2.0 * e, e);
   m_anchors.resize(m_layout.relX.size());
   for (std::size_t i = 0; i < m_layout.relX.size(); ++i) {
      m_anchors[i] = QPointF(w * m_layout.relX[i], Commons::GetPixel(m_layout.anchorY));
      // Anchors 3 to 6 carry the two waypoint fields and their names, which have to follow the
      // tab.
      if (i >= 3 && i <= 6) {
         m_anchors[i].rx() += m_shift;
      }
   }
   // With the tab shifted left, anchor 3 lands at 0.34875 - 0.15 = 0.19875 of the width, almost on
   // anchor 2 at 0.19125. The bearing field therefore moves to anchor 9 at 0.575, right of anchor
   // 6, which is then at 0.4875.
   if (m_position == AzimuthPosition::Left) {
      m_anchors[2] = m_anchors[9];
   }
}

// Paints in pixels with the tab inset k on both sides and shifted by s. For 1024 x 45 without
// shift, k is 327 and e is 27, so the left side runs from (309, 27) to (327, 45) and the right one
// from (697, 45) to (715, 27).
QImage StatusTop::CreateBackground() const
{
   const float w = static_cast<float>(GetWidth());
   const float h = static_cast<float>(GetHeight());
   const float k = GetTab();
   const float e = static_cast<float>(static_cast<int>(0.6f * h));
   const float s = static_cast<float>(m_shift);
   QImage image(GetSize(), QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   QPainter p(&image);
   p.setPen(Qt::NoPen);
   p.setBrush(Qt::black);
   // A black band with a tab reaching the bottom edge, its sides at 45 degrees.
   const QPolygonF shape({QPointF(0, 0), QPointF(0, e), QPointF(k + e + s - h, e), QPointF(s + k, h),
                          QPointF(w + s - k, h), QPointF(w + h + s - k - e, e), QPointF(w, e), QPointF(w, 0)});
   p.drawPolygon(shape, Qt::OddEvenFill);
   return image;
}

void StatusTop::PrepareBackground(PainterGL* painter)
{
   // Bars with the same shift share one image; one of another size (the
   // other kind of bar) gets its own.
   opengl::TextureAtlas& atlas = painter->GetAtlas();
   // A negative id means not found. The plain key belongs to whichever size was painted first; a
   // bar of another size looks again under a key such as "Stat:BK_0_1024x68" and paints only if
   // that is absent too.
   std::string key = fmt::format("Stat:BK_{}", m_shift);
   m_backgroundId = atlas.FindId(key);
   if (m_backgroundId >= 0 && atlas.GetPixelSize(m_backgroundId) != GetSize()) {
      key += fmt::format("_{}x{}", GetWidth(), GetHeight());
      m_backgroundId = atlas.FindId(key);
   }
   if (m_backgroundId < 0 && !GetSize().isEmpty()) {
      m_backgroundId = atlas.AddImage(CreateBackground(), key);
   }
}

void StatusTop::DrawField(PainterGL* painter, int anchor, int icon, std::string_view text) const
{
   painter->AddImageText(m_anchors[static_cast<std::size_t>(anchor)], painter->AddToAtlas(StatusPixmap(icon), {}), text,
                         1.0f, 0.25f);
}

void StatusTop::DrawETA(PainterGL* painter, int anchor, int icon, float seconds, const std::string& eta,
                        bool cross) const
{
   // No time to go: dashes, never crossed.
   if (seconds <= 0.0f) {
      DrawField(painter, anchor, icon, "  - - -");
      return;
   }
   if (cross) {
      DrawCross(painter, m_anchors[static_cast<std::size_t>(anchor)]);
   }
   DrawField(painter, anchor, icon, eta);
}

void StatusTop::DrawWptName(PainterGL* painter, const QPointF& at, std::string_view name) const
{
   if (!name.empty()) {
      painter->AddText(CutName(name, m_layout.nameLimit, m_layout.nameKeep), at, 0.5f, 0.5f);
   }
}

void StatusTop::DrawCross(PainterGL* painter, const QPointF& at, float factor) const
{
   const QSizeF size = m_crossSize * factor;
   painter->AddCross(QRectF(at.x() - size.width() / 2.0, at.y() - size.height() / 2.0, size.width(), size.height()));
}

std::vector<int> StatusTop::CollectIcons(bool blinkOn, std::uint32_t now) const
{
   // The GNSS icon is present in every case, so the list is never empty. The order here is also
   // the drawing order. The source must not be null; Draw checks that before it gets here.
   std::vector<int> icons{GetGNSSIcon(m_source->GetGnssStatus(), m_source->IsPrimaryGnss(), blinkOn, now)};
   if (m_source->IsNetworkAvailable()) {
      icons.push_back(IconWifi);
   }
   if (const int external = m_source->GetExternalNavigator(); external > 0) {
      icons.push_back(external == 2 ? IconExternalDt : IconExternal);
   }
   if (const int traffic = GetTrafficIcon(m_source->GetTrafficStatus(), m_source->HasFlarmErrors(), blinkOn, now);
       traffic > 0) {
      icons.push_back(traffic);
   }
   return icons;
}

void StatusTop::DrawIcons(PainterGL* painter, const QRectF& rect, bool blinkOn) const
{
   opengl::TextureAtlas& atlas = painter->GetAtlas();
   const float fh = GetFontHeight();
   const float dy = (static_cast<float>(rect.height()) - fh) / 2.0f;
   const std::uint32_t now = common::GetMonotonicMs();

   const auto [state, capacity] = m_source->GetBattery();
   // The rectangle is measured from one battery icon and used for all of them, so the battery
   // keeps its place when the level changes.
   const QSizeF batSize = atlas.GetSizeScaledToHeight(painter->AddToAtlas(StatusPixmap(IconBat000), {}), fh);
   const QRectF bat(std::round(rect.right() - batSize.width()), static_cast<int>(dy), batSize.width(),
                    batSize.height());
   int batIcon = -1;
   // State 2 shows the full icon whatever the capacity, 3 the error icon, 0 and 1 the measured
   // level. Any other state draws no battery.
   if (state == 2) {
      batIcon = IconBat000 + 3;
   } else if (state == 3) {
      batIcon = IconBatErr;
   } else if (state == 0 || state == 1) {
      batIcon = IconBat000 + BatteryLevel(capacity);
   }
   if (batIcon >= 0) {
      painter->AddImage(bat, painter->AddToAtlas(StatusPixmap(batIcon), {}));
   }
   // State 0 adds the charging symbol directly left of the battery, in a rectangle of the same
   // size.
   if (state == 0) {
      painter->AddImage(bat.translated(-bat.width(), 0), painter->AddToAtlas(StatusPixmap(IconBatCharging), {}));
   }

   const std::vector<int> icons = CollectIcons(blinkOn, now);
   std::vector<std::pair<int, QSizeF>> sized;
   float total = 0.0f;
   for (int icon : icons) {
      const int id = painter->AddToAtlas(StatusPixmap(icon), {});
      const QSizeF size = atlas.GetSizeScaledToHeight(id, fh);
      sized.emplace_back(id, size);
      total += static_cast<float>(size.width()) + 3.0f;
   }
   // The row is centred at 40 % of the rectangle, which leaves room for the battery at the right.
   // With x 907.55, width 114.45 and three icons 18 wide, total is 63 and the row starts at 953.33
   // - 31.5, truncated to 921. Positions are cut to whole pixels.
   float x = static_cast<float>(static_cast<int>(rect.x() + 0.4 * rect.width() - total / 2.0f));
   for (const auto& [id, size] : sized) {
      painter->AddImage(QRectF(QPointF(x, dy), size), id);
      x = static_cast<float>(static_cast<int>(x + static_cast<float>(size.width()) + 3.0f));
   }
}

void StatusTop::DrawSteering(PainterGL* painter, const QRectF& rect, bool blinkOn) const
{
   painter->AddImage(rect, painter->AddToAtlas(StatusPixmap(IconCdiBar), {}));
   const auto [desired, track] = m_source->GetDesiredAzimuthAndTrack();
   // The plain difference may span nearly a full turn; PlaceNeedle reduces it. Desired 3 and track
   // 357 degrees give -354, which becomes +6, a needle right of the middle.
   const Needle needle = PlaceNeedle(desired - track, static_cast<float>(rect.x()), static_cast<float>(rect.width()),
                                     blinkOn);
   if (needle.drawn) {
      painter->AddLine(needle.x, static_cast<float>(rect.bottom()), needle.x, static_cast<float>(rect.top()), m_penId,
                       5.0f, 0.0f);
   }
}

void StatusTop::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const float w = static_cast<float>(GetWidth());
   const float h = static_cast<float>(GetHeight());
   const std::uint32_t now = common::GetMonotonicMs();
   // One blink phase is taken for the whole frame, so the icons and the needle blink together.
   const bool blinkOn = (now & utils::BlinkBit) != 0;

   // An atlas image drawn first: the icons after it stand on it.
   painter->AddImage(QRectF(0, 0, w, h), m_backgroundId);
   painter->SetFont(GetFontHeight(), Qt::white, 1.0f, Qt::black, -1.0f);

   DrawOAT(painter, now);
   DrawFlightTime(painter, now);
   // Without a source the bar still shows temperature and flight time. The helpers called below
   // use the source unchecked and must stay behind this return.
   if (m_source == nullptr) {
      return;
   }
   // Taken once per frame, so that names, times and crosses belong to the same set of targets.
   const StatusTargets targets = m_source->GetTargets();
   if (m_layout.bearing) {
      DrawAzimuthDistance(painter, 2, targets.bearing, !targets.gnss);
   }
   const QPointF nameOffset(0.0, m_layout.nameDrop * w);
   DrawETA(painter, 3, IconWaypoint, targets.nextSeconds, targets.nextEta, !targets.gnss);
   DrawWptName(painter, m_anchors[4] + nameOffset, targets.nextName);
   DrawETA(painter, 5, IconTarget, targets.destinationSeconds, targets.destinationEta, !targets.gnss);
   DrawWptName(painter, m_anchors[6] + nameOffset, targets.destinationName);
   DrawTimeAndSunset(painter);

   DrawIcons(painter, GetIconRect(), blinkOn);

   const float k = GetTab();
   // The steering bar takes 46 % of the tab's width, centred on the shifted tab: for 1024 and k =
   // 327 that is 0.46 * 370 = 170.2 pixels.
   const float sw = 0.46f * (w - 2.0f * k);
   const float sx = static_cast<float>(m_shift + GetWidth() / 2) - sw / 2.0f;
   DrawSteering(painter, QRectF(sx, 0.0f, sw, m_layout.steering * h), blinkOn);

   // The larger font applies to what is drawn after it, so the azimuth has to come last.
   painter->SetFont(0.55f * h, Qt::white, 1.05f, Qt::black, -1.0f);
   DrawAzimuth(painter, QRectF(sx, 0.0f, sw, h), now);
}

void StatusTop::DrawOAT(PainterGL* painter, std::uint32_t now) const
{
   DrawField(painter, 0, IconOat, vazu::format::ToString(*m_oat, 0, unit::FormatType::Glyph1));
   if (IsFieldStale(*m_oat, now)) {
      DrawCross(painter, m_anchors[0]);
   }
}

// A flight time that no longer arrives is crossed, never shown as live.
void StatusTop::DrawFlightTime(PainterGL* painter, std::uint32_t now) const
{
   DrawField(painter, 1, IconStopwatch, FormatHoursMinutes(static_cast<int>(m_flyingTime->GetValueSystem(0))));
   if (IsFieldStale(*m_flyingTime, now)) {
      DrawCross(painter, m_anchors[1]);
   }
}

void StatusTop::DrawAzimuthDistance(PainterGL* painter, int anchor, std::string_view text, bool cross) const
{
   DrawField(painter, anchor, IconBearing, text);
   if (cross) {
      DrawCross(painter, m_anchors[static_cast<std::size_t>(anchor)]);
   }
}

void StatusTop::DrawAzimuth(PainterGL* painter, const QRectF& rect, std::uint32_t now) const
{
   const common::StampedValue<std::string> azimuth = m_source->GetAzimuthText();
   painter->AddText(azimuth.value, rect, 0.5f, 0.95f);
   if (!azimuth.IsFresh(now)) {
      // The cross is enlarged by half to match the larger azimuth text.
      DrawCross(painter, rect.center(), 1.5f);
   }
}

void StatusTop::DrawTime(PainterGL* painter, int anchor) const
{
   DrawField(painter, anchor, IconTime, FormatHoursMinutes(m_source->GetLocalSeconds()));
}

void StatusTop::DrawSunset(PainterGL* painter, int anchor) const
{
   DrawField(painter, anchor, IconSunset, FormatHoursMinutes(m_source->GetLocalSunset()));
}

void StatusTop::DrawTimeAndSunset(PainterGL* painter)
{
   // Landscape has room for both fields at once; the portrait bar overrides this step.
   DrawTime(painter, 7);
   DrawSunset(painter, 8);
}

QRectF StatusTop::GetIconRect() const
{
   const float k = GetTab();
   const float e = static_cast<float>(static_cast<int>(0.6f * static_cast<float>(GetHeight())));
   // Ends 2 pixels from the right screen edge and covers only the band's height, not the tab's.
   return QRectF((static_cast<float>(GetWidth()) - 2.0f) - 0.35f * k, 0.0f, 0.35f * k, e);
}

bool StatusTop::OnTouch(const QPoint&)
{
   return true;
}

bool StatusTop::OnLongTouch(const QPoint&)
{
   return false;
}

StatusTopPortrait::StatusTopPortrait(AzimuthPosition position, int screenWidth,
                                     const parameter::ParameterContainer& parameters,
                                     const AbstractStatusSource* source)
   : StatusTop(PortraitLayout, position, screenWidth, parameters, source), m_lastToggle(common::GetMonotonicMs())
{
}

int StatusTopPortrait::BarHeight(int width) noexcept
{
   return RoundedHeight(width, PortraitAspect);
}

bool StatusTopPortrait::ShowsSunset(std::uint32_t now) noexcept
{
   if (common::MsSince(m_lastToggle, now) >= ToggleMs) {
      // Restarts from the current time rather than adding 5 seconds, so a long pause in drawing
      // causes one flip and not a series. A second call with the same time does not flip again.
      m_lastToggle = now;
      m_showSunset = !m_showSunset;
   }
   return m_showSunset;
}

void StatusTopPortrait::DrawTimeAndSunset(PainterGL* painter)
{
   if (ShowsSunset(common::GetMonotonicMs())) {
      DrawSunset(painter, 8);
   } else {
      DrawTime(painter, 8);
   }
}

QRectF StatusTopPortrait::GetIconRect() const
{
   const float e = static_cast<float>(static_cast<int>(0.6f * static_cast<float>(GetHeight())));
   // The checked at() throws if PrepareDraw has not filled the anchors yet.
   return QRectF(GetAnchors().at(7).x(), 0.0f, 0.4f * GetTab(), e);
}

std::vector<QRectF> StatusTopPortrait::PlaceIcons(const QRectF& rect, float dy, const std::vector<QSizeF>& sizes)
{
   std::vector<QRectF> placed;
   // Works from right to left, so the first icon of the list, GNSS, stands outermost. With a right
   // edge of 882.24 and icons 18 wide, x starts at 879 and the icons begin at 861 and 840.
   // Truncation can widen a gap by less than a pixel.
   float x = static_cast<float>(static_cast<int>(rect.right() - 3.0));
   for (const QSizeF& size : sizes) {
      placed.emplace_back(x - size.width(), dy, size.width(), size.height());
      x = static_cast<float>(static_cast<int>(x - (static_cast<float>(size.width()) + 3.0f)));
   }
   return placed;
}

void StatusTopPortrait::DrawIcons(PainterGL* painter, const QRectF& rect, bool blinkOn) const
{
   // No battery on the portrait bar.
   opengl::TextureAtlas& atlas = painter->GetAtlas();
   const float fh = GetFontHeight();
   const float dy = (static_cast<float>(rect.height()) - fh) / 2.0f;
   // Ids and sizes are filled in step, and PlaceIcons returns one rectangle per size in the same
   // order, so one index fits all three lists.
   std::vector<int> ids;
   std::vector<QSizeF> sizes;
   for (int icon : CollectIcons(blinkOn, common::GetMonotonicMs())) {
      ids.push_back(painter->AddToAtlas(StatusPixmap(icon), {}));
      sizes.push_back(atlas.GetSizeScaledToHeight(ids.back(), fh));
   }
   const std::vector<QRectF> placed = PlaceIcons(rect, dy, sizes);
   for (std::size_t i = 0; i < placed.size(); ++i) {
      painter->AddImage(placed[i], ids[i]);
   }
}

} // namespace panel::item
