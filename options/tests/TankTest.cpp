// Fuel tanks: the block's layout, volume from a sender reading through the
// calibration and one or two shapes, the editable shape and the factory
// shapes.

#include "options/tank/TankBase.h"
#include "options/tank/TankShape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using tank::TankBase;

// GetVolume takes the pitch in radians, while a slot stores it in hundredths of a degree:
// Deg(10.0f) corresponds to a stored 1000.
float Deg(float degrees)
{
   return degrees * std::numbers::pi_v<float> / 180.0f;
}

// One shape (0, 0 l) .. (20000, 50 l), identity calibration over 0..100.
TankBase MakeLinear()
{
   TankBase block;
   block.SetDefaultCalibrationCoefficients();
   // Coefficients 4 and 5 are the readings at empty and full. Coefficient 4 keeps its default of
   // 0, so a reading of 50 lands at 10000 on the 0 to 20000 sensor scale.
   block.SetCoefficient(5, 100.0f);
   // Volumes are stored in hundredths of a litre, so 5000 is 50 l.
   block.SetDefaultShape(5000);
   return block;
}

// Starts capturing stderr, where CopyTo writes its lines. Each call needs a matching Log() before
// the next one, because gtest allows a single stderr capture at a time.
void SilenceLog()
{
   testing::internal::CaptureStderr();
}

// Ends the capture begun by SilenceLog and returns what was written. Calling it and dropping the
// result discards the text and gives stderr back.
std::string Log()
{
   return testing::internal::GetCapturedStderr();
}

TEST(TankBase, BytesAsTheUnitKeepsThem)
{
   TankBase block;
   // Coefficients are consecutive floats from byte 0, so number 4 starts at byte 16.
   block.SetCoefficient(4, 2.5f);
   block.SetShapeCount(2);
   TankBase::Shape slot;
   slot.count = 3;
   slot.pitch = 1000;
   slot.sensor[0] = -2;
   // The last volume entry, with two different bytes, pins both the end of the slot and the byte
   // order.
   slot.volume[19] = 0xBEEF;
   block.SetShape(1, slot);

   std::uint8_t bytes[TankBase::Bytes];
   // Copying the raw words out lets the test check byte positions without going through the
   // accessors that wrote them.
   std::memcpy(bytes, block.GetWords(), sizeof bytes);
   float c4 = 0;
   std::memcpy(&c4, bytes + 16, 4);
   EXPECT_EQ(c4, 2.5f);
   EXPECT_EQ(bytes[24], 2);
   // The slots start at 28, after six floats and the word with the shape count. A slot is 84
   // bytes: count and pitch in 4, twenty sensors in 40, twenty volumes in 40. Slot 1 therefore
   // starts at 112.
   EXPECT_EQ(bytes[28 + 84 + 0], 3);
   EXPECT_EQ(bytes[28 + 84 + 2], 0xE8); // 1000
   EXPECT_EQ(bytes[28 + 84 + 3], 0x03);
   EXPECT_EQ(bytes[28 + 84 + 4], 0xFE); // -2
   EXPECT_EQ(bytes[28 + 84 + 5], 0xFF);
   // Volumes begin 44 bytes into the slot, and entry 19 lies 38 further on.
   EXPECT_EQ(bytes[28 + 84 + 44 + 38], 0xEF);
   EXPECT_EQ(bytes[28 + 84 + 44 + 39], 0xBE);
   // The shape words are the unit's shape transfer block.
   EXPECT_EQ(block.GetShapeData()[0] & 0xFFFFu, 2u);
   EXPECT_EQ(block.GetShape(1), slot);
   // The block is one word longer than its two transfer parts together. Adding a field without
   // updating the matching count breaks this sum.
   EXPECT_EQ(TankBase::GetCalibrationDataCount() + TankBase::GetShapeDataCount() + 1, TankBase::Words);
}

TEST(TankBase, VolumeOfOneShape)
{
   const TankBase block = MakeLinear();
   EXPECT_TRUE(block.IsValid());
   EXPECT_FLOAT_EQ(block.GetVolume(0.0f, 50.0f, 0), 25.0f);
   EXPECT_FLOAT_EQ(block.GetVolume(0.0f, 150.0f, 0), 50.0f); // beyond the last point
   // A reading below the empty point is held at the first point's volume instead of being
   // extrapolated to a negative one.
   EXPECT_FLOAT_EQ(block.GetVolume(0.0f, -10.0f, 0), 0.0f);
   // The pitch plays no part with one shape.
   EXPECT_FLOAT_EQ(block.GetVolume(Deg(30.0f), 50.0f, 0), 25.0f);
}

TEST(TankBase, InterpolationRoundsAsTheUnitDoes)
{
   // Difference times the sensor step, then divided, in single precision:
   // dividing the step first lands a few ulps away in cases like these.
   struct Case
   {
      std::int16_t top;
      int s;
      float litres;
   };
   // For top 7 and s 1 the slot holds 5000 hundredths at 7, so the result is 5000 * 1 / 7 / 100 =
   // 7.142857 l. The first point stays at (0, 0).
   for (const Case c : {Case{20000, 8001, 20.0024986f}, Case{7, 1, 7.14285707f}, Case{3, 2, 33.3333321f}}) {
      TankBase::Shape slot;
      slot.count = 2;
      slot.sensor[1] = c.top;
      slot.volume[1] = 5000;
      // EXPECT_EQ is deliberate: EXPECT_FLOAT_EQ accepts up to 4 ulps and would let a different
      // order of operations pass.
      EXPECT_EQ(slot.GetVolume(c.s), c.litres) << c.top << " " << c.s;
   }
}

TEST(TankBase, CalibrationPolynomialAndNormalisation)
{
   TankBase block;
   for (int i = 0; i < 4; ++i) {
      block.SetCoefficient(i, float(i + 1)); // 1 + 2x + 3y + 4xy
   }
   block.SetCoefficient(4, 10.0f);
   block.SetCoefficient(5, 30.0f);
   // With x = 2 and y = 0.5 the four terms are 1, 2 * 2, 3 * 0.5 and 4 * 2 * 0.5, together 10.5.
   // Four different coefficients show up a swap of any two.
   EXPECT_FLOAT_EQ(block.GetCP(2.0f, 0.5f), 1.0f + 4.0f + 1.5f + 4.0f);
   // Scales the reading between empty and full to 0 to 20000: (20 - 10) / (30 - 10) * 20000 =
   // 10000.
   EXPECT_EQ(block.GetUP(20.0f), 10000);
   EXPECT_EQ(block.GetUP(10.0f), 0);
   // The exact result is about -0.5. Truncation gives 0, whereas rounding down would give -1 and
   // leave the scale just below empty.
   EXPECT_EQ(block.GetUP(9.9995f), 0); // toward zero, not down to -1
}

TEST(TankBase, TwoShapesInterpolateByPitch)
{
   TankBase block = MakeLinear();
   block.SetShapeCount(2);
   TankBase::Shape level = block.GetShape(0);
   level.pitch = 0;
   // The changed point is the one at s = 20000, so 80 l there means 40 l at half scale.
   level.volume[1] = 8000; // 40 l at s = 10000
   TankBase::Shape nose = level;
   nose.pitch = 1000;      // 10 degrees
   nose.volume[1] = 12000; // 60 l at s = 10000
   block.SetShape(0, level);
   block.SetShape(1, nose);
   ASSERT_TRUE(block.IsValid());

   // Five degrees lies halfway between the two shapes, so the volume is the mean of 40 and 60 l.
   EXPECT_FLOAT_EQ(block.GetVolume(Deg(5.0f), 50.0f, 0), 50.0f);
   // Outside the stored pitches the nearer shape is used unchanged: 60 l above 10 degrees, 40 l
   // below 0.
   EXPECT_FLOAT_EQ(block.GetVolume(Deg(20.0f), 50.0f, 0), 60.0f);
   EXPECT_FLOAT_EQ(block.GetVolume(Deg(-5.0f), 50.0f, 0), 40.0f);
   // A third slot in use brackets beyond the second.
   TankBase::Shape steep = nose;
   steep.pitch = 2000;
   steep.volume[1] = 16000;
   block.SetShape(2, steep);
   block.SetShapeCount(3);
   // At 15 degrees the second and third slots are the neighbours: halfway between 60 and 80 l. The
   // volume code handles three slots although IsValidShape refuses a count of 3.
   EXPECT_FLOAT_EQ(block.GetVolume(Deg(15.0f), 50.0f, 0), 70.0f);
   // The slots keep their contents; the count alone makes them unusable, and -1 stands for no
   // volume.
   block.SetShapeCount(0);
   EXPECT_FLOAT_EQ(block.GetVolume(Deg(5.0f), 50.0f, 0), -1.0f);
}

TEST(TankBase, EmptyAndFullAtTheSameReadingGiveNoVolume)
{
   TankBase block = MakeLinear();
   // Makes the calibration span zero, which would be the divisor when a reading is normalised.
   block.SetCoefficient(5, block.GetCoefficient(4));
   EXPECT_FALSE(block.IsValidCoefficient());
   // GetUP falls back to 0, which by itself looks like an empty tank; GetVolume returns -1 so that
   // the two cases can be told apart.
   EXPECT_EQ(block.GetUP(50.0f), 0);
   EXPECT_EQ(block.GetVolume(0.0f, 50.0f, 0), -1.0f);
   // A far-off reading stays a number rather than overflowing.
   block.SetCoefficient(5, 1e-30f);
   // The quotient of 1e30 and 1e-30 is beyond the range of float. The result is held at
   // 2147483520, the largest float below 2^31, since converting a larger one to a 32-bit int would
   // be undefined.
   EXPECT_EQ(block.GetUP(1e30f), 2147483520);
   EXPECT_FLOAT_EQ(block.GetVolume(0.0f, 1e30f, 0), 50.0f);
}

TEST(TankBase, ValidShapes)
{
   struct Case
   {
      const char* what;
      std::uint16_t shapes;
      std::uint16_t points;
      bool equalNeighbours;
      std::uint16_t secondPitch;
      bool valid;
   };
   // Valid means one or two shapes with 2 to 19 points, one fewer than the slot has room for.
   // Sensor values of neighbouring points must differ, and so must the angles of two shapes.
   const Case cases[] = {
      {"one shape", 1, 2, false, 0, true},     {"19 points", 1, 19, false, 0, true},
      {"3 shapes", 3, 2, false, 1000, false},  {"20 points", 1, 20, false, 0, false},
      {"1 point", 1, 1, false, 0, false},      {"equal neighbours", 1, 5, true, 0, false},
      {"two shapes", 2, 2, false, 1000, true}, {"equal angles", 2, 2, false, 0, false},
      {"no shape", 0, 2, false, 0, false},
   };
   for (const Case& c : cases) {
      TankBase block;
      block.SetShapeCount(c.shapes);
      // Fills the slots beyond the shape count too, so the count alone decides which of them are
      // examined.
      for (int s = 0; s < TankBase::SlotCount; ++s) {
         TankBase::Shape slot;
         slot.count = c.points;
         // Slot 1 alone takes the case's pitch. With 0 it equals slot 0, which matters when two
         // shapes are in use but not when there is one.
         slot.pitch = s == 1 ? c.secondPitch : 0;
         for (std::size_t i = 0; i < TankBase::Shape::MaxPoints; ++i) {
            // Sensors step by 100, so a case has equal neighbours only where it asks for them. The
            // volumes stay at their default and do not stop a shape from being valid.
            slot.sensor[i] = static_cast<std::int16_t>(i * 100);
         }
         if (c.equalNeighbours) {
            // Points 2 and 3 both become 200. They lie within the five points this case uses, so
            // the check must see them.
            slot.sensor[3] = slot.sensor[2];
         }
         block.SetShape(s, slot);
      }
      EXPECT_EQ(block.IsValidShape(), c.valid) << c.what;
   }
}

TEST(TankShape, ToAndFromTheBlock)
{
   // Points are given as volume, then sensor: 0 l at 2.5 and 10 l at 7.5.
   const tank::Shape shape("user", {{0.0f, 2.5f}, {10.0f, 7.5f}});
   TankBase block;
   // Puts values other than the identity into the polynomial, so the checks below can see that
   // CopyTo writes 0 and 1 over them.
   block.SetCoefficient(1, 7.0f);
   block.SetCoefficient(0, 3.0f);
   SilenceLog();
   ASSERT_TRUE(shape.CopyTo(block, true));
   const std::string log = Log();
   // The log shows the stored units: 10 l as 1000 hundredths and the last sensor as 20000.
   EXPECT_NE(log.find("1: V 1000, S 20000"), std::string::npos) << log;

   const TankBase::Shape slot = block.GetShape(0);
   EXPECT_EQ(block.GetShapeCount(), 1);
   EXPECT_EQ(slot.count, 2);
   EXPECT_EQ(slot.sensor[0], 0);
   // The shape's own sensor span is stretched to 0 to 20000, and its ends go to coefficients 4 and
   // 5. Readings of 2.5 and 7.5 therefore land on the first and last stored points.
   EXPECT_EQ(slot.sensor[1], 20000);
   EXPECT_EQ(slot.volume[0], 0);
   EXPECT_EQ(slot.volume[1], 1000);
   EXPECT_EQ(block.GetCoefficient(0), 0.0f);
   EXPECT_EQ(block.GetCoefficient(1), 1.0f);
   EXPECT_EQ(block.GetCoefficient(4), 2.5f);
   EXPECT_EQ(block.GetCoefficient(5), 7.5f);

   // Reading back undoes the scaling: 2.5 + 20000 / 20000 * (7.5 - 2.5) = 7.5.
   const tank::Shape back(block);
   // The block has no room for the name, so it is lost; the equality below holds because names are
   // not compared.
   EXPECT_EQ(back.GetName(), "N/A");
   ASSERT_EQ(back.GetPoints().size(), 2u);
   EXPECT_EQ(back.GetPoints()[0], (tank::Shape::VolSen{0.0f, 2.5f}));
   EXPECT_EQ(back.GetPoints()[1], (tank::Shape::VolSen{10.0f, 7.5f}));
   EXPECT_TRUE(back == shape);
}

TEST(TankShape, ShapesTheSlotCannotHoldAreRefused)
{
   TankBase block = MakeLinear();
   const TankBase before = block;
   std::vector<tank::Shape::VolSen> many;
   // Volumes and sensors 0 to 20 make 21 points, one more than a slot holds.
   for (int i = 0; i < 21; ++i) {
      many.push_back({float(i), float(i)});
   }
   SilenceLog();
   EXPECT_FALSE(tank::Shape("21 points", many).CopyTo(block, true));
   EXPECT_FALSE(tank::Shape("1 point", {{5.0f, 1.0f}}).CopyTo(block, true));
   // The first and last sensors are both 3, so there is no span to scale by, even though the
   // middle point differs.
   EXPECT_FALSE(tank::Shape("flat", {{0.0f, 3.0f}, {5.0f, 4.0f}, {9.0f, 3.0f}}).CopyTo(block, true));
   Log();
   // A refused shape must leave the whole block alone, calibration included, so the checks have to
   // come before the first write.
   EXPECT_EQ(block, before);
   // 20 points still fit the slot.
   many.pop_back();
   SilenceLog();
   // CopyTo goes by the room in the slot. The result has 20 points, which IsValidShape would
   // refuse, so a successful copy does not imply a valid block.
   EXPECT_TRUE(tank::Shape("20 points", many).CopyTo(block, false));
   Log();
   EXPECT_EQ(block.GetShape(0).count, 20);
}

TEST(TankShape, FromBlocksItCannotRead)
{
   // The fallback for a block that cannot be read: a straight line from 0 to 50 l over sensors 0
   // to 100.
   const tank::Shape linear("", {{0.0f, 0.0f}, {50.0f, 100.0f}});
   TankBase empty;
   EXPECT_EQ(tank::Shape(empty).GetPoints(), linear.GetPoints());
   TankBase full = MakeLinear();
   TankBase::Shape slot = full.GetShape(0);
   // A count of 20 is above the 19 that count as valid, so the slot is not read; taken as it
   // stands it would give twenty points instead of two.
   slot.count = 20;
   full.SetShape(0, slot);
   EXPECT_EQ(tank::Shape(full).GetPoints(), linear.GetPoints());
}

TEST(TankShape, EqualityNormalisesAndNormalizeMinMaxRescales)
{
   tank::Shape a("a", {{0.0f, 0.0f}, {20.0f, 50.0f}, {40.0f, 100.0f}});
   const tank::Shape b("b", {{0.0f, 0.0f}, {20.0f, 10000.0f}, {40.0f, 20000.0f}});
   // The sensors differ by a factor of 200 but have the same proportions, and the comparison
   // scales both to a common range first.
   EXPECT_TRUE(a == b);
   // Volumes are compared as they are, so 20.3 l against 20 l makes the shapes differ.
   EXPECT_FALSE(a == tank::Shape("c", {{0.0f, 0.0f}, {20.3f, 10000.0f}, {40.0f, 20000.0f}}));
   EXPECT_FALSE(a == tank::Shape("d", {{0.0f, 0.0f}, {40.0f, 20000.0f}}));
   EXPECT_TRUE(tank::Shape() == tank::Shape());

   SilenceLog();
   // Moves the sensor range from 0..100 to 10..30 in proportion: the midpoint 50 becomes 20.
   // Volumes stay, so the shape still equals b.
   a.NormalizeMinMax(10.0f, 30.0f);
   Log();
   EXPECT_FLOAT_EQ(a.GetPoints()[0].sensor, 10.0f);
   EXPECT_FLOAT_EQ(a.GetPoints()[1].sensor, 20.0f);
   EXPECT_FLOAT_EQ(a.GetPoints()[2].sensor, 30.0f);
   EXPECT_TRUE(a == b);
}

TEST(TankShape, FactoryShapes)
{
   const std::vector<tank::Shape> shapes = tank::Shape::CreateFactoryShapes();
   ASSERT_EQ(shapes.size(), 28u);
   EXPECT_EQ(shapes.front().GetName(), "XEN4-915");
   EXPECT_EQ(shapes.back().GetName(), "3Xtrim 70l");
   for (std::size_t i = 1; i < shapes.size(); ++i) {
      // Strictly falling names also rule out duplicates.
      EXPECT_GT(shapes[i - 1].GetName(), shapes[i].GetName());
   }
   // Returns the list's size when the name is absent, so the result is a usable index only for a
   // name that is present.
   const auto find = [&](const std::string& name) {
      for (std::size_t i = 0; i < shapes.size(); ++i) {
         if (shapes[i].GetName() == name) {
            return i;
         }
      }
      return shapes.size();
   };
   EXPECT_LT(find("Coax2-70"), find("Coax2-44"));
   // The order is by character, not by number: '8' sorts above '1', which puts 85 ahead of 120.
   EXPECT_LT(find("Argon-85"), find("Argon-120"));

   const auto& coax44 = shapes[find("Coax2-44")].GetPoints();
   const auto& coax22 = shapes[find("Coax2-22")].GetPoints();
   ASSERT_EQ(coax22.size(), coax44.size());
   for (std::size_t i = 0; i < coax44.size(); ++i) {
      EXPECT_EQ(coax22[i].sensor, coax44[i].sensor);
      // The smaller tank has the same sensor curve at half the volume, such as 21.5 l where the
      // larger has 43 l.
      EXPECT_EQ(coax22[i].volume, coax44[i].volume / 2);
   }
   EXPECT_EQ(shapes[find("ELA")].GetPoints().size(), 16u);
   EXPECT_EQ(shapes[find("Garud")].GetPoints()[2], (tank::Shape::VolSen{8.5f, 52.2f}));

   for (const tank::Shape& shape : shapes) {
      EXPECT_GE(shape.GetPoints().size(), 3u) << shape.GetName();
      // Stays within the 19 points that a valid shape may have.
      EXPECT_LE(shape.GetPoints().size(), 18u) << shape.GetName();
      TankBase block;
      SilenceLog();
      ASSERT_TRUE(shape.CopyTo(block, true)) << shape.GetName();
      Log();
      // Stored volumes are whole hundredths and sensors whole steps of 20000, so this checks that
      // the rounding does not make a factory shape unequal to itself.
      EXPECT_TRUE(tank::Shape(block) == shape) << shape.GetName();
   }
}

// The factory shapes whole, in the order offered: the fuel the pilot reads
// comes from these points.
TEST(TankShape, FactoryShapesWhole)
{
   struct Want
   {
      const char* name;
      std::vector<std::pair<float, float>> points; // volume, sensor
   };
   // Volumes rise from 0, while sensors keep each sender's own scale and may run either way:
   // "XEN4-915" falls from 74.44 to 8.09, "Topaz" climbs from 0 to 20000. A falling sender works
   // because its empty reading is simply larger than its full one.
   const Want shapes[] = {
      {"XEN4-915",
       {{0.0f, 74.44f},
        {20.0f, 68.66f},
        {30.0f, 61.62f},
        {40.0f, 55.48f},
        {50.0f, 48.11f},
        {60.0f, 40.77f},
        {70.0f, 27.05f},
        {80.0f, 15.28f},
        {85.0f, 8.09f}}},
      {"Vampire FM 250",
       {{0.0f, 439.0f}, {10.0f, 333.0f}, {20.0f, 251.0f}, {30.0f, 181.0f}, {40.0f, 121.0f}, {50.0f, 75.0f}}},
      {"Trixy-G42R", {{0.0f, 4.7f}, {9.0f, 14.97f}, {50.0f, 116.94f}, {65.0f, 172.91f}}},
      {"Topaz",
       {{0.0f, 0.0f},
        {10.0f, 1127.0f},
        {17.0f, 3855.0f},
        {22.0f, 5216.0f},
        {41.0f, 8937.0f},
        {57.0f, 12658.0f},
        {64.0f, 14514.0f},
        {68.0f, 16378.0f},
        {70.0f, 20000.0f}}},
      {"Solid-Air",
       {{0.0f, 5.0f},
        {5.0f, 11.0f},
        {10.0f, 32.0f},
        {40.0f, 86.0f},
        {45.0f, 100.0f},
        {55.0f, 142.0f},
        {60.0f, 171.0f}}},
      {"Scout",
       {{0.0f, 0.0f}, {8.0f, 5171.0f}, {18.0f, 8683.0f}, {23.0f, 9902.0f}, {28.0f, 12585.0f}, {45.0f, 20000.0f}}},
      {"Samba-XXL", {{0.0f, 0.0f}, {22.0f, 10000.0f}, {50.0f, 20000.0f}}},
      {"SC-07", {{0.0f, 0.0f}, {20.0f, 6000.0f}, {87.0f, 20000.0f}}},
      {"Roko NG6-60l", {{0.0f, 0.2f}, {10.0f, 1.93f}, {20.0f, 2.97f}, {35.0f, 3.41f}, {60.0f, 3.67f}}},
      {"Niki Lightning",
       {{0.0f, 67.8f}, {10.0f, 59.5f}, {20.0f, 49.3f}, {30.0f, 38.2f}, {40.0f, 30.3f}, {50.0f, 14.0f}, {60.0f, 4.0f}}},
      {"Niki Kallithea",
       {{0.0f, 64.3f}, {10.0f, 52.5f}, {20.0f, 42.4f}, {30.0f, 29.8f}, {40.0f, 19.3f}, {50.0f, 8.0f}, {60.0f, 0.2f}}},
      {"Magni M24",
       {{0.0f, 336.0f},
        {10.0f, 208.0f},
        {15.0f, 174.0f},
        {20.0f, 132.0f},
        {25.0f, 97.0f},
        {30.0f, 63.0f},
        {35.0f, 57.0f},
        {40.0f, 23.0f},
        {42.0f, 4.0f}}},
      {"Legend 55l", {{0.0f, 0.02f}, {10.0f, 0.3f}, {20.0f, 1.46f}, {30.0f, 2.51f}, {55.0f, 4.99f}}},
      {"Irbis",
       {{0.0f, 0.0f}, {5.0f, 4296.0f}, {20.0f, 7709.0f}, {35.0f, 12888.0f}, {45.0f, 17900.0f}, {55.0f, 20000.0f}}},
      {"Garud",
       {{0.0f, 2.3f}, {3.0f, 22.4f}, {8.5f, 52.2f}, {21.0f, 83.0f}, {32.5f, 107.5f}, {40.5f, 133.5f}, {52.0f, 191.0f}}},
      {"EuroStar EV97", {{0.0f, 13.25f}, {5.0f, 126.97f}, {30.0f, 315.26f}, {55.0f, 487.05f}, {60.0f, 491.36f}}},
      {"ELA",
       {{0.0f, 313.19f},
        {2.0f, 235.24f},
        {4.0f, 203.99f},
        {6.0f, 180.7f},
        {8.0f, 156.15f},
        {10.0f, 139.14f},
        {12.0f, 123.35f},
        {14.0f, 111.66f},
        {16.0f, 100.09f},
        {18.0f, 91.93f},
        {20.0f, 83.79f},
        {22.0f, 75.86f},
        {24.0f, 67.83f},
        {26.0f, 63.91f},
        {28.0f, 60.04f},
        {30.0f, 56.15f}}},
      {"Dynamic",
       {{0.0f, 0.0f},
        {5.0f, 8360.0f},
        {10.0f, 14520.0f},
        {15.0f, 17260.0f},
        {20.0f, 18870.0f},
        {25.0f, 19411.0f},
        {30.0f, 19800.0f},
        {35.0f, 20000.0f}}},
      {"DTA-JRO",
       {{0.0f, 230.0f},
        {10.0f, 186.65f},
        {20.0f, 150.53f},
        {30.0f, 123.75f},
        {40.0f, 100.38f},
        {50.0f, 79.98f},
        {60.0f, 65.95f},
        {65.0f, 60.0f}}},
      {"Coax2-70",
       {{0.0f, 0.21f},
        {3.0f, 6.0f},
        {6.0f, 12.04f},
        {9.0f, 23.54f},
        {12.0f, 31.5f},
        {18.0f, 47.31f},
        {21.0f, 55.14f},
        {24.0f, 60.67f},
        {27.0f, 66.18f},
        {33.0f, 79.75f},
        {36.0f, 87.46f},
        {42.0f, 98.34f},
        {45.0f, 103.74f},
        {54.0f, 127.87f},
        {60.0f, 141.49f},
        {63.0f, 149.45f},
        {66.0f, 165.25f},
        {70.0f, 187.21f}}},
      {"Coax2-44",
       {{0.0f, 0.46f},
        {3.0f, 10.34f},
        {6.0f, 30.18f},
        {9.0f, 40.15f},
        {12.0f, 50.03f},
        {15.0f, 56.56f},
        {18.0f, 68.44f},
        {21.0f, 74.97f},
        {24.0f, 86.81f},
        {27.0f, 92.97f},
        {30.0f, 105.22f},
        {33.0f, 111.37f},
        {36.0f, 131.09f},
        {39.0f, 141.41f},
        {42.0f, 160.81f},
        {43.0f, 176.69f},
        {44.0f, 188.63f}}},
      {"Coax2-22",
       {{0.0f, 0.46f},
        {1.5f, 10.34f},
        {3.0f, 30.18f},
        {4.5f, 40.15f},
        {6.0f, 50.03f},
        {7.5f, 56.56f},
        {9.0f, 68.44f},
        {10.5f, 74.97f},
        {12.0f, 86.81f},
        {13.5f, 92.97f},
        {15.0f, 105.22f},
        {16.5f, 111.37f},
        {18.0f, 131.09f},
        {19.5f, 141.41f},
        {21.0f, 160.81f},
        {21.5f, 176.69f},
        {22.0f, 188.63f}}},
      {"Carat",
       {{0.0f, 0.0f},
        {4.31f, 5256.0f},
        {8.9f, 8333.0f},
        {15.4f, 10897.0f},
        {19.4f, 12051.0f},
        {25.9f, 13846.0f},
        {29.9f, 14936.0f},
        {38.0f, 17308.0f},
        {42.4f, 18205.0f},
        {53.0f, 20000.0f}}},
      {"Brako",
       {{0.0f, 321.0f},
        {10.0f, 240.0f},
        {20.0f, 170.3f},
        {30.0f, 126.6f},
        {40.0f, 90.4f},
        {50.0f, 60.5f},
        {60.0f, 12.8f},
        {70.0f, 3.1f}}},
      {"Argon-85",
       {{0.0f, 67.53f},
        {10.0f, 65.66f},
        {15.0f, 62.59f},
        {20.0f, 59.19f},
        {25.0f, 56.27f},
        {30.0f, 53.27f},
        {35.0f, 50.43f},
        {40.0f, 47.39f},
        {45.0f, 44.15f},
        {50.0f, 41.75f},
        {55.0f, 37.35f},
        {60.0f, 34.13f},
        {65.0f, 30.05f},
        {70.0f, 26.08f},
        {75.0f, 22.69f},
        {80.0f, 19.97f},
        {85.0f, 11.87f}}},
      {"Argon-120", {{0.0f, 69.0f}, {15.0f, 63.0f}, {90.0f, 28.0f}, {105.0f, 17.0f}, {120.0f, 15.0f}}},
      {"Alpha Trainer",
       {{0.0f, 0.0f}, {5.0f, 2712.0f}, {10.0f, 4949.0f}, {15.0f, 6915.0f}, {40.0f, 15593.0f}, {50.0f, 20000.0f}}},
      {"3Xtrim 70l",
       {{0.0f, 3.3f},
        {10.0f, 22.7f},
        {15.0f, 39.2f},
        {20.0f, 52.5f},
        {45.0f, 107.4f},
        {65.0f, 179.9f},
        {70.0f, 183.3f}}},
   };
   const std::vector<tank::Shape> factory = tank::Shape::CreateFactoryShapes();
   // Stops here if the sizes differ, because the loop uses one index for both lists.
   ASSERT_EQ(factory.size(), std::size(shapes));
   for (std::size_t i = 0; i < factory.size(); ++i) {
      const Want& want = shapes[i];
      EXPECT_EQ(factory[i].GetName(), want.name) << i;
      // The same guard for the points, this time naming the shape that differs.
      ASSERT_EQ(factory[i].GetPoints().size(), want.points.size()) << want.name;
      for (std::size_t p = 0; p < want.points.size(); ++p) {
         // Comparing volume and sensor separately shows which half of a point is wrong, and the
         // message gives the shape and the point's index.
         EXPECT_FLOAT_EQ(factory[i].GetPoints()[p].volume, want.points[p].first) << want.name << " " << p;
         EXPECT_FLOAT_EQ(factory[i].GetPoints()[p].sensor, want.points[p].second) << want.name << " " << p;
      }
   }
}

} // namespace
