// The units block: the groups' default units, the stored list of unit
// signatures as flatc reads it, unknown texts, short and long lists.

#include "options/OptionUnits.h"
#include "OptionUnits_generated.h"
#include "options/tests/support/StoredForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace optionunitstest {

namespace {

using namespace testsupport;
using parameter::UnitGroup;

// Builds a stored form by hand, so a test can feed Unpack texts and list lengths that Pack does
// not write. With withList false the texts are ignored and the table carries no list.
Bytes StoredUnits(const std::vector<std::string>& texts, std::int32_t offset = 0, bool withList = true)
{
   flatbuffers::FlatBufferBuilder fbb;
   // The vector has to be finished before CreateUnitsFB starts the table, because FlatBuffers
   // forbids nested building. An offset of 0 makes the builder leave the field out.
   const auto list = withList ? fbb.CreateVectorOfStrings(texts) : 0;
   fbb.Finish(option::serialize::fbs::CreateUnitsFB(fbb, offset, list));
   return Stored(fbb, common::BLOBCompression::Zeros);
}

TEST(OptionUnits, DefaultsAreTheEighteenGroupUnits)
{
   const option::Units u;
   const Bytes packed = option::serialize::Units().Pack(u);
   EXPECT_EQ(packed.back(), 0x11);
   ExpectJson(FlatcJson("OptionUnits", packed),
              R"({"units": ["km", "km/h", "feet", "ft/min", "hPa", "kg", "C", "bar", "l", "l/h", "m/s", "RPM", "RPM",
                            "/", "inHg", "RPM", "RPM", "/"]})");
   EXPECT_FALSE(u.IsDirty());
}

TEST(OptionUnits, SetKeyFollowsTheDirtyRule)
{
   option::Units u;
   u.SetKey(UnitGroup::Distance, u.GetKey(UnitGroup::Distance));
   EXPECT_FALSE(u.IsDirty());
   u.SetKey(UnitGroup::Distance, unit::key::NM);
   EXPECT_TRUE(u.IsDirty());
   // km is the default, so going back to it restores the starting value, yet the flag stays set:
   // it records that a change happened, not a difference from the defaults.
   u.SetKey(UnitGroup::Distance, unit::key::km);
   EXPECT_TRUE(u.IsDirty());
}

TEST(OptionUnits, ChoiceAndOffsetSurvive)
{
   option::Units u;
   u.SetKey(UnitGroup::Distance, unit::key::NM);
   u.SetKey(UnitGroup::Temperature, unit::key::F);
   // Minus 5 h 30 min is -(18000 + 1800) = -19800 seconds, which also proves that the sign
   // survives.
   u.Set(u.timeZoneOffset, -(5 * 3600 + 30 * 60));
   const Bytes packed = option::serialize::Units().Pack(u);
   const QJsonObject json = FlatcJson("OptionUnits", packed);
   EXPECT_EQ(json["time_zone_offset"].toInt(), -19800);
   EXPECT_EQ(json["units"].toArray()[0].toString(), "NM");
   EXPECT_EQ(json["units"].toArray()[6].toString(), "F");
   const option::Units back = RoundTrip<option::Units, option::serialize::Units>(u);
   EXPECT_EQ(back.GetKey(UnitGroup::Distance), unit::key::NM);
   EXPECT_EQ(back.timeZoneOffset, -19800);
}

TEST(OptionUnits, StoredTextsSelectTheirUnits)
{
   std::vector<std::string> texts(18, "km");
   texts[0] = "SM";
   texts[1] = "furlongs";
   texts[2] = "";
   option::Units u;
   // Starts non-zero so that the final check shows Unpack overwriting the offset rather than
   // leaving it alone.
   u.timeZoneOffset = 3600;
   ASSERT_TRUE(option::serialize::Units().Unpack(StoredUnits(texts), u));
   EXPECT_EQ(u.GetKey(UnitGroup::Distance), unit::GetKey("SM"));
   // Without this line the check above would also pass if "SM" were unknown, since both sides
   // would then be NoUnit.
   EXPECT_NE(u.GetKey(UnitGroup::Distance), unit::NoUnit);
   EXPECT_EQ(u.GetKey(UnitGroup::Speed), unit::NoUnit);
   EXPECT_EQ(u.GetKey(UnitGroup::Altitude), unit::NoUnit);
   EXPECT_EQ(u.timeZoneOffset, 0); // absent field 0 is 0
}

TEST(OptionUnits, ShortAndLongListsTouchOnlyTheirGroups)
{
   option::Units u;
   // Ten texts cover groups 0 to 9, so group 10 is the first that must still have its default.
   ASSERT_TRUE(option::serialize::Units().Unpack(StoredUnits(std::vector<std::string>(10, "NM")), u));
   EXPECT_EQ(u.GetKey(UnitGroup::Distance), unit::key::NM);
   EXPECT_EQ(u.GetKey(static_cast<UnitGroup>(9)), unit::key::NM);
   EXPECT_EQ(u.GetKey(static_cast<UnitGroup>(10)), option::Units().GetKey(static_cast<UnitGroup>(10)));

   // Twenty texts are two more than there are groups. The surplus is ignored, and the NM left by
   // the first list is replaced everywhere.
   ASSERT_TRUE(option::serialize::Units().Unpack(StoredUnits(std::vector<std::string>(20, "kg")), u));
   for (std::size_t g = 0; g < option::Units::GroupCount; ++g) {
      EXPECT_EQ(u.GetKey(static_cast<UnitGroup>(g)), unit::key::kg);
   }
}

TEST(OptionUnits, TableWithoutTheListAndDamagedFormsKeepTheDefaults)
{
   option::Units u;
   CaptureOutput capture;
   // The table does carry an offset of 7200, but without the list it is refused as a whole, so the
   // offset must stay 0.
   EXPECT_FALSE(option::serialize::Units().Unpack(StoredUnits({}, 7200, false), u));
   EXPECT_NE(capture.Err().find("refused"), std::string::npos);
   EXPECT_EQ(u.timeZoneOffset, 0);

   option::Units changed;
   changed.SetKey(UnitGroup::Speed, unit::key::kts);
   ExpectDamagedKeepDefaults<option::Units, option::serialize::Units>(changed);
}

} // namespace

} // namespace optionunitstest
