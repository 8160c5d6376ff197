/*
 * Checks the blocks exchanged with the air-data unit, the compass and the input/output box by
 * building a record, parsing it back and comparing the two. Other blocks are put together with the
 * generated builders, to leave out a vector, struct or table or to make a vector too long, which
 * shows what a parser then does with the record it was given. The outcome differs by block: a
 * missing part can clear the target, replace it with a new record, or make the parse fail and
 * leave the target as it was. The status block is also zero-run coded, so it is decompressed
 * before its table can be read.
 */
#include "foundation/compress/Zeros.h"
#include "foundation/io/HalfFloat.h"
#include "options/flash/FlashBase.h"
#include "options/flash/FlashPemo.h"
#include "options/flash/FlashTeso.h"
#include "options/flash/FlashUlvo.h"

#include "FlashCas_generated.h"
#include "FlashPemo_generated.h"
#include "FlashTeso_generated.h"
#include "FlashUlvo_generated.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <vector>

namespace {

namespace ulvo = flash::ulvo;
namespace teso = flash::teso;

// A view of the builder's own memory, valid only after Finish and while the builder lives
// unchanged.
std::span<const std::uint8_t> BuiltBytes(const flatbuffers::FlatBufferBuilder& b)
{
   return {b.GetBufferPointer(), b.GetSize()};
}

// Air-data unit ---------------------------------------------------------------

TEST(AirDataBlocks, MountAnglesAndCorrectionTableTravelWhole)
{
   std::array<std::uint8_t, 512> buffer{};
   const flash::calibrate::RollPitchYaw angles{0.1f, -0.2f, 3.0f};
   const auto block = flash::base::Maker::MakeSpan(buffer, angles);
   EXPECT_EQ(block.data() + block.size(), buffer.data() + buffer.size());
   // The nines show that each of the three angles is overwritten.
   flash::calibrate::RollPitchYaw back{9, 9, 9};
   ASSERT_TRUE(flash::base::Parser::Parse(block, back));
   EXPECT_EQ(back, angles);

   const flash::CASCorrection table{{20.0f, 30.0f, 40.0f}, {0.5f, -1.0f, 1.5f}};
   const auto cas = flash::base::Maker::MakeSpan(buffer, table);
   const auto* root = flatbuffers::GetRoot<flash::fbs::CASCorrection>(cas.data());
   ASSERT_NE(root->points(), nullptr);
   EXPECT_EQ(root->points()->size(), 3u);
   // The record keeps speeds and corrections in two vectors, while the block stores pairs. A point
   // is two packed floats, 4 + 4 bytes.
   EXPECT_EQ(sizeof(flash::fbs::CASPoint), 8u);
   // Starts with one entry per vector, so that appending to the old contents would give four
   // entries and fail the comparison.
   flash::CASCorrection casBack{{1.0f}, {2.0f}};
   ASSERT_TRUE(flash::base::Parser::Parse(cas, casBack));
   EXPECT_EQ(casBack, table);

   // A table without its vector empties both of the target's vectors.
   flatbuffers::FlatBufferBuilder b;
   flash::fbs::CASCorrectionBuilder t(b);
   b.Finish(t.Finish());
   // Counts as a successful read, unlike the compass calibration, which refuses a block without
   // its vector.
   ASSERT_TRUE(flash::base::Parser::Parse(BuiltBytes(b), casBack));
   EXPECT_TRUE(casBack.ias.empty());
   EXPECT_TRUE(casBack.correction.empty());

   // A correction vector shorter than the speeds is not built.
   EXPECT_TRUE(flash::base::Maker::MakeSpan(buffer, flash::CASCorrection{{1.0f, 2.0f}, {0.0f}}).empty());
}

TEST(AirDataBlocks, CalibrationPointAndSampler)
{
   std::array<std::uint8_t, 512> buffer{};
   // The doubles are stored as floats. These three are exactly representable in a float, so they
   // can be compared without a tolerance.
   const std::array<double, 3> values{1.5, -2.25, 1e10};
   const auto point = flash::base::Parser::ParseCalibrationPoint(
      flash::base::Maker::MakeSpanCalibrationPoint(buffer, values, 4.0f));
   EXPECT_EQ(point.values, (std::vector<float>{1.5f, -2.25f, 1e10f}));
   EXPECT_FLOAT_EQ(point.reference, 4.0f);
   const auto empty = flash::base::Parser::ParseCalibrationPoint(
      flash::base::Maker::MakeSpanCalibrationPoint(buffer, {}, 0.0f));
   EXPECT_TRUE(empty.values.empty());
   EXPECT_EQ(empty.reference, 0.0f);

   // Values that a half float holds exactly, so converting there and back loses nothing.
   const std::array<std::uint16_t, 3> halves{numeric::HalfFloat::FloatToHalf(1.0f),
                                             numeric::HalfFloat::FloatToHalf(-0.5f),
                                             numeric::HalfFloat::FloatToHalf(2048.0f)};
   const auto sampler = flash::pemo::Parser::ParseSampler(
      flash::pemo::Maker::MakeSpanSampler(buffer, 0x10000 + 800, halves));
   // 0x10000 + 800 = 66336, and its low 16 bits are 800.
   EXPECT_EQ(sampler.frequency, 800); // cut to 16 bits
   ASSERT_EQ(sampler.samples.size(), 3u);
   // Each half becomes the real part of a complex sample, with the imaginary part 0.
   EXPECT_EQ(sampler.samples[1], std::complex<float>(-0.5f, 0.0f));
   EXPECT_EQ(sampler.samples[2], std::complex<float>(2048.0f, 0.0f));

   // A sampler block without its vector reads as nothing, frequency included.
   flatbuffers::FlatBufferBuilder b;
   flash::pemo::fbs::SamplerBuilder t(b);
   t.add_frequency(400);
   b.Finish(t.Finish());
   const auto none = flash::pemo::Parser::ParseSampler(BuiltBytes(b));
   EXPECT_EQ(none.frequency, 0);
   EXPECT_TRUE(none.samples.empty());

   flash::pemo::Details details{7, 0xFFFFFFFF};
   flash::pemo::Details detailsBack;
   ASSERT_TRUE(flash::pemo::Parser::Parse(flash::pemo::Maker::MakeSpan(buffer, details), detailsBack));
   EXPECT_EQ(detailsBack, details);
}

// Compass unit ----------------------------------------------------------------

TEST(CompassBlocks, UserCalibrationAlwaysWritesFiveAndReadsAtMostFive)
{
   std::array<std::uint8_t, 128> buffer{};
   const teso::UserCalibration zeros{};
   // The vector is written even when its entries are zero. Leaving out default values applies to
   // scalar fields, not to vectors.
   const auto block = teso::Maker::MakeSpan(buffer, zeros);
   const auto* root = flatbuffers::GetRoot<teso::fbs::Calibration2D>(block.data());
   ASSERT_NE(root->coefficients(), nullptr);
   EXPECT_EQ(root->coefficients()->size(), 5u);
   teso::UserCalibration back{1, 2, 3, 4, 5};
   ASSERT_TRUE(teso::Parser::Parse(block, back));
   EXPECT_EQ(back, zeros);

   // Without the vector: the five stay as they were.
   flatbuffers::FlatBufferBuilder b;
   teso::fbs::Calibration2DBuilder t(b);
   b.Finish(t.Finish());
   teso::UserCalibration kept{1, 2, 3, 4, 5};
   EXPECT_FALSE(teso::Parser::Parse(BuiltBytes(b), kept));
   EXPECT_EQ(kept, (teso::UserCalibration{1, 2, 3, 4, 5}));

   // Seven from a unit: the first five are read, nothing beyond.
   flatbuffers::FlatBufferBuilder b7;
   // The vector has to be finished before the table is started, as FlatBuffers does not allow one
   // to be built inside the other.
   const auto v = b7.CreateVector(std::vector<float>{9, 8, 7, 6, 5, 4, 3});
   teso::fbs::Calibration2DBuilder t7(b7);
   t7.add_coefficients(v);
   b7.Finish(t7.Finish());
   ASSERT_TRUE(teso::Parser::Parse(BuiltBytes(b7), kept));
   EXPECT_EQ(kept, (teso::UserCalibration{9, 8, 7, 6, 5}));
}

TEST(CompassBlocks, SnapshotAndCalibrationReadBackBitForBit)
{
   std::array<std::uint8_t, 128> buffer{};
   // -0.0 and 1e-40 are the delicate values: the first compares equal to 0.0, and the second lies
   // below the smallest normal float and would turn into 0 if such values were flushed.
   const teso::Snapshot snapshot{{std::bit_cast<float>(0x3F8CCCCDu), -0.0f, 1e-40f}, {0.1f, -0.2f, 6.2f}};
   teso::Snapshot back;
   ASSERT_TRUE(teso::Parser::Parse(teso::Maker::MakeSpan(buffer, snapshot), back));
   // 0x80000000 is the bit pattern of -0.0. A plain comparison would accept +0.0 too.
   EXPECT_EQ(std::bit_cast<std::uint32_t>(back.magnetic.y), 0x80000000u);
   EXPECT_EQ(std::bit_cast<std::uint32_t>(back.magnetic.z), std::bit_cast<std::uint32_t>(1e-40f));
   EXPECT_EQ(back, snapshot);

   const teso::Calibration3D calibration{{1, 2, 3}, {4, 5, 6}};
   teso::Calibration3D cback;
   ASSERT_TRUE(teso::Parser::Parse(teso::Maker::MakeSpan(buffer, calibration), cback));
   EXPECT_EQ(cback, calibration);

   // A snapshot block without its attitude vector is not read.
   flatbuffers::FlatBufferBuilder b;
   const teso::fbs::Vec3 m(1, 2, 3);
   teso::fbs::SnapshotBuilder t(b);
   // A struct is copied inline into the table, so unlike a vector it can be added while the table
   // is open.
   t.add_magnetic(&m);
   b.Finish(t.Finish());
   teso::Snapshot kept = snapshot;
   EXPECT_FALSE(teso::Parser::Parse(BuiltBytes(b), kept));
   EXPECT_EQ(kept, snapshot);
}

// Input/output box ------------------------------------------------------------

TEST(IoBoxBlocks, NewConfigurationBuildsItsValuesAndReadsBack)
{
   EXPECT_EQ(ulvo::Input{}, (ulvo::Input{rilo::FunctionType{0}, 2, 50, 20, 0.0f, 1.0f}));
   EXPECT_EQ(ulvo::Motor{}, (ulvo::Motor{1, 100, 50, 0}));
   ulvo::Config defaults;
   // Two fields are changed first, to show that SetDefault resets the whole configuration and not
   // just the trim functions.
   defaults.input[1].sensor = 3;
   defaults.motor[0].maxPWM = 10;
   defaults.SetDefault(); // pitch trim and roll trim, otherwise new records
   EXPECT_EQ(defaults.input[0], (ulvo::Input{rilo::FunctionType{900}, 2, 50, 20, 0.0f, 1.0f}));
   EXPECT_EQ(defaults.input[1], (ulvo::Input{rilo::FunctionType{901}, 2, 50, 20, 0.0f, 1.0f}));
   EXPECT_EQ(defaults.motor, (std::array<ulvo::Motor, 2>{}));

   std::array<std::uint8_t, 1024> buffer{};
   ulvo::Config config;
   config.input[0].function = rilo::FunctionType{900};
   const auto block = ulvo::Maker::MakeSpan(buffer, config);
   ASSERT_FALSE(block.empty());
   const auto* root = flatbuffers::GetRoot<ulvo::fbs::Config>(block.data());
   // Both inputs are expected in the block, although the second was never changed from a new
   // record.
   for (const ulvo::fbs::Input* in : {root->input0(), root->input1()}) {
      ASSERT_NE(in, nullptr);
      EXPECT_EQ(in->sensor(), 2);
      EXPECT_EQ(in->filter(), 50);
      EXPECT_EQ(in->report(), 20);
      EXPECT_EQ(in->maximum(), 1.0f);
      // The accessor would return 0 for an absent field and for a stored 0 alike, so the vtable is
      // asked instead. The cast is needed because the generated type inherits from Table
      // privately.
      EXPECT_FALSE(
         reinterpret_cast<const flatbuffers::Table*>(in)->CheckField(ulvo::fbs::Input::VT_MINIMUM)); // 0 left out
   }
   EXPECT_EQ(root->input0()->function(), 900);
   for (const ulvo::fbs::Motor* m : {root->motor0(), root->motor1()}) {
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->type(), 1);
      EXPECT_EQ(m->max_pwm(), 100);
      EXPECT_EQ(m->start_pwm(), 50);
      EXPECT_EQ(m->time_to_max(), 0);
   }
   ulvo::Config back;
   // Gives the target functions 900 and 901, so the second input must be brought back to 0 by the
   // parse.
   back.SetDefault();
   ASSERT_TRUE(ulvo::Parser::Parse(block, back));
   EXPECT_EQ(back, config);
}

TEST(IoBoxBlocks, MissingTablesGiveNewRecordsAndMissingFieldsZero)
{
   flatbuffers::FlatBufferBuilder b;
   ulvo::fbs::InputBuilder in(b);
   in.add_sensor(3);
   // Finished before the configuration table is started, since tables cannot be nested while being
   // built.
   const auto input0 = in.Finish(); // no maximum
   ulvo::fbs::ConfigBuilder t(b);
   t.add_input0(input0);
   b.Finish(t.Finish());
   ulvo::Config config;
   config.SetDefault();
   ASSERT_TRUE(ulvo::Parser::Parse(BuiltBytes(b), config));
   EXPECT_EQ(config.input[0].sensor, 3);
   // A table that is present but lacks a field gives 0, not the 1.0 of a new Input. The same holds
   // for filter, which is 0 here and not 50.
   EXPECT_EQ(config.input[0].maximum, 0.0f);
   EXPECT_EQ(config.input[0].filter, 0);
   EXPECT_EQ(config.input[1], ulvo::Input{});
   EXPECT_EQ(config.motor[1], (ulvo::Motor{1, 100, 50, 0}));
}

TEST(IoBoxBlocks, StatusIsZeroRunCodedAndReadThroughItsAccessors)
{
   std::array<std::uint8_t, 512> buffer{};
   ulvo::Status status;
   status.port = {ulvo::PortStatus{1, 120}, ulvo::PortStatus{0, 7}};
   status.motor = {ulvo::MotorStatus{2, {150, 3}}, ulvo::MotorStatus{0, {0, 255}}};
   status.inVoltage = {12345, -500};
   status.refVoltage = 3300;
   status.ptt = {true, true};
   const auto coded = ulvo::Maker::MakeSpan(buffer, status);
   ASSERT_FALSE(coded.empty());
   // The coded bytes lie in the second half of the caller's buffer.
   EXPECT_GE(coded.data(), buffer.data() + buffer.size() / 2);

   // The root below points into this vector, so it must stay alive while the table is read.
   const std::vector<std::uint8_t> plain = compress::zeros::Decompress(coded);
   const auto* root = flatbuffers::GetRoot<ulvo::fbs::Status>(plain.data());
   // The two push-to-talk flags share one number, a bit for each: 1 + 2 = 3.
   EXPECT_EQ(root->ptt(), 3);

   ulvo::Status back;
   ASSERT_TRUE(ulvo::Parser::Parse(coded, back));
   EXPECT_EQ(back, status);
   // A pressed input reads as 100, an unpressed or unknown one as 0.
   EXPECT_EQ(back.GetPTT(0), 100.0f);
   EXPECT_EQ(back.GetPTT(1), 100.0f);
   // The voltages are kept in thousandths: 12345 / 1000 = 12.345. The sign survives, as -500 gives
   // -0.5.
   EXPECT_FLOAT_EQ(back.GetInVoltage(0), 12.345f);
   EXPECT_FLOAT_EQ(back.GetInVoltage(1), -0.5f);
   EXPECT_FLOAT_EQ(back.GetRefVoltage(), 3.3f);
   // Motor currents are kept in hundredths, so 150 gives 1.5 and the largest byte, 255, gives
   // 2.55. Port currents are returned unscaled.
   EXPECT_FLOAT_EQ(back.GetMotorCurrent(0, 0), 1.5f);
   EXPECT_FLOAT_EQ(back.GetMotorCurrent(1, 1), 2.55f);
   EXPECT_FLOAT_EQ(back.GetPortCurrent(0), 120.0f);
   EXPECT_EQ(back.GetPTT(2), 0.0f); // outside the two inputs

   // Something that does not decode leaves the previous status shown.
   const std::array<std::uint8_t, 2> cut{0x00, 0x40};
   ulvo::Status kept = back;
   EXPECT_FALSE(ulvo::Parser::Parse(cut, kept));
   EXPECT_EQ(kept, back);
}

} // namespace
