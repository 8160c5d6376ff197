// Instruments as the pilot sees them, drawn and read back: one table of
// cases per family, probed where the instrument fixes its parts.

#include "foundation/time/MonotonicClock.h"
#include "panel/items/Catalogue.h"
#include "panel/items/param/AbstractParam.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/tests/support/ParameterFeed.h"

#include <string>

namespace {

using itemtest::Shade;
using panel::item::param::AbstractParam;
using testsupport::Feed;

// The least parameter instrument: its value in the value rectangle and the
// stale cross over the whole item, as every instrument on the base does.
class ValueOnly : public AbstractParam
{
public:
   ValueOnly(const parameter::Parameter* parameter) : AbstractParam(QStringLiteral("value"), parameter) {}
   void PrepareDraw(panel::PainterGL*) override { ArrangeRects(); }
   void Draw(panel::PainterGL* painter) override
   {
      AbstractItem::Draw(painter);
      DrawValue(painter, GetParameter(), GetValueRect(), 0.5f);
      DrawCross(painter);
   }
};

class ParameterFamily : public itemtest::PixelProbe
{
};

TEST_F(ParameterFamily, ValueColourAndStaleCross)
{
   struct Case
   {
      const char* what;
      float value;
      std::uint32_t ageMs;
      std::uint32_t clockBit;
      Shade text; // the value's glyphs
      bool cross; // red on the item's diagonal
   };
   // clang-format off
   const Case cases[] = {
      {"fresh, green band shows white", 1500, 0, 0, Shade::White, false},
      {"yellow band", 500, 0, 0, Shade::Yellow, false},
      {"red band, white half of the blink", 2500, 0, 0, Shade::White, false},
      {"red band, red half of the blink", 2500, 0, 0x400, Shade::Red, false},
      {"2499 ms old is still fresh", 1500, 2499, 0, Shade::White, false},
      {"2500 ms old is crossed, the value stays", 1500, 2500, 0, Shade::White, true},
   };
   // clang-format on
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The value stamped ageMs before a now whose blink bit is the case's.
      const std::uint32_t now = 0x100000u | c.clockBit;
      common::FakeMonotonicClock clock(now - c.ageMs);
      Feed feed;
      parameter::Parameter rpm = testsupport::MakeParameter(can::Id::EngineRPM, parameter::Function::EngineRPM, feed);
      testsupport::SetBands(
         rpm, 0, {{1000, parameter::Color::Yellow}, {2000, parameter::Color::Green}, {3000, parameter::Color::Red}});
      feed.Set(c.value);
      clock.Set(now);
      ValueOnly item(&rpm);
      item.SetGeometry(QRect(0, 0, 100, 100));
      const QImage frame = Draw(item);
      const QRect value = item.GetValueRect();
      EXPECT_GT(Count(frame, value, c.text), 3) << "no " << static_cast<int>(c.text) << " glyphs";
      // The cross runs corner to corner 5 pixels inside: probe both
      // diagonals above the value's text.
      const int red = Count(frame, QRect(20, 20, 11, 11), Shade::Red) + Count(frame, QRect(70, 20, 11, 11), Shade::Red);
      EXPECT_EQ(red > 0, c.cross) << red;
   }
}

class StandInFamily : public itemtest::PixelProbe
{
};

TEST_F(StandInFamily, AFrameShowsItsPlaceAndName)
{
   for (const panel::item::Kind kind : {panel::item::Kind::Clock, panel::item::Kind::StripBar}) {
      auto item = panel::item::Make(kind, {}, QRect(0, 0, 120, 80));
      const QImage frame = Draw(*item);
      EXPECT_GT(Count(frame, QRect(0, 0, 120, 3), Shade::Any), 60) << "its frame";
      EXPECT_GT(Count(frame, QRect(20, 30, 80, 20), Shade::White), 3) << "its name";
      EXPECT_EQ(Count(frame, QRect(130, 90, 60, 20), Shade::Any), 0) << "nothing outside";
   }
}

} // namespace
