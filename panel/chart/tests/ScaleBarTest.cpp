// The scale bar: its round length of the 1, 2, 5 series and the bracket
// drawn with it, read back from a real context.

#include "panel/chart/items/DistanceScale.h"
#include "panel/chart/tests/support/MapItemProbe.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <cmath>
#include <limits>

namespace {

TEST(ScaleLength, TheLongestRoundStepNotLongerThanTheWidth)
{
   struct Case
   {
      float full;
      float length;
   };
   // clang-format off
   const Case cases[] = {
      {37.0f, 20.0f}, {1.0f, 1.0f}, {0.37f, 0.2f}, {10.0f, 10.0f}, {5.0f, 5.0f}, {1.5f, 1.0f}, {99.0f, 50.0f},
      {150.0f, 100.0f}, {0.15f, 0.1f}, {0.099f, 0.05f}, {0.05f, 0.05f}, {0.0012f, 0.001f},
      // A width that is no positive number gives no bar.
      {0.0f, 0.0f}, {-3.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
      {std::numeric_limits<float>::infinity(), 0.0f},
   };
   // clang-format on
   for (const Case& c : cases) {
      EXPECT_NEAR(panel::chart::items::GetRoundScaleLength(c.full), c.length, c.length * 1e-5f) << c.full;
   }
}

// Draws the bar in the middle of the canvas as the scale item does.
class ScaleProbe : public panel::AbstractItem
{
public:
   ScaleProbe(float width, float metresPerPixel, unit::Key unit)
      : AbstractItem(QStringLiteral("probe"), QRect(0, 0, 240, 120)),
        m_width(width),
        m_metresPerPixel(metresPerPixel),
        m_unit(unit)
   {
   }
   void PrepareDraw(panel::PainterGL* painter) override
   {
      m_pen = painter->GetAtlas().AddImage(16, {{0.0f, QColor(Qt::white)}, {0.7f, QColor(Qt::white)}}, std::string());
   }
   void Draw(panel::PainterGL* painter) override
   {
      AbstractItem::Draw(painter);
      painter->PushMatrix();
      painter->GetMatrix().translate(120, 60);
      painter->SetFont(14, QColor(Qt::white), 1.05f, QColor(Qt::black), 0.4f);
      length = panel::chart::items::DrawDistanceSymbol(painter, m_width, 20, m_metresPerPixel, m_unit, m_pen);
      painter->PopMatrix();
   }
   float length = -1;

private:
   float m_width;
   float m_metresPerPixel;
   unit::Key m_unit;
   int m_pen = -1;
};

class ScaleBar : public itemtest::PixelProbe
{
protected:
   ScaleBar() { Width = 240; }

   // The first and last lit column of a row.
   static std::pair<int, int> LitSpan(const QImage& frame, int y)
   {
      int first = -1;
      int last = -1;
      for (int x = 0; x < frame.width(); ++x) {
         if (itemtest::Matches(frame.pixelColor(x, y), itemtest::Shade::Any)) {
            first = first < 0 ? x : first;
            last = x;
         }
      }
      return {first, last};
   }
};

TEST_F(ScaleBar, ThirtySevenKilometresGiveATwentyKilometreBracket)
{
   // 200 px at 185 m a pixel cover 37 km: a 20 km bar is 108 px long.
   ScaleProbe probe(200, 185.0f, unit::key::km);
   const QImage frame = Draw(probe);
   EXPECT_FLOAT_EQ(probe.length, 20.0f);
   const float half = 20000.0f * 0.5f / 185.0f;
   // Between the origin and the bar only the two legs show (the label
   // stands above the origin).
   const auto [left, right] = LitSpan(frame, 60 + 10);
   EXPECT_NEAR(left, 120 - half, 4.0);
   EXPECT_NEAR(right, 120 + half, 4.0);
   EXPECT_EQ(Count(frame, QRect(130, 62, 30, 14), itemtest::Shade::Any), 0) << "between the legs";
   // The bar itself runs from leg to leg at the bracket's foot.
   EXPECT_GT(Count(frame, QRect(static_cast<int>(120 - half + 5), 80, static_cast<int>(2 * half - 10), 1),
                   itemtest::Shade::White),
             static_cast<int>(2 * half - 20));
   // The label sits above the origin.
   EXPECT_GT(Count(frame, QRect(90, 40, 60, 20), itemtest::Shade::White), 10);
}

TEST_F(ScaleBar, NothingAboveTwoKilometresAPixel)
{
   for (const float metresPerPixel : {2000.5f, 5000.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}) {
      ScaleProbe probe(200, metresPerPixel, unit::key::km);
      const QImage frame = Draw(probe);
      EXPECT_EQ(probe.length, 0.0f) << metresPerPixel;
      EXPECT_EQ(Count(frame, frame.rect(), itemtest::Shade::Any), 0) << metresPerPixel;
   }
   // At exactly 2000 m a pixel it still shows.
   ScaleProbe probe(200, 2000.0f, unit::key::km);
   const QImage frame = Draw(probe);
   EXPECT_FLOAT_EQ(probe.length, 200.0f);
   EXPECT_GT(Count(frame, frame.rect(), itemtest::Shade::Any), 0);
}

TEST_F(ScaleBar, InNauticalMilesTheBarIsInNauticalMiles)
{
   // 200 px at 9.3 m a pixel cover a little over one nautical mile: the
   // bar is 1 NM, 199 px.
   ScaleProbe probe(200, 9.3f, unit::key::NM);
   const QImage frame = Draw(probe);
   EXPECT_FLOAT_EQ(probe.length, 1.0f);
   const auto [left, right] = LitSpan(frame, 70);
   const float half = 1852.0f * 0.5f / 9.3f;
   EXPECT_NEAR(left, 120 - half, 4.0);
   EXPECT_NEAR(right, 120 + half, 4.0);
}

class ScaleOfMap : public charttest::MapItemProbe
{
};

TEST_F(ScaleOfMap, TheBarFollowsTheMapsScaleInThePilotsUnit)
{
   struct Case
   {
      unit::Key unit;
      float metresPerPixel; // of the map
      float length;         // the bar, in the unit; 0: none
   };
   // clang-format off
   const Case cases[] = {
      {unit::key::km, 37000.0f / 120, 20},  // 120 px cover 37 km
      {unit::key::NM, 1900.0f / 120, 1},
      {unit::key::km, 2001.0f, 0},          // zoomed out too far
   };
   // clang-format on
   panel::chart::items::DistanceScale scale(m_map.get());
   scale.SetGeometry(QRect(0, 0, 120, 40));
   for (const Case& c : cases) {
      SCOPED_TRACE(c.metresPerPixel);
      m_model.GetOptions().units.SetKey(parameter::UnitGroup(0), c.unit);
      m_map->SetAltitude(c.metresPerPixel * charttest::MapSide / panel::chart::PanelItemMap::PixelLengthFactor);
      ASSERT_NEAR(m_map->GetPixelLength(), c.metresPerPixel, c.metresPerPixel * 1e-4f);
      const QImage frame = Draw(scale);
      if (c.length == 0) {
         EXPECT_EQ(Count(frame, frame.rect(), itemtest::Shade::Any), 0);
         continue;
      }
      // Below the label only the bracket's legs cross a row.
      const float half = unit::Convert(c.length, c.unit, unit::key::m) * 0.5f / c.metresPerPixel;
      int left = -1;
      int right = -1;
      for (int x = 0; x < 120; ++x) {
         if (itemtest::Matches(frame.pixelColor(x, 24), itemtest::Shade::Any)) {
            left = left < 0 ? x : left;
            right = x;
         }
      }
      EXPECT_NEAR(left, 60 - half, 4.0);
      EXPECT_NEAR(right, 60 + half, 4.0);
   }
}

} // namespace
