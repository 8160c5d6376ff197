/*
 * Checks how raw 32-bit engine words become lane modes, a "State" list, a "Diagnostic" list and
 * freshness. Tests that need data put words in the store, call Read to take them in, and only then
 * query the status object. Five words feed the lists, each with its own bit texts: A1 uses
 * EPA0700A, B1 EPA0700B, the sensor word EPA0701B, C1 EPA0706B and the device word EPA0706A. The
 * text functions are also called directly, without a store, so a wrong text can be told apart from
 * a wrong list.
 */
#include "state/engine/EPAPowerStatus.h"

#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "support/EngineWords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace epapowertest {

namespace {

using namespace vazu::engine;
using testsupport::StoreWord;

constexpr can::Id EngineStatusC1 = static_cast<can::Id>(623);

class EPAPower : public ::testing::Test
{
protected:
   // Members are built in this order and destroyed in reverse, so the clock exists for the whole
   // life of the store and the status. GoogleTest makes a new fixture for each test, so each
   // starts with its own three objects.
   common::FakeMonotonicClock clock;
   can::DirectNOD store;
   EPAPowerStatus s;
};

TEST_F(EPAPower, LinesAndStateList)
{
   StoreWord(store, can::Id::EngineStatus1, 1);
   // Bit 14 is "Line A OFF" and bit 27 "Warning lamp". Lane A becomes Inactive, while lane B,
   // whose off bit 13 is clear, stays OK although the lamp bit is set.
   StoreWord(store, can::Id::EngineStatusA1, (1u << 14) | (1u << 27));
   s.Read(store, true);
   EXPECT_EQ(s.GetLaneMode(Lane::A), Mode::Inactive);
   EXPECT_EQ(s.GetLaneMode(Lane::B), Mode::OK);
   const TitledList state = s.GetList(Capability::DeviceList);
   EXPECT_EQ(state.title, "State");
   EXPECT_EQ(state.items, (std::vector<std::string>{"Line A OFF", "Warning lamp"}));
}

TEST_F(EPAPower, StateListSectionsInOrder)
{
   // Bit 6 (Generator 2) here and bit 19 (Sensor supply 5V C) in the next word belong to the
   // diagnostic list, so they must not show up among the state items.
   StoreWord(store, can::Id::EngineStatusA1, (1u << 13) | (1u << 28) | (1u << 6));
   StoreWord(store, can::Id::EngineSensorStatus1, (1u << 25) | (1u << 26) | (1u << 19));
   // Bit 0 has no text in this word and must be dropped without leaving an entry.
   StoreWord(store, EngineStatusC1, (1u << 1) | (1u << 11) | (1u << 0));
   s.Read(store, true);
   // Items are grouped by word and rise by bit within each: 13 and 28 from A1, 25 and 26 from the
   // sensor word, then 1 and 11 from C1. That is why pump 2 comes before pump 1.
   EXPECT_EQ(s.GetList(Capability::DeviceList).items,
             (std::vector<std::string>{"Line B OFF", "Caution lamp", "Fuel line A ON", "Cruise ON", "Fuel pump 2",
                                       "Fuel pump 1"}));
   EXPECT_EQ(s.GetLaneMode(Lane::B), Mode::Inactive);
}

TEST_F(EPAPower, DiagnosticList)
{
   // 0xF sets bits 0 to 3, but texts in this word begin at bit 3, so four set bits give one item.
   StoreWord(store, can::Id::EngineStatusB1, 0xF);
   s.Read(store, true);
   const TitledList diag = s.GetList(Capability::SensorList);
   EXPECT_EQ(diag.title, "Diagnostic");
   EXPECT_EQ(diag.items, (std::vector<std::string>{"Sensor supply 5V B"}));

   // Clearing B1 and reading again must remove the earlier supply item: a list reflects the latest
   // Read and does not add to the previous one.
   StoreWord(store, can::Id::EngineStatusB1, 0);
   StoreWord(store, can::Id::EngineStatusA1, 1u << 6);
   StoreWord(store, can::Id::EngineDeviceStatus1, 1u << 23);
   s.Read(store, true);
   EXPECT_EQ(s.GetList(Capability::SensorList).items, (std::vector<std::string>{"Generator 2", "Fuel pump 1 (12V)"}));

   // Every bit of every word: no fallback text reaches a list.
   for (can::Id id : {can::Id::EngineStatusA1, can::Id::EngineStatusB1, can::Id::EngineSensorStatus1,
                      can::Id::EngineDeviceStatus1, EngineStatusC1})
      StoreWord(store, id, 0xFFFFFFFFu);
   s.Read(store, true);
   for (Capability c : {Capability::DeviceList, Capability::SensorList})
      for (const std::string& item : s.GetList(c).items)
         EXPECT_EQ(item.find("Unknown"), std::string::npos) << item;
   // Four from A1 (bits 13, 14, 27, 28), two from the sensor word (25, 26) and two from C1 (1,
   // 11).
   EXPECT_EQ(s.GetList(Capability::DeviceList).items.size(), 8u);
   // All 29 texts of B1, the nine of A1 and five of the sensor word that are not state items, and
   // both of the device word. A new bit text changes one of these two totals.
   EXPECT_EQ(s.GetList(Capability::SensorList).items.size(), 29u + 9u + 5u + 2u);
   EXPECT_TRUE(s.GetList(Capability::Extra).items.empty());
}

TEST_F(EPAPower, OwnEngineTypeAndTexts)
{
   EXPECT_EQ(s.GetType(), rilo::EngineType::EPAPower);
   EXPECT_EQ(s.GetCapabilities(), 24u);
   // The casts make values that have no text, such as bit 2, just below the first one in EPA0700B,
   // and bit 31, just above the last one in EPA0701B. Each enum answers with its own fallback. No
   // Read is needed for these calls.
   EXPECT_EQ(GetEPAText(static_cast<EPA0706A>(0)), "Unknown 0x0706A");
   EXPECT_EQ(GetEPAText(static_cast<EPA0700A>(0)), "Unknown 0x0700A");
   EXPECT_EQ(GetEPAText(static_cast<EPA0700B>(2)), "Unknown 0x0700B");
   EXPECT_EQ(GetEPAText(static_cast<EPA0701B>(31)), "Unknown 0x0701B");
   EXPECT_EQ(GetEPAText(static_cast<EPA0706B>(31)), "Unknown 0x0706B");
   EXPECT_EQ(GetEPAText(EPA0700A::ExceededMaxContinuousPower), "Exceeded max continous power");
   EXPECT_EQ(GetEPAText(EPA0700B::InjectorA1), "Injector 1A");
   EXPECT_EQ(s.GetLaneText(Lane::A), "A");
   EXPECT_EQ(s.GetLaneText(Lane::B), "B");
   EXPECT_EQ(s.GetLaneText(Lane::None), "Error");
}

// Every bit of every frame kind with its text; a bit without one reads as
// the frame's "Unknown" text.
TEST_F(EPAPower, BitTextsOfEveryFrame)
{
   using Table = std::map<int, std::string>;
   // The text parameter is generic so that each call can pass a lambda casting the bit to its own
   // enum. Bits absent from the table must give the fallback, so a text added to the code but not
   // to the table fails here too.
   const auto check = [](const Table& table, const std::string& unknown, auto text) {
      for (int bit = 0; bit < 32; ++bit) {
         const auto it = table.find(bit);
         EXPECT_EQ(text(bit), it != table.end() ? it->second : unknown) << unknown << " bit " << bit;
      }
   };
   check(Table{{3, "Sensor supply 5V B"},
               {4, "Sensor supply 5V A"},
               {5, "ECU volt 7v0"},
               {6, "ECU volt 3v3"},
               {7, "ECU volt 2v5"},
               {8, "ECU volt 1v8"},
               {9, "ECU volt 1v5"},
               {10, "ECU volt 1v2"},
               {11, "Engine speed sensor 2"},
               {12, "Engine speed sensor 1"},
               {13, "Manifold pressure sensor 2"},
               {14, "Manifold pressure sensor 1"},
               {15, "Lambda sensor"},
               {16, "Oil temperature sensor"},
               {17, "Water temperature sensor"},
               {18, "Outside air temperature sensor"},
               {19, "Inlet air temperature sensor"},
               {20, "Waste gate position sensor"},
               {21, "Oil pressure sensor"},
               {22, "Fuel pressure sensor"},
               {23, "Throttle position sensor"},
               {24, "Injector 4B"},
               {25, "Injector 3B"},
               {26, "Injector 2B"},
               {27, "Injector 1B"},
               {28, "Injector 4A"},
               {29, "Injector 3A"},
               {30, "Injector 2A"},
               {31, "Injector 1A"}},
         "Unknown 0x0700B", [](int bit) { return std::string(GetEPAText(static_cast<EPA0700B>(bit))); });
   check(Table{{6, "Generator 2"},
               {7, "Generator 1"},
               {13, "Line B OFF"},
               {14, "Line A OFF"},
               {15, "Service message 100 h"},
               {22, "Engine operating limits exceeded"},
               {23, "Ambient pressure sensor"},
               {24, "Exceeded full power"},
               {25, "Exceeded max continous power"},
               {26, "Difference MAP1 - MAP2"},
               {27, "Warning lamp"},
               {28, "Caution lamp"},
               {30, "Boost pressure sensor"}},
         "Unknown 0x0700A", [](int bit) { return std::string(GetEPAText(static_cast<EPA0700A>(bit))); });
   check(Table{{19, "Sensor supply 5V C"},
               {25, "Fuel line A ON"},
               {26, "Cruise ON"},
               {27, "EGT 4 sensor"},
               {28, "EGT 3 sensor"},
               {29, "EGT 2 sensor"},
               {30, "EGT 1 sensor"}},
         "Unknown 0x0701B", [](int bit) { return std::string(GetEPAText(static_cast<EPA0701B>(bit))); });
   // Both pumps appear in two words at different bits. The "(12V)" suffix is what tells the device
   // word's entries from these.
   check(Table{{1, "Fuel pump 2"}, {11, "Fuel pump 1"}}, "Unknown 0x0706B",
         [](int bit) { return std::string(GetEPAText(static_cast<EPA0706B>(bit))); });
   check(Table{{13, "Fuel pump 2 (12V)"}, {23, "Fuel pump 1 (12V)"}}, "Unknown 0x0706A",
         [](int bit) { return std::string(GetEPAText(static_cast<EPA0706A>(bit))); });
}

TEST_F(EPAPower, FreshnessOfStatusAndLines)
{
   StoreWord(store, can::Id::EngineStatus1, 2);
   // The extra argument makes this word stale, while the status word above stays fresh. Overall
   // freshness and status text therefore still hold when the lines can no longer be relied on.
   StoreWord(store, can::Id::EngineStatusA1, 0, 3000);
   s.Read(store, true);
   EXPECT_TRUE(s.IsFresh());
   EXPECT_FALSE(s.IsFresh(Lane::A)); // the lines follow the A1 word
   EXPECT_EQ(s.GetStatusText(true, false), "Caution");
}

} // namespace

} // namespace epapowertest
