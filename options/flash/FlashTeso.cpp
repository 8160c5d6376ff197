/*
 * Converts the compass records to FlatBuffers blocks and back. Writing hands BuildBlock a lambda
 * that fills one table in the caller's buffer; reading goes through VerifiedRoot under the same
 * block name and copies the values out. The two records made of two vectors share one template
 * reader, while the coefficient array has its own loop. No state is kept between calls.
 */
#include "options/flash/FlashTeso.h"

#include "options/flash/FlashBlock.h"

#include "FlashTeso_generated.h"

#include <algorithm>

namespace flash::teso {

namespace {

// Both vectors of a two-vector table, or nothing when one is missing.
template <typename Table, typename Record>
bool ReadPair(const Table* t, Record& record, Vec3 Record::*first, Vec3 Record::*second,
              const fbs::Vec3* (Table::*getFirst)() const, const fbs::Vec3* (Table::*getSecond)() const)
{
   // A null table is what a refused block looks like here, so the parsers pass the root on
   // unchecked.
   if (t == nullptr) {
      return false;
   }
   const fbs::Vec3* a = (t->*getFirst)();
   const fbs::Vec3* b = (t->*getSecond)();
   if (a == nullptr || b == nullptr) {
      return false;
   }
   // Both vectors are known to be present before the first write, so a block holding just one
   // cannot leave a half-updated record.
   record.*first = Copy3D(*a);
   record.*second = Copy3D(*b);
   return true;
}

} // namespace

fbs::Vec3 MakeFbsV3(const Vec3& v) noexcept
{
   return fbs::Vec3(v.x, v.y, v.z);
}

Vec3 Copy3D(const fbs::Vec3& v) noexcept
{
   return Vec3{v.x(), v.y(), v.z()};
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Calibration3D& c)
{
   return BuildBlock(buffer, "compass 3-D calibration", [&](Builder& b) {
      const fbs::Vec3 first = MakeFbsV3(c.first);
      const fbs::Vec3 second = MakeFbsV3(c.second);
      // Structs are stored inline in the table, so the locals need to live just until the add
      // calls have copied them.
      fbs::Calibration3DBuilder t(b);
      t.add_second(&second);
      t.add_first(&first);
      return t.Finish();
   });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Snapshot& s)
{
   return BuildBlock(buffer, "compass snapshot", [&](Builder& b) {
      const fbs::Vec3 magnetic = MakeFbsV3(s.magnetic);
      const fbs::Vec3 attitude = MakeFbsV3(s.attitude);
      fbs::SnapshotBuilder t(b);
      t.add_attitude(&attitude);
      t.add_magnetic(&magnetic);
      return t.Finish();
   });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const UserCalibration& c)
{
   return BuildBlock(buffer, "compass user calibration", [&](Builder& b) {
      // FlatBuffers cannot create a vector while a table is open, so it is written first and the
      // table stores its offset.
      const auto vector = b.CreateVector(c.data(), c.size());
      fbs::Calibration2DBuilder t(b);
      t.add_coefficients(vector);
      return t.Finish();
   });
}

bool Parser::Parse(std::span<const std::uint8_t> block, Calibration3D& c)
{
   return ReadPair(VerifiedRoot<fbs::Calibration3D>(block, "compass 3-D calibration"), c, &Calibration3D::first,
                   &Calibration3D::second, &fbs::Calibration3D::first, &fbs::Calibration3D::second);
}

bool Parser::Parse(std::span<const std::uint8_t> block, Snapshot& s)
{
   return ReadPair(VerifiedRoot<fbs::Snapshot>(block, "compass snapshot"), s, &Snapshot::magnetic, &Snapshot::attitude,
                   &fbs::Snapshot::magnetic, &fbs::Snapshot::attitude);
}

bool Parser::Parse(std::span<const std::uint8_t> block, UserCalibration& c)
{
   const fbs::Calibration2D* t = VerifiedRoot<fbs::Calibration2D>(block, "compass user calibration");
   if (t == nullptr || t->coefficients() == nullptr) {
      return false;
   }
   const auto* v = t->coefficients();
   // A shorter vector is accepted too: with three stored values c[0] to c[2] change, c[3] and c[4]
   // keep theirs, and the result is still true.
   const std::size_t n = std::min<std::size_t>(v->size(), c.size());
   for (std::size_t i = 0; i < n; ++i) {
      c[i] = v->Get(static_cast<flatbuffers::uoffset_t>(i));
   }
   return true;
}

} // namespace flash::teso
