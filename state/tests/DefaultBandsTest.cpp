#include "state/parameter/DefaultBands.h"

#include "state/parameter/Parameter.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using parameter::Bands;
using parameter::Color;
using parameter::DefaultBands;
using parameter::Function;
using rilo::EngineType;

EngineType T(int type)
{
   return static_cast<EngineType>(type);
}

can::Id Id(int id)
{
   return static_cast<can::Id>(id);
}

struct BandSpec
{
   float value;
   Color color;
};

void ExpectBands(const Bands& bands, float low, std::initializer_list<BandSpec> expected)
{
   EXPECT_FLOAT_EQ(bands.GetLow(), low);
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
   ExpectBands(DefaultBands::Get(T(300), Function::COLevel), 0.0f,
               {{35, Color::Green}, {50, Color::Yellow}, {80, Color::Red}});
   // No CHT row in the 912 iS table nor in the generic one.
   const Bands none = DefaultBands::Get(T(300), Id(1500));
   EXPECT_EQ(none.GetCount(), 0);
   EXPECT_EQ(none.GetLow(), 0.0f);
   // An engine without a table takes the generic rows.
   ExpectBands(DefaultBands::Get(T(1000), Id(1501)), 600.0f,
               {{900, Color::Green}, {950, Color::Yellow}, {1050, Color::Red}});
   // The engine's own row wins over the generic one.
   ExpectBands(DefaultBands::Get(T(300), Id(1501)), 600.0f,
               {{900, Color::Green}, {950, Color::Yellow}, {1050, Color::Red}});
   ExpectBands(DefaultBands::Get(T(100), Id(1501)), 600.0f,
               {{850, Color::Green}, {880, Color::Yellow}, {950, Color::Red}});
}

TEST(DefaultBands, EngineTables)
{
   EXPECT_EQ(DefaultBands::Find(T(104)).first, DefaultBands::Find(T(100)).first);
   EXPECT_EQ(DefaultBands::Find(T(105)).first, DefaultBands::Find(T(102)).first);
   EXPECT_EQ(DefaultBands::Find(T(601)).first, DefaultBands::Find(T(602)).first);
   for (int type : {0, 400, 800, 900, 1000}) {
      EXPECT_EQ(DefaultBands::Find(T(type)).first, nullptr) << type;
      EXPECT_EQ(DefaultBands::Find(T(type)).second, 0u) << type;
   }
   ExpectBands(DefaultBands::Get(T(105), Id(1500)), 20.0f,
               {{135, Color::Green}, {145, Color::Yellow}, {160, Color::Red}});
   ExpectBands(DefaultBands::Get(T(104), Id(1500)), 20.0f,
               {{110, Color::Green}, {120, Color::Yellow}, {130, Color::Red}});
   ExpectBands(
      DefaultBands::Get(T(500), Id(921)), 11.0f,
      {{11.7f, Color::Red}, {12, Color::Yellow}, {14.8f, Color::Green}, {15, Color::Yellow}, {15.5f, Color::Red}});
   ExpectBands(DefaultBands::Get(T(201), Function::EngineRPM), 800.0f,
               {{900, Color::Red}, {2850, Color::Green}, {3300, Color::Yellow}, {3500, Color::Red}});

   // Every row of every table gives a valid band set.
   for (int type : {100, 101, 102, 103, 104, 105, 200, 201, 300, 301, 302, 500, 600, 601, 602, 700}) {
      const DefaultBands::Rows rows = DefaultBands::Find(T(type));
      ASSERT_GT(rows.second, 0u) << type;
      for (unsigned i = 0; i < rows.second; ++i)
         EXPECT_TRUE(DefaultBands::Get(T(type), rows.first[i].id).IsValid()) << type << " " << i;
   }
   const DefaultBands::Rows generic = DefaultBands::GetGeneric();
   for (unsigned i = 0; i < generic.second; ++i)
      EXPECT_TRUE(DefaultBands::Get(T(0), generic.first[i].id).IsValid()) << i;
}

TEST(DefaultBands, ActiveIdsAndFunctions)
{
   using P = std::pair<can::Id, bool>;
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
   EXPECT_EQ(DefaultBands::GetActiveIds(T(1000)).size(), 6u);
   const std::vector<Function> f = DefaultBands::GetActiveFunctions(T(300));
   EXPECT_EQ(f,
             (std::vector<Function>{Function::EngineRPM, Function::OilPressure, Function::FuelPressure,
                                    Function::OilTemperature, Function::CoolantTemperature, Function::AirboxTemperature,
                                    Function::EGT, Function::Voltage, Function::Current, Function::ManifoldPressure,
                                    Function::CarburettorTemperature, Function::COLevel}));
   EXPECT_EQ(DefaultBands::GetInactiveFunctions(T(103)),
             (std::vector<Function>{Function::OilPressure, Function::OilTemperature}));
   EXPECT_EQ(DefaultBands::GetInactiveFunctions(T(301)),
             (std::vector<Function>{Function::CHT, Function::CarburettorTemperature}));
   EXPECT_EQ(DefaultBands::GetInactiveFunctions(T(601)),
             (std::vector<Function>{Function::CarburettorTemperature, Function::CoolantTemperature}));
   EXPECT_EQ(DefaultBands::GetInactiveFunctions(T(700)), (std::vector<Function>{Function::CoolantTemperature}));
   EXPECT_TRUE(DefaultBands::GetInactiveFunctions(T(100)).empty());
}

TEST(DefaultBands, EnginesAndCylinderCounts)
{
   const auto engines = DefaultBands::GetEngines();
   ASSERT_EQ(engines.size(), 12u);
   EXPECT_EQ(engines.front(), std::make_pair(T(102), std::string("Rotax 912 80 HP")));
   EXPECT_EQ(engines.back(), std::make_pair(T(500), std::string("MWFly Spirit 160")));
   std::set<int> listed;
   for (const auto& e : engines)
      listed.insert(rilo::ToInt(e.first));
   for (int absent : {104, 105, 400, 601, 600, 1000})
      EXPECT_EQ(listed.count(absent), 0u) << absent;

   using C = std::pair<std::uint8_t, std::uint8_t>;
   const std::pair<int, C> counts[] = {{0, {4, 2}},   {105, {4, 2}}, {103, {2, 2}}, {400, {2, 2}}, {601, {4, 4}},
                                       {201, {6, 6}}, {302, {4, 0}}, {500, {0, 0}}, {1000, {0, 0}}};
   for (const auto& [type, count] : counts)
      EXPECT_EQ(DefaultBands::GetEgtChtCount(T(type)), count) << type;
}

parameter::Parameter Airspeed()
{
   return parameter::Parameter(can::Id::IndicatedAirspeed, Function::Speed, 0, 1, nullptr);
}

TEST(DefaultBands, AirspeedApplyAndExtract)
{
   parameter::Parameter ias = Airspeed();
   EXPECT_EQ(DefaultBands::Extract(ias), parameter::g_iasLSA);
   EXPECT_NEAR(parameter::g_iasLSA.greenLow * 3.6f, 80.0f, 1e-3f);
   EXPECT_NEAR(parameter::g_iasLSA.whiteHigh * 3.6f, 130.0f, 1e-3f);

   const parameter::IASBands limits{20.0f, 40.0f, 50.0f, 15.0f, 30.0f};
   DefaultBands::Apply(limits, ias);
   ExpectBands(ias.GetBands(), 20.0f, {{40, Color::Green}, {50, Color::Yellow}, {340, Color::Red}});
   EXPECT_FLOAT_EQ(ias.GetAttribute(parameter::Attribute::WhiteLow, true), 15.0f);
   EXPECT_EQ(DefaultBands::Extract(ias), limits);

   // Yellow below green: only the green band; no white arc when empty.
   DefaultBands::Apply({25.0f, 45.0f, 30.0f, 30.0f, 30.0f}, ias);
   ExpectBands(ias.GetBands(), 25.0f, {{45, Color::Green}});
   EXPECT_FLOAT_EQ(ias.GetAttribute(parameter::Attribute::WhiteHigh, true), 30.0f);
   const parameter::IASBands back = DefaultBands::Extract(ias);
   EXPECT_FLOAT_EQ(back.yellowHigh, 45.0f);
}

TEST(DefaultBands, AirspeedBandsStayValid)
{
   parameter::Parameter ias = Airspeed();
   DefaultBands::Apply({20.0f, 40.0f, 50.0f, 0.0f, 0.0f}, ias);
   const Bands before = ias.GetBands();
   // A green band of no width would make the airspeed invalid: kept as it was.
   DefaultBands::Apply({30.0f, 30.0f, 50.0f, 0.0f, 0.0f}, ias);
   EXPECT_EQ(ias.GetBands(), before);
   // Yellow equal to green: no zero-width yellow band.
   DefaultBands::Apply({20.0f, 40.0f, 40.0f, 0.0f, 0.0f}, ias);
   ExpectBands(ias.GetBands(), 20.0f, {{40, Color::Green}, {340, Color::Red}});
   EXPECT_TRUE(ias.GetBands().IsValid());
   // Yellow at the red top: no empty red band.
   DefaultBands::Apply({20.0f, 40.0f, 340.0f, 0.0f, 0.0f}, ias);
   ExpectBands(ias.GetBands(), 20.0f, {{40, Color::Green}, {340, Color::Yellow}});
}

} // namespace
