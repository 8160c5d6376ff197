/*
 * Checks lists of user waypoints: how the next marker number is found, which entries each way of
 * erasing removes, and how points and lists survive being packed into bytes and read back. Two
 * small helpers build points at one fixed place, so that only name and type vary. The tests of
 * stored forms write with MakeBLOB, then inspect the bytes or damage them before reading. The Try
 * readers return an optional, which keeps refused bytes apart from an empty result.
 */
#include "foundation/compress/Blob.h"
#include "navigation/waypoint/UserWaypointsBlob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace wp = vazu::waypoint;
using Bytes = std::vector<std::uint8_t>;

wp::User Point(const std::string& name, int type)
{
   return wp::User({0.25f, 0.8f, 300.0f}, name, "", static_cast<wp::UserType>(type));
}

wp::UserWaypoints List(const std::vector<std::pair<std::string, int>>& points)
{
   wp::UserWaypoints list;
   for (const auto& [name, type] : points) {
      list.Add(Point(name, type));
   }
   return list;
}

TEST(UserWaypointsTest, MarkersAreNumberedAfterTheHighestMarker)
{
   // "Mark 40" has type 2 and is passed over, so the highest number that counts is 12.
   EXPECT_EQ(List({{"Mark 3", 1}, {"Mark 12", 1}, {"Mark 40", 2}}).GetNextMarkerId(), 13);
   // Letters right after "Mark" or after the digits do not matter: "Marker 7b" counts as 7. A bare
   // "Mark" and a different first word add nothing.
   EXPECT_EQ(List({{"Marker 7b", 1}, {"Mark", 1}, {"Waypoint 99", 1}}).GetNextMarkerId(), 8);
   // The prefix is case-sensitive, so neither entry counts and numbering starts at 1, as in an
   // empty list.
   EXPECT_EQ(List({{"mark 5", 1}, {"MARK 6", 1}}).GetNextMarkerId(), 1);
   const wp::UserWaypoints empty;
   EXPECT_EQ(empty.GetNextMarkerId(), 1);
   // A number too big for the next one does not wrap around.
   EXPECT_GT(List({{"Mark 99999999999999", 1}}).GetNextMarkerId(), 0);

   common::DateTime now;
   now.date = common::JulianDay(2025, 6, 1);
   now.ms = 36000000;
   const wp::User marker({0.25f, 0.8f, 412.0f}, empty.GetNextMarkerId(), now);
   EXPECT_EQ(marker.name, "Mark 1");
   EXPECT_EQ(marker.type, wp::UserType::Marker);
   EXPECT_TRUE(marker.description.empty());
   EXPECT_EQ(marker.dateTime, now);
}

TEST(UserWaypointsTest, ErasingByIdentityAndTheNamelessMarkers)
{
   // Only what the marker command made goes: "Markdorf" and "Market" are
   // names of their own, "MARK 2" was renamed.
   wp::UserWaypoints list = List(
      {{"Mark 2", 1}, {"Market", 0}, {"MARK 2", 1}, {"Home", 3}, {"Markdorf", 0}, {"Mark 17", 0}, {"Markt", 1}});
   // Erase goes by the element itself, not by equal content: a copy of "Home" matches nothing and
   // all seven entries stay.
   const wp::User copy = list.GetAll()[3];
   list.Erase(copy);
   EXPECT_EQ(list.GetCount(), 7u);
   // "Mark 17" goes despite its type 0. "Markt" with type 1 goes too, while "Market" with type 0
   // stays.
   list.EraseNameless();
   ASSERT_EQ(list.GetCount(), 4u);
   EXPECT_EQ(list.GetAll()[0].name, "Market");
   EXPECT_EQ(list.GetAll()[1].name, "MARK 2");
   EXPECT_EQ(list.GetAll()[2].name, "Home");
   EXPECT_EQ(list.GetAll()[3].name, "Markdorf");
   // These arguments are elements of the list itself, and later entries move up after each call:
   // "Market", "MARK 2" and then "Markdorf", by now at index 1, are removed.
   list.Erase(list.GetAll()[0]);
   list.Erase(list.GetAll()[0]);
   list.Erase(list.GetAll()[1]);
   ASSERT_EQ(list.GetCount(), 1u);
   EXPECT_EQ(list.GetAll()[0].name, "Home");

   const auto w = wp::MakeUserWaypoint(Point("Home", 5));
   EXPECT_EQ(w->GetKeyName(), "Home");
   EXPECT_EQ(w->GetClassTypeFromUserType(), wp::class_type::Airfield);
}

TEST(UserWaypointsTest, StoredFormsCarryEveryField)
{
   wp::User marker({0.25f, 0.8f, 412.0f}, 3, {});
   marker.dateTime.date = common::JulianDay(2025, 6, 1);
   marker.dateTime.ms = 43200123;
   marker.description = "Barn";
   const Bytes one = wp::fbs::MakeBLOB(marker);
   ASSERT_FALSE(one.empty());
   EXPECT_EQ(one.back(), 0x11); // format 1, zero-run
   const wp::User back = wp::fbs::MakeUser(one);
   EXPECT_EQ(back.name, "Mark 3");
   EXPECT_EQ(back.description, "Barn");
   EXPECT_EQ(back.type, wp::UserType::Marker);
   EXPECT_EQ(back.dateTime, marker.dateTime);
   // Packed to 2.4 m and 0.125 m.
   EXPECT_NEAR(back.coordinate.longitude, 0.25f, 1e-6f);
   EXPECT_NEAR(back.coordinate.latitude, 0.8f, 1e-6f);
   // Rounding to steps of 0.125 m is off by at most 0.0625 m, so 0.07 allows rounding but not a
   // whole step.
   EXPECT_NEAR(back.coordinate.altitude, 412.0f, 0.07f);

   const wp::UserWaypoints list = List({{"A", 0}, {"B", 7}});
   const Bytes stored = wp::fbs::MakeBLOB(list);
   EXPECT_EQ(stored.back(), 0x12); // format 1, LZO
   const auto restored = wp::fbs::TryMakeUserWaypoints(stored);
   ASSERT_TRUE(restored.has_value());
   ASSERT_EQ(restored->GetCount(), 2u);
   EXPECT_EQ(restored->GetAll()[1].name, "B");
   EXPECT_EQ(restored->GetAll()[1].type, static_cast<wp::UserType>(7));

   // Empty forms: an empty list, an empty span.
   EXPECT_EQ(wp::fbs::TryMakeUserWaypoints(wp::fbs::MakeBLOB(wp::UserWaypoints())).value().GetCount(), 0u);
   EXPECT_EQ(wp::fbs::TryMakeUserWaypoints({}).value().GetCount(), 0u);
}

TEST(UserWaypointsTest, TheSouthWestCornerPacksToAnAbsentField)
{
   // The lowest longitude, latitude and altitude pack to the field's default value, which
   // FlatBuffers leaves out of the table. The reader must turn the absent field back into exactly
   // this corner.
   const wp::User corner({-map::Pi, -map::HalfPi, -512.0f}, "Corner", "", wp::UserType::Imported);
   const Bytes blob = wp::fbs::MakeBLOB(corner);
   const common::UnpackedBLOB unpacked = common::UnpackBLOB(blob);
   ASSERT_TRUE(unpacked.ok);
   const auto* record = flatbuffers::GetRoot<wp::fbs::UserFB>(unpacked.Payload().data());
   // Generated tables derive privately from flatbuffers::Table, so CheckField is reached through a
   // cast.
   EXPECT_FALSE(reinterpret_cast<const flatbuffers::Table*>(record)->CheckField(wp::fbs::UserFB::VT_COORDINATE));
   EXPECT_EQ(wp::fbs::MakeUser(blob).coordinate, corner.coordinate);
}

TEST(UserWaypointsTest, DamagedFormsAreRefusedNotEmptied)
{
   const Bytes one = wp::fbs::MakeBLOB(Point("Field", 3));
   // Another format, a cut record, bytes that are no record.
   Bytes otherFormat = one;
   otherFormat.back() = common::PackBLOBInfo(static_cast<common::BLOBFormat>(2), common::BLOBCompression::Zeros);
   Bytes cut = one;
   // Eight bytes go from the front part while the last byte, which holds format and compression,
   // stays valid.
   cut.erase(cut.begin() + 4, cut.begin() + 12);
   testing::internal::CaptureStderr();
   for (const Bytes& bad : {otherFormat, cut, Bytes(64, 0xFF)}) {
      EXPECT_FALSE(wp::fbs::TryMakeUser(bad).has_value());
      EXPECT_TRUE(wp::fbs::MakeUser(bad).name.empty());
   }
   EXPECT_TRUE(wp::fbs::TryMakeUser({}).value().name.empty());

   const Bytes list = wp::fbs::MakeBLOB(List({{"A", 0}, {"B", 1}}));
   Bytes damaged = list;
   damaged[damaged.size() / 2] ^= 0x5A;
   EXPECT_FALSE(wp::fbs::TryMakeUserWaypoints(damaged).has_value());
   // The last byte, 0x12, announces format 1 with LZO, so the refusal has to come from the content
   // before it.
   EXPECT_FALSE(wp::fbs::TryMakeUserWaypoints(Bytes(40, 0x12)).has_value());
   testing::internal::GetCapturedStderr();
}

} // namespace
