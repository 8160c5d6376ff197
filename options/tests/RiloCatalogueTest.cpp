// The engine unit's catalogues: the functions an input kind may take and the
// sensors that suit a function on an input kind.

#include "options/rilo/RiloChannel.h"
#include "options/rilo/RiloFunction.h"
#include "options/rilo/RiloText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using rilo::Channels;
using rilo::FunctionType;
using rilo::LogicalType;
using Sensors = std::vector<rilo::SensorType>;
namespace function = rilo::function;

FunctionType FunctionOf(int id)
{
   return static_cast<FunctionType>(id);
}

LogicalType L(int type)
{
   return static_cast<LogicalType>(type);
}

TEST(RiloCatalogue, SensorsByFunctionAndInput)
{
   struct Case
   {
      int function;
      int type;
      Sensors sensors;
   };
   const Case cases[] = {
      {100, 0, {1, 100, 101}},
      {400, 1, {1}},
      {400, 2, {1, 1300, 1302, 1301}},
      {400, 5, {1, 1620, 1466, 1600, 1601, 1602, 1621}},
      {402, 2, {1, 1480, 1481, 1482, 1495}},
      {402, 3, {1, 1500, 1510, 1501, 1520}},
      {421, 7, {1, 1600, 1601, 1602, 1620}},
      {1000, 4, {1, 2400, 2401, 2300}},
      {1000, 0, {1, 2400, 2401, 1600, 1601, 1602}},
      {907, 6, {1, 1600, 1601, 1602, 2000, 1621, 801, 805, 802, 803}},
      {700, 7, {1, 804, 801, 805, 802, 803, 800, 2020, 2000}},
      {700, 2, {1, 801, 805, 802, 803, 800, 2020, 2000}},
      {617, 4, {1, 2300, 2301}},
      {617, 3, {1}},
      {5000, 9, {1, 2590, 2592, 2591}},
      {5050, 1, {1, 2590}},
      {5101, 9, {1, 2800, 2590, 2592, 2591}},
      {1655, 0, {1, 820}},
      {1550, 12, {1, 2150}},
      {0, 2, {1}},
      {1640, 2, {1}},
      {112, 2, {1}},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(Channels::GetSensors(FunctionOf(c.function), L(c.type)), c.sensors) << c.function << " on " << c.type;
   }
   const Sensors cht = Channels::GetSensors(FunctionOf(205), L(2));
   ASSERT_EQ(cht.size(), 1u + 22u + 2u);
   EXPECT_EQ(cht[1], 402);
   EXPECT_EQ(cht[22], 561);
   EXPECT_EQ(cht.back(), 100);
   EXPECT_EQ(Channels::GetSensors(FunctionOf(311), L(3)).back(), 552);
}

TEST(RiloCatalogue, EveryOfferedSensorHasAName)
{
   std::set<int> offered;
   for (int f = 0; f <= rilo::HighestFunction; ++f) {
      for (int t = 0; t <= 10; ++t) {
         for (const rilo::SensorType s : Channels::GetSensors(FunctionOf(f), L(t))) {
            offered.insert(s);
         }
      }
   }
   for (const int s : offered) {
      EXPECT_STRNE(rilo::Text::GetName(static_cast<rilo::SensorType>(s)), "Error") << s;
   }
   EXPECT_STREQ(rilo::Text::GetName(rilo::SensorType{0}), "Error");
}

TEST(RiloCatalogue, FunctionsByInput)
{
   const auto ids = [](LogicalType type) {
      std::vector<std::pair<bool, int>> out;
      for (const function::Item& item : function::GetItems(type)) {
         out.emplace_back(item.IsGroup(), item.id);
      }
      return out;
   };
   using V = std::vector<std::pair<bool, int>>;
   EXPECT_EQ(ids(L(0)), (V{{false, 0}}));
   EXPECT_EQ(ids(L(10)), (V{{false, 0}}));
   EXPECT_EQ(ids(L(4)), (V{{false, 0}, {true, 5}, {true, 1}}));
   EXPECT_EQ(ids(L(8)), (V{{false, 0}, {false, 5000}, {false, 5001}, {false, 5050}, {false, 5100}, {false, 5101}}));
   const V grounded = ids(L(6));
   ASSERT_EQ(grounded.size(), 11u);
   EXPECT_EQ(grounded[1], (std::pair{false, 1050}));
   EXPECT_EQ(grounded[2], (std::pair{true, 10}));
   EXPECT_EQ(grounded.back(), (std::pair{true, 1}));
   const V floating = ids(L(2));
   ASSERT_EQ(floating.size(), 17u);
   EXPECT_EQ(floating[1], (std::pair{true, 16}));
   EXPECT_EQ(floating.back(), (std::pair{true, 3}));

   // Groups carry their members in the order offered.
   const auto items = function::GetItems(L(2));
   const auto& positions = items[10];
   ASSERT_EQ(function::GetName(static_cast<function::Group>(positions.id)), "Trims and positions");
   const std::vector<FunctionType> members(positions.GetMembers().begin(), positions.GetMembers().end());
   ASSERT_EQ(members.size(), 13u);
   EXPECT_EQ(members[8], FunctionOf(909));
   EXPECT_EQ(members[10], FunctionOf(908));
   EXPECT_EQ(members[12], FunctionOf(911));
   EXPECT_EQ(function::GetName(function::Group::LSEPlasma), "LSE Plasma");
   EXPECT_TRUE(function::GetMembers(function::Group::Switches).empty());
   // Every member is a named function.
   for (int g = 0; g < function::GroupCount; ++g) {
      for (const FunctionType f : function::GetMembers(static_cast<function::Group>(g))) {
         const auto& row = rilo::Text::Find(rilo::Text::Functions(), static_cast<int>(f));
         EXPECT_EQ(row.id, static_cast<int>(f)) << g;
      }
   }
}

} // namespace
