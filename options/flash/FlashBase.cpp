/*
 * Turns records shared by several unit families into FlatBuffers blocks and reads them back. Each
 * MakeSpan gives BuildBlock a lambda that fills the caller's buffer from its end, and a failure
 * shows as an empty span. Each Parse gets its root from VerifiedRoot and tests for missing parts
 * before it writes, so a false return leaves the record untouched. The label passed along only
 * names the block in log messages: the bytes carry no type mark, so the caller must choose the
 * overload that matches the block.
 */
#include "options/flash/FlashBase.h"

#include "options/flash/FlashBlock.h"

#include "foundation/log/Log.h"

#include "FlashBase_generated.h"
#include "FlashCalibrate_generated.h"
#include "FlashCas_generated.h"

#include <algorithm>

namespace flash::base {

namespace {
// The nearest whole RPM, within the 16 bits of the field.
std::uint16_t WholeRpm(float rpm)
{
   // The cast below cuts the fraction, so adding a half first rounds to the nearest: 1499.6
   // becomes 1500.1, then 1500.
   const float r = rpm + 0.5f;
   // The negated test also catches NaN, which fails every ordered comparison; it gives 0, as
   // negative speeds do.
   if (!(r > 0.0f)) {
      return 0;
   }
   // The limit comes before the cast because converting a float outside the target's range is
   // undefined. 70000 gives 65535.
   return r >= 65535.0f ? std::uint16_t{65535} : static_cast<std::uint16_t>(r);
}
namespace cfbs = calibrate::fbs;

// Copies at most the record's own room: a longer vector from a unit never
// writes past the array.
template <typename Array>
void CopyInto(const flatbuffers::Vector<float>* from, Array& to)
{
   // Zeroing first keeps old coefficients out of the tail when the received vector is short: with
   // room for 4, a vector of 2 fills two and leaves two at 0. The callers test from for null.
   std::fill(to.begin(), to.end(), 0.0f);
   const std::size_t n = std::min<std::size_t>(from->size(), to.size());
   for (std::size_t i = 0; i < n; ++i) {
      to[i] = from->Get(static_cast<flatbuffers::uoffset_t>(i));
   }
}

} // namespace

calibrate::fbs::Norm MakeNorm(const calibrate::Norm& norm) noexcept
{
   return calibrate::fbs::Norm(norm.offset, norm.scale);
}

calibrate::Norm SetNorm(const calibrate::fbs::Norm& norm) noexcept
{
   return calibrate::Norm{norm.offset(), norm.scale()};
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const calibrate::Scalar& s)
{
   return BuildBlock(buffer, "scalar calibration", [&](Builder& b) {
      // FlatBuffers cannot create a vector while a table is open, so the coefficients are written
      // first and the table stores their offset. The norms are structs that the add calls copy
      // into the table, so these locals need to live only until then.
      const auto coefficients = b.CreateVector(s.coefficients.data(), s.coefficients.size());
      const cfbs::Norm normX = MakeNorm(s.normX);
      const cfbs::Norm normY = MakeNorm(s.normY);
      cfbs::ScalarBuilder t(b);
      t.add_coefficients(coefficients);
      t.add_bias(s.bias);
      t.add_norm_x(&normX);
      t.add_norm_y(&normY);
      t.add_type(s.type);
      return t.Finish();
   });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const calibrate::Vector& v)
{
   return BuildBlock(buffer, "vector calibration", [&](Builder& b) {
      // All three rows must be complete before VectorBuilder opens the table. The order of the add
      // calls below does not matter to Parse, which finds each field by its slot.
      const auto row0 = b.CreateVector(v.coefficients[0].data(), v.coefficients[0].size());
      const auto row1 = b.CreateVector(v.coefficients[1].data(), v.coefficients[1].size());
      const auto row2 = b.CreateVector(v.coefficients[2].data(), v.coefficients[2].size());
      const cfbs::Norm normT = MakeNorm(v.normT);
      const cfbs::Norm normX = MakeNorm(v.normX);
      const cfbs::Norm normY = MakeNorm(v.normY);
      const cfbs::Norm normZ = MakeNorm(v.normZ);
      cfbs::VectorBuilder t(b);
      t.add_row2(row2);
      t.add_row1(row1);
      t.add_row0(row0);
      t.add_norm_z(&normZ);
      t.add_norm_y(&normY);
      t.add_norm_x(&normX);
      t.add_norm_t(&normT);
      t.add_type(v.type);
      return t.Finish();
   });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const calibrate::RollPitchYaw& a)
{
   return BuildBlock(buffer, "mount angles", [&](Builder& b) {
      cfbs::RollPitchYawBuilder t(b);
      t.add_yaw(a.yaw);
      t.add_pitch(a.pitch);
      t.add_roll(a.roll);
      return t.Finish();
   });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const CASCorrection& table)
{
   // The loop below reads correction[i] for every speed, so a shorter correction vector would be
   // read past its end. Extra corrections are dropped: 3 speeds with 4 corrections give 3 points,
   // 3 speeds with 2 give an empty span.
   if (table.correction.size() < table.ias.size()) {
      TARVO_WARN(options, "flash: airspeed correction with {} speeds but {} corrections; not built.", table.ias.size(),
                 table.correction.size());
      return {};
   }
   return BuildBlock(buffer, "airspeed correction", [&](Builder& b) {
      std::vector<flash::fbs::CASPoint> points;
      points.reserve(table.ias.size());
      for (std::size_t i = 0; i < table.ias.size(); ++i) {
         points.emplace_back(table.ias[i], table.correction[i]);
      }
      // The points are fixed-size structs stored side by side, so each speed stays with its
      // correction. An empty table still writes a vector, of no points, and reads back as empty.
      const auto vector = b.CreateVectorOfStructs(points.data(), points.size());
      flash::fbs::CASCorrectionBuilder t(b);
      t.add_points(vector);
      return t.Finish();
   });
}

std::span<std::uint8_t> Maker::MakeSpanCalibrationPoint(std::span<std::uint8_t> buffer, std::span<const double> values,
                                                        float reference)
{
   // The block stores floats, so the doubles are narrowed here and a value read back may differ in
   // its last digits.
   std::vector<float> converted(values.begin(), values.end());
   return BuildBlock(buffer, "calibration point", [&](Builder& b) {
      const auto vector = b.CreateVector(converted.data(), converted.size());
      fbs::CalibrationPointBuilder t(b);
      t.add_reference(reference);
      t.add_values(vector);
      return t.Finish();
   });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Info& info)
{
   return BuildBlock(buffer, "info",
                     [&](Builder& b) { return fbs::CreateInfo(b, info.first, info.second, info.third); });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const vazu::IsFlyingData::Data& d)
{
   return BuildBlock(buffer, "flight detection", [&](Builder& b) {
      // Rotor speeds lose their fraction on the way: 1499.6 is sent as 1500 and reads back as
      // 1500.0, so a round trip need not compare equal.
      return fbs::CreateIsFlying(b, d.takeoffSpeed, d.landingSpeed, d.detectionDelay,
                                 WholeRpm(static_cast<float>(d.takeoffRotorRPM)), WholeRpm(d.landingRotorRPM));
   });
}

bool Parser::Parse(std::span<const std::uint8_t> block, Info& info)
{
   const fbs::Info* t = VerifiedRoot<fbs::Info>(block, "info");
   if (t == nullptr) {
      return false;
   }
   // The braces fill by position, so this order must follow the members of Info.
   info = Info{t->first(), t->second(), t->third()};
   return true;
}

bool Parser::Parse(std::span<const std::uint8_t> block, calibrate::Scalar& s)
{
   const cfbs::Scalar* t = VerifiedRoot<cfbs::Scalar>(block, "scalar calibration");
   if (t == nullptr || t->coefficients() == nullptr) {
      return false; // kept as it was, valid or not
   }
   // Verification proves that the fields present are well formed, not that optional ones are
   // there, so the norms need their own test before SetNorm dereferences them.
   if (t->norm_x() == nullptr || t->norm_y() == nullptr) {
      TARVO_WARN(options, "flash: scalar calibration block without its norms; not read.");
      return false;
   }
   s.type = t->type();
   s.normY = SetNorm(*t->norm_y());
   s.normX = SetNorm(*t->norm_x());
   s.bias = t->bias();
   CopyInto(t->coefficients(), s.coefficients);
   // Validity is judged only once every field is in place. The result is true even when the record
   // was reset, so true means the block was read, not that its values were kept.
   s.ResetIfNotValid();
   return true;
}

bool Parser::Parse(std::span<const std::uint8_t> block, calibrate::Vector& v)
{
   const cfbs::Vector* t = VerifiedRoot<cfbs::Vector>(block, "vector calibration");
   // A missing row ends quietly here, while missing norms are logged below. Both tests come before
   // the first write, so v never mixes old and new rows.
   if (t == nullptr || t->row0() == nullptr || t->row1() == nullptr || t->row2() == nullptr) {
      return false;
   }
   if (t->norm_t() == nullptr || t->norm_x() == nullptr || t->norm_y() == nullptr || t->norm_z() == nullptr) {
      TARVO_WARN(options, "flash: vector calibration block without its norms; not read.");
      return false;
   }
   v.type = t->type();
   v.normT = SetNorm(*t->norm_t());
   v.normX = SetNorm(*t->norm_x());
   v.normY = SetNorm(*t->norm_y());
   v.normZ = SetNorm(*t->norm_z());
   CopyInto(t->row0(), v.coefficients[0]);
   CopyInto(t->row1(), v.coefficients[1]);
   CopyInto(t->row2(), v.coefficients[2]);
   v.ResetIfNotValid();
   return true;
}

bool Parser::Parse(std::span<const std::uint8_t> block, calibrate::RollPitchYaw& a)
{
   const cfbs::RollPitchYaw* t = VerifiedRoot<cfbs::RollPitchYaw>(block, "mount angles");
   if (t == nullptr) {
      return false;
   }
   // Filled by position as well: roll, pitch, yaw, whatever order the builder added them in.
   a = calibrate::RollPitchYaw{t->roll(), t->pitch(), t->yaw()};
   return true;
}

bool Parser::Parse(std::span<const std::uint8_t> block, CASCorrection& table)
{
   const flash::fbs::CASCorrection* t = VerifiedRoot<flash::fbs::CASCorrection>(block, "airspeed correction");
   if (t == nullptr) {
      return false;
   }
   // Clearing waits until the block is verified, so a malformed one keeps the old table.
   table.ias.clear();
   table.correction.clear();
   // A block without points is still a good one: the table ends up empty and the result is true.
   if (const auto* points = t->points()) {
      table.ias.reserve(points->size());
      table.correction.reserve(points->size());
      for (const flash::fbs::CASPoint* p : *points) {
         table.ias.push_back(p->ias());
         table.correction.push_back(p->correction());
      }
   }
   return true;
}

CalibrationPoint Parser::ParseCalibrationPoint(std::span<const std::uint8_t> block)
{
   CalibrationPoint point;
   const fbs::CalibrationPoint* t = VerifiedRoot<fbs::CalibrationPoint>(block, "calibration point");
   if (t == nullptr || t->values() == nullptr) {
      return point;
   }
   // The reference is taken only along with a values vector, which may itself be empty. There is
   // no success flag, so an empty point with reference 0 can mean either a failed read or a block
   // that held just that.
   point.reference = t->reference();
   point.values.assign(t->values()->begin(), t->values()->end());
   return point;
}

bool Parser::Parse(std::span<const std::uint8_t> block, vazu::IsFlyingData::Data& d)
{
   const fbs::IsFlying* t = VerifiedRoot<fbs::IsFlying>(block, "flight detection");
   if (t == nullptr) {
      return false;
   }
   d.takeoffSpeed = t->takeoff_speed();
   d.landingSpeed = t->landing_speed();
   d.detectionDelay = t->samples();
   // The takeoff speed goes in through its setter, while the landing speed is assigned directly.
   d.SetTakeoffRotorRPM(static_cast<float>(t->takeoff_rotor_rpm()));
   d.landingRotorRPM = static_cast<float>(t->landing_rotor_rpm());
   return true;
}

} // namespace flash::base
