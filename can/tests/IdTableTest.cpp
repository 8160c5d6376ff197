#include "can/IdTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

can::Id I(std::uint16_t id)
{
   return static_cast<can::Id>(id);
}

const can::detail::IdDetail& Row(std::uint16_t id)
{
   return can::GetIdDetail(I(id));
}

} // namespace

TEST(IdTable, LookupByBisection)
{
   const auto& table = can::detail::GetIdDetails();
   ASSERT_EQ(table.GetCount(), 267u);
   EXPECT_STREQ(table.GetInvalidText(), "Invalid");
   EXPECT_STREQ(Row(315).name, "Indicated airspeed");
   EXPECT_STREQ(Row(0).name, "Invalid");
   for (std::uint16_t missing : {1, 323, 5000, 2047, 2005})
      EXPECT_EQ(&Row(missing), table.GetFirst()) << missing;
   // Every row is found as itself: sorted, no duplicates.
   for (const auto& row : table.GetRows())
      EXPECT_EQ(&table.FindBisection(row.id), &row) << static_cast<int>(row.id);
   EXPECT_STREQ(Row(443).name, "");
   EXPECT_STREQ(Row(477).name, "User switch 8");
   EXPECT_STREQ(Row(2004).name, "APS page CRC");
}

TEST(IdTable, KindsAndUnitsAreConsistent)
{
   for (const auto& row : can::detail::GetIdDetails().GetRows()) {
      const int id = static_cast<int>(row.id);
      EXPECT_EQ(row.unit == unit::NoUnit, row.displayUnit == unit::NoUnit) << id;
      if (row.unit == unit::NoUnit)
         continue;
      ASSERT_TRUE(unit::IsValidKey(row.unit) && unit::IsValidKey(row.displayUnit)) << id;
      // A value is shown in a unit of its own dimension.
      EXPECT_EQ(unit::GetUnit(row.unit)->dimension, unit::GetUnit(row.displayUnit)->dimension) << id;
   }
   EXPECT_EQ(Row(315).kind, can::ValueKind::Physical);
   EXPECT_EQ(Row(315).displayUnit, unit::key::kmh);
   EXPECT_EQ(Row(1069).unit, unit::key::rad);
   EXPECT_EQ(Row(1069).displayUnit, unit::key::deg);
   EXPECT_EQ(Row(1502).kind, can::ValueKind::Date);
   EXPECT_EQ(Row(556).kind, can::ValueKind::StatusWord);
   EXPECT_EQ(Row(500).kind, can::ValueKind::Physical);
   EXPECT_EQ(Row(500).unit, unit::NoUnit);
}

TEST(IdTable, Labels)
{
   EXPECT_EQ(can::format::FormatLabel(can::MakeValueKey(I(1500), 3), Row(1500)), "CHT(4)");
   EXPECT_EQ(can::format::FormatLabel(can::MakeValueKey(I(1501), 31), Row(1501)), "EGT(32)");
   EXPECT_EQ(can::format::FormatLabel(can::MakeValueKey(I(1500), 0), Row(1500)), "CHT(1)");
   EXPECT_EQ(can::format::FormatLabel(can::MakeValueKey(I(315), 0), Row(315)), "Indicated airspeed");
}

TEST(IdTable, ValueTexts)
{
   using can::format::FormatF;
   using can::format::FormatUI32;
   EXPECT_EQ(FormatF(50.0f, Row(315), 0, true), "180");
   EXPECT_EQ(FormatF(50.0f, Row(315), 0, false), "");
   EXPECT_EQ(FormatF(3725.9f, Row(1503), 0, true), "01:02:05");
   EXPECT_EQ(FormatF(1.0f, Row(556), 0, true), "Inv");
   EXPECT_EQ(FormatF(1.0f, Row(32), 0, true), "Inv");

   EXPECT_EQ(FormatUI32(42, Row(556), true), "0x0000002a");
   EXPECT_EQ(FormatUI32(0, Row(556), true), "0x00000000");
   EXPECT_EQ(FormatUI32(0xDEADBEEF, Row(556), true), "0xdeadbeef");
   EXPECT_EQ(FormatUI32(42, Row(315), true), "Inv");
   EXPECT_EQ(FormatUI32(2451545, Row(1502), true), "01.01.00");
   EXPECT_EQ(FormatUI32(42, Row(556), false), "");

   // Plain numbers as printf "%*g" with the precision as the width.
   char expected[64];
   for (float v : {0.0f, 1.5f, -2.25f, 123456.0f, 1234567.0f, 1e-5f, 3.14159265f}) {
      for (int width : {0, 8, 12, -10}) {
         std::snprintf(expected, sizeof(expected), "%*g", width, static_cast<double>(v));
         EXPECT_EQ(FormatF(v, Row(1528), static_cast<std::int8_t>(width), true), expected) << v << " " << width;
      }
   }
}

TEST(IdTable, Groups)
{
   EXPECT_EQ(can::GetEditGroups(false).size(), 7u);
   ASSERT_EQ(can::GetEditGroups(true).size(), 8u);
   EXPECT_STREQ(can::GetEditGroups(true)[0]->name, "Flight");
   EXPECT_EQ(can::GetEditGroupFlight().count, 12u);
   EXPECT_EQ(can::GetMinibarGroupRPM().count, 2u);
   EXPECT_EQ(can::GetMinibarGroups().size(), 4u);
   const auto panel = can::GetPanelGroups();
   ASSERT_EQ(panel.size(), 5u);
   EXPECT_STREQ(panel[1]->name, "PRESS.");
   EXPECT_EQ(panel[1]->icon, 94u);
   EXPECT_EQ(can::GetMinibarGroups()[0]->icon, 1u);

   const auto ids = can::GetNonFlightIds();
   EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
   EXPECT_EQ(std::set<can::Id>(ids.begin(), ids.end()).size(), ids.size());
   EXPECT_EQ(std::count(ids.begin(), ids.end(), I(684)), 1);
   EXPECT_EQ(std::count(ids.begin(), ids.end(), I(315)), 0);
   // Every id of every group has a name in the table.
   for (bool flight : {false, true})
      for (const can::Group* g : can::GetEditGroups(flight))
         for (can::Id id : *g)
            EXPECT_TRUE(can::detail::GetIdDetails().Contains(id)) << g->name << " " << static_cast<int>(id);
}

TEST(IdTable, HardwareDataTypeAndVersionTexts)
{
   EXPECT_STREQ(can::GetHardwareName(0), "Invalid unit");
   EXPECT_STREQ(can::GetHardwareName(10), "Tarvo");
   EXPECT_STREQ(can::GetHardwareName(31), "JemoDelta");
   EXPECT_STREQ(can::GetHardwareName(32), "Unknown unit");
   EXPECT_STREQ(can::GetHardwareName(100), "Dofi");
   EXPECT_STREQ(can::GetHardwareName(103), "JemoTheta");
   EXPECT_STREQ(can::GetHardwareName(104), "Unknown unit");
   EXPECT_STREQ(can::GetHardwareName(99), "Unknown unit");

   EXPECT_STREQ(can::GetDataTypeText(can::oldservice::DataType::Float), "Float");
   EXPECT_STREQ(can::GetDataTypeText(can::oldservice::DataType::DoubleL), "DoubleL");
   EXPECT_STREQ(can::GetDataTypeText(static_cast<can::oldservice::DataType>(32)), "N/A");

   EXPECT_EQ(can::FormatVersion(0x1A), "1.10");
   EXPECT_EQ(can::FormatVersion(0x00), "0.0");
   EXPECT_EQ(can::FormatVersion(0xFF), "15.15");
}

// The speed families are told by name: the engines' 500 to 503 and the
// rotors' 700 and 701, each id the table's own.
TEST(IdTable, EngineAndRotorSpeedsByName)
{
   struct Case
   {
      std::uint16_t id;
      bool engine;
      bool rotor;
   };
   for (const Case c : {Case{499, false, false}, Case{500, true, false}, Case{501, true, false}, Case{502, true, false},
                        Case{503, true, false}, Case{504, false, false}, Case{699, false, false},
                        Case{700, false, true}, Case{701, false, true}, Case{702, false, false}}) {
      EXPECT_EQ(can::IsEngineRPM(I(c.id)), c.engine) << c.id;
      EXPECT_EQ(can::IsRotorRPM(I(c.id)), c.rotor) << c.id;
   }
   EXPECT_STREQ(can::GetIdDetail(can::Id::EngineRPM4).name, "Engine RPM 4");
   EXPECT_STREQ(can::GetIdDetail(can::Id::RotorRPM2).name, "Rotor RPM 2");
   EXPECT_STREQ(can::GetIdDetail(can::Id::MAP2).name, "MAP 2");
   EXPECT_STREQ(can::GetIdDetail(can::Id::EnginePower).name, "Engine power");
}
