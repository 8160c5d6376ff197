/*
 * Checks the default limits of the engine types against a full copy written out here, and how
 * airspeed limits are put into a parameter and read back. An engine type leads to a table of rows,
 * and a row ties an id and a function to an array of bands; an id the engine's table lacks is
 * looked up in a generic table. In such an array the first entry holds the low value, and the
 * bands follow with their upper ends and colours. The tests name engines and ids by plain numbers,
 * which T and Id cast to the enum types. A limit changed in the tables has to be changed here too.
 */
#include "state/parameter/DefaultBands.h"

#include "state/parameter/Parameter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using parameter::Bands;
using parameter::Color;
using parameter::DefaultBands;
using parameter::Function;
using rilo::EngineType;

// The cast takes any number, so a test can also ask for a type that has no table, such as 1000.
EngineType T(int type)
{
   return static_cast<EngineType>(type);
}

can::Id Id(int id)
{
   return static_cast<can::Id>(id);
}

// One expected band, given by its upper end. Its lower end is the value before it, or the set's
// low value for the first band: low 0 with 35 green, 50 yellow and 80 red means green 0 to 35,
// yellow 35 to 50 and red 50 to 80.
struct BandSpec
{
   float value;
   Color color;
};

// Compares a whole band set: low value, number of bands, and their order, upper ends and colours.
// It also requires that the bands carry no relative part and a default alarm, so a default that
// brought its own alarm would fail here.
void ExpectBands(const Bands& bands, float low, std::initializer_list<BandSpec> expected)
{
   EXPECT_FLOAT_EQ(bands.GetLow(), low);
   // A wrong count ends only this helper, which keeps GetBand within its range; the calling test
   // goes on with its next check.
   ASSERT_EQ(bands.GetCount(), static_cast<int>(expected.size()));
   int i = 0;
   for (const BandSpec& e : expected) {
      const Bands::BandAlarm& b = bands.GetBand(i++);
      EXPECT_FLOAT_EQ(b.band.value, e.value);
      EXPECT_EQ(b.band.color, e.color);
      EXPECT_EQ(b.band.relative, 0.0f);
      EXPECT_EQ(b.alarm, parameter::Alarm()); // no conditions, no signals, 3 s, no texts
   }
}

TEST(DefaultBands, GenericFallback)
{
   // The 912 iS table has no CO row: the generic one is used.
   ExpectBands(DefaultBands::Get(T(300), Id(1519)), 0.0f, {{35, Color::Green}, {50, Color::Yellow}, {80, Color::Red}});
   // Function::COLevel leads to the same row as id 1519, so the fallback works for lookups by
   // function as well as by id.
   ExpectBands(DefaultBands::Get(T(300), Function::COLevel), 0.0f,
               {{35, Color::Green}, {50, Color::Yellow}, {80, Color::Red}});
   // No CHT row in the 912 iS table nor in the generic one.
   const Bands none = DefaultBands::Get(T(300), Id(1500));
   // When neither table has a row, the result is an empty set with low 0, not an error, so a
   // caller has to expect a count of zero.
   EXPECT_EQ(none.GetCount(), 0);
   EXPECT_EQ(none.GetLow(), 0.0f);
   // An engine without a table takes the generic rows.
   ExpectBands(DefaultBands::Get(T(1000), Id(1501)), 600.0f,
               {{900, Color::Green}, {950, Color::Yellow}, {1050, Color::Red}});
   // The engine's own row wins over the generic one.
   ExpectBands(DefaultBands::Get(T(300), Id(1501)), 600.0f,
               {{900, Color::Green}, {950, Color::Yellow}, {1050, Color::Red}});
   // This is the case that tells the two tables apart: type 100 ends green at 850, where the
   // generic row ends it at 900. The row of type 300 just above has the same numbers as the
   // generic one.
   ExpectBands(DefaultBands::Get(T(100), Id(1501)), 600.0f,
               {{850, Color::Green}, {880, Color::Yellow}, {950, Color::Red}});
}

TEST(DefaultBands, EngineTables)
{
   // Compares the pointers, so these types must share one table and not merely have equal ones. An
   // edit to the table of type 100 therefore changes type 104 too.
   EXPECT_EQ(DefaultBands::Find(T(104)).first, DefaultBands::Find(T(100)).first);
   EXPECT_EQ(DefaultBands::Find(T(105)).first, DefaultBands::Find(T(102)).first);
   EXPECT_EQ(DefaultBands::Find(T(601)).first, DefaultBands::Find(T(602)).first);
   // Without a table the pointer is null and the count zero, so a loop over the rows does nothing.
   // Find does not fall back to the generic table; Get does.
   for (int type : {0, 400, 800, 900, 1000}) {
      EXPECT_EQ(DefaultBands::Find(T(type)).first, nullptr) << type;
      EXPECT_EQ(DefaultBands::Find(T(type)).second, 0u) << type;
   }
   // Type 105 takes the rows of 102, with green up to 135, while 104 takes those of 100, with
   // green only up to 110.
   ExpectBands(DefaultBands::Get(T(105), Id(1500)), 20.0f,
               {{135, Color::Green}, {145, Color::Yellow}, {160, Color::Red}});
   ExpectBands(DefaultBands::Get(T(104), Id(1500)), 20.0f,
               {{110, Color::Green}, {120, Color::Yellow}, {130, Color::Red}});
   // The colours need not run from green to red. Here the band nearest the low value is red, so
   // values from 11 to 11.7 and from 15 to 15.5 are both in a red band.
   ExpectBands(
      DefaultBands::Get(T(500), Id(921)), 11.0f,
      {{11.7f, Color::Red}, {12, Color::Yellow}, {14.8f, Color::Green}, {15, Color::Yellow}, {15.5f, Color::Red}});
   ExpectBands(DefaultBands::Get(T(201), Function::EngineRPM), 800.0f,
               {{900, Color::Red}, {2850, Color::Green}, {3300, Color::Yellow}, {3500, Color::Red}});

   // Every row of every table gives a valid band set.
   for (int type : {100, 101, 102, 103, 104, 105, 200, 201, 300, 301, 302, 500, 600, 601, 602, 700}) {
      const DefaultBands::Rows rows = DefaultBands::Find(T(type));
      // Stops at an empty table, because the loop below would then check nothing and still pass.
      ASSERT_GT(rows.second, 0u) << type;
      // Each row's id is looked up again through Get instead of reading the row, so the search and
      // the building of the band set are tested as well.
      for (unsigned i = 0; i < rows.second; ++i)
         EXPECT_TRUE(DefaultBands::Get(T(type), rows.first[i].id).IsValid()) << type << " " << i;
   }
   // Type 0 has no table of its own, so Get has to answer these ids from the generic rows.
   const DefaultBands::Rows generic = DefaultBands::GetGeneric();
   for (unsigned i = 0; i < generic.second; ++i)
      EXPECT_TRUE(DefaultBands::Get(T(0), generic.first[i].id).IsValid()) << i;
}

// Every engine's table whole: the rows (id, function, optional sensor) in
// their order and each row's low value and bands with their colours. These
// are the limits the pilot flies by until the installer sets others.
TEST(DefaultBands, EngineTablesWhole)
{
   // The low value and the bands of one array. The low value stands apart here, whereas the real
   // array keeps it as entry 0.
   struct Array
   {
      float low;
      std::vector<BandSpec> bands;
   };
   // Keyed by name because several engines share an array: g_aRtxOilTemp, for one, serves six of
   // the tables below. Changing an entry here changes what is expected of each row that names it.
   // The names only link the two lists and label failures; they are not compared with anything in
   // the tables.
   const std::map<std::string, Array> arrays = {
      {"g_aCOLevel", {0.0f, {{35.0f, Color::Green}, {50.0f, Color::Yellow}, {80.0f, Color::Red}}}},
      {"g_aGenAlter", {0.0f, {{20.0f, Color::Green}, {30.0f, Color::Yellow}}}},
      {"g_aGenCarb", {-20.0f, {{-15.0f, Color::Green}, {10.0f, Color::Yellow}, {50.0f, Color::Green}}}},
      {"g_aGenEGT", {600.0f, {{900.0f, Color::Green}, {950.0f, Color::Yellow}, {1050.0f, Color::Red}}}},
      {"g_aGenMAP", {0.27f, {{0.91f, Color::Green}, {1.0f, Color::Yellow}}}},
      {"g_aGenVolt",
       {10.0f,
        {{11.0f, Color::Red},
         {11.8f, Color::Yellow},
         {14.8f, Color::Green},
         {15.5f, Color::Yellow},
         {16.0f, Color::Red}}}},
      {"g_aJab2200Amps", {0.0f, {{16.0f, Color::Green}, {20.0f, Color::Yellow}}}},
      {"g_aJab2200CHT", {20.0f, {{180.0f, Color::Green}, {200.0f, Color::Yellow}, {220.0f, Color::Red}}}},
      {"g_aJab2200EGT",
       {500.0f, {{600.0f, Color::Yellow}, {700.0f, Color::Green}, {720.0f, Color::Yellow}, {750.0f, Color::Red}}}},
      {"g_aJab2200FuelPress", {0.0f, {{0.05f, Color::Red}, {0.35f, Color::Green}, {0.5f, Color::Red}}}},
      {"g_aJab2200OilPress",
       {0.0f, {{0.8f, Color::Red}, {2.2f, Color::Yellow}, {5.25f, Color::Green}, {6.0f, Color::Red}}}},
      {"g_aJab2200OilTemp",
       {20.0f,
        {{40.0f, Color::Red},
         {80.0f, Color::Yellow},
         {100.0f, Color::Green},
         {118.0f, Color::Yellow},
         {130.0f, Color::Red}}}},
      {"g_aJab2200RPM",
       {800.0f, {{900.0f, Color::Red}, {3100.0f, Color::Green}, {3300.0f, Color::Yellow}, {3500.0f, Color::Red}}}},
      {"g_aJab2200Volt",
       {11.0f,
        {{12.0f, Color::Red},
         {13.2f, Color::Yellow},
         {14.8f, Color::Green},
         {15.5f, Color::Yellow},
         {16.0f, Color::Red}}}},
      {"g_aJab3300RPM",
       {800.0f, {{900.0f, Color::Red}, {2850.0f, Color::Green}, {3300.0f, Color::Yellow}, {3500.0f, Color::Red}}}},
      {"g_aLycCHT",
       {20.0f, {{66.0f, Color::Yellow}, {224.0f, Color::Green}, {260.0f, Color::Yellow}, {280.0f, Color::Red}}}},
      {"g_aLycEGT", {500.0f, {{850.0f, Color::Green}, {880.0f, Color::Yellow}, {950.0f, Color::Red}}}},
      {"g_aLycFuelPress",
       {0.0f, {{0.04f, Color::Red}, {0.2f, Color::Yellow}, {0.55f, Color::Green}, {0.7f, Color::Red}}}},
      {"g_aLycOilPress",
       {0.0f,
        {{1.72f, Color::Red},
         {4.14f, Color::Yellow},
         {6.21f, Color::Green},
         {6.9f, Color::Yellow},
         {8.0f, Color::Red}}}},
      {"g_aLycOilTemp",
       {20.0f,
        {{50.0f, Color::Red},
         {82.0f, Color::Yellow},
         {110.0f, Color::Green},
         {118.0f, Color::Yellow},
         {130.0f, Color::Red}}}},
      {"g_aLycRPM",
       {0.0f, {{500.0f, Color::Red}, {1000.0f, Color::Yellow}, {2700.0f, Color::Green}, {3000.0f, Color::Red}}}},
      {"g_aMWFlyAirboxTemp",
       {-30.0f, {{-20.0f, Color::Red}, {65.0f, Color::Green}, {75.0f, Color::Yellow}, {80.0f, Color::Red}}}},
      {"g_aMWFlyCoolantTemp", {20.0f, {{72.0f, Color::Red}, {102.0f, Color::Green}, {120.0f, Color::Red}}}},
      {"g_aMWFlyFuelPress", {2.5f, {{3.0f, Color::Red}, {3.6f, Color::Green}, {4.0f, Color::Red}}}},
      {"g_aMWFlyFuelTemp", {0.0f, {{60.0f, Color::Green}, {65.0f, Color::Yellow}, {80.0f, Color::Red}}}},
      {"g_aMWFlyGearboxTemp",
       {0.0f, {{20.0f, Color::Red}, {120.0f, Color::Green}, {130.0f, Color::Yellow}, {140.0f, Color::Red}}}},
      {"g_aMWFlyOilPress",
       {0.0f, {{0.8f, Color::Red}, {1.5f, Color::Yellow}, {4.5f, Color::Green}, {5.0f, Color::Yellow}}}},
      {"g_aMWFlyOilTemp",
       {20.0f, {{50.0f, Color::Red}, {110.0f, Color::Green}, {130.0f, Color::Yellow}, {140.0f, Color::Red}}}},
      {"g_aMWFlyRPM_S160", {1000.0f, {{1500.0f, Color::Yellow}, {4750.0f, Color::Green}, {5000.0f, Color::Red}}}},
      {"g_aMWFlyVoltage",
       {11.0f,
        {{11.7f, Color::Red},
         {12.0f, Color::Yellow},
         {14.8f, Color::Green},
         {15.0f, Color::Yellow},
         {15.5f, Color::Red}}}},
      {"g_aRtxAirbox912is",
       {-30.0f, {{-20.0f, Color::Red}, {50.0f, Color::Green}, {60.0f, Color::Yellow}, {70.0f, Color::Red}}}},
      {"g_aRtxAirbox914", {20.0f, {{72.0f, Color::Green}, {88.0f, Color::Yellow}, {100.0f, Color::Red}}}},
      {"g_aRtxAirbox915is",
       {-30.0f, {{-20.0f, Color::Red}, {50.0f, Color::Green}, {80.0f, Color::Yellow}, {90.0f, Color::Red}}}},
      {"g_aRtxCHT", {20.0f, {{110.0f, Color::Green}, {120.0f, Color::Yellow}, {130.0f, Color::Red}}}},
      {"g_aRtxCHT582",
       {20.0f, {{110.0f, Color::Yellow}, {130.0f, Color::Green}, {150.0f, Color::Yellow}, {160.0f, Color::Red}}}},
      {"g_aRtxCHT80", {20.0f, {{135.0f, Color::Green}, {145.0f, Color::Yellow}, {160.0f, Color::Red}}}},
      {"g_aRtxCoolantTemp", {20.0f, {{110.0f, Color::Green}, {120.0f, Color::Yellow}, {130.0f, Color::Red}}}},
      {"g_aRtxCoolantTemp582", {20.0f, {{65.0f, Color::Yellow}, {80.0f, Color::Green}, {100.0f, Color::Red}}}},
      {"g_aRtxEGT", {600.0f, {{850.0f, Color::Green}, {880.0f, Color::Yellow}, {950.0f, Color::Red}}}},
      {"g_aRtxEGT582", {500.0f, {{620.0f, Color::Green}, {650.0f, Color::Yellow}, {750.0f, Color::Red}}}},
      {"g_aRtxEGT914", {600.0f, {{900.0f, Color::Green}, {950.0f, Color::Yellow}, {1050.0f, Color::Red}}}},
      {"g_aRtxFuelPress",
       {0.0f, {{0.15f, Color::Red}, {0.4f, Color::Green}, {0.5f, Color::Yellow}, {0.6f, Color::Red}}}},
      {"g_aRtxFuelPress582", {0.0f, {{0.2f, Color::Red}, {0.4f, Color::Green}, {0.6f, Color::Red}}}},
      {"g_aRtxFuelPress912is",
       {2.2f,
        {{2.5f, Color::Red}, {2.8f, Color::Yellow}, {3.2f, Color::Green}, {3.5f, Color::Yellow}, {3.8f, Color::Red}}}},
      {"g_aRtxFuelPress914",
       {0.0f, {{0.25f, Color::Red}, {0.7f, Color::Green}, {0.85f, Color::Yellow}, {1.0f, Color::Red}}}},
      {"g_aRtxFuelPress915is",
       {2.2f,
        {{2.5f, Color::Red}, {2.9f, Color::Yellow}, {3.2f, Color::Green}, {3.5f, Color::Yellow}, {3.8f, Color::Red}}}},
      {"g_aRtxMAP914", {0.4f, {{1.2f, Color::Green}, {1.35f, Color::Yellow}, {1.5f, Color::Red}}}},
      {"g_aRtxMAP915is", {0.4f, {{1.45f, Color::Green}, {1.73f, Color::Yellow}, {1.8f, Color::Red}}}},
      {"g_aRtxMAP916is", {0.4f, {{1.48f, Color::Green}, {1.75f, Color::Yellow}, {1.8f, Color::Red}}}},
      {"g_aRtxOilPress",
       {0.0f,
        {{0.8f, Color::Red}, {2.0f, Color::Yellow}, {5.0f, Color::Green}, {7.0f, Color::Yellow}, {8.0f, Color::Red}}}},
      {"g_aRtxOilTemp",
       {20.0f,
        {{50.0f, Color::Red},
         {90.0f, Color::Yellow},
         {110.0f, Color::Green},
         {130.0f, Color::Yellow},
         {140.0f, Color::Red}}}},
      {"g_aRtxRPM",
       {1000.0f, {{1400.0f, Color::Red}, {5500.0f, Color::Green}, {5800.0f, Color::Yellow}, {6500.0f, Color::Red}}}},
      {"g_aRtxRPM582",
       {1500.0f, {{2000.0f, Color::Yellow}, {6500.0f, Color::Green}, {6800.0f, Color::Yellow}, {7500.0f, Color::Red}}}},
      {"g_aRtxRPM915is",
       {1000.0f, {{1800.0f, Color::Red}, {5500.0f, Color::Green}, {5800.0f, Color::Yellow}, {6500.0f, Color::Red}}}},
      {"g_aUlpAirbox", {-35.0f, {{-25.0f, Color::Red}, {50.0f, Color::Green}, {60.0f, Color::Red}}}},
      {"g_aUlpCHT",
       {20.0f, {{50.0f, Color::Yellow}, {160.0f, Color::Green}, {180.0f, Color::Yellow}, {200.0f, Color::Red}}}},
      {"g_aUlpECU", {-10.0f, {{50.0f, Color::Green}, {65.0f, Color::Yellow}, {80.0f, Color::Red}}}},
      {"g_aUlpEGT",
       {200.0f,
        {{300.0f, Color::Red},
         {400.0f, Color::Yellow},
         {850.0f, Color::Green},
         {880.0f, Color::Yellow},
         {950.0f, Color::Red}}}},
      {"g_aUlpFuelPress",
       {2.0f, {{2.4f, Color::Red}, {3.4f, Color::Green}, {3.8f, Color::Yellow}, {4.0f, Color::Red}}}},
      {"g_aUlpOilPress",
       {0.0f,
        {{1.0f, Color::Red}, {2.0f, Color::Yellow}, {5.0f, Color::Green}, {8.0f, Color::Yellow}, {9.0f, Color::Red}}}},
      {"g_aUlpOilTemp",
       {20.0f,
        {{50.0f, Color::Red},
         {80.0f, Color::Yellow},
         {100.0f, Color::Green},
         {120.0f, Color::Yellow},
         {130.0f, Color::Red}}}},
      {"g_aUlpRPM",
       {500.0f,
        {{850.0f, Color::Red},
         {1000.0f, Color::Yellow},
         {2800.0f, Color::Green},
         {3300.0f, Color::Yellow},
         {3500.0f, Color::Red}}}},
   };
   // One expected row, with plain numbers in place of the enum values, so that a renumbered
   // enumerator shows up as a difference.
   struct RowSpec
   {
      int id;
      int function;
      // 1 marks a sensor that may be absent and 0 one that belongs to the engine. GetActiveIds
      // hands the same mark on as the bool of its pairs.
      int optional;
      // Must be a key of arrays. A misspelt name makes at() throw, which fails the test.
      const char* bands;
   };
   // One table and the engine types that lead to it. Listing several types means that each of them
   // is checked against the same rows.
   struct Engine
   {
      const char* name;
      std::vector<int> types; // empty: the generic table
      std::vector<RowSpec> rows;
   };
   // The order of the rows counts, since they are compared by position and the lists of active ids
   // and functions follow it too. An id occurs once in a table, but a function need not: for type
   // 500 the ids 548 and 549 both have function 20, and 920 and 921 both have 35.
   const Engine engines[] = {
      {"g_aRtx912_100",
       {100, 104},
       {{500, 12, 0, "g_aRtxRPM"},
        {532, 15, 0, "g_aRtxOilPress"},
        {684, 16, 1, "g_aRtxFuelPress"},
        {536, 19, 0, "g_aRtxOilTemp"},
        {548, 20, 1, "g_aRtxCoolantTemp"},
        {1500, 26, 1, "g_aRtxCHT"},
        {1501, 25, 1, "g_aRtxEGT"}}},
      {"g_aRtx912_80",
       {102, 105},
       {{500, 12, 0, "g_aRtxRPM"},
        {532, 15, 0, "g_aRtxOilPress"},
        {684, 16, 1, "g_aRtxFuelPress"},
        {536, 19, 0, "g_aRtxOilTemp"},
        {548, 20, 1, "g_aRtxCoolantTemp"},
        {1500, 26, 1, "g_aRtxCHT80"},
        {1501, 25, 1, "g_aRtxEGT"}}},
      {"g_aRtx914",
       {101},
       {{500, 12, 0, "g_aRtxRPM"},
        {528, 14, 0, "g_aRtxMAP914"},
        {532, 15, 0, "g_aRtxOilPress"},
        {684, 16, 1, "g_aRtxFuelPress914"},
        {536, 19, 0, "g_aRtxOilTemp"},
        {548, 20, 1, "g_aRtxCoolantTemp"},
        {1500, 26, 1, "g_aRtxCHT"},
        {1501, 25, 1, "g_aRtxEGT914"},
        {1521, 21, 1, "g_aRtxAirbox914"}}},
      {"g_aRtx582",
       {103},
       {{500, 12, 0, "g_aRtxRPM582"},
        {684, 16, 1, "g_aRtxFuelPress582"},
        {548, 20, 1, "g_aRtxCoolantTemp582"},
        {1500, 26, 1, "g_aRtxCHT582"},
        {1501, 25, 1, "g_aRtxEGT582"}}},
      {"g_aRtx912is",
       {300},
       {{500, 12, 0, "g_aRtxRPM"},
        {532, 15, 0, "g_aRtxOilPress"},
        {684, 16, 1, "g_aRtxFuelPress912is"},
        {536, 19, 0, "g_aRtxOilTemp"},
        {548, 20, 0, "g_aRtxCoolantTemp"},
        {1521, 21, 0, "g_aRtxAirbox912is"},
        {1501, 25, 0, "g_aRtxEGT914"}}},
      {"g_aRtx915is",
       {301},
       {{500, 12, 0, "g_aRtxRPM915is"},
        {528, 14, 0, "g_aRtxMAP915is"},
        {532, 15, 0, "g_aRtxOilPress"},
        {684, 16, 1, "g_aRtxFuelPress915is"},
        {536, 19, 0, "g_aRtxOilTemp"},
        {548, 20, 0, "g_aRtxCoolantTemp"},
        {1521, 21, 0, "g_aRtxAirbox915is"},
        {1501, 25, 0, "g_aRtxEGT914"}}},
      {"g_aRtx916is",
       {302},
       {{500, 12, 0, "g_aRtxRPM915is"},
        {528, 14, 0, "g_aRtxMAP916is"},
        {532, 15, 0, "g_aRtxOilPress"},
        {684, 16, 1, "g_aRtxFuelPress915is"},
        {536, 19, 0, "g_aRtxOilTemp"},
        {548, 20, 0, "g_aRtxCoolantTemp"},
        {1521, 21, 0, "g_aRtxAirbox915is"},
        {1501, 25, 0, "g_aRtxEGT914"}}},
      {"g_aMWFly_S160",
       {500},
       {{500, 12, 0, "g_aMWFlyRPM_S160"},
        {536, 19, 0, "g_aMWFlyOilTemp"},
        {532, 15, 1, "g_aMWFlyOilPress"},
        {684, 16, 1, "g_aMWFlyFuelPress"},
        {548, 20, 0, "g_aMWFlyCoolantTemp"},
        {549, 20, 0, "g_aMWFlyCoolantTemp"},
        {1521, 21, 0, "g_aMWFlyAirboxTemp"},
        {720, 22, 1, "g_aMWFlyGearboxTemp"},
        {655, 21, 1, "g_aMWFlyFuelTemp"},
        {920, 35, 0, "g_aMWFlyVoltage"},
        {921, 35, 0, "g_aMWFlyVoltage"}}},
      {"g_aUlpower",
       {600, 601, 602},
       {{500, 12, 0, "g_aUlpRPM"},
        {532, 15, 0, "g_aUlpOilPress"},
        {684, 16, 0, "g_aUlpFuelPress"},
        {536, 19, 0, "g_aUlpOilTemp"},
        {1501, 25, 0, "g_aUlpEGT"},
        {1500, 26, 0, "g_aUlpCHT"},
        {1563, 28, 0, "g_aUlpECU"},
        {1521, 21, 0, "g_aUlpAirbox"}}},
      {"g_aLycCarb",
       {700},
       {{500, 12, 0, "g_aLycRPM"},
        {528, 14, 0, "g_aGenMAP"},
        {532, 15, 0, "g_aLycOilPress"},
        {684, 16, 1, "g_aLycFuelPress"},
        {536, 19, 0, "g_aLycOilTemp"},
        {1501, 25, 1, "g_aLycEGT"},
        {1500, 26, 1, "g_aLycCHT"}}},
      {"g_aJab2200",
       {200},
       {{500, 12, 0, "g_aJab2200RPM"},
        {532, 15, 1, "g_aJab2200OilPress"},
        {684, 16, 1, "g_aJab2200FuelPress"},
        {536, 19, 1, "g_aJab2200OilTemp"},
        {1501, 25, 1, "g_aJab2200EGT"},
        {1500, 26, 1, "g_aJab2200CHT"},
        {920, 35, 1, "g_aJab2200Volt"},
        {930, 36, 1, "g_aJab2200Amps"}}},
      {"g_aJab3300",
       {201},
       {{500, 12, 0, "g_aJab3300RPM"},
        {532, 15, 1, "g_aJab2200OilPress"},
        {684, 16, 1, "g_aJab2200FuelPress"},
        {536, 19, 1, "g_aJab2200OilTemp"},
        {1501, 25, 1, "g_aJab2200EGT"},
        {1500, 26, 1, "g_aJab2200CHT"},
        {920, 35, 1, "g_aJab2200Volt"},
        {930, 36, 1, "g_aJab2200Amps"}}},
      {"g_aGeneric",
       {},
       {{920, 35, 1, "g_aGenVolt"},
        {930, 36, 1, "g_aGenAlter"},
        {528, 14, 1, "g_aGenMAP"},
        {1516, 23, 1, "g_aGenCarb"},
        {1519, 10, 1, "g_aCOLevel"},
        {1501, 25, 1, "g_aGenEGT"}}},
   };
   for (const Engine& e : engines) {
      // Collects the tables to compare with this engine's rows: the generic one when no types are
      // given, otherwise one lookup per type. Types that share a table are still looked up
      // separately, so a type sent to the wrong table is noticed.
      std::vector<DefaultBands::Rows> tables;
      if (e.types.empty())
         tables.push_back(DefaultBands::GetGeneric());
      for (int type : e.types)
         tables.push_back(DefaultBands::Find(T(type)));
      for (const DefaultBands::Rows& table : tables) {
         // Has to stop the test on a mismatch, because the loop below indexes the real table by
         // the expected number of rows and could run past its end.
         ASSERT_EQ(table.second, e.rows.size()) << e.name;
         for (std::size_t i = 0; i < e.rows.size(); ++i) {
            const parameter::FuncBand& row = table.first[i];
            const RowSpec& want = e.rows[i];
            // Adds the engine, the row number and the array name to failures inside this pass of
            // the loop; the bare numbers alone would not tell which row is wrong.
            SCOPED_TRACE(std::string(e.name) + " row " + std::to_string(i) + " " + want.bands);
            EXPECT_EQ(can::ToU16(row.id), want.id);
            EXPECT_EQ(static_cast<int>(row.function), want.function);
            EXPECT_EQ(row.optional, want.optional);
            const Array& array = arrays.at(want.bands);
            // The row's count includes the entry for the low value. g_aRtxCHT has three bands, so
            // its row must say 4.
            ASSERT_EQ(row.count, array.bands.size() + 1);
            // Entry 0 gives only the lower edge of the first band, so its value is compared and
            // its colour is not.
            EXPECT_FLOAT_EQ(row.bands[0].value, array.low);
            for (std::size_t b = 0; b < array.bands.size(); ++b) {
               // The bands start behind the low entry, so expected band b is entry b + 1: for
               // g_aRtxCHT, band 0 with 110 and green is entry 1.
               EXPECT_FLOAT_EQ(row.bands[b + 1].value, array.bands[b].value) << b;
               EXPECT_EQ(row.bands[b + 1].color, array.bands[b].color) << b;
            }
         }
      }
   }
}

TEST(DefaultBands, ActiveIdsAndFunctions)
{
   using P = std::pair<can::Id, bool>;
   // The engine's own rows come first in table order, followed by the generic rows whose id it
   // lacks. The generic order is 920, 930, 528, 1516, 1519, 1501; type 200 already has 920, 930
   // and 1501, so 528, 1516 and 1519 are added at the end. The bool is the optional mark.
   EXPECT_EQ(DefaultBands::GetActiveIds(T(200)), (std::vector<P>{{Id(500), false},
                                                                 {Id(532), true},
                                                                 {Id(684), true},
                                                                 {Id(536), true},
                                                                 {Id(1501), true},
                                                                 {Id(1500), true},
                                                                 {Id(920), true},
                                                                 {Id(930), true},
                                                                 {Id(528), true},
                                                                 {Id(1516), true},
                                                                 {Id(1519), true}}));
   // With no table of its own, the engine gets just the six generic rows.
   EXPECT_EQ(DefaultBands::GetActiveIds(T(1000)).size(), 6u);
   // The same merging by function: seven of the engine's own, then five from the generic table.
   // EGT is in both and appears once, at the engine's place.
   const std::vector<Function> f = DefaultBands::GetActiveFunctions(T(300));
   EXPECT_EQ(f,
             (std::vector<Function>{Function::EngineRPM, Function::OilPressure, Function::FuelPressure,
                                    Function::OilTemperature, Function::CoolantTemperature, Function::AirboxTemperature,
                                    Function::EGT, Function::Voltage, Function::Current, Function::ManifoldPressure,
                                    Function::CarburettorTemperature, Function::COLevel}));
   // The inactive list is not simply what the tables lack. Type 103 has no airbox temperature in
   // its own table or the generic one, yet it is not reported. Type 301 reports the carburettor
   // temperature although the generic table has a row for it.
   EXPECT_EQ(DefaultBands::GetInactiveFunctions(T(103)),
             (std::vector<Function>{Function::OilPressure, Function::OilTemperature}));
   EXPECT_EQ(DefaultBands::GetInactiveFunctions(T(301)),
             (std::vector<Function>{Function::CHT, Function::CarburettorTemperature}));
   // The vectors are compared in order, so the sequence in which functions are reported is fixed
   // as well.
   EXPECT_EQ(DefaultBands::GetInactiveFunctions(T(601)),
             (std::vector<Function>{Function::CarburettorTemperature, Function::CoolantTemperature}));
   EXPECT_EQ(DefaultBands::GetInactiveFunctions(T(700)), (std::vector<Function>{Function::CoolantTemperature}));
   EXPECT_TRUE(DefaultBands::GetInactiveFunctions(T(100)).empty());
}

TEST(DefaultBands, EnginesAndCylinderCounts)
{
   const auto engines = DefaultBands::GetEngines();
   // The list holds fewer engines than there are types with a table, so it must not be used to
   // decide whether a type is known.
   ASSERT_EQ(engines.size(), 12u);
   EXPECT_EQ(engines.front(), std::make_pair(T(102), std::string("Rotax 912 80 HP")));
   EXPECT_EQ(engines.back(), std::make_pair(T(500), std::string("MWFly Spirit 160")));
   std::set<int> listed;
   for (const auto& e : engines)
      listed.insert(rilo::ToInt(e.first));
   // Types 104, 105, 600 and 601 do have tables, but share them with 100, 102 and 602 and are left
   // out of the list. Types 400 and 1000 have no table at all.
   for (int absent : {104, 105, 400, 601, 600, 1000})
      EXPECT_EQ(listed.count(absent), 0u) << absent;

   using C = std::pair<std::uint8_t, std::uint8_t>;
   // The pairs give the EGT count first and the CHT count second. They do not depend on a table
   // being there: types 0 and 400 have none and still get counts. For 302 and 500 a zero agrees
   // with the tables, which have no row for that sensor.
   const std::pair<int, C> counts[] = {{0, {4, 2}},   {105, {4, 2}}, {103, {2, 2}}, {400, {2, 2}}, {601, {4, 4}},
                                       {201, {6, 6}}, {302, {4, 0}}, {500, {0, 0}}, {1000, {0, 0}}};
   for (const auto& [type, count] : counts)
      EXPECT_EQ(DefaultBands::GetEgtChtCount(T(type)), count) << type;
}

// Makes a fresh airspeed parameter for a test, so limits applied in one test cannot reach another.
parameter::Parameter Airspeed()
{
   return parameter::Parameter(can::Id::IndicatedAirspeed, Function::Speed, 0, 1, nullptr);
}

TEST(DefaultBands, AirspeedApplyAndExtract)
{
   parameter::Parameter ias = Airspeed();
   // Before any limits are applied, Extract answers with the built-in set g_iasLSA and not with
   // zeros.
   EXPECT_EQ(DefaultBands::Extract(ias), parameter::g_iasLSA);
   // Speeds are held in metres per second, and the factor 3.6 turns them into km/h: 80 km/h is
   // stored as about 22.22. The tolerance allows for the rounding of float.
   EXPECT_NEAR(parameter::g_iasLSA.greenLow * 3.6f, 80.0f, 1e-3f);
   EXPECT_NEAR(parameter::g_iasLSA.whiteHigh * 3.6f, 130.0f, 1e-3f);

   // In order: green low, green high, yellow high, white low, white high. Yellow has no low of its
   // own because it starts where green ends.
   const parameter::IASBands limits{20.0f, 40.0f, 50.0f, 15.0f, 30.0f};
   DefaultBands::Apply(limits, ias);
   // Green runs from 20 to 40 and yellow to 50. Red fills the rest up to a fixed top of 340, which
   // is not part of the limits given.
   ExpectBands(ias.GetBands(), 20.0f, {{40, Color::Green}, {50, Color::Yellow}, {340, Color::Red}});
   // The white range goes into attributes and not into the bands. Bands follow one another without
   // overlap, while white, 15 to 30, overlaps green, 20 to 40.
   EXPECT_FLOAT_EQ(ias.GetAttribute(parameter::Attribute::WhiteLow, true), 15.0f);
   EXPECT_EQ(DefaultBands::Extract(ias), limits);

   // Yellow below green: only the green band; no white arc when empty.
   DefaultBands::Apply({25.0f, 45.0f, 30.0f, 30.0f, 30.0f}, ias);
   // Yellow would end at 30, below the green top of 45, so it is left out, and no red band follows
   // either.
   ExpectBands(ias.GetBands(), 25.0f, {{45, Color::Green}});
   // White low and high are both 30 here; the value is still stored, and the equal ends are what
   // mark the range as empty.
   EXPECT_FLOAT_EQ(ias.GetAttribute(parameter::Attribute::WhiteHigh, true), 30.0f);
   const parameter::IASBands back = DefaultBands::Extract(ias);
   // With no yellow band to read, Extract returns the green top, 45, and not the 30 that was
   // applied. Applying and extracting therefore gives back the same limits only when they are in
   // rising order, as in the first case.
   EXPECT_FLOAT_EQ(back.yellowHigh, 45.0f);
}

TEST(DefaultBands, AirspeedBandsStayValid)
{
   parameter::Parameter ias = Airspeed();
   DefaultBands::Apply({20.0f, 40.0f, 50.0f, 0.0f, 0.0f}, ias);
   // A copy and not a reference, or the comparison below would hold the bands against themselves.
   const Bands before = ias.GetBands();
   // A green band of no width would make the airspeed invalid: kept as it was.
   DefaultBands::Apply({30.0f, 30.0f, 50.0f, 0.0f, 0.0f}, ias);
   // The call is dropped as a whole: neither the new green low of 30 nor any other part of it
   // reaches the bands.
   EXPECT_EQ(ias.GetBands(), before);
   // Yellow equal to green: no zero-width yellow band.
   DefaultBands::Apply({20.0f, 40.0f, 40.0f, 0.0f, 0.0f}, ias);
   // Equal is treated differently from below. Here red starts right at the green top and runs from
   // 40 to 340, whereas a yellow limit below green leaves the green band alone.
   ExpectBands(ias.GetBands(), 20.0f, {{40, Color::Green}, {340, Color::Red}});
   EXPECT_TRUE(ias.GetBands().IsValid());
   // Yellow at the red top: no empty red band.
   DefaultBands::Apply({20.0f, 40.0f, 340.0f, 0.0f, 0.0f}, ias);
   // Yellow already reaches 340, so a red band would run from 340 to 340. It is left out and
   // yellow is the last band.
   ExpectBands(ias.GetBands(), 20.0f, {{40, Color::Green}, {340, Color::Yellow}});
}

} // namespace
