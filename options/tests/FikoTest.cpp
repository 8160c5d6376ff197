// The stick-grip key map: look-ups, automatic configuration from the units on
// the bus, the action offers, the stored form and the file record of the old
// service protocol.

#include "foundation/file/MemoryFile.h"
#include "options/FikoGui.h"
#include "options/OptionFiko.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using F = fiko::config::Function;
using A = fiko::config::Action;
using Item = fiko::config::Item;
using Items = std::vector<Item>;
using Gui = fiko::config::Gui;

// A unit list as the CAN library's gives it to the dialogs.
struct Unit
{
   std::uint8_t kind;
   std::uint32_t serial;
   // UnitList is declared only here, so the Gui functions that take it must be templates. Renaming
   // either getter breaks the build, not just the tests.
   std::uint8_t GetHardwareId() const { return kind; }
   std::uint32_t GetSerial() const { return serial; }
};
struct UnitList
{
   std::vector<Unit> units;
   // The pointers lead into units and stay valid only while the list lives and the vector is not
   // resized. The tests therefore keep each list in a named variable.
   std::vector<Unit*> GetAllUnits()
   {
      std::vector<Unit*> all;
      for (Unit& u : units) {
         all.push_back(&u);
      }
      return all;
   }
};

// The count is passed apart from the items so that a test can write a header that disagrees with
// its contents, such as count 3 over two items. Layout: version in bytes 0-1, count in bytes 2-3,
// then 12 bytes per item copied straight from memory.
std::vector<std::uint8_t> Record(std::uint16_t version, std::uint16_t count, const Items& items)
{
   std::vector<std::uint8_t> bytes(4 + 12 * items.size());
   std::memcpy(bytes.data(), &version, 2);
   std::memcpy(bytes.data() + 2, &count, 2);
   // An empty vector may give a null data pointer, which memcpy must not receive even for zero
   // bytes.
   if (!items.empty()) {
      std::memcpy(bytes.data() + 4, items.data(), 12 * items.size());
   }
   return bytes;
}

// Taking the bytes by value lets callers pass a temporary or a braced list, and keeps the buffer
// alive for as long as the memory file uses it.
bool ReadRecord(std::vector<std::uint8_t> bytes, option::Fiko& fiko, std::string* err = nullptr)
{
   file::MemoryFile f(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
   // Googletest allows one stderr capture at a time, so it must be ended on every path before the
   // next read. The message is fetched even when the caller does not ask for it.
   testing::internal::CaptureStderr();
   const bool read = option::serialize::Fiko::Read(f, fiko);
   const std::string text = testing::internal::GetCapturedStderr();
   if (err != nullptr) {
      *err = text;
   }
   return read;
}

// Two rows for grip 1001: one with display 0, which stands for any display, and one bound to
// display 2222.
const Items Two{{1001, 0, F::Key1, A::Pager, A::LongPager, 0}, {1001, 2222, F::WheelTurn, A::Wheel, A::NotUsed, 0}};

TEST(FikoRecordTest, Version1ReadsItsItemsAndARefusedRecordKeepsTheMap)
{
   // The 12-byte layout on the wire, little-endian.
   const std::vector<std::uint8_t> one = Record(1, 1, {Two[1]});
   // Traced for the second row: 1001 is 0x03E9 and 2222 is 0x08AE, each stored low byte first.
   // Function 20 is the wheel turn, action 9 the wheel, and the last two bytes are the unused long
   // action and the spare byte.
   EXPECT_EQ(std::vector<std::uint8_t>(one.begin(), one.end()),
             (std::vector<std::uint8_t>{1, 0, 1, 0, 0xE9, 0x03, 0, 0, 0xAE, 0x08, 0, 0, 20, 9, 0, 0}));

   option::Fiko fiko;
   ASSERT_TRUE(ReadRecord(Record(1, 2, Two), fiko));
   EXPECT_EQ(fiko.GetItems(), Two);

   // This has to be a copy: a reference would compare the map with itself after the refused reads.
   const Items kept = fiko.GetItems();
   // Cleared here so that the check after the refusals shows whether any of them touched the flag.
   fiko.SetDirty(false);
   std::string err;
   EXPECT_FALSE(ReadRecord(Record(2, 1, {Two[0]}), fiko, &err));
   EXPECT_NE(err.find("Fiko: Invalid version 2 > 1."), std::string::npos) << err;
   EXPECT_FALSE(ReadRecord(Record(0, 1, {Two[0]}), fiko));
   std::vector<std::uint8_t> shortRecord = Record(1, 3, Two); // count 3, two items
   // Three items need 4 + 36 = 40 bytes and the record has 28. The read fails as a whole; the two
   // complete items are not taken over.
   EXPECT_FALSE(ReadRecord(shortRecord, fiko, &err));
   EXPECT_FALSE(ReadRecord({1, 0}, fiko)); // no count
   EXPECT_EQ(fiko.GetItems(), kept);
   EXPECT_FALSE(fiko.IsDirty()); // nothing to save

   // A count of zero is a valid record and empties the map, unlike a refused one, which leaves it
   // alone.
   ASSERT_TRUE(ReadRecord(Record(1, 0, {}), fiko));
   EXPECT_TRUE(fiko.GetItems().empty());
   // The flag is the caller's: it marks the map and saves it after a read.
   EXPECT_FALSE(fiko.IsDirty());
   // The opposite case: a successful read does not clear a flag that was already set.
   fiko.SetDirty(true);
   ASSERT_TRUE(ReadRecord(Record(1, 2, Two), fiko));
   EXPECT_TRUE(fiko.IsDirty());
}

TEST(FikoMapTest, SetOverwritesOrAppendsAndLookUpsTakeTheFirstMatch)
{
   option::Fiko fiko;
   fiko.Set({5, 0, F::Key1, A::Ok, A::NotUsed, 0});
   EXPECT_TRUE(fiko.IsDirty());
   // Same grip, display and function as the first call, so the row is replaced where it stands,
   // long action included, and the size grows only with the Key2 row.
   fiko.Set({5, 0, F::Key1, A::Cancel, A::LongCancel, 0});
   fiko.Set({5, 0, F::Key2, A::User, A::NotUsed, 0});
   ASSERT_EQ(fiko.GetItems().size(), 2u);
   EXPECT_EQ(fiko.GetItems()[0].action, A::Cancel);
   EXPECT_EQ(fiko.GetOrMake(5, F::Key1).longAction, A::LongCancel);
   // No row exists for grip 6, so the result is a fresh one carrying the grip and function asked
   // for, with both actions unused.
   EXPECT_EQ(fiko.GetOrMake(6, F::Key3), (Item{6, 0, F::Key3, A::NotUsed, A::NotUsed, 0}));

   option::Fiko two;
   // Order matters: display 1234 fits both rows and the first one wins. With the display 0 row in
   // front, its Ok would hide the Pager.
   two.SetItems({{9, 1234, F::Key1, A::Pager, A::LongPager, 0}, {9, 0, F::Key1, A::Ok, A::LongOk, 0}});
   // GetAction takes the display before the grip, the reverse of the order in Item. Both are plain
   // numbers, so the compiler will not notice a swap.
   EXPECT_EQ(two.GetAction(1234, 9, F::Key1, false), A::Pager);
   EXPECT_EQ(two.GetAction(1234, 9, F::Key1, true), A::LongPager);
   // Display 77 has no row of its own and falls through to the display 0 row. Grip 8 has no row at
   // all and gives NotUsed.
   EXPECT_EQ(two.GetAction(77, 9, F::Key1, false), A::Ok);
   EXPECT_EQ(two.GetAction(77, 8, F::Key1, false), A::NotUsed);
   two.SetDirty(false);
   two.Clear();
   EXPECT_TRUE(two.GetItems().empty());
   EXPECT_TRUE(two.IsDirty());
}

TEST(FikoMapTest, AutoConfigureGivesTheDefaultAssignments)
{
   option::Fiko fiko;
   // The arguments are: pilot's grip or not, grip serial, its own display as kind and serial, the
   // other display, the box serial, and whether there are servos. Zeros mean the unit is absent,
   // so no box rows appear here and Key2 falls back to User on any display.
   fiko.AutoConfigure(true, 1001, {10, 2222}, {0, 0}, 0, false);
   EXPECT_EQ(fiko.GetItems(), (Items{{1001, 2222, F::Key1, A::Pager, A::LongPager, 0},
                                     {1001, 2222, F::Key3, A::Ok, A::LongOk, 0},
                                     {1001, 2222, F::Key5, A::Cancel, A::LongCancel, 0},
                                     {1001, 2222, F::WheelPush, A::Ok, A::LongOk, 0},
                                     {1001, 2222, F::WheelTurn, A::Wheel, A::NotUsed, 0},
                                     {1001, 0, F::Key2, A::User, A::LongUser, 0}}));
   EXPECT_TRUE(fiko.IsDirty());

   option::Fiko servos;
   servos.AutoConfigure(false, 7, {24, 3}, {28, 4}, 900, true);
   const Items& s = servos.GetItems();
   // Five rows for box 900, three for the display of kind 24, which has a shorter layout than kind
   // 10, and one for Key2. The indexes below depend on this order.
   ASSERT_EQ(s.size(), 5u + 3u + 1u);
   EXPECT_EQ(s[4], (Item{7, 900, F::Key4, A::PTT2Aux, A::NotUsed, 0})); // co-pilot's grip
   EXPECT_EQ(s[5], (Item{7, 3, F::Key3, A::Ok, A::LongOk, 0}));         // first display of kind 24
   // With servos Key2 goes to the autopilot on any display, even though a second display (28, 4)
   // was given.
   EXPECT_EQ(s.back(), (Item{7, 0, F::Key2, A::APDisable, A::APLevel, 0}));

   option::Fiko second;
   second.AutoConfigure(true, 7, {10, 3}, {24, 4}, 900, false);
   EXPECT_EQ(second.GetItems()[4].action, A::PTT1);
   // Without servos, a second display takes Key2 as its Ok, addressed to that display's serial.
   EXPECT_EQ(second.GetItems().back(), (Item{7, 4, F::Key2, A::Ok, A::NotUsed, 0}));
}

TEST(FikoGuiTest, OffersTextsAndUnitOrder)
{
   EXPECT_EQ(Gui::GetText(A::PTT2Aux), "PTT 2/AUX");
   EXPECT_EQ(Gui::GetText(A::LongPager), "Long Pager");
   // 28 is the last action, so 29 is the first value beyond the table.
   EXPECT_EQ(Gui::GetText(static_cast<A>(29)), "Error");
   for (const auto& [function, name] : {std::pair{F::Invalid, "invalid"},
                                        {F::Aux2, "(13) aux2"},
                                        {static_cast<F>(14), "unknown"},
                                        {F::WheelTurn, "wheel turn"},
                                        {static_cast<F>(21), "unknown"}}) {
      EXPECT_EQ(Gui::GetName(function), name);
   }
   // The wheel turn offers the same two actions whatever the kind; kind 23 would otherwise offer
   // push-to-talk and motor actions.
   EXPECT_EQ(Gui::GetActions(F::WheelTurn, 23), (std::vector<A>{A::NotUsed, A::Wheel}));
   EXPECT_EQ(Gui::GetActions(F::Key1, 24), (std::vector<A>{A::NotUsed, A::Ok, A::APDisable, A::APLevel}));
   EXPECT_EQ(Gui::GetActions(F::Key1, 28).size(), 7u);
   EXPECT_EQ(Gui::GetActions(F::Key1, 99), (std::vector<A>{A::NotUsed}));

   UnitList list{{{24, 1}, {10, 2}, {2, 3}, {28, 4}, {10, 5}}};
   std::vector<std::uint8_t> kinds;
   std::vector<std::uint32_t> serials;
   // Kind 2 is no display and drops out. The rest are ordered by kind (10, 28, 18, 24), not by
   // serial, and the two units of kind 10 keep their order in the list.
   for (const Unit* u : Gui::GetSortedDisplays(list)) {
      kinds.push_back(u->kind);
      serials.push_back(u->serial);
   }
   EXPECT_EQ(kinds, (std::vector<std::uint8_t>{10, 10, 28, 24}));
   EXPECT_EQ(serials, (std::vector<std::uint32_t>{2, 5, 4, 1}));

   UnitList dispatch{{{18, 1}, {23, 0}, {23, 2}, {10, 3}, {11, 4}, {28, 5}}};
   std::vector<std::uint32_t> reached;
   // Units are visited in the order of kinds 10, 28, 23, 24, 18. The grip of kind 11 is not in
   // that list, and the kind 23 unit with serial 0 is passed over, which leaves serials 3, 5, 2,
   // 1.
   Gui::Dispatch(dispatch, [&](Unit* u) { reached.push_back(u->serial); });
   EXPECT_EQ(reached, (std::vector<std::uint32_t>{3, 5, 2, 1}));
}

// The action texts and the key names, every value.
TEST(FikoGuiTest, TextTablesWhole)
{
   // The position in this array is the action's number, so an entry inserted in the middle shifts
   // all texts after it.
   const char* const actions[] = {
      "Not used",  "AP Disable", "AP Pause",    "AP Level",  "AP Menu",    "Ok",       "Cancel",   "User",
      "Pager",     "Wheel",      "North",       "East",      "South",      "West",     "PTT 1",    "PTT 2",
      "PTT 2/AUX", "Motor 1+",   "Motor 1-",    "Motor 2+",  "Motor 2-",   "Output 1", "Output 2", "Output 3",
      "Output 4",  "Long Ok",    "Long Cancel", "Long User", "Long Pager",
   };
   for (int v = 0; v < 256; ++v)
      EXPECT_EQ(Gui::GetText(static_cast<A>(v)), v < 29 ? actions[v] : "Error") << v;
   const std::map<int, std::string> keys = {
      {0, "invalid"},          {1, "(1) top"},          {2, "(2) top right"},    {3, "(3) bottom left"},
      {4, "(4) bottom"},       {5, "(5) bottom right"}, {6, "(6) hat forward"},  {7, "(7) hat right"},
      {8, "(8) hat backward"}, {9, "(9) hat left"},     {10, "(10) hat center"}, {11, "(11) wheel push"},
      {12, "(12) aux1"},       {13, "(13) aux2"},       {20, "wheel turn"},
   };
   // Covers every value a byte can hold, including the gap from 14 to 19 between the last key and
   // the wheel turn.
   for (int v = 0; v < 256; ++v) {
      const auto it = keys.find(v);
      EXPECT_EQ(Gui::GetName(static_cast<F>(v)), it != keys.end() ? it->second : "unknown") << v;
   }
}

// What the units on the bus rely on, every row: the kinds that take the map,
// the offers per kind, the box's default hat and key assignments, and the
// bits of a grip's key message.
TEST(FikoGuiTest, UnitTablesWhole)
{
   // Widened to int so that a failure prints numbers rather than characters.
   const auto list = [](std::span<const std::uint8_t> kinds) { return std::vector<int>(kinds.begin(), kinds.end()); };
   EXPECT_EQ(list(Gui::GetDevices()), (std::vector<int>{10, 28, 23, 24, 18}));
   EXPECT_EQ(list(Gui::GetDisplays()), (std::vector<int>{10, 28, 18, 24}));

   const auto actions = [](std::initializer_list<int> values) {
      std::vector<A> out;
      for (const int v : values) {
         out.push_back(static_cast<A>(v));
      }
      return out;
   };
   const std::map<int, std::vector<A>> offers = {
      {10, actions({0, 5, 6, 7, 8, 4, 3})}, {28, actions({0, 5, 6, 7, 8, 4, 3})},
      {18, actions({0, 5, 6, 8})},          {23, actions({0, 14, 16, 17, 18, 19, 20})},
      {24, actions({0, 5, 1, 3})},          {0, actions({0, 1})},
   };
   // Kinds without a row in the table must offer NotUsed alone, so a newly supported kind fails
   // here until it is added above.
   for (int kind = 0; kind < 256; ++kind) {
      const auto it = offers.find(kind);
      const std::vector<A> expected = it != offers.end() ? it->second : actions({0});
      for (const int f : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
         EXPECT_EQ(Gui::GetActions(static_cast<F>(f), static_cast<unsigned char>(kind)), expected) << kind << " " << f;
      }
      EXPECT_EQ(Gui::GetActions(F::WheelTurn, static_cast<unsigned char>(kind)), actions({0, 9})) << kind;
   }

   for (const bool pilot : {true, false}) {
      option::Fiko fiko;
      fiko.AutoConfigure(pilot, 7, {10, 3}, {0, 0}, 900, false);
      // The box's rows come first in the map, ahead of those for the display, so the first five
      // are exactly the box's.
      const Items box(fiko.GetItems().begin(), fiko.GetItems().begin() + 5);
      // Hat forward and backward drive motor 1 down and up, left and right drive motor 2 up and
      // down. Only the fifth row depends on the seat: 14 (PTT 1) for the pilot, 16 (PTT 2/AUX) for
      // the other grip.
      EXPECT_EQ(box, (Items{{7, 900, static_cast<F>(6), static_cast<A>(18), A::NotUsed, 0},
                            {7, 900, static_cast<F>(8), static_cast<A>(17), A::NotUsed, 0},
                            {7, 900, static_cast<F>(9), static_cast<A>(19), A::NotUsed, 0},
                            {7, 900, static_cast<F>(7), static_cast<A>(20), A::NotUsed, 0},
                            {7, 900, static_cast<F>(4), static_cast<A>(pilot ? 14 : 16), A::NotUsed, 0}}))
         << pilot;
   }

   // Function in bits 0-7, state in 8-11, signed 12-bit wheel steps in 12-23.
   const fiko::config::FikoCanData word{0xFFFFE214u};
   // 0xFFFFE214 splits into function 0x14, state 2 and steps 0xFFE. The steps have their top bit
   // set, so they read as 4094 - 4096 = -2; the highest byte is ignored. 0x7FF in the second word
   // is the largest positive count, 2047.
   EXPECT_EQ(word.GetFunction(), static_cast<F>(0x14));
   EXPECT_EQ(word.GetState(), 2u);
   EXPECT_EQ(word.GetWheelSteps(), -2);
   EXPECT_EQ((fiko::config::FikoCanData{0x007FF101u}.GetWheelSteps()), 2047);
   EXPECT_EQ((fiko::config::FikoCanData{0x007FF101u}.GetState()), 1u);
   // Record above copies items as raw memory, so size and offsets are part of the record format. A
   // reordered or widened member would change the bytes on the wire.
   EXPECT_EQ(sizeof(Item), 12u);
   EXPECT_EQ(offsetof(Item, display), 4u);
   EXPECT_EQ(offsetof(Item, function), 8u);
   EXPECT_EQ(offsetof(Item, action), 9u);
   EXPECT_EQ(offsetof(Item, longAction), 10u);
   EXPECT_EQ(offsetof(Item, spare), 11u);
}

TEST(FikoGuiTest, ConfigureBuildsThePilotsAndOneFurtherGrip)
{
   UnitList list{{{10, 2222}, {11, 1001}, {11, 1002}, {11, 1003}, {28, 3333}, {6, 0}}};
   option::Fiko fiko;
   // A row from an earlier setup, which must be gone afterwards: Configure rebuilds the map
   // instead of adding to it.
   fiko.SetItems({{1, 1, F::Key1, A::Ok, A::NotUsed, 0}});
   fiko.SetDirty(false);
   Gui::Configure(fiko, list, 1001, 2222, 3333);
   EXPECT_FALSE(fiko.IsDirty()); // the caller saves
   option::Fiko expected;
   expected.AutoConfigure(true, 1001, {10, 2222}, {28, 3333}, 0, false);
   // The further grip sees the displays swapped: its own is 3333 and the pilot's is the other one.
   // Grip 1003 gets nothing, and the kind 6 unit with serial 0 does not count as a servo.
   expected.AutoConfigure(false, 1002, {28, 3333}, {10, 2222}, 0, false);
   EXPECT_EQ(fiko.GetItems(), expected.GetItems());

   // A servo with a serial (kind 6), the first box (kind 23), a grip without
   // a serial passed over, a co-pilot display nobody has.
   UnitList busy{{{11, 0}, {23, 900}, {6, 5}, {23, 901}, {11, 1004}, {24, 2222}}};
   Gui::Configure(fiko, busy, 1001, 2222, 4444);
   option::Fiko withServos;
   // Grip 1001 is not in this list but still gets its rows, since its serial comes from the
   // caller. The display's kind, 24, is looked up in the list by serial; 4444 is not found and
   // becomes {0, 0}.
   withServos.AutoConfigure(true, 1001, {24, 2222}, {0, 0}, 900, true);
   withServos.AutoConfigure(false, 1004, {0, 0}, {24, 2222}, 900, true);
   EXPECT_EQ(fiko.GetItems(), withServos.GetItems());

   // A display serial of 0 is no display, also beside a unit not yet
   // identified (serial 0): the co-pilot's grip keeps the full layout.
   UnitList unidentified{{{24, 0}, {11, 1001}, {11, 1005}, {10, 2222}}};
   Gui::Configure(fiko, unidentified, 1001, 2222, 0);
   option::Fiko noCopilot;
   noCopilot.AutoConfigure(true, 1001, {10, 2222}, {0, 0}, 0, false);
   noCopilot.AutoConfigure(false, 1005, {0, 0}, {10, 2222}, 0, false);
   EXPECT_EQ(fiko.GetItems(), noCopilot.GetItems());
}

TEST(FikoStoredFormTest, ItemsSurvivePackAndUnpackInOrder)
{
   option::Fiko fiko;
   // The repeated row and the default one check that the stored form is a plain list: nothing is
   // merged, sorted or skipped.
   fiko.SetItems({Two[0], Two[1], Two[0], Item{}});
   option::Fiko copy;
   // Filled beforehand so that the comparison would fail if Unpack appended to the map instead of
   // replacing it.
   copy.SetItems({Two[1]});
   ASSERT_TRUE(copy.Unpack(fiko.Pack()));
   EXPECT_EQ(copy.GetItems(), fiko.GetItems());
   EXPECT_FALSE(copy.IsDirty());
   EXPECT_EQ(fiko.Pack().back(), 0x11);

   option::Fiko empty;
   // An empty map has a valid stored form too, and unpacking it clears the rows left from the
   // previous step.
   ASSERT_TRUE(copy.Unpack(empty.Pack()));
   EXPECT_TRUE(copy.GetItems().empty());
}

} // namespace
