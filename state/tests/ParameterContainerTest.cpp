/*
 * Pins down how the parameter table, loader and container behave together, with no real bus or
 * settings file involved. Loader::CreateNODs turns table rows into Parameter objects inside a
 * ParameterContainer, combining stored settings, the pilot's unit choices and a value store that
 * the parameters go on reading afterwards. The tests check the table itself, then the defaults it
 * yields, then what changes once settings, callbacks or new values are applied. Lookups for
 * unknown ids return a placeholder instead of null, so the tests compare ids or call Contains to
 * tell a hit from a miss. Expected stderr text is compared literally, which makes the diagnostic
 * wording part of the tested behaviour.
 */
#include "state/parameter/ParameterContainer.h"

#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionUnits.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <gtest/gtest.h>

#include <set>

namespace parametercontainertest {

using namespace parameter;
using Loader = ParameterLoaderBase;

namespace {

// Each TEST_F gets a newly built fixture, so flags, bands and stored values changed in one test
// never reach the next.
class ParameterContainerTest : public ::testing::Test
{
protected:
   // Loading runs under a stderr capture that is thrown away, which keeps its diagnostics out of
   // the test output. Google Test allows one stderr capture at a time, so call this before opening
   // another capture, never inside one.
   void Load(const ParamStorage& storage)
   {
      ::testing::internal::CaptureStderr();
      Loader::CreateNODs(container, storage, units, store);
      ::testing::internal::GetCapturedStderr();
   }

   // It is never passed to the container or loader, yet advancing it changes what IsFresh returns.
   // Starting at 100000 puts a time stamp of 0 far beyond the 2501 ms that already counts as
   // stale.
   common::FakeMonotonicClock clock{100000};
   // Parameters read from this object after loading, so it has to outlive them. Members are
   // destroyed in reverse order, so standing before the container keeps it alive until the
   // container is gone.
   can::DirectNOD store;
   option::Units units;
   ParameterContainer container;
   // Left empty on purpose: loading with it shows what the table and the unit settings give by
   // themselves.
   ParamStorage none;
};

} // namespace

TEST_F(ParameterContainerTest, DefinitionTable)
{
   ASSERT_EQ(Loader::GetDefCount(), 115u);
   // insert().second is false when the id is already in the set, so a repeated id fails on its
   // second row and the message names that row.
   std::set<can::Id> ids;
   for (unsigned r = 0; r < Loader::GetDefCount(); ++r)
      EXPECT_TRUE(ids.insert(Loader::GetDef(r).id).second) << "duplicate row " << r;

   // Returns a pointer to the table row, or null for an unknown id. That differs from
   // ParameterContainer::Find, which hands back a placeholder.
   const auto* roll = Loader::FindDefault(can::Id(312));
   ASSERT_NE(roll, nullptr);
   EXPECT_EQ(roll->function, Function::Angle);
   EXPECT_EQ(roll->fixedUnit, 71);
   EXPECT_STREQ(roll->names[2], "RA");
   EXPECT_EQ(Loader::FindDefault(can::Id(1500))->defaultCount, 2u);

   ::testing::internal::CaptureStderr();
   EXPECT_EQ(Loader::FindDefault(can::Id(9999)), nullptr);
   EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Default LoaderBase entry for id(9999) was not found.\n");

   // Filter kinds over the table.
   for (unsigned r = 0; r < Loader::GetDefCount(); ++r) {
      const auto& row = Loader::GetDef(r);
      const auto id = can::ToU16(row.id);
      // LowPass is the expectation for every id not listed below, so a new table row with another
      // filter kind must be added to this chain.
      FilterType expected = FilterType::LowPass;
      // The function alone does not settle the kind: 311 has the same function and fixed unit as
      // 312 but is expected to be LowPass. This is why MakeFilterType takes the id as well.
      if (id == 312)
         expected = FilterType::AngleSigned;
      else if (id == 321 || id == 334 || id == 1040 || id == 1069 || id == 1070)
         expected = FilterType::AngleUnsigned;
      else if (id == 490 || id == 1564 || id == 1765)
         expected = FilterType::None;
      EXPECT_EQ(MakeFilterType(row.id, row.function), expected) << id;
   }
}

// The definition table whole, in its order: the function decides the unit
// group and the format of each parameter, the names are what the pilot reads.
TEST_F(ParameterContainerTest, DefinitionTableWhole)
{
   // Holds plain integers instead of the enum names, so renumbering Function fails the test even
   // where the code still compiles.
   struct Row
   {
      int id;
      int function;
      // -1 means the row fixes no unit and the unit follows from the function. Any other value
      // wins over the unit group: 312 carries 71 and gets user unit 71.
      int fixedUnit;
      // Only a default, and not every id honours it: 1500 loads with its 2 elements, while 940
      // asks for 4 and still loads with 1.
      unsigned count;
      // Ordered as long name, short name, abbreviation, matching NameLength. Abbreviations are not
      // unique, for example "RA" is both radar altitude and roll angle, so they cannot serve as
      // keys.
      const char* names[3];
   };
   // Rows are compared by position, so a row added to or moved in the definition table must take
   // the same place here.
   static const Row rows[] = {
      {0, 45, -1, 1, "Placeholder", "Placeholder", "XXX"},
      {315, 3, -1, 1, "Indicated airspeed", "Airspeed", "IAS"},
      {316, 3, -1, 1, "True airspeed", "TAS", "TAS"},
      {1039, 3, -1, 1, "Ground speed", "GS", "GS"},
      {320, 1, -1, 1, "Baro altitude", "ALT", "Alt"},
      {330, 1, -1, 1, "Density altitude", "Den ALT", "DA"},
      {1072, 1, -1, 1, "Radar altitude", "Rdr ALT", "RA"},
      {319, 4, -1, 1, "Baro correction", "BARO", "BC"},
      {314, 2, -1, 1, "Vertical speed", "Ver. speed", "VS"},
      {326, 4, -1, 1, "Static pressure", "Stat P", "SP"},
      {532, 15, -1, 1, "Oil pressure", "Oil P", "OP"},
      {533, 15, -1, 1, "Oil pressure 2", "Oil P2", "OP2"},
      {534, 15, -1, 1, "Oil pressure 3", "Oil P3", "OP3"},
      {535, 15, -1, 1, "Oil pressure 4", "Oil P4", "OP4"},
      {684, 16, -1, 1, "Fuel pressure", "Fuel P", "FP"},
      {685, 16, -1, 1, "Fuel pressure 2", "Fuel P2", "FP2"},
      {688, 16, -1, 1, "Boost pressure", "Boost", "BS"},
      {689, 16, -1, 1, "Boost pressure 2", "Boost2", "BS2"},
      {712, 18, -1, 1, "Gearbox pressure", "GB P", "GBP"},
      {713, 18, -1, 1, "Gearbox pressure 2", "GB P2", "GBP2"},
      {536, 19, -1, 1, "Oil temperature", "Oil T", "OT"},
      {537, 19, -1, 1, "Oil temperature 2", "Oil T2", "OT2"},
      {548, 20, -1, 1, "Coolant temperature", "Cool T", "CT"},
      {549, 20, -1, 1, "Coolant temperature 2", "Cool T2", "CT2"},
      {1500, 26, -1, 2, "Cylinder head temperature", "CHT", "CHT"},
      {1501, 25, -1, 4, "Exhaust gas temperature", "EGT", "EGT"},
      {1516, 23, -1, 1, "Carburetor temperature", "Carb T", "CrT"},
      {720, 22, -1, 1, "Gearbox temperature", "GBT", "GBT"},
      {721, 22, -1, 1, "Gearbox temperature 2", "GBT 2", "GBT2"},
      {722, 22, -1, 1, "Gearbox temperature 3", "GBT 3", "GBT3"},
      {723, 22, -1, 1, "Gearbox temperature 4", "GBT 4", "GBT4"},
      {724, 22, -1, 1, "Gearbox temperature 5", "GBT 5", "GBT5"},
      {725, 22, -1, 1, "Gearbox temperature 6", "GBT 6", "GBT6"},
      {728, 45, 114, 1, "Metal debris 1", "MDeb 1", "MD1"},
      {729, 45, 114, 1, "Metal debris 2", "MDeb 2", "MD2"},
      {730, 45, 114, 1, "Metal debris 3", "MDeb 3", "MD3"},
      {731, 45, 114, 1, "Metal debris 4", "MDeb 4", "MD4"},
      {470, 45, 114, 1, "User switch", "USW", "US"},
      {471, 45, 114, 1, "User switch 2", "USW 2", "US2"},
      {472, 45, 114, 1, "User switch 3", "USW 3", "US3"},
      {473, 45, 114, 1, "User switch 4", "USW 4", "US4"},
      {474, 45, 114, 1, "User switch 5", "USW 5", "US5"},
      {475, 45, 114, 1, "User switch 6", "USW 6", "US6"},
      {476, 45, 114, 1, "User switch 7", "USW 7", "US7"},
      {477, 45, 114, 1, "User switch 8", "USW 8", "US8"},
      {1521, 21, -1, 1, "Airbox temperature", "ABT", "ABT"},
      {335, 24, -1, 1, "Outside air temperature", "OAT", "OAT"},
      {920, 35, -1, 1, "Voltage", "Volt", "V"},
      {921, 35, -1, 1, "Voltage 2", "Volt 2", "V2"},
      {922, 35, -1, 1, "Voltage 3", "Volt 3", "V3"},
      {923, 35, -1, 1, "Voltage 4", "Volt 4", "V4"},
      {940, 35, -1, 4, "Cell Voltage", "CeV", "CV"},
      {944, 20, -1, 1, "Cell temperature", "CeT", "CT"},
      {930, 36, -1, 1, "Amperes 1", "Amp", "A"},
      {931, 36, -1, 1, "Amperes 2", "Amp 2", "A2"},
      {948, 20, -1, 1, "Controller temperature", "CtT", "CT"},
      {952, 45, 113, 1, "Battery state of charge", "BSOC", "SC"},
      {700, 13, -1, 1, "Rotor RPM", "Rotor RPM", "R"},
      {701, 13, -1, 1, "Rotor RPM 2", "Rotor RPM2", "R2"},
      {500, 12, -1, 1, "Engine RPM", "Engine RPM", "E"},
      {528, 14, -1, 1, "Manifold pressure", "MAP", "MAP"},
      {564, 14, -1, 1, "Engine ambient pressure", "EAP", "EAP"},
      {490, 32, -1, 1, "Flight time", "Flight time", "FT"},
      {1510, 31, -1, 1, "Engine total time", "Eng time", "ET"},
      {1564, 30, -1, 1, "Engine run time", "ERun time", "ERT"},
      {654, 20, -1, 1, "Engine ambient temperature", "EAT", "EAT"},
      {655, 20, -1, 1, "Fuel line temperature", "FLine T", "FLT"},
      {524, 39, -1, 1, "Fuel flow", "Fuel F", "FF"},
      {668, 38, -1, 1, "Fuel level 1", "FL 1", "FL1"},
      {669, 38, -1, 1, "Fuel level 2", "FL 2", "FL2"},
      {1519, 10, -1, 1, "Carbon monoxide", "CO", "CO"},
      {312, 5, 71, 1, "Roll angle", "Roll", "RA"},
      {311, 5, 71, 1, "Pitch angle", "Pitch", "PA"},
      {321, 7, 71, 1, "Yaw track angle", "Yaw", "YT"},
      {1040, 7, 71, 1, "Track", "Track", "Trk"},
      {1069, 7, 71, 1, "Magnetic heading", "Mag hdg", "MA"},
      {1070, 7, 71, 1, "True heading", "True Hdg", "TH"},
      {327, 6, 104, 1, "Heading rate", "Turn rate", "TR"},
      {300, 8, 110, 1, "Lon. acceleration", "Accel", "Ax"},
      {301, 8, 110, 1, "Lateral acceleration", "Lat acc", "Ay"},
      {302, 8, 110, 1, "Acceleration", "Acceler.", "Az"},
      {405, 40, 113, 1, "Pitch trim position", "Pitch trim", "PT"},
      {402, 40, 113, 1, "Roll trim position", "Roll trim", "RT"},
      {406, 40, 113, 1, "Yaw trim position", "Yaw trim", "YT"},
      {430, 41, 113, 1, "Flap position", "Flap pos", "FP"},
      {433, 41, 113, 1, "Airbrake position", "AB pos", "BP"},
      {414, 42, 113, 1, "Throttle position", "Throttle", "TP"},
      {404, 43, 113, 1, "Collective position", "Col pos", "CP"},
      {334, 46, 71, 1, "Wind direction", "Wind dir", "WD"},
      {333, 47, -1, 1, "Wind speed", "Wind sp", "WS"},
      {656, 5, 71, 1, "Engine ignition timing", "Ign time", "IT"},
      {1523, 31, -1, 1, "Flight total time", "FT time", "FTT"},
      {692, 48, -1, 1, "Lambda", "Lambda", "L"},
      {1563, 28, -1, 1, "ECU temperature", "ECU temp", "ET"},
      {508, 50, -1, 1, "Engine torque", "Torque", "TQ"},
      {313, 9, 71, 1, "Side slip indicator", "Slip", "SI"},
      {750, 19, -1, 1, "User temperature 1", "User T 1", "UT1"},
      {751, 19, -1, 1, "User temperature 2", "User T 2", "UT2"},
      {752, 19, -1, 1, "User temperature 3", "User T 3", "UT3"},
      {753, 19, -1, 1, "User temperature 4", "User T 4", "UT4"},
      {760, 15, -1, 1, "User pressure 1", "User P 1", "UP1"},
      {761, 15, -1, 1, "User pressure 2", "User P 2", "UP2"},
      {762, 15, -1, 1, "User pressure 3", "User P 3", "UP3"},
      {763, 15, -1, 1, "User pressure 4", "User P 4", "UP4"},
      {1109, 5, 71, 1, "Desired roll", "D_Roll", "DR"},
      {1108, 5, 71, 1, "Desired pitch", "D_Pitch", "DP"},
      {1120, 5, 71, 1, "Desired track", "D_Track", "DT"},
      {1766, 1, -1, 1, "Above ground level", "AGL", "AGL"},
      {1760, 11, -1, 1, "Range", "Range", "Rng"},
      {1762, 39, -1, 1, "Average fuel flow", "Avg FF", "AFF"},
      {1763, 38, -1, 1, "Total fuel level", "Fuel", "FL"},
      {1764, 38, -1, 1, "Fuel used", "Fuel used", "FU"},
      {1761, 33, 106, 1, "Endurance", "End", "En"},
      {1767, 5, 71, 1, "Propeller pitch", "Prop", "PP"},
      {1765, 30, -1, 1, "Local time", "Local Time", "LT"},
   };
   // Has to be an ASSERT: the loop runs to GetDefCount() and indexes rows with it, so a longer
   // definition table would read past the end of this array.
   ASSERT_EQ(Loader::GetDefCount(), std::size(rows));
   for (unsigned r = 0; r < Loader::GetDefCount(); ++r) {
      const auto& def = Loader::GetDef(r);
      const Row& want = rows[r];
      // The failure message gives the row index here and the expected id in the checks below, so a
      // shifted table shows up as a run of id mismatches starting at the first displaced row.
      EXPECT_EQ(can::ToU16(def.id), want.id) << r;
      EXPECT_EQ(static_cast<int>(def.function), want.function) << want.id;
      EXPECT_EQ(def.fixedUnit, want.fixedUnit) << want.id;
      EXPECT_EQ(def.defaultCount, want.count) << want.id;
      for (int n = 0; n < 3; ++n)
         EXPECT_STREQ(def.names[n], want.names[n]) << want.id << " name " << n;
   }
}

TEST_F(ParameterContainerTest, FindUnknownIdGivesThePlaceholder)
{
   Load(none);
   ::testing::internal::CaptureStderr();
   // Looked up twice to show that both misses share one placeholder object and that each miss
   // writes its own message.
   Parameter* p = container.Find(can::Id(9999));
   Parameter* again = container.Find(can::Id(9999));
   EXPECT_EQ(::testing::internal::GetCapturedStderr(),
             "Parameter for Id(9999) not found\nParameter for Id(9999) not found\n");
   ASSERT_NE(p, nullptr);
   EXPECT_EQ(p->GetId(), can::Id::Invalid);
   EXPECT_EQ(p, again);
   EXPECT_EQ(p->GetName(NameLength::Long), "Placeholder");
   EXPECT_FALSE(p->IsDisplayable());

   // Without any parameter the placeholder is made on demand.
   ParameterContainer empty;
   ::testing::internal::CaptureStderr();
   // Find changes the container here: the miss inserts the placeholder, so the size goes from 0 to
   // 1. The new object has no elements, hence the count of 0.
   Parameter* made = empty.Find(can::Id(9999));
   ::testing::internal::GetCapturedStderr();
   EXPECT_EQ(made->GetId(), can::Id::Invalid);
   EXPECT_EQ(made->GetCount(), 0);
   EXPECT_EQ(empty.GetSize(), 1u);
}

TEST_F(ParameterContainerTest, HashTableShape)
{
   ::testing::internal::CaptureStderr();
   // The constructor itself writes the bucket message, so the capture has to be open before this
   // object exists.
   ParameterContainer c;
   EXPECT_EQ(::testing::internal::GetCapturedStderr(),
             "Parameter hash table buckets(199), max load factor (1.000000)\n");
   EXPECT_EQ(c.GetMap().bucket_count(), 199u);
   EXPECT_EQ(KeyHasher{}(can::Id(0)), 0u);
   // Only the low byte of the key hash is compared with the HashNOD hash; nothing is claimed here
   // about the higher bits.
   EXPECT_EQ(KeyHasher{}(can::Id(315)) & 0xFFu, can::container::HashNOD::Hash(315));

   Load(none);
   // The table has 115 rows and 8 of them have ids from 1760 up. CreateNODs leaves those out,
   // which gives 107; CreateCallback can add such an id, as 1763 shows in a later test.
   EXPECT_EQ(container.GetSize(), 107u); // every row below 1760
   // 107 entries in 199 buckets is a load of about 0.54, below the maximum of 1.0, so loading
   // causes no rehash. More than 199 entries would force one and change this number.
   EXPECT_EQ(container.GetMap().bucket_count(), 199u);
   // Bounds the longest chain a lookup may have to walk. New ids that collide can break this even
   // while the bucket count stays the same.
   EXPECT_LE(container.GetWorstBucketSize(), 4u);
}

TEST_F(ParameterContainerTest, DefaultsWithoutStoredSettings)
{
   Load(none);
   const Parameter* oil = container.Find(can::Id(532));
   EXPECT_EQ(oil->GetName(NameLength::Long), "Oil pressure");
   EXPECT_EQ(oil->GetName(NameLength::Short), "Oil P");
   EXPECT_EQ(oil->GetName(NameLength::Abbreviation), "OP");
   EXPECT_EQ(oil->GetTimeConstant(), 2000.0f);
   EXPECT_FALSE(oil->GetDisplayable());
   EXPECT_EQ(oil->GetSystemUnit(), 48);
   EXPECT_EQ(oil->GetUserUnit(), 48);
   // -1 stands for no separate text unit. Of the parameters checked in these tests, only the RPM
   // ones, 500 and 700, have one.
   EXPECT_EQ(oil->GetTextUnit(), -1);
   // Without stored settings there is still one band, uncoloured and without an alarm, spanning
   // the default range of 0 to 10. An empty band list is therefore not the sign of an unconfigured
   // parameter.
   ASSERT_EQ(oil->GetBands().GetCount(), 1);
   EXPECT_EQ(oil->GetBands().GetLow(), 0.0f);
   EXPECT_EQ(oil->GetBands().GetHigh(), 10.0f);
   EXPECT_EQ(oil->GetBands().GetBand(0).band.color, Color::None);
   EXPECT_EQ(oil->GetBands().GetAlarm(0), Alarm());
   EXPECT_TRUE(oil->IsValid());

   // These two totals are displayable with no stored settings at all, unlike oil pressure above.
   for (int id : {1510, 1523})
      EXPECT_TRUE(container.Find(can::Id(id))->IsDisplayable()) << id;
   EXPECT_EQ(container.Find(can::Id(1500))->GetCount(), 2);
   EXPECT_EQ(container.Find(can::Id(1501))->GetCount(), 4);
   EXPECT_EQ(container.Find(can::Id(940))->GetCount(), 1); // not a vector id
}

TEST_F(ParameterContainerTest, UnitsFromThePilotsChoiceOrTheRow)
{
   // Two groups are overridden and the rest keep their defaults, so the checks below cover a
   // chosen unit, a row's fixed unit and a group default side by side.
   units.SetKey(UnitGroup::Speed, 84);
   units.SetKey(UnitGroup::EngineRPMText, 113);
   Load(none);
   EXPECT_EQ(container.Find(can::Id(315))->GetUserUnit(), 84);
   EXPECT_EQ(container.Find(can::Id(312))->GetUserUnit(), 71);
   EXPECT_EQ(container.Find(can::Id(326))->GetUserUnit(), 44);   // group 4 default hPa
   EXPECT_EQ(container.Find(can::Id(1510))->GetUserUnit(), 107); // fixed: system unit
   EXPECT_EQ(container.Find(can::Id(500))->GetTextUnit(), 113);
   // The text unit chosen above belongs to the engine RPM group only, so rotor RPM keeps its own
   // default of 96.
   EXPECT_EQ(container.Find(can::Id(700))->GetTextUnit(), 96);
   EXPECT_EQ(container.Find(can::Id(532))->GetTextUnit(), -1);
}

TEST_F(ParameterContainerTest, GetterReadsTheLiveStore)
{
   Load(none);
   const Parameter* oil = container.Find(can::Id(532));
   // Stored after loading and read through a pointer fetched before, which proves the getter goes
   // to the store on each call and does not keep a value from load time.
   store.Store(can::Id(532), 0, can::StampedRegister(can::Register::FromFloat(3.5f), clock.Now()));
   // Only element 1 is written. Element 0 of the same id must still read as never received, so
   // value and freshness are kept per element.
   store.Store(can::Id(1500), 1, can::StampedRegister(can::Register::FromFloat(180.0f), clock.Now()));
   EXPECT_EQ(oil->GetValueSystem(), 3.5f);
   EXPECT_TRUE(oil->IsFresh());
   EXPECT_EQ(container.Find(can::Id(1500))->GetValueSystem(1), 180.0f);

   // Never received: 0, and stale at once.
   const Parameter* cht = container.Find(can::Id(1500));
   EXPECT_EQ(cht->GetValueSystem(0), 0.0f);
   EXPECT_FALSE(cht->IsFresh(0));

   clock.Advance(2501);
   EXPECT_FALSE(oil->IsFresh()); // 2501 ms old: invalid
}

TEST_F(ParameterContainerTest, CreateCallbackReplacesInPlace)
{
   Load(none);
   Parameter* before = container.Find(can::Id::Invalid);
   // The id is already present, so this call replaces the parameter's content and its value
   // source, which is now the callback instead of the store.
   Loader::CreateCallback(container, &none, units, can::Id::Invalid,
                          [](can::Id, std::uint8_t) { return common::StampedValue<float>(7.0f, 0); });
   Parameter* after = container.Find(can::Id::Invalid);
   EXPECT_EQ(before, after); // the node is kept, pointers stay valid
   EXPECT_EQ(after->GetValueSystem(), 7.0f);

   // Storage may be null, in which case the names come from the definition table. 1763 is one of
   // the ids that CreateNODs skips, so this call adds a new entry.
   Loader::CreateCallback(container, nullptr, units, can::Id(1763),
                          [](can::Id, std::uint8_t) { return common::StampedValue<float>(12.0f, 0); });
   // Contains is needed because Find returns the placeholder for a missing id, so a null check
   // would prove nothing.
   ASSERT_TRUE(container.Contains(can::Id(1763)));
   EXPECT_EQ(container.Find(can::Id(1763))->GetName(NameLength::Long), "Total fuel level");

   ::testing::internal::CaptureStderr();
   // 1799 has no table row and the callback is empty; the call must leave the container without an
   // entry for it.
   Loader::CreateCallback(container, nullptr, units, can::Id(1799), {});
   ::testing::internal::GetCapturedStderr();
   EXPECT_FALSE(container.Contains(can::Id(1799)));
}

TEST_F(ParameterContainerTest, StoredCountsAndSettings)
{
   Load(none);
   container.Find(can::Id(1500))->SetCount(3);
   // Oil pressure is not a vector id, so the stored 2 must come back as 1, whereas the 3 set on
   // 1500 is kept.
   container.Find(can::Id(532))->SetCount(2);
   container.Find(can::Id(1501))->SetCount(200); // beyond the 32 elements a key can address
   Parameter* oil = container.Find(can::Id(532));
   oil->SetDisplayable(true);
   // Clears the default band first. Its top is 10, so appending 2 after it would break the rising
   // order in the way the voltage bands do below.
   oil->GetBands() = Bands();
   oil->GetBands().Append(2.0f, Color::Red, 0.0f);
   oil->GetBands().Append(6.0f, Color::Green, 0.0f);
   oil->SetName(NameLength::Long, "Engine oil");
   oil->SetTimeConstant(750.0f);
   Parameter* volts = container.Find(can::Id(920));
   volts->SetDisplayable(true);
   // The default voltage band ends at 400, so a following limit of 5 runs backwards and
   // invalidates the whole set.
   volts->GetBands().Append(5.0f, Color::Red, 0.0f); // below the last one: invalid

   ::testing::internal::CaptureStderr();
   ParamStorage storage;
   // A full round trip: what Save produces from the edited container is parsed straight back, so
   // both directions must agree on the format.
   ASSERT_TRUE(storage.Load(ParamStorage::Save(container)));
   ::testing::internal::GetCapturedStderr();

   // A second container is used so that nothing set on the first can be mistaken for a loaded
   // value.
   ParameterContainer loaded;
   ::testing::internal::CaptureStderr();
   Loader::CreateNODs(loaded, storage, units, store);
   ::testing::internal::GetCapturedStderr();
   EXPECT_EQ(loaded.Find(can::Id(1500))->GetCount(), 3);
   EXPECT_EQ(loaded.Find(can::Id(532))->GetCount(), 1);
   EXPECT_EQ(loaded.Find(can::Id(1501))->GetCount(), 32);

   const Parameter* oil2 = loaded.Find(can::Id(532));
   EXPECT_TRUE(oil2->IsDisplayable());
   EXPECT_EQ(oil2->GetName(NameLength::Long), "Engine oil");
   EXPECT_EQ(oil2->GetTimeConstant(), 750.0f);
   // Compares with the bands still held by the first container, so limits and colours must survive
   // saving and loading exactly.
   EXPECT_EQ(oil2->GetBands(), oil->GetBands());

   // Invalid stored bands: names, time constant and flag fall back too.
   const Parameter* volts2 = loaded.Find(can::Id(920));
   // The flag was set to true before saving, so false shows that the stored entry was dropped and
   // not merely its bands.
   EXPECT_FALSE(volts2->GetDisplayable());
   EXPECT_EQ(volts2->GetTimeConstant(), 2000.0f);
   ASSERT_EQ(volts2->GetBands().GetCount(), 1);
   EXPECT_EQ(volts2->GetBands().GetLow(), 0.0f);
   EXPECT_EQ(volts2->GetBands().GetHigh(), 400.0f);
   // One parameter with bad bands falls back alone. It does not mark the stored settings as
   // rejected, and the oil settings from the same storage were still applied.
   EXPECT_FALSE(loaded.IsStoredSettingsRejected());
}

TEST_F(ParameterContainerTest, DisableInvalidNonFlight)
{
   Load(none);
   // All three keep their default bands, so the different results below come from the kind of
   // parameter and not from its setup.
   for (int id : {315, 532, 1510})
      container.Find(can::Id(id))->SetDisplayable(true);
   Parameter* fuel = container.Find(can::Id(524));
   fuel->SetDisplayable(true);
   // Colouring the single default band is enough to keep fuel flow displayable; oil pressure,
   // whose band stays uncoloured, is switched off.
   fuel->GetBands().SetColor(0, Color::Green);

   // The test applied here is stricter than IsValid(): oil pressure with default bands passes
   // IsValid() in the defaults test, yet it loses its flag here.
   container.DisableInvalidNonFlight();
   EXPECT_TRUE(container.Find(can::Id(315))->IsDisplayable()); // flight group keeps its flag
   EXPECT_FALSE(container.Find(can::Id(532))->IsDisplayable());
   EXPECT_FALSE(container.Find(can::Id(1510))->IsDisplayable());
   EXPECT_TRUE(container.Find(can::Id(524))->IsDisplayable());
}

TEST_F(ParameterContainerTest, LookupsOverIdRanges)
{
   Load(none);
   container.Find(can::Id(315))->SetDisplayable(true);
   // One displayable id, one unknown id and one known but hidden id, so each outcome of the two
   // lookups occurs once.
   const can::Id ids[] = {can::Id(315), can::Id(9999), can::Id(532)};
   const ParameterContainer& c = container;
   ::testing::internal::CaptureStderr();
   // Locate gives one result per id in input order and fills a miss with the placeholder, so index
   // 1 of the result still belongs to id 9999.
   const auto located = c.Locate(std::begin(ids), std::end(ids));
   // FilterDisplayable drops entries instead: 9999 falls out because its placeholder is not
   // displayable, and 532 because its flag is off. Result positions therefore do not match input
   // positions.
   const auto shown = c.FilterDisplayable(std::begin(ids), std::end(ids));
   ::testing::internal::GetCapturedStderr();
   ASSERT_EQ(located.size(), 3u);
   EXPECT_EQ(located[1]->GetId(), can::Id::Invalid);
   EXPECT_EQ(located[2]->GetId(), can::Id(532));
   ASSERT_EQ(shown.size(), 1u);
   EXPECT_EQ(shown[0]->GetId(), can::Id(315));

   // This overload searches by function. Wind speed is absent from the result because its row has
   // function 47, not the 3 shared by these ids.
   const auto speeds = container.Find(Function::Speed);
   // Collected into a set so that the check does not depend on the order in which the hash table
   // is walked.
   std::set<can::Id> speedIds;
   for (const Parameter* p : speeds)
      speedIds.insert(p->GetId());
   EXPECT_EQ(speedIds, (std::set<can::Id>{can::Id(315), can::Id(316), can::Id(1039)}));
}

TEST_F(ParameterContainerTest, ColorNames)
{
   EXPECT_EQ(Loader::GetColor("yellow"), Color::Yellow);
   EXPECT_EQ(Loader::GetColor("no-color"), Color::None);
   ::testing::internal::CaptureStderr();
   // Names are case sensitive. An unknown name gives Color::None, the same value as "no-color", so
   // only the stderr message tells the two apart.
   EXPECT_EQ(Loader::GetColor("Red"), Color::None);
   EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unknown color name Red.\n");
   EXPECT_TRUE(Loader::IsAirspeed("airspeed"));
   EXPECT_TRUE(Loader::IsRPM("rotor-rpm-2"));
   // The bare word is not enough; the name has to be one of the full RPM names, such as
   // "rotor-rpm-2".
   EXPECT_FALSE(Loader::IsRPM("rpm"));
}

} // namespace parametercontainertest
