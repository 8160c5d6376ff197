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

class ParameterContainerTest : public ::testing::Test
{
protected:
   void Load(const ParamStorage& storage)
   {
      ::testing::internal::CaptureStderr();
      Loader::CreateNODs(container, storage, units, store);
      ::testing::internal::GetCapturedStderr();
   }

   common::FakeMonotonicClock clock{100000};
   can::DirectNOD store;
   option::Units units;
   ParameterContainer container;
   ParamStorage none;
};

} // namespace

TEST_F(ParameterContainerTest, DefinitionTable)
{
   ASSERT_EQ(Loader::GetDefCount(), 115u);
   std::set<can::Id> ids;
   for (unsigned r = 0; r < Loader::GetDefCount(); ++r)
      EXPECT_TRUE(ids.insert(Loader::GetDef(r).id).second) << "duplicate row " << r;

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
      FilterType expected = FilterType::LowPass;
      if (id == 312)
         expected = FilterType::AngleSigned;
      else if (id == 321 || id == 334 || id == 1040 || id == 1069 || id == 1070)
         expected = FilterType::AngleUnsigned;
      else if (id == 490 || id == 1564 || id == 1765)
         expected = FilterType::None;
      EXPECT_EQ(MakeFilterType(row.id, row.function), expected) << id;
   }
}

TEST_F(ParameterContainerTest, FindUnknownIdGivesThePlaceholder)
{
   Load(none);
   ::testing::internal::CaptureStderr();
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
   Parameter* made = empty.Find(can::Id(9999));
   ::testing::internal::GetCapturedStderr();
   EXPECT_EQ(made->GetId(), can::Id::Invalid);
   EXPECT_EQ(made->GetCount(), 0);
   EXPECT_EQ(empty.GetSize(), 1u);
}

TEST_F(ParameterContainerTest, HashTableShape)
{
   ::testing::internal::CaptureStderr();
   ParameterContainer c;
   EXPECT_EQ(::testing::internal::GetCapturedStderr(),
             "Parameter hash table buckets(199), max load factor (1.000000)\n");
   EXPECT_EQ(c.GetMap().bucket_count(), 199u);
   EXPECT_EQ(KeyHasher{}(can::Id(0)), 0u);
   EXPECT_EQ(KeyHasher{}(can::Id(315)) & 0xFFu, can::container::HashNOD::Hash(315));

   Load(none);
   EXPECT_EQ(container.GetSize(), 107u); // every row below 1760
   EXPECT_EQ(container.GetMap().bucket_count(), 199u);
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
   EXPECT_EQ(oil->GetTextUnit(), -1);
   ASSERT_EQ(oil->GetBands().GetCount(), 1);
   EXPECT_EQ(oil->GetBands().GetLow(), 0.0f);
   EXPECT_EQ(oil->GetBands().GetHigh(), 10.0f);
   EXPECT_EQ(oil->GetBands().GetBand(0).band.color, Color::None);
   EXPECT_EQ(oil->GetBands().GetAlarm(0), Alarm());
   EXPECT_TRUE(oil->IsValid());

   for (int id : {1510, 1523})
      EXPECT_TRUE(container.Find(can::Id(id))->IsDisplayable()) << id;
   EXPECT_EQ(container.Find(can::Id(1500))->GetCount(), 2);
   EXPECT_EQ(container.Find(can::Id(1501))->GetCount(), 4);
   EXPECT_EQ(container.Find(can::Id(940))->GetCount(), 1); // not a vector id
}

TEST_F(ParameterContainerTest, UnitsFromThePilotsChoiceOrTheRow)
{
   units.SetKey(UnitGroup::Speed, 84);
   units.SetKey(UnitGroup::EngineRPMText, 113);
   Load(none);
   EXPECT_EQ(container.Find(can::Id(315))->GetUserUnit(), 84);
   EXPECT_EQ(container.Find(can::Id(312))->GetUserUnit(), 71);
   EXPECT_EQ(container.Find(can::Id(326))->GetUserUnit(), 44);   // group 4 default hPa
   EXPECT_EQ(container.Find(can::Id(1510))->GetUserUnit(), 107); // fixed: system unit
   EXPECT_EQ(container.Find(can::Id(500))->GetTextUnit(), 113);
   EXPECT_EQ(container.Find(can::Id(700))->GetTextUnit(), 96);
   EXPECT_EQ(container.Find(can::Id(532))->GetTextUnit(), -1);
}

TEST_F(ParameterContainerTest, GetterReadsTheLiveStore)
{
   Load(none);
   const Parameter* oil = container.Find(can::Id(532));
   store.Store(can::Id(532), 0, can::StampedRegister(can::Register::FromFloat(3.5f), clock.Now()));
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
   Loader::CreateCallback(container, &none, units, can::Id::Invalid,
                          [](can::Id, std::uint8_t) { return common::StampedValue<float>(7.0f, 0); });
   Parameter* after = container.Find(can::Id::Invalid);
   EXPECT_EQ(before, after); // the node is kept, pointers stay valid
   EXPECT_EQ(after->GetValueSystem(), 7.0f);

   Loader::CreateCallback(container, nullptr, units, can::Id(1763),
                          [](can::Id, std::uint8_t) { return common::StampedValue<float>(12.0f, 0); });
   ASSERT_TRUE(container.Contains(can::Id(1763)));
   EXPECT_EQ(container.Find(can::Id(1763))->GetName(NameLength::Long), "Total fuel level");

   ::testing::internal::CaptureStderr();
   Loader::CreateCallback(container, nullptr, units, can::Id(1799), {});
   ::testing::internal::GetCapturedStderr();
   EXPECT_FALSE(container.Contains(can::Id(1799)));
}

TEST_F(ParameterContainerTest, StoredCountsAndSettings)
{
   Load(none);
   container.Find(can::Id(1500))->SetCount(3);
   container.Find(can::Id(532))->SetCount(2);
   container.Find(can::Id(1501))->SetCount(200); // beyond the 32 elements a key can address
   Parameter* oil = container.Find(can::Id(532));
   oil->SetDisplayable(true);
   oil->GetBands() = Bands();
   oil->GetBands().Append(2.0f, Color::Red, 0.0f);
   oil->GetBands().Append(6.0f, Color::Green, 0.0f);
   oil->SetName(NameLength::Long, "Engine oil");
   oil->SetTimeConstant(750.0f);
   Parameter* volts = container.Find(can::Id(920));
   volts->SetDisplayable(true);
   volts->GetBands().Append(5.0f, Color::Red, 0.0f); // below the last one: invalid

   ::testing::internal::CaptureStderr();
   ParamStorage storage;
   ASSERT_TRUE(storage.Load(ParamStorage::Save(container)));
   ::testing::internal::GetCapturedStderr();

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
   EXPECT_EQ(oil2->GetBands(), oil->GetBands());

   // Invalid stored bands: names, time constant and flag fall back too.
   const Parameter* volts2 = loaded.Find(can::Id(920));
   EXPECT_FALSE(volts2->GetDisplayable());
   EXPECT_EQ(volts2->GetTimeConstant(), 2000.0f);
   ASSERT_EQ(volts2->GetBands().GetCount(), 1);
   EXPECT_EQ(volts2->GetBands().GetLow(), 0.0f);
   EXPECT_EQ(volts2->GetBands().GetHigh(), 400.0f);
   EXPECT_FALSE(loaded.IsStoredSettingsRejected());
}

TEST_F(ParameterContainerTest, DisableInvalidNonFlight)
{
   Load(none);
   for (int id : {315, 532, 1510})
      container.Find(can::Id(id))->SetDisplayable(true);
   Parameter* fuel = container.Find(can::Id(524));
   fuel->SetDisplayable(true);
   fuel->GetBands().SetColor(0, Color::Green);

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
   const can::Id ids[] = {can::Id(315), can::Id(9999), can::Id(532)};
   const ParameterContainer& c = container;
   ::testing::internal::CaptureStderr();
   const auto located = c.Locate(std::begin(ids), std::end(ids));
   const auto shown = c.FilterDisplayable(std::begin(ids), std::end(ids));
   ::testing::internal::GetCapturedStderr();
   ASSERT_EQ(located.size(), 3u);
   EXPECT_EQ(located[1]->GetId(), can::Id::Invalid);
   EXPECT_EQ(located[2]->GetId(), can::Id(532));
   ASSERT_EQ(shown.size(), 1u);
   EXPECT_EQ(shown[0]->GetId(), can::Id(315));

   const auto speeds = container.Find(Function::Speed);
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
   EXPECT_EQ(Loader::GetColor("Red"), Color::None);
   EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unknown color name Red.\n");
   EXPECT_TRUE(Loader::IsAirspeed("airspeed"));
   EXPECT_TRUE(Loader::IsRPM("rotor-rpm-2"));
   EXPECT_FALSE(Loader::IsRPM("rpm"));
}

} // namespace parametercontainertest
