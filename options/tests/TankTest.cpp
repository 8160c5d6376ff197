// Fuel tanks: the block's layout, volume from a sender reading through the
// calibration and one or two shapes, the editable shape and the factory
// shapes.

#include "options/tank/TankBase.h"
#include "options/tank/TankShape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <string>

namespace {

using tank::TankBase;

float Deg(float degrees)
{
   return degrees * std::numbers::pi_v<float> / 180.0f;
}

// One shape (0, 0 l) .. (20000, 50 l), identity calibration over 0..100.
TankBase MakeLinear()
{
   TankBase block;
   block.SetDefaultCalibrationCoefficients();
   block.SetCoefficient(5, 100.0f);
   block.SetDefaultShape(5000);
   return block;
}

void SilenceLog()
{
   testing::internal::CaptureStderr();
}

std::string Log()
{
   return testing::internal::GetCapturedStderr();
}

TEST(TankBase, BytesAsTheUnitKeepsThem)
{
   TankBase block;
   block.SetCoefficient(4, 2.5f);
   block.SetShapeCount(2);
   TankBase::Shape slot;
   slot.count = 3;
   slot.pitch = 1000;
   slot.sensor[0] = -2;
   slot.volume[19] = 0xBEEF;
   block.SetShape(1, slot);

   std::uint8_t bytes[TankBase::Bytes];
   std::memcpy(bytes, block.GetWords(), sizeof bytes);
   float c4 = 0;
   std::memcpy(&c4, bytes + 16, 4);
   EXPECT_EQ(c4, 2.5f);
   EXPECT_EQ(bytes[24], 2);
   EXPECT_EQ(bytes[28 + 84 + 0], 3);
   EXPECT_EQ(bytes[28 + 84 + 2], 0xE8); // 1000
   EXPECT_EQ(bytes[28 + 84 + 3], 0x03);
   EXPECT_EQ(bytes[28 + 84 + 4], 0xFE); // -2
   EXPECT_EQ(bytes[28 + 84 + 5], 0xFF);
   EXPECT_EQ(bytes[28 + 84 + 44 + 38], 0xEF);
   EXPECT_EQ(bytes[28 + 84 + 44 + 39], 0xBE);
   // The shape words are the unit's shape transfer block.
   EXPECT_EQ(block.GetShapeData()[0] & 0xFFFFu, 2u);
   EXPECT_EQ(block.GetShape(1), slot);
   EXPECT_EQ(TankBase::GetCalibrationDataCount() + TankBase::GetShapeDataCount() + 1, TankBase::Words);
}

TEST(TankBase, VolumeOfOneShape)
{
   const TankBase block = MakeLinear();
   EXPECT_TRUE(block.IsValid());
   EXPECT_FLOAT_EQ(block.GetVolume(0.0f, 50.0f, 0), 25.0f);
   EXPECT_FLOAT_EQ(block.GetVolume(0.0f, 150.0f, 0), 50.0f); // beyond the last point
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
   for (const Case c : {Case{20000, 8001, 20.0024986f}, Case{7, 1, 7.14285707f}, Case{3, 2, 33.3333321f}}) {
      TankBase::Shape slot;
      slot.count = 2;
      slot.sensor[1] = c.top;
      slot.volume[1] = 5000;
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
   EXPECT_FLOAT_EQ(block.GetCP(2.0f, 0.5f), 1.0f + 4.0f + 1.5f + 4.0f);
   EXPECT_EQ(block.GetUP(20.0f), 10000);
   EXPECT_EQ(block.GetUP(10.0f), 0);
   EXPECT_EQ(block.GetUP(9.9995f), 0); // toward zero, not down to -1
}

TEST(TankBase, TwoShapesInterpolateByPitch)
{
   TankBase block = MakeLinear();
   block.SetShapeCount(2);
   TankBase::Shape level = block.GetShape(0);
   level.pitch = 0;
   level.volume[1] = 8000; // 40 l at s = 10000
   TankBase::Shape nose = level;
   nose.pitch = 1000;      // 10 degrees
   nose.volume[1] = 12000; // 60 l at s = 10000
   block.SetShape(0, level);
   block.SetShape(1, nose);
   ASSERT_TRUE(block.IsValid());

   EXPECT_FLOAT_EQ(block.GetVolume(Deg(5.0f), 50.0f, 0), 50.0f);
   EXPECT_FLOAT_EQ(block.GetVolume(Deg(20.0f), 50.0f, 0), 60.0f);
   EXPECT_FLOAT_EQ(block.GetVolume(Deg(-5.0f), 50.0f, 0), 40.0f);
   // A third slot in use brackets beyond the second.
   TankBase::Shape steep = nose;
   steep.pitch = 2000;
   steep.volume[1] = 16000;
   block.SetShape(2, steep);
   block.SetShapeCount(3);
   EXPECT_FLOAT_EQ(block.GetVolume(Deg(15.0f), 50.0f, 0), 70.0f);
   block.SetShapeCount(0);
   EXPECT_FLOAT_EQ(block.GetVolume(Deg(5.0f), 50.0f, 0), -1.0f);
}

TEST(TankBase, EmptyAndFullAtTheSameReadingGiveNoVolume)
{
   TankBase block = MakeLinear();
   block.SetCoefficient(5, block.GetCoefficient(4));
   EXPECT_FALSE(block.IsValidCoefficient());
   EXPECT_EQ(block.GetUP(50.0f), 0);
   EXPECT_EQ(block.GetVolume(0.0f, 50.0f, 0), -1.0f);
   // A far-off reading stays a number rather than overflowing.
   block.SetCoefficient(5, 1e-30f);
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
      for (int s = 0; s < TankBase::SlotCount; ++s) {
         TankBase::Shape slot;
         slot.count = c.points;
         slot.pitch = s == 1 ? c.secondPitch : 0;
         for (std::size_t i = 0; i < TankBase::Shape::MaxPoints; ++i) {
            slot.sensor[i] = static_cast<std::int16_t>(i * 100);
         }
         if (c.equalNeighbours) {
            slot.sensor[3] = slot.sensor[2];
         }
         block.SetShape(s, slot);
      }
      EXPECT_EQ(block.IsValidShape(), c.valid) << c.what;
   }
}

TEST(TankShape, ToAndFromTheBlock)
{
   const tank::Shape shape("user", {{0.0f, 2.5f}, {10.0f, 7.5f}});
   TankBase block;
   block.SetCoefficient(1, 7.0f);
   block.SetCoefficient(0, 3.0f);
   SilenceLog();
   ASSERT_TRUE(shape.CopyTo(block, true));
   const std::string log = Log();
   EXPECT_NE(log.find("1: V 1000, S 20000"), std::string::npos) << log;

   const TankBase::Shape slot = block.GetShape(0);
   EXPECT_EQ(block.GetShapeCount(), 1);
   EXPECT_EQ(slot.count, 2);
   EXPECT_EQ(slot.sensor[0], 0);
   EXPECT_EQ(slot.sensor[1], 20000);
   EXPECT_EQ(slot.volume[0], 0);
   EXPECT_EQ(slot.volume[1], 1000);
   EXPECT_EQ(block.GetCoefficient(0), 0.0f);
   EXPECT_EQ(block.GetCoefficient(1), 1.0f);
   EXPECT_EQ(block.GetCoefficient(4), 2.5f);
   EXPECT_EQ(block.GetCoefficient(5), 7.5f);

   const tank::Shape back(block);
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
   for (int i = 0; i < 21; ++i) {
      many.push_back({float(i), float(i)});
   }
   SilenceLog();
   EXPECT_FALSE(tank::Shape("21 points", many).CopyTo(block, true));
   EXPECT_FALSE(tank::Shape("1 point", {{5.0f, 1.0f}}).CopyTo(block, true));
   EXPECT_FALSE(tank::Shape("flat", {{0.0f, 3.0f}, {5.0f, 4.0f}, {9.0f, 3.0f}}).CopyTo(block, true));
   Log();
   EXPECT_EQ(block, before);
   // 20 points still fit the slot.
   many.pop_back();
   SilenceLog();
   EXPECT_TRUE(tank::Shape("20 points", many).CopyTo(block, false));
   Log();
   EXPECT_EQ(block.GetShape(0).count, 20);
}

TEST(TankShape, FromBlocksItCannotRead)
{
   const tank::Shape linear("", {{0.0f, 0.0f}, {50.0f, 100.0f}});
   TankBase empty;
   EXPECT_EQ(tank::Shape(empty).GetPoints(), linear.GetPoints());
   TankBase full = MakeLinear();
   TankBase::Shape slot = full.GetShape(0);
   slot.count = 20;
   full.SetShape(0, slot);
   EXPECT_EQ(tank::Shape(full).GetPoints(), linear.GetPoints());
}

TEST(TankShape, EqualityNormalisesAndNormalizeMinMaxRescales)
{
   tank::Shape a("a", {{0.0f, 0.0f}, {20.0f, 50.0f}, {40.0f, 100.0f}});
   const tank::Shape b("b", {{0.0f, 0.0f}, {20.0f, 10000.0f}, {40.0f, 20000.0f}});
   EXPECT_TRUE(a == b);
   EXPECT_FALSE(a == tank::Shape("c", {{0.0f, 0.0f}, {20.3f, 10000.0f}, {40.0f, 20000.0f}}));
   EXPECT_FALSE(a == tank::Shape("d", {{0.0f, 0.0f}, {40.0f, 20000.0f}}));
   EXPECT_TRUE(tank::Shape() == tank::Shape());

   SilenceLog();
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
      EXPECT_GT(shapes[i - 1].GetName(), shapes[i].GetName());
   }
   const auto find = [&](const std::string& name) {
      for (std::size_t i = 0; i < shapes.size(); ++i) {
         if (shapes[i].GetName() == name) {
            return i;
         }
      }
      return shapes.size();
   };
   EXPECT_LT(find("Coax2-70"), find("Coax2-44"));
   EXPECT_LT(find("Argon-85"), find("Argon-120"));

   const auto& coax44 = shapes[find("Coax2-44")].GetPoints();
   const auto& coax22 = shapes[find("Coax2-22")].GetPoints();
   ASSERT_EQ(coax22.size(), coax44.size());
   for (std::size_t i = 0; i < coax44.size(); ++i) {
      EXPECT_EQ(coax22[i].sensor, coax44[i].sensor);
      EXPECT_EQ(coax22[i].volume, coax44[i].volume / 2);
   }
   EXPECT_EQ(shapes[find("ELA")].GetPoints().size(), 16u);
   EXPECT_EQ(shapes[find("Garud")].GetPoints()[2], (tank::Shape::VolSen{8.5f, 52.2f}));

   for (const tank::Shape& shape : shapes) {
      EXPECT_GE(shape.GetPoints().size(), 3u) << shape.GetName();
      EXPECT_LE(shape.GetPoints().size(), 18u) << shape.GetName();
      TankBase block;
      SilenceLog();
      ASSERT_TRUE(shape.CopyTo(block, true)) << shape.GetName();
      Log();
      EXPECT_TRUE(tank::Shape(block) == shape) << shape.GetName();
   }
}

} // namespace
