/*
 * Lays flight instruments over a central horizon or map. Constant tables hold a rectangle per
 * instrument, picked by variant and screen, and an instrument without a row is not created.
 * ModernAHRS and ModernChart build their centre and pass it to Init, which adds it first and the
 * instruments after it. Layout turns the rows into pixels for the current size and lines the tapes
 * up with the horizon row. Draw repeats Layout when the size has changed, and Notify does so on
 * request.
 */
#include "panel/panels/modern/ModernBase.h"

#include "panel/chart/items/FlightChartItems.h"
#include "panel/chart/items/WindArrow.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/modern/Airspeed.h"
#include "panel/gauges/modern/Altitude.h"
#include "panel/gauges/modern/Autopilot.h"
#include "panel/gauges/modern/RollScale.h"
#include "panel/gauges/modern/SideSlip.h"
#include "panel/gauges/modern/Trims.h"
#include "panel/gauges/modern/TurnRate.h"
#include "panel/gauges/modern/VerticalSpeed.h"
#include "panel/items/attitude/AHRS.h"
#include "panel/items/radio/Radio.h"
#include "panel/panels/PanelKinds.h"

#include <array>
#include <type_traits>

namespace panel::modern {

namespace {

using Pos = position::Position<Id>;
using position::MakeRow;
// The references as the tables write them: start, middle, end, from the first.
constexpr position::Ref S = position::Ref::Near;
// Pairs such as M, -95 and M, 95 keep an instrument centred whatever the size.
constexpr position::Ref M = position::Ref::Half;
// Counts from the far edge, so the numbers are negative: E, -5 leaves a margin of 5.
constexpr position::Ref E = position::Ref::Far;
// Measured from the first corner of the same row, so the number is an extent: S, 191 followed by
// F, 120 runs from 191 to 311.
constexpr position::Ref F = position::Ref::Previous;
// Measured from the offset passed to GetRect. The roll scale's rows use it with the horizon row as
// offset, so the scale follows the horizon.
constexpr position::Ref O = position::Ref::Offset;

// Each screen's rows, in the order the instruments are laid over the centre.
constexpr std::array<Pos, 12> g_v0s0 = {{
   MakeRow(Id::Airspeed, S, 5, S, 70, S, 105, E, -73),
   MakeRow(Id::VerticalSpeed, E, -43, S, 70, E, -5, E, -73),
   MakeRow(Id::Altitude, E, -143, S, 70, E, -48, E, -73),
   MakeRow(Id::Autopilot, S, 5, S, 5, S, 105, S, 62),
   MakeRow(Id::WindArrow, S, 5, E, -64, S, 105, E, -8),
   MakeRow(Id::VerticalTrims, S, 113, E, -126, F, 70, E, -8),
   MakeRow(Id::HorizontalTrims, S, 191, E, -64, F, 120, E, -8),
   MakeRow(Id::SlipBall, M, -95, E, -32, M, 95, E, -8),
   MakeRow(Id::TurnRate, M, -200, S, 15, M, 200, F, 18),
   MakeRow(Id::RollScale, M, -200, O, -200, M, 200, O, 200),
   MakeRow(Id::Radio, E, -143, S, 5, E, -5, S, 62),
   MakeRow(Id::Transponder, E, -143, E, -65, E, -5, E, -8),
}};
constexpr std::array<Pos, 12> g_v0s2 = {{
   MakeRow(Id::Airspeed, S, 5, S, 90, S, 110, E, -90),
   MakeRow(Id::VerticalSpeed, E, -45, S, 90, E, -5, E, -90),
   MakeRow(Id::Altitude, E, -144, S, 90, E, -50, E, -90),
   MakeRow(Id::Autopilot, S, 5, S, 10, S, 110, S, 82),
   MakeRow(Id::WindArrow, S, 5, E, -55, S, 110, E, -5),
   MakeRow(Id::VerticalTrims, S, 118, E, -105, F, 70, E, -5),
   MakeRow(Id::HorizontalTrims, S, 196, E, -65, F, 105, E, -5),
   MakeRow(Id::SlipBall, M, -75, E, -29, M, 75, E, -5),
   MakeRow(Id::TurnRate, M, -190, S, 15, M, 190, F, 18),
   MakeRow(Id::RollScale, M, -190, O, -0.36f, M, 190, F, 0.72f),
   MakeRow(Id::Radio, E, -144, S, 10, E, -5, S, 82),
   MakeRow(Id::Transponder, E, -144, E, -82, E, -5, E, -5),
}};
// The lower instruments stand side by side with gaps worked out by hand: the vertical trims run
// from 150 to 240 and the horizontal trims start at 250. Widening one means moving the next.
constexpr std::array<Pos, 12> g_v0s3 = {{
   MakeRow(Id::Airspeed, S, 5, S, 110, S, 140, E, -120),
   MakeRow(Id::VerticalSpeed, E, -55, S, 110, E, -5, E, -120),
   MakeRow(Id::Altitude, E, -185, S, 110, E, -60, E, -120),
   MakeRow(Id::Autopilot, S, 5, S, 10, S, 140, S, 100),
   MakeRow(Id::WindArrow, S, 5, E, -80, S, 140, E, -10),
   MakeRow(Id::VerticalTrims, S, 150, E, -140, F, 90, E, -10),
   MakeRow(Id::HorizontalTrims, S, 250, E, -80, F, 140, E, -10),
   MakeRow(Id::SlipBall, M, -95, E, -40, M, 95, E, -10),
   MakeRow(Id::TurnRate, M, -220, S, 15, M, 220, F, 18),
   MakeRow(Id::RollScale, M, -220, O, -0.36f, M, 220, F, 0.72f),
   MakeRow(Id::Radio, E, -185, S, 10, E, -5, S, 100),
   MakeRow(Id::Transponder, E, -185, E, -110, E, -5, E, -10),
}};
// Equal to g_v0s0 except for the horizontal trims, 100 wide instead of 120, and the slip ball, 72
// to either side instead of 95.
constexpr std::array<Pos, 12> g_v1s0 = {{
   MakeRow(Id::Airspeed, S, 5, S, 70, S, 105, E, -73),
   MakeRow(Id::VerticalSpeed, E, -43, S, 70, E, -5, E, -73),
   MakeRow(Id::Altitude, E, -143, S, 70, E, -48, E, -73),
   MakeRow(Id::Autopilot, S, 5, S, 5, S, 105, S, 62),
   MakeRow(Id::WindArrow, S, 5, E, -64, S, 105, E, -8),
   MakeRow(Id::VerticalTrims, S, 113, E, -126, F, 70, E, -8),
   MakeRow(Id::HorizontalTrims, S, 191, E, -64, F, 100, E, -8),
   MakeRow(Id::SlipBall, M, -72, E, -32, M, 72, E, -8),
   MakeRow(Id::TurnRate, M, -200, S, 15, M, 200, F, 18),
   MakeRow(Id::RollScale, M, -200, O, -200, M, 200, O, 200),
   MakeRow(Id::Radio, E, -143, S, 5, E, -5, S, 62),
   MakeRow(Id::Transponder, E, -143, E, -65, E, -5, E, -8),
}};
// Six instruments have a row, so Init creates no autopilot, trims, wind arrow, radio or
// transponder here. The fractions centre the slip ball: starting at 0.4 and 0.2 wide, it leaves
// 0.4 on the right.
constexpr std::array<Pos, 6> g_v1s1 = {{
   MakeRow(Id::Airspeed, S, 3, S, 50, F, 100, E, -5),
   MakeRow(Id::VerticalSpeed, E, -46, S, 50, F, 43, E, -5),
   MakeRow(Id::Altitude, E, -141, S, 50, E, -51, E, -5),
   MakeRow(Id::SlipBall, S, 0.4f, E, -28, F, 0.2f, F, 23),
   MakeRow(Id::TurnRate, S, 0.2f, S, 0.1f, F, 0.6f, F, 10),
   MakeRow(Id::RollScale, M, -148, O, -148, M, 148, O, 148),
}};
// The autopilot and radio end at 57 and the tapes begin at 65, so making the upper boxes more than
// 8 taller would run them into the tapes.
constexpr std::array<Pos, 12> g_v1s2 = {{
   MakeRow(Id::Airspeed, S, 5, S, 65, S, 110, E, -55),
   MakeRow(Id::VerticalSpeed, E, -45, S, 65, E, -5, E, -55),
   MakeRow(Id::Altitude, E, -144, S, 65, E, -50, E, -55),
   MakeRow(Id::Autopilot, S, 5, S, 5, S, 85, S, 57),
   MakeRow(Id::WindArrow, S, 5, E, -47, S, 85, E, -5),
   MakeRow(Id::VerticalTrims, S, 118, E, -105, F, 70, E, -5),
   MakeRow(Id::HorizontalTrims, S, 196, E, -65, F, 105, E, -5),
   MakeRow(Id::SlipBall, M, -75, E, -29, M, 75, E, -5),
   MakeRow(Id::TurnRate, M, -190, S, 15, M, 190, F, 18),
   MakeRow(Id::RollScale, M, -190, O, -0.36f, M, 190, F, 0.72f),
   MakeRow(Id::Radio, E, -144, S, 5, E, -5, S, 57),
   MakeRow(Id::Transponder, E, -144, E, -47, E, -5, E, -5),
}};
// The vertical trims are narrower than in g_v0s3, so their neighbour moves with them: 150 plus 85
// is 235, and the horizontal trims begin 10 further on.
constexpr std::array<Pos, 12> g_v1s3 = {{
   MakeRow(Id::Airspeed, S, 5, S, 110, S, 140, E, -120),
   MakeRow(Id::VerticalSpeed, E, -55, S, 110, E, -5, E, -120),
   MakeRow(Id::Altitude, E, -185, S, 110, E, -60, E, -120),
   MakeRow(Id::Autopilot, S, 5, S, 10, S, 140, S, 100),
   MakeRow(Id::WindArrow, S, 5, E, -80, S, 140, E, -10),
   MakeRow(Id::VerticalTrims, S, 150, E, -140, F, 85, E, -10),
   MakeRow(Id::HorizontalTrims, S, 245, E, -80, F, 130, E, -10),
   MakeRow(Id::SlipBall, M, -80, E, -40, M, 80, E, -10),
   MakeRow(Id::TurnRate, M, -220, S, 15, M, 220, F, 18),
   MakeRow(Id::RollScale, M, -220, O, -220, M, 220, O, 220),
   MakeRow(Id::Radio, E, -185, S, 10, E, -5, S, 100),
   MakeRow(Id::Transponder, E, -185, E, -110, E, -5, E, -10),
}};
constexpr std::array<Pos, 6> g_v1s4 = {{
   MakeRow(Id::Airspeed, S, 5, S, 50, F, 135, E, -5),
   MakeRow(Id::VerticalSpeed, E, -60, S, 50, F, 55, E, -5),
   MakeRow(Id::Altitude, E, -190, S, 50, E, -65, E, -5),
   MakeRow(Id::SlipBall, S, 0.35f, E, -45, F, 0.3f, F, 35),
   MakeRow(Id::TurnRate, S, 0.2f, S, 0.14f, F, 0.6f, F, 15),
   MakeRow(Id::RollScale, M, -150, O, -150, M, 150, O, 150),
}};
// The tapes are 370 high and centred on the middle of the height instead of tied to an edge. The
// turn rate and roll scale have no row and are not created.
constexpr std::array<Pos, 10> g_v3s1 = {{
   MakeRow(Id::Airspeed, S, 3, M, -185, F, 100, M, 185),
   MakeRow(Id::VerticalSpeed, E, -46, M, -185, F, 43, M, 185),
   MakeRow(Id::Altitude, E, -141, M, -185, E, -51, M, 185),
   MakeRow(Id::Autopilot, S, 3, S, 30, F, 105, F, 54),
   MakeRow(Id::WindArrow, S, 3, E, -59, F, 90, F, 54),
   MakeRow(Id::VerticalTrims, S, 108, E, -125, F, 66, F, 120),
   MakeRow(Id::HorizontalTrims, E, -226, E, -59, F, 100, F, 54),
   MakeRow(Id::SlipBall, S, 0.4f, E, -28, F, 0.2f, F, 23),
   MakeRow(Id::Radio, E, -121, S, 30, F, 118, F, 54),
   MakeRow(Id::Transponder, E, -121, E, -59, F, 118, F, 54),
}};
// The tapes are placed from the lower edge: they start at -570, are 480 high and so end at -90, 5
// above the wind arrow and transponder. The turn rate has a row and is created, but over a
// ModernChart its flag is cleared and Layout hides it.
constexpr std::array<Pos, 11> g_v3s4 = {{
   MakeRow(Id::Airspeed, S, 5, E, -570, F, 135, F, 480),
   MakeRow(Id::VerticalSpeed, E, -60, E, -570, F, 55, F, 480),
   MakeRow(Id::Altitude, E, -190, E, -570, E, -65, F, 480),
   MakeRow(Id::Autopilot, S, 5, S, 50, F, 135, F, 80),
   MakeRow(Id::WindArrow, S, 5, E, -85, F, 102, F, 80),
   MakeRow(Id::VerticalTrims, S, 115, E, -145, F, 80, F, 140),
   MakeRow(Id::HorizontalTrims, S, 200, E, -85, F, 140, F, 80),
   MakeRow(Id::SlipBall, S, 0.35f, E, -125, F, 0.3f, F, 35),
   MakeRow(Id::TurnRate, S, 0.2f, E, -570, F, 0.6f, F, 15),
   // F+80 like its neighbours: F-80 would put the lower corner above the upper.
   MakeRow(Id::Radio, E, -165, E, -575, F, 160, F, 80),
   MakeRow(Id::Transponder, E, -165, E, -85, F, 160, F, 80),
}};
// The vertical trims reach 45 to either side of the middle of the height. The radio and
// transponder have no row, so they are not created either.
constexpr std::array<Pos, 7> g_v2s0 = {{
   MakeRow(Id::Autopilot, S, 5, S, 5, F, 80, F, 50),
   MakeRow(Id::WindArrow, S, 5, E, -45, F, 80, F, 40),
   MakeRow(Id::VerticalTrims, S, 5, M, -45, F, 80, M, 45),
   MakeRow(Id::HorizontalTrims, E, -105, E, -61, F, 100, E, -5),
   MakeRow(Id::SlipBall, M, -55, E, -25, M, 55, E, -5),
   MakeRow(Id::TurnRate, M, -100, S, 0, M, 100, F, 10),
   MakeRow(Id::RollScale, M, -100, O, -100, M, 100, O, 100),
}};
constexpr std::array<Pos, 7> g_v2s2 = {{
   MakeRow(Id::Autopilot, S, 5, S, 5, F, 80, F, 50),
   MakeRow(Id::WindArrow, S, 5, E, -45, F, 80, F, 40),
   MakeRow(Id::VerticalTrims, S, 5, M, -45, F, 65, M, 45),
   MakeRow(Id::HorizontalTrims, E, -85, E, -59, F, 80, E, -5),
   MakeRow(Id::SlipBall, M, -50, E, -23, M, 50, E, -5),
   MakeRow(Id::TurnRate, M, -80, S, 0, M, 80, F, 10),
   MakeRow(Id::RollScale, M, -95, O, -95, M, 95, O, 95),
}};
constexpr std::array<Pos, 7> g_v2s3 = {{
   MakeRow(Id::Autopilot, S, 5, S, 5, F, 104, F, 70),
   MakeRow(Id::WindArrow, S, 5, E, -55, F, 104, F, 50),
   MakeRow(Id::VerticalTrims, S, 5, M, -65, F, 90, M, 65),
   MakeRow(Id::HorizontalTrims, E, -135, E, -75, F, 130, E, -5),
   MakeRow(Id::SlipBall, M, -65, E, -27, M, 65, E, -5),
   MakeRow(Id::TurnRate, M, -150, S, 0, M, 150, F, 10),
   MakeRow(Id::RollScale, M, -140, O, -140, M, 140, O, 140),
}};
// Just the boxes at the sides, without tapes, slip ball, turn rate or roll scale. The left column
// is stacked by hand: the autopilot ends at 59, the horizontal trims run from 110 to 164 and the
// vertical trims start at 175.
constexpr std::array<Pos, 6> g_v4s1 = {{
   MakeRow(Id::Autopilot, S, 3, S, 5, F, 105, F, 54),
   MakeRow(Id::HorizontalTrims, S, 3, S, 110, F, 100, F, 54),
   MakeRow(Id::VerticalTrims, S, 3, S, 175, F, 66, F, 120),
   MakeRow(Id::WindArrow, S, 3, E, -59, F, 90, F, 54),
   MakeRow(Id::Radio, E, -121, S, 5, F, 118, F, 54),
   MakeRow(Id::Transponder, E, -121, E, -59, F, 118, F, 54),
}};
// The horizontal trims lie above the vertical ones, from 90 to 170 and from 175 to 305, although
// their rows come in the opposite order.
constexpr std::array<Pos, 6> g_v4s4 = {{
   MakeRow(Id::Autopilot, S, 5, S, 5, F, 135, F, 80),
   MakeRow(Id::VerticalTrims, S, 5, S, 175, F, 80, F, 130),
   MakeRow(Id::HorizontalTrims, S, 5, S, 90, F, 135, F, 80),
   MakeRow(Id::WindArrow, S, 5, E, -85, F, 102, F, 80),
   MakeRow(Id::Radio, E, -165, S, 5, F, 160, F, 80),
   MakeRow(Id::Transponder, E, -165, E, -85, F, 160, F, 80),
}};

// The row arrays differ in length from table to table, yet the entries share one type that views
// them, so the arrays must keep static storage. Portrait600x1024 and Other have no entry for this
// variant.
const std::array<position::ScreenPositions<Id>, 3> g_fullScreens = {{
   {Screen::Landscape1024x600, g_v0s0},
   {Screen::Screen800x600, g_v0s2},
   {Screen::Screen1280x800, g_v0s3},
}};
const std::array<position::ScreenPositions<Id>, 5> g_comboScreens = {{
   {Screen::Landscape1024x600, g_v1s0},
   {Screen::Portrait600x1024, g_v1s1},
   {Screen::Screen800x600, g_v1s2},
   {Screen::Screen1280x800, g_v1s3},
   {Screen::Other, g_v1s4},
}};
// The classic centre has no tapes.
const std::array<position::ScreenPositions<Id>, 3> g_classicScreens = {{
   {Screen::Landscape1024x600, g_v2s0},
   {Screen::Screen800x600, g_v2s2},
   {Screen::Screen1280x800, g_v2s3},
}};
const std::array<position::ScreenPositions<Id>, 2> g_chartScreens = {{
   {Screen::Portrait600x1024, g_v3s1},
   {Screen::Other, g_v3s4},
}};
const std::array<position::ScreenPositions<Id>, 2> g_comboChartScreens = {{
   {Screen::Portrait600x1024, g_v4s1},
   {Screen::Other, g_v4s4},
}};

// Stored in the order 0, 1, 3, 2, 4.
const std::array<position::ScreensVariant<Variant, Id>, 5> g_variants = {{
   {Variant::Full, g_fullScreens},
   {Variant::Combo, g_comboScreens},
   {Variant::Chart, g_chartScreens},
   {Variant::Classic, g_classicScreens},
   {Variant::ComboChart, g_comboChartScreens},
}};

} // namespace

// The span refers to g_variants without copying it, so the tables have to stay alive as long as
// the span is in use.
const std::span<const position::ScreensVariant<Variant, Id>> MODERN_VARIANTS = g_variants;

// A null result means that the instrument has no place in this variant on this screen; Init takes
// it as the sign not to create the instrument.
const position::Rect* FindRect(Id id, Variant variant, Screen screen)
{
   return position::FindRect(MODERN_VARIANTS, id, variant, screen);
}

// The offset matters for coordinates written with O. Without a row the result is a null QRect, so
// callers get an empty area and no error.
QRect GetRect(Id id, Variant variant, Screen screen, QSize size, int offset)
{
   const position::Rect* r = FindRect(id, variant, screen);
   return r == nullptr ? QRect() : r->GetQRect(size, offset);
}

// Leaves the group without children; the derived constructor has to call Init once its centre is
// built. The position is the horizon's place as a share of the height.
ModernBase::ModernBase(Variant variant, float position)
   : AbstractItemGroup(QStringLiteral("Modern-base")), m_fPosition(position), m_eVariant(variant)
{
}

// Takes over the centre, keeps a plain pointer to it for Layout and adds it first, so the
// instruments draw over it. An instrument may be missing for lack of a row or of parameters, which
// is why Layout checks for null.
void ModernBase::Init(std::unique_ptr<AbstractItem> centre, const item::Inputs& inputs, const item::Makers& makers)
{
   m_pCenter = centre.get();
   AddItem(centre.release());
   if (inputs.parameters == nullptr) {
      return; // no model to read: the centre alone
   }
   const Screen screen = Commons::s_eScreen;
   item::Inputs over = inputs;
   over.map = m_pCenter; // the wind box turns with a map centre
   // In the order of the ids: a later child draws over an earlier one.
   const auto add = [&](Id id, auto*& slot, item::Kind kind) {
      if (FindRect(id, m_eVariant, screen) == nullptr) {
         return;
      }
      std::unique_ptr<AbstractItem> item = makers.Make(kind, over);
      // The cast comes before ownership moves. An item of another type leaves slot null and is
      // destroyed with the unique_ptr, instead of becoming a child that Layout cannot reach.
      slot = dynamic_cast<std::remove_reference_t<decltype(slot)>>(item.get());
      if (slot != nullptr) {
         AddItem(item.release());
      }
   };
   add(Id::Airspeed, m_airspeed, item::Kind::AirspeedTape);
   add(Id::Altitude, m_altitude, item::Kind::AltitudeTape);
   add(Id::VerticalSpeed, m_verticalSpeed, item::Kind::VerticalSpeedScale);
   add(Id::SlipBall, m_slipBall, item::Kind::SideSlip);
   add(Id::TurnRate, m_turnRate, item::Kind::TurnRate);
   add(Id::RollScale, m_rollScale, item::Kind::RollScale);
   add(Id::Autopilot, m_autopilot, item::Kind::Autopilot);
   add(Id::VerticalTrims, m_verticalTrims, item::Kind::VerticalTrims);
   add(Id::HorizontalTrims, m_horizontalTrims, item::Kind::HorizontalTrims);
   add(Id::WindArrow, m_windArrow, item::Kind::WindArrow);
   add(Id::Radio, m_radio, item::Kind::Radio);
   add(Id::Transponder, m_transponder, item::Kind::Transponder);
}

// Rounds to the nearest row: a height of 600 and a position of 0.5 give 300.5, cut to 300. The
// product must not be negative, because it passes through unsigned.
int ModernBase::GetHorizonRow() const
{
   return static_cast<int>(static_cast<unsigned>(static_cast<float>(GetHeight()) * m_fPosition + 0.5f));
}

// Places the centre over the whole group and the instruments by their rows. Unprepare is called
// for items whose rectangle or pointer row has changed, so repeating the layout with nothing new
// does not make them prepare again.
void ModernBase::Layout()
{
   const QSize size = GetSize();
   // Remembered for Draw, which would otherwise lay out again on the next frame.
   m_laidOut = size;
   if (m_pCenter != nullptr) {
      // The second corner belongs to the rectangle, so a width of 800 needs a right edge of 799.
      m_pCenter->SetGeometry(QRect(QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)));
   }
   const Screen screen = Commons::s_eScreen;
   const int yh = GetHorizonRow();
   const auto place = [&](AbstractItem* item, Id id, int offset) {
      const QRect rect = GetRect(id, m_eVariant, screen, size, offset);
      if (rect != item->GetGeometry()) {
         item->SetGeometry(rect);
         item->Unprepare();
      }
      return rect.top();
   };
   // The tapes and the vertical speed centre their pointers on the horizon.
   const auto placePointer = [&](auto* item, Id id) {
      if (item == nullptr) {
         return;
      }
      // The pointer row counts from the item's own top: with the horizon at 300 and a tape that
      // starts at 70 it is 230. It is checked apart from the rectangle, since one can change
      // without the other.
      const int row = yh - place(item, id, 0);
      if (row != item->GetPointerRow()) {
         item->SetPointerRow(row);
         item->Unprepare();
      }
   };
   placePointer(m_airspeed, Id::Airspeed);
   placePointer(m_altitude, Id::Altitude);
   placePointer(m_verticalSpeed, Id::VerticalSpeed);
   const auto placeItem = [&](AbstractItem* item, Id id, int offset) {
      if (item != nullptr) {
         place(item, id, offset);
      }
   };
   placeItem(m_slipBall, Id::SlipBall, 0);
   placeItem(m_turnRate, Id::TurnRate, 0);
   // This is the one instrument that gets the horizon row as its offset. With yh at 300, O, -200
   // and O, 200 span the rows 100 to 500.
   placeItem(m_rollScale, Id::RollScale, yh);
   placeItem(m_autopilot, Id::Autopilot, 0);
   placeItem(m_verticalTrims, Id::VerticalTrims, 0);
   placeItem(m_horizontalTrims, Id::HorizontalTrims, 0);
   placeItem(m_windArrow, Id::WindArrow, 0);
   placeItem(m_radio, Id::Radio, 0);
   placeItem(m_transponder, Id::Transponder, 0);
   const auto show = [](AbstractItem* item, bool visible) {
      if (item != nullptr) {
         item->SetVisible(visible);
      }
   };
   // The flags are applied at the end of a layout, so a changed flag takes effect with the next
   // one. A hidden instrument still has its geometry kept up to date.
   show(m_slipBall, m_bSlipBall);
   show(m_turnRate, m_bTurnRate);
   show(m_rollScale, m_bRollScale);
}

void ModernBase::Notify(unsigned int code)
{
   // Layout runs first, so the base class handles the code with the new geometry in place.
   if (code == 8) {
      Layout();
   }
   AbstractItemGroup::Notify(code);
}

void ModernBase::Draw(PainterGL* painter)
{
   // The box layouts size the group again when they prepare.
   if (GetSize() != m_laidOut) {
      Layout();
   }
   AbstractItemGroup::Draw(painter);
}

// The AHRS gets the same position as the base class, because the tapes point at the base's horizon
// row and would disagree with a horizon drawn elsewhere. It is set while centre still owns the
// item, before Init takes it over.
ModernAHRS::ModernAHRS(Variant variant, float position, const item::Inputs& inputs, const PanelHost& host)
   : ModernBase(variant, position)
{
   const item::Makers makers = MakeKindMakers(host);
   auto centre = makers.Make(item::Kind::ModernAhrs, inputs);
   if (auto* ahrs = dynamic_cast<item::AHRS*>(centre.get())) {
      ahrs->SetPosition(position);
   }
   Init(std::move(centre), inputs, makers);
}

// Puts a map in the centre and hides the turn rate and roll scale through the flags that Layout
// reads. The form is set on a copy of the inputs, so the instruments made in Init get the caller's
// own. After Init the group owns the map and m_map merely points at it; it is null if the maker
// returned another type.
ModernChart::ModernChart(Variant variant, float position, const item::Inputs& inputs, const PanelHost& host)
   : ModernBase(variant, position)
{
   m_bRollScale = false;
   m_bTurnRate = false;
   const item::Makers makers = MakeKindMakers(host);
   item::Inputs mapInputs = inputs;
   mapInputs.form = static_cast<std::uint8_t>(chart::items::FlightChart::Modern);
   auto centre = makers.Make(item::Kind::Map, mapInputs);
   m_map = dynamic_cast<chart::PanelItemMap*>(centre.get());
   Init(std::move(centre), inputs, makers);
}

void ModernChart::Draw(PainterGL* painter)
{
   // The map is notified on each frame before the group draws, so it hears of its geometry ahead
   // of its own drawing.
   if (m_map != nullptr) {
      m_map->Notify(chart::PanelItemMap::NotifyGeometry);
   }
   ModernBase::Draw(painter);
}

} // namespace panel::modern
