/*
 * Checks colour mixing at both ends and at the midpoint, and the hue sequence of successive random
 * colours.
 */
#include "foundation/text/Colors.h"

#include <gtest/gtest.h>

TEST(Colors, MixEndsAreTheColoursAndHueGoesTheShortWay)
{
   const QColor red = QColor::fromHsv(350, 200, 100);
   const QColor orange = QColor::fromHsv(30, 100, 200);
   EXPECT_EQ(common::Mix(red, orange, 0.0f), QColor::fromHsv(350, 200, 100));
   EXPECT_EQ(common::Mix(red, orange, 1.0f), QColor::fromHsv(30, 100, 200));
   // 350 to 30 crosses 0, not 180.
   const QColor half = common::Mix(red, orange, 0.5f);
   EXPECT_EQ(half.hsvHue(), 10);
   EXPECT_EQ(half.hsvSaturation(), 150);
   EXPECT_EQ(half.value(), 150);
}

TEST(Colors, RandomColoursStepTheHue)
{
   // The calls share state: the second hue is 79 past the first, so an earlier draw would shift
   // both.
   EXPECT_EQ(common::GetRandomColor().hslHue(), 99);
   EXPECT_EQ(common::GetRandomColor().hslHue(), 178);
}
