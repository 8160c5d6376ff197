/*
 * Checks the calibration models in two ways: by evaluating them directly and by sending them
 * through a flash block and back. MakeScalar and MakeVector fill a record with distinct values, so
 * a swapped or skipped coefficient changes a result. The model tests compare Evaluate with a
 * polynomial written out here, or with CalcOld for the older vector types, and check that an
 * invalid record becomes the neutral one. The block tests pass records through Maker and Parser,
 * then read the raw table to pin the field order, and finally feed the parser tables built by
 * hand.
 */
#include "options/flash/Calibrate.h"
#include "options/flash/FlashBase.h"

#include "FlashCalibrate_generated.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <limits>
#include <vector>

namespace {

using flash::calibrate::Norm;
using flash::calibrate::Scalar;
using flash::calibrate::Vector;

// NaN compares unequal even to itself, so a record holding it can't be checked with EXPECT_EQ
// until it has been reset.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// The coefficients run 0.25, 0.5 up to 2.5. Norms apply as value * scale + offset, so x = 1
// becomes 1 * 2 + 0.5 = 2.5 and y = 1 becomes 0.5 - 1 = -0.5.
Scalar MakeScalar(std::uint32_t type)
{
   Scalar s;
   s.type = type;
   s.normX = Norm{0.5f, 2.0f};
   s.normY = Norm{-1.0f, 0.5f};
   for (std::size_t i = 0; i < s.coefficients.size(); ++i) {
      s.coefficients[i] = 0.25f * static_cast<float>(i + 1);
   }
   s.bias = 0.125f;
   return s;
}

// The polynomial of a type written out term by term, from normalised X, Y.
float Expected(const Scalar& s, float X, float Y)
{
   const auto& c = s.coefficients;
   // With MakeScalar's values and X = Y = 2.5 this gives 0.25 + 1.25 + 1.875 + 6.25 + 0.125 =
   // 9.75.
   const float base = c[0] + c[1] * X + c[2] * Y + c[3] * X * Y + s.bias;
   switch (s.type) {
   case 0: return base;
   case 1: return c[4] * X * X + c[5] * Y * Y + base;
   case 6: return c[4] * Y * Y + c[5] * X * Y * Y + base;
   case 7: return c[6] * Y * Y * Y + c[7] * X * Y * Y * Y + c[4] * Y * Y + c[5] * X * Y * Y + base;
   // Types without a polynomial here, such as 2 to 5 and 8, come down to the bias alone, whatever
   // the coefficients hold.
   default: return s.bias;
   }
}

TEST(ScalarModel, RawLinearTypeIgnoresNormsAndY)
{
   Scalar s = MakeScalar(Scalar::RawLinear);
   s.coefficients[0] = 1.0f;
   s.coefficients[1] = 2.0f;
   s.bias = 0.5f;
   // 1 + 2 * 3 + 0.5 = 7.5 with the raw x. Had normX been applied, x would be 6.5 and the result
   // 14.5. The coefficients from index 2 on are still nonzero, so a term in y would show in the
   // next check.
   EXPECT_FLOAT_EQ(s.Evaluate(3.0f, 0.0f), 7.5f);
   EXPECT_FLOAT_EQ(s.Evaluate(3.0f, -1e6f), 7.5f);
   s.type = Scalar::RawLinear2;
   EXPECT_FLOAT_EQ(s.Evaluate(3.0f, 42.0f), 7.5f);
}

TEST(ScalarModel, EachTypeEvaluatesItsPolynomialWithYLimitedFromType2)
{
   struct Case
   {
      std::uint32_t type;
      float x, y;
      bool limited;
   };
   // y = 7 normalises to 2.5: types from 2 limit it to 1, types 0 and 1 not.
   for (const Case& c : {Case{0, 1.0f, 7.0f, false}, Case{1, 1.0f, 7.0f, false}, Case{6, 1.0f, 7.0f, true},
                         Case{7, 1.0f, 7.0f, true}, Case{7, -2.0f, -5.0f, true}, Case{2, 1.0f, 1.0f, true},
                         Case{3, 1.0f, 1.0f, true}, Case{4, 1.0f, 1.0f, true}, Case{5, 1.0f, 1.0f, true},
                         Case{8, 1.0f, 1.0f, true}, Case{9, 1.0f, 1.0f, true}, Case{0xFFFF, 1.0f, 1.0f, true}}) {
      const Scalar s = MakeScalar(c.type);
      // X is never limited, only Y. In the case (-2, -5) both normalise to -3.5, and Y alone is
      // then cut to -1.
      const float X = s.normX.Apply(c.x);
      float Y = s.normY.Apply(c.y);
      if (c.limited) {
         Y = std::clamp(Y, -1.0f, 1.0f);
      }
      EXPECT_FLOAT_EQ(s.Evaluate(c.x, c.y), Expected(s, X, Y)) << "type " << c.type;
   }
   // The limit, seen directly: normalised Y 2.5 gives the value of Y = 1.
   const Scalar seven = MakeScalar(7);
   // y = 4 normalises to exactly 1, the upper limit, so it must match y = 7, which is cut down to
   // it.
   EXPECT_FLOAT_EQ(seven.Evaluate(1.0f, 7.0f), seven.Evaluate(1.0f, 4.0f));
   const Scalar one = MakeScalar(1);
   EXPECT_NE(one.Evaluate(1.0f, 7.0f), one.Evaluate(1.0f, 4.0f));
}

TEST(ScalarModel, ForcedCoefficientsOnlyForTheRawLinearType)
{
   Scalar s = MakeScalar(Scalar::RawLinear);
   EXPECT_TRUE(s.ForceCoefficientsForInternalOnly(4.0f, 5.0f));
   // The two values go to the first places and the other eight coefficients become zero; the array
   // literal fills its rest with zeros. Bias and norms are left as they were.
   EXPECT_EQ(s.coefficients, (std::array<float, 10>{4.0f, 5.0f}));
   EXPECT_FLOAT_EQ(s.bias, 0.125f);
   EXPECT_EQ(s.normX, (Norm{0.5f, 2.0f}));

   Scalar other = MakeScalar(Scalar::RawLinear2);
   const Scalar before = other;
   // A refusal is told by the result and must leave the whole record untouched.
   EXPECT_FALSE(other.ForceCoefficientsForInternalOnly(4.0f, 5.0f));
   EXPECT_EQ(other, before);
}

TEST(ScalarModel, InvalidRecordsResetToTheNeutralModel)
{
   std::vector<Scalar> invalid;
   Scalar s = MakeScalar(7);
   s.bias = NaN;
   invalid.push_back(s);
   s = MakeScalar(0);
   // The polynomial of type 0 stops at coefficient 3, yet an infinite coefficient 9 makes the
   // record invalid: validity covers the whole array, not just the terms in use.
   s.coefficients[9] = Inf;
   invalid.push_back(s);
   s = MakeScalar(0);
   s.normY.scale = -Inf;
   invalid.push_back(s);
   invalid.push_back(MakeScalar(9));
   // The low sixteen bits of 0x10002 are 2, so it is the full 32-bit value that has to be refused.
   invalid.push_back(MakeScalar(0x10002));
   for (Scalar bad : invalid) {
      EXPECT_FALSE(bad.IsValid());
      bad.ResetIfNotValid();
      EXPECT_TRUE(bad.IsValid());
      EXPECT_EQ(bad.type, 7u);
      EXPECT_EQ(bad.normX, Norm{});
      EXPECT_EQ(bad.normY, Norm{});
      // Both inputs are nonzero, so a coefficient left over from the bad record would show up in
      // the result.
      EXPECT_FLOAT_EQ(bad.Evaluate(12.0f, -3.0f), 0.0f);
   }
   // Type 8 is the neighbour of the refused 9. It has no polynomial but is valid, so the reset
   // must not touch it.
   Scalar good = MakeScalar(8);
   const Scalar before = good;
   good.ResetIfNotValid();
   EXPECT_EQ(good, before);
}

// Each place gets its own value, 0.01 times its running number over the three rows. The norms keep
// their defaults, which leave inputs as they are.
Vector MakeVector(std::uint32_t type)
{
   Vector v;
   v.type = type;
   for (int r = 0; r < 3; ++r) {
      for (int i = 0; i < Vector::Terms; ++i) {
         v.coefficients[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] = 0.01f
                                                                                  * static_cast<float>(r * Vector::Terms
                                                                                                       + i + 1);
      }
   }
   return v;
}

smx::Vector<float, 3> V3(float a, float b, float c)
{
   smx::Vector<float, 3> v;
   v[0] = a;
   v[1] = b;
   v[2] = c;
   return v;
}

TEST(VectorModel, NeutralModelAddsNothingAndGivesTheIdentity)
{
   Vector v = MakeVector(3);
   v.Reset();
   auto out = V3(1.0f, -2.0f, 3.0f);
   // The output starts with nonzero values, so this tells adding zero apart from overwriting with
   // zero.
   v.Evaluate(out, V3(5.0f, 6.0f, 7.0f), V3(0.5f, 0.0f, 0.0f));
   EXPECT_FLOAT_EQ(out[0], 1.0f);
   EXPECT_FLOAT_EQ(out[1], -2.0f);
   EXPECT_FLOAT_EQ(out[2], 3.0f);
   smx::MatrixHeap<float> m(3, 3);
   // Filled with 7 beforehand, so an element GetOrthoMatrix failed to write would be seen, the
   // zeros off the diagonal included.
   m.Fill(7.0f);
   v.GetOrthoMatrix(m);
   for (std::uint32_t r = 0; r < 3; ++r) {
      for (std::uint32_t c = 0; c < 3; ++c) {
         EXPECT_EQ(m[r][c], r == c ? 1.0f : 0.0f);
      }
   }
}

TEST(VectorModel, PolynomialTypesUseFewerTermsAndAddToTheOutput)
{
   // Only b0 = 1 and the T powers survive with X = Y = Z = 0 and T = -1
   // (limited from -3): 1, -1, 1, -1, 1 at terms 0, 4, 8, 12, 16.
   for (std::uint32_t type : {2u, 3u, 4u}) {
      const Vector v = MakeVector(type);
      auto out = V3(10.0f, 20.0f, 30.0f);
      v.Evaluate(out, V3(0.0f, 0.0f, 0.0f), V3(-3.0f, 99.0f, 99.0f));
      // Type 2 uses 20 terms per axis, type 3 uses 16 and type 4 uses 12, which is five, four and
      // three powers of T. Only the first component of the third argument is T; the two 99s must
      // have no effect.
      const int n = 4 * (7 - static_cast<int>(type));
      for (int k = 0; k < 3; ++k) {
         float sum = 0.0f;
         for (int p = 0; p * 4 < n; ++p) {
            // For type 4 on the first axis the terms 0, 4 and 8 are 0.01, 0.05 and 0.09, so the
            // sum is 0.01 - 0.05 + 0.09 = 0.05 and the output goes from 10 to 10.05.
            sum += (p % 2 == 0 ? 1.0f : -1.0f)
                 * v.coefficients[static_cast<std::size_t>(k)][static_cast<std::size_t>(4 * p)];
         }
         EXPECT_FLOAT_EQ(out[static_cast<std::uint32_t>(k)], 10.0f * static_cast<float>(k + 1) + sum)
            << "type " << type << " axis " << k;
      }
   }
   // Type 3 ignores row elements 16 to 19.
   Vector a = MakeVector(3);
   Vector b = a;
   b.coefficients[1][17] = 1000.0f;
   auto outA = V3(0, 0, 0);
   auto outB = V3(0, 0, 0);
   // All of X, Y, Z and T are nonzero here, so nothing hides the 1000 should element 17 be read.
   a.Evaluate(outA, V3(1, 2, 3), V3(0.5f, 0, 0));
   b.Evaluate(outB, V3(1, 2, 3), V3(0.5f, 0, 0));
   EXPECT_FLOAT_EQ(outA[1], outB[1]);
}

TEST(VectorModel, OlderTypesEvaluatePerAxisAndKeepTheirMatrix)
{
   Vector v = MakeVector(0);
   // Unlike the polynomial types, the older ones replace the output: the 100s must be gone
   // afterwards, since the expected value is CalcOld's result alone.
   auto out = V3(100.0f, 100.0f, 100.0f);
   const auto in = V3(2.0f, 3.0f, 4.0f);
   const auto t = V3(-1.0f, 0.5f, 2.0f);
   v.Evaluate(out, in, t);
   for (int k = 0; k < 3; ++k) {
      std::array<float, 4> c{};
      for (int i = 0; i < 4; ++i) {
         // Type 0 packs four coefficients per axis one after another, so axis 2 takes the flat
         // places 8 to 11, regardless of the row layout of the newer types.
         c[static_cast<std::size_t>(i)] = v.Flat(4 * k + i);
      }
      const auto uk = static_cast<std::uint32_t>(k);
      EXPECT_FLOAT_EQ(out[uk], flash::calibrate::CalcOld(c.data(), in[uk], t[uk], false)) << k;
   }
   smx::MatrixHeap<float> m(3, 3);
   v.GetOrthoMatrix(m);
   for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
         // The matrix lies row by row in the flat places 20 to 28, behind the coefficients of both
         // older types.
         EXPECT_EQ(m[static_cast<std::uint32_t>(r)][static_cast<std::uint32_t>(c)], v.Flat(20 + 3 * r + c));
      }
   }
   // Type 1: six coefficients per axis and the quadratic terms.
   v.type = 1;
   // The output still holds the type 0 results, which this call has to replace as well.
   v.Evaluate(out, in, t);
   std::array<float, 6> c{};
   for (int i = 0; i < 6; ++i) {
      c[static_cast<std::size_t>(i)] = v.Flat(6 * 2 + i);
   }
   EXPECT_FLOAT_EQ(out[2], flash::calibrate::CalcOld(c.data(), 4.0f, 2.0f, true));
}

TEST(VectorModel, TypeFiveOrNonFiniteValuesReset)
{
   Vector five = MakeVector(5);
   EXPECT_FALSE(five.IsValid());
   five.ResetIfNotValid();
   EXPECT_EQ(five, Vector{});
   EXPECT_EQ(five.type, 2u);

   Vector nan = MakeVector(4);
   // Type 4 reads only the first 12 elements of a row, but the unused last one counts for validity
   // too.
   nan.coefficients[2][19] = NaN;
   nan.ResetIfNotValid();
   EXPECT_EQ(nan, Vector{});

   Vector good = MakeVector(4);
   const Vector before = good;
   good.ResetIfNotValid();
   EXPECT_EQ(good, before);
}

TEST(CalibrationBlocks, ModelsTravelWhole)
{
   std::array<std::uint8_t, 512> buffer{};
   const Scalar s = MakeScalar(6);
   Scalar back;
   ASSERT_TRUE(flash::base::Parser::Parse(flash::base::Maker::MakeSpan(buffer, s), back));
   EXPECT_EQ(back, s);

   const Vector v = MakeVector(3);
   Vector vback;
   // Set away from the default type 2, so that the comparison also shows the type is read from the
   // block.
   vback.type = 0;
   ASSERT_TRUE(flash::base::Parser::Parse(flash::base::Maker::MakeSpan(buffer, v), vback));
   EXPECT_EQ(vback, v);
}

// Read back through the plain table at the unit's literal vtable offsets, not
// through the generated accessors: a field moved to another slot fails here.
TEST(CalibrationBlocks, FieldsSitAtTheUnitsVtableOffsets)
{
   std::array<std::uint8_t, 1024> buffer{};
   // FlatBuffers numbers its vtable places from 4 in steps of 2. The table returned points into
   // the block, so it may be used only until the buffer is filled again.
   const auto table = [](std::span<const std::uint8_t> block) {
      return flatbuffers::GetRoot<flatbuffers::Table>(block.data());
   };
   const auto norm = [](const flatbuffers::Table* t, flatbuffers::voffset_t at) {
      const auto* raw = t->GetStruct<const std::uint8_t*>(at);
      // If the struct is absent the NaN pair stays, and as it equals nothing, the comparison fails
      // instead of matching by chance.
      std::array<float, 2> offsetScale{NaN, NaN};
      if (raw != nullptr) {
         std::memcpy(offsetScale.data(), raw, sizeof offsetScale); // offset at 0, scale at 4
      }
      return offsetScale;
   };
   const auto floats = [](const flatbuffers::Table* t, flatbuffers::voffset_t at) {
      std::vector<float> values;
      if (const auto* v = t->GetPointer<const flatbuffers::Vector<float>*>(at)) {
         values.assign(v->begin(), v->end());
      }
      return values;
   };

   const Scalar s = MakeScalar(6);
   const flatbuffers::Table* st = table(flash::base::Maker::MakeSpan(buffer, s));
   EXPECT_EQ(st->GetField<std::uint32_t>(4, 0), 6u);
   // normY sits before normX in the block. The two have different values, so exchanging them fails
   // here.
   EXPECT_EQ(norm(st, 6), (std::array<float, 2>{-1.0f, 0.5f})); // normY
   EXPECT_EQ(norm(st, 8), (std::array<float, 2>{0.5f, 2.0f}));  // normX
   EXPECT_EQ(st->GetField<float>(10, 0), 0.125f);
   EXPECT_EQ(floats(st, 12), std::vector<float>(s.coefficients.begin(), s.coefficients.end()));

   Vector v = MakeVector(3);
   v.normT = Norm{1.0f, 2.0f};
   v.normX = Norm{3.0f, 4.0f};
   v.normY = Norm{5.0f, 6.0f};
   v.normZ = Norm{7.0f, 8.0f};
   // This reuses the buffer that st points into, so every check on st has to come before it.
   const flatbuffers::Table* vt = table(flash::base::Maker::MakeSpan(buffer, v));
   EXPECT_EQ(vt->GetField<std::uint32_t>(4, 0), 3u);
   EXPECT_EQ(norm(vt, 6), (std::array<float, 2>{1.0f, 2.0f}));
   EXPECT_EQ(norm(vt, 8), (std::array<float, 2>{3.0f, 4.0f}));
   EXPECT_EQ(norm(vt, 10), (std::array<float, 2>{5.0f, 6.0f}));
   EXPECT_EQ(norm(vt, 12), (std::array<float, 2>{7.0f, 8.0f}));
   for (std::size_t row = 0; row < 3; ++row) {
      // The three rows are separate vectors at the places 14, 16 and 18. A missing one reads as
      // empty and fails.
      EXPECT_EQ(floats(vt, static_cast<flatbuffers::voffset_t>(14 + 2 * row)),
                std::vector<float>(v.coefficients[row].begin(), v.coefficients[row].end()))
         << row;
   }
}

TEST(CalibrationBlocks, InvalidRecordsReadBackReset)
{
   std::array<std::uint8_t, 512> buffer{};
   Scalar nanBias = MakeScalar(1);
   nanBias.bias = NaN;
   // Starts as a valid type 0 with nonzero coefficients, so the neutral values below can only come
   // from the parse. The parse itself succeeds: a bad record is replaced, not reported.
   Scalar back = MakeScalar(0);
   ASSERT_TRUE(flash::base::Parser::Parse(flash::base::Maker::MakeSpan(buffer, nanBias), back));
   EXPECT_EQ(back.type, 7u);
   EXPECT_FLOAT_EQ(back.bias, 0.0f);
   EXPECT_FLOAT_EQ(back.Evaluate(1.0f, 2.0f), 0.0f);

   Vector vback = MakeVector(2);
   ASSERT_TRUE(flash::base::Parser::Parse(flash::base::Maker::MakeSpan(buffer, MakeVector(5)), vback));
   EXPECT_EQ(vback, Vector{});
}

TEST(CalibrationBlocks, BlocksWithoutCoefficientsOrWithTooManyAreHandled)
{
   namespace cfbs = flash::calibrate::fbs;
   // Without the coefficient vector: not read, the record stays, even invalid.
   flatbuffers::FlatBufferBuilder b;
   const cfbs::Norm n(0.0f, 1.0f);
   cfbs::ScalarBuilder t(b);
   t.add_norm_x(&n);
   t.add_norm_y(&n);
   t.add_type(0);
   b.Finish(t.Finish());
   Scalar kept = MakeScalar(9); // invalid on purpose
   EXPECT_FALSE(flash::base::Parser::Parse({b.GetBufferPointer(), b.GetSize()}, kept));
   // Neither overwritten nor reset: the validity check must not run when the block wasn't taken.
   EXPECT_EQ(kept, MakeScalar(9));

   // Twelve coefficients from a unit: the first ten are taken, nothing more.
   flatbuffers::FlatBufferBuilder b2;
   std::vector<float> twelve(12, 1.0f);
   // The vector has to be finished before the table is begun, as FlatBuffers doesn't allow one to
   // be built inside the other.
   const auto vec = b2.CreateVector(twelve);
   cfbs::ScalarBuilder t2(b2);
   t2.add_coefficients(vec);
   t2.add_norm_x(&n);
   t2.add_norm_y(&n);
   b2.Finish(t2.Finish());
   Scalar s;
   EXPECT_TRUE(flash::base::Parser::Parse({b2.GetBufferPointer(), b2.GetSize()}, s));
   EXPECT_EQ(s.coefficients, (std::array<float, 10>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

} // namespace
