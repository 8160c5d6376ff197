// The aircraft, track-trail and last-known-position blocks: defaults, the
// stored tables as flatc reads them, schema defaults that differ from the
// constructor's, and damaged stored forms.

#include "options/OptionAircraft.h"
#include "OptionAircraft_generated.h"
#include "OptionTail_generated.h"
#include "options/OptionLastKnownCoordinate.h"
#include "options/OptionTail.h"
#include "options/tests/support/StoredForm.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace optionaircrafttest {

namespace {

using namespace testsupport;

// FlatBuffers leaves out a scalar that equals its schema default, but the empty string is still
// written here. A fresh block therefore packs to a table with one field, which also shows that
// constructor and schema agree on every number.
TEST(OptionAircraft, DefaultsPackToTheDesignationOnly)
{
   const option::Aircraft a;
   EXPECT_EQ(a.cruisingSpeed, 50.0f);
   EXPECT_EQ(std::bit_cast<std::uint32_t>(a.reserved2), 0x40228F5Cu);
   EXPECT_EQ(std::bit_cast<std::uint32_t>(a.turnRateScale), 0x3D567750u);
   const Bytes packed = option::serialize::Aircraft().Pack(a);
   // The JSON shows only the table, so the last byte of the stored form needs a check of its own.
   EXPECT_EQ(packed.back(), 0x10);
   ExpectJson(FlatcJson("OptionAircraft", packed), R"({"designation": ""})");
}

// The minimum is applied by Pack, not by Set: 10 stays 10 in the block, goes out as 13.89 and
// comes back as 13.89. Saving and loading can therefore change the value.
TEST(OptionAircraft, SlowCruisingSpeedIsStoredAsTheMinimum)
{
   option::Aircraft a;
   a.Set(a.cruisingSpeed, 10.0f);
   EXPECT_TRUE(a.IsDirty());
   EXPECT_EQ(a.cruisingSpeed, 10.0f); // the block keeps its value
   const Bytes packed = option::serialize::Aircraft().Pack(a);
   ExpectJson(FlatcJson("OptionAircraft", packed), R"({"cruising_speed": 13.89, "designation": ""})");
   option::Aircraft back;
   ASSERT_TRUE(option::serialize::Aircraft().Unpack(packed, back));
   EXPECT_EQ(std::bit_cast<std::uint32_t>(back.cruisingSpeed), 0x415E3D71u);
}

// Each value here differs from its schema default; one that matched would be missing from the
// JSON.
TEST(OptionAircraft, EveryFieldSurvives)
{
   option::Aircraft a;
   a.Set(a.cruisingSpeed, 41.5f);
   a.Set(a.reserved1, 1.0f);
   a.Set(a.reserved2, 2.0f);
   a.Set(a.reserved3, 3.0f);
   a.Set(a.glideRatio, 12.0f);
   a.Set(a.reserveAltitude, 300.0f);
   a.Set(a.turnRateScale, 0.10471976f);
   // A text of forty characters must come back whole, so no shorter fixed length may be imposed on
   // it.
   a.Set(a.designation, std::string(40, 'D'));
   ExpectJson(FlatcJson("OptionAircraft", option::serialize::Aircraft().Pack(a)),
              R"({"cruising_speed": 41.5, "reserved1": 1, "reserved2": 2, "reserved3": 3, "glide_ratio": 12,
                  "reserve_altitude": 300, "turn_rate_scale": 0.10471976, "designation": "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"})");
   const option::Aircraft back = RoundTrip<option::Aircraft, option::serialize::Aircraft>(a);
   EXPECT_EQ(back.designation, a.designation);
   EXPECT_EQ(back.glideRatio, 12.0f);
   EXPECT_EQ(back.turnRateScale, 0.10471976f);
}

// Set compares before it marks: storing the present value leaves the flag alone. Going from 0 to 5
// and back to 0 ends at the starting value but still counts as changed, since the flag records
// that a change happened, not that a difference remains.
TEST(OptionAircraft, SetterRuleAndMissingDesignation)
{
   option::Aircraft a;
   a.Set(a.glideRatio, 0.0f);
   EXPECT_FALSE(a.IsDirty()); // same value
   a.Set(a.glideRatio, 5.0f);
   a.Set(a.glideRatio, 0.0f);
   EXPECT_TRUE(a.IsDirty()); // a setter never clears

   flatbuffers::FlatBufferBuilder fbb;
   // Only the first field is in this table. Reading replaces the whole block, so the absent
   // designation empties "OK-ABC" instead of letting the old text stand.
   fbb.Finish(option::serialize::fbs::CreateAircraftFB(fbb, 30.0f));
   a.designation = "OK-ABC";
   ASSERT_TRUE(option::serialize::Aircraft().Unpack(Stored(fbb), a));
   EXPECT_EQ(a.designation, "");
   EXPECT_EQ(a.cruisingSpeed, 30.0f);
   EXPECT_EQ(a.glideRatio, 0.0f);
}

TEST(OptionAircraft, DamagedFormsKeepTheDefaults)
{
   option::Aircraft a;
   a.cruisingSpeed = 33.0f;
   a.designation = "OK-ABC";
   ExpectDamagedKeepDefaults<option::Aircraft, option::serialize::Aircraft>(a);
}

// The same omission rule gives the opposite result here: the constructor sets none of the four
// fields to the schema's 0, so all of them go into the table.
TEST(OptionTail, DefaultsAreWrittenBecauseTheSchemaDefaultsAreZero)
{
   const option::Tail t;
   const Bytes packed = option::serialize::Tail().Pack(t);
   EXPECT_EQ(packed.back(), 0x10);
   ExpectJson(FlatcJson("OptionTail", packed),
              R"({"length": 600, "reserved1": 16711851, "reserved2": 16744661, "reserved3": 8388694})");
   RoundTrip<option::Tail, option::serialize::Tail>(t);
}

// An absent field takes the schema default, not the constructor's value: reserved1 starts at
// 16711851 and ends at 0, because reading assigns it whether or not it was stored.
TEST(OptionTail, TableWithOnlyTheLengthZeroesTheReservedWords)
{
   flatbuffers::FlatBufferBuilder fbb;
   fbb.Finish(option::serialize::fbs::CreateTailFB(fbb, 300));
   option::Tail t;
   ASSERT_TRUE(option::serialize::Tail().Unpack(Stored(fbb), t));
   EXPECT_EQ(t.length, 300u);
   EXPECT_EQ(t.reserved1, 0u);
   EXPECT_EQ(t.reserved2, 0u);
   EXPECT_EQ(t.reserved3, 0u);
}

TEST(OptionTail, DamagedFormsKeepTheDefaults)
{
   option::Tail t;
   t.length = 1200;
   ExpectDamagedKeepDefaults<option::Tail, option::serialize::Tail>(t);
}

// Constructor and schema defaults must be equal to the last bit. If one bit differed, the field
// would be written and the comparison with an empty table would fail.
TEST(OptionLastKnownCoordinate, DefaultPositionPacksToAnEmptyTable)
{
   const option::LastKnownCoordinate c;
   EXPECT_EQ(std::bit_cast<std::uint32_t>(c.longitude), 0x3E32B8C2u);
   EXPECT_EQ(std::bit_cast<std::uint32_t>(c.latitude), 0x3F51FF7Eu);
   EXPECT_EQ(c.altitude, 265.0f);
   const Bytes packed = option::serialize::LastKnownCoordinate().Pack(c);
   EXPECT_EQ(packed.back(), 0x10);
   ExpectJson(FlatcJson("OptionLastKnownCoordinate", packed), "{}");

   // An empty table restores the default position over another one.
   option::LastKnownCoordinate other;
   other.longitude = 0.3f;
   other.latitude = 0.9f;
   other.altitude = 1000.0f;
   ASSERT_TRUE(option::serialize::LastKnownCoordinate().Unpack(packed, other));
   EXPECT_EQ(std::bit_cast<std::uint32_t>(other.longitude), 0x3E32B8C2u);
   EXPECT_EQ(std::bit_cast<std::uint32_t>(other.latitude), 0x3F51FF7Eu);
   EXPECT_EQ(other.altitude, 265.0f);
}

TEST(OptionLastKnownCoordinate, PositionSurvivesAndDamageKeepsDefaults)
{
   option::LastKnownCoordinate c;
   // 0.25, -0.5 and 1200.5 are exact in binary, so the JSON and the floats can be compared without
   // a tolerance.
   c.Set(c.longitude, 0.25f);
   c.Set(c.latitude, -0.5f);
   c.Set(c.altitude, 1200.5f);
   ExpectJson(FlatcJson("OptionLastKnownCoordinate", option::serialize::LastKnownCoordinate().Pack(c)),
              R"({"longitude": 0.25, "latitude": -0.5, "altitude": 1200.5})");
   const auto back = RoundTrip<option::LastKnownCoordinate, option::serialize::LastKnownCoordinate>(c);
   EXPECT_EQ(back.latitude, -0.5f);
   ExpectDamagedKeepDefaults<option::LastKnownCoordinate, option::serialize::LastKnownCoordinate>(c);
}

} // namespace

} // namespace optionaircrafttest
