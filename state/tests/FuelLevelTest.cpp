/*
 * Builds a container with two tanks and a total-fuel parameter, lets it initialise its fuel level,
 * and checks which tanks count, what bands they get and how the total is formed. The tanks'
 * getters look their values up in the readings map when they are called, so Read must run before a
 * test asks for a value. Tank count and bands depend on Build alone.
 */
#include "state/parameter/FuelLevel.h"

#include "foundation/time/MonotonicClock.h"
#include "state/parameter/ParameterContainer.h"

#include <gtest/gtest.h>

#include <map>

namespace fuelleveltest {

using namespace parameter;

namespace {

// A band runs up to its value, so the last one ends at the tank's full scale; tanks of 60 and 20
// give a total scale of 80.
struct TankSpec
{
   bool displayable;
   std::vector<std::pair<float, Color>> bands;
};

// Fuel levels 1 and 2 with the given bands and flags, and the total-fuel
// parameter reading FuelLevel::GetTotalFuel, as the model builds it.
class FuelLevelTest : public ::testing::Test
{
protected:
   void Build(const TankSpec& tank1, const TankSpec& tank2)
   {
      AddTank(can::Id(668), tank1);
      AddTank(can::Id(669), tank2);
      const FuelLevel& fuel = container.GetFuelLevel();
      Parameter total(can::Id(1763), Function::FuelQuantity, 15, 1,
                      [&fuel](can::Id, std::uint8_t) { return fuel.GetTotalFuel(); });
      total.SetUserUnit(15);
      // Initialisation is expected to remove this attribute. Were it not set here, the later check
      // for an empty attribute set would prove nothing.
      total.SetAttribute(Attribute::WhiteLow, 3.0f);
      container.Insert(std::move(total));
      ::testing::internal::CaptureStderr();
      // The tanks and the total have to be in the container by now, because this step goes by the
      // tanks' flags and bands and sets the bands of the total.
      container.InitFuelLevel();
      ::testing::internal::GetCapturedStderr();
   }

   void AddTank(can::Id id, const TankSpec& spec)
   {
      // The lookup with at() throws for a tank without a reading, so a test that forgets Read
      // fails instead of working with a made-up 0.
      Parameter tank(id, Function::FuelQuantity, 15, 1,
                     [this](can::Id tankId, std::uint8_t) { return readings.at(can::ToU16(tankId)); });
      tank.SetUserUnit(15);
      tank.SetDisplayable(spec.displayable);
      for (const auto& [value, color] : spec.bands)
         tank.GetBands().Append(value, color, 0.0f);
      container.Insert(std::move(tank));
   }

   // Ages are milliseconds back from the advanced clock. The clock starts at 100000, so
   // subtracting them does not wrap below zero.
   void Read(float tank1, std::uint32_t age1, float tank2, std::uint32_t age2)
   {
      clock.Advance(100);
      readings[668] = {tank1, clock.Now() - age1};
      readings[669] = {tank2, clock.Now() - age2};
   }

   const FuelLevel& Fuel() const { return container.GetFuelLevel(); }
   const Bands& TotalBands() { return container.Find(can::Id(1763))->GetBands(); }

   common::FakeMonotonicClock clock{100000};
   std::map<std::uint16_t, common::StampedValue<float>> readings;
   ParameterContainer container;
};

const TankSpec Tank60{true, {{10.0f, Color::Red}, {60.0f, Color::Green}}};
const TankSpec Tank20{true, {{5.0f, Color::Yellow}, {20.0f, Color::Green}}};

} // namespace

TEST_F(FuelLevelTest, TwoTanksAndASump)
{
   Build(Tank60, Tank20);
   ASSERT_EQ(Fuel().GetTankCount(), 2);
   EXPECT_EQ(Fuel().Get(1)->GetId(), can::Id(669));
   EXPECT_EQ(TotalBands().GetLow(), 0.0f);
   EXPECT_EQ(TotalBands().GetHigh(), 80.0f);
   ASSERT_EQ(TotalBands().GetCount(), 1);
   EXPECT_EQ(TotalBands().GetBand(0).band.color, Color::None);
   EXPECT_TRUE(container.Find(can::Id(1763))->GetAttributes().empty());

   // The smaller tank is the sump. Its stored yellow band up to 5 gives way to red up to 12.5,
   // while the green still ends at its own 20; tank 1 keeps its scale of 60.
   ASSERT_EQ(Fuel().GetSump(), Fuel().Get(1));
   const Bands& sump = Fuel().Get(1)->GetBands();
   ASSERT_EQ(sump.GetCount(), 2);
   EXPECT_EQ(sump.GetLow(), 0.0f);
   EXPECT_EQ(sump.GetBand(0).band, (Band{12.5f, Color::Red, 0.0f}));
   EXPECT_EQ(sump.GetBand(1).band, (Band{20.0f, Color::Green, 0.0f}));
   EXPECT_EQ(sump.GetAlarm(0), Alarm());
   EXPECT_EQ(Fuel().Get(0)->GetBands().GetHigh(), 60.0f);
}

TEST_F(FuelLevelTest, TankSelection)
{
   // The table refers to named tanks: an array of cases each holding its own
   // vectors makes GCC 12 at -O3 warn about its clean-up path.
   const TankSpec hidden60{false, {{60.0f, Color::Green}}};
   const TankSpec hidden20{false, {{20.0f, Color::Green}}};
   const TankSpec oneBand20{true, {{20.0f, Color::Green}}};
   const TankSpec tank40{true, {{5.0f, Color::Red}, {40.0f, Color::Green}}};
   const TankSpec tank30{true, {{5.0f, Color::Red}, {30.0f, Color::Green}}};
   struct Case
   {
      const char* what;
      // Held by reference, so the named tanks above must outlive the table.
      const TankSpec& tank1;
      const TankSpec& tank2;
      int tanks;
      float scale;
      bool sump;
   };
   // A hidden fuel 1 still counts as the one tank, with a scale of 50 and not its band's 60. Tanks
   // of 40 and 30 have no sump, while 20 beside 60 is one in either position.
   const Case cases[] = {
      {"neither displayable", hidden60, hidden20, 1, 50.0f, false},
      {"fuel 2 alone is no tank", hidden60, Tank20, 1, 50.0f, false},
      {"fuel 2 with one band", Tank60, oneBand20, 1, 60.0f, false},
      {"40 and 30: no sump", tank40, tank30, 2, 70.0f, false},
      {"tank 1 the sump", Tank20, Tank60, 2, 80.0f, true},
   };
   for (const Case& c : cases) {
      // Build inserts the same three ids again, so the parameters of the previous case have to go
      // first.
      container.GetMap().clear();
      Build(c.tank1, c.tank2);
      EXPECT_EQ(Fuel().GetTankCount(), c.tanks) << c.what;
      EXPECT_EQ(Fuel().Get(0)->GetId(), can::Id(668)) << c.what;
      EXPECT_EQ(TotalBands().GetHigh(), c.scale) << c.what;
      EXPECT_EQ(Fuel().GetSump() != nullptr, c.sump) << c.what;
      if (c.tanks == 2 && !c.sump) // no sump: the stored bands stay
      {
         EXPECT_EQ(Fuel().Get(1)->GetBands().GetBand(0).band, (Band{5.0f, Color::Red, 0.0f}));
      }
   }
}

TEST_F(FuelLevelTest, TotalIsTheSumWithTheOlderStamp)
{
   Build(Tank60, Tank20);
   Read(25.5f, 200, 10.0f, 700);
   const auto total = Fuel().GetTotalFuel();
   EXPECT_FLOAT_EQ(total.value, 35.5f);
   // A sum is no fresher than its oldest part: the 700 ms of tank 2 count, not the 200 ms of tank
   // 1.
   EXPECT_EQ(total.ms, clock.Now() - 700);
   EXPECT_FLOAT_EQ(Fuel().GetValueSystem(0), 25.5f);
   // Index 2 lies past the last tank and reads as 0.
   EXPECT_EQ(Fuel().GetValueSystem(2), 0.0f);

   // The total parameter reads the same through its getter.
   const Parameter* totalParameter = container.Find(can::Id(1763));
   container.GetFuelLevel().ForceValue();
   EXPECT_FLOAT_EQ(totalParameter->GetValueSystem(), 35.5f);
   EXPECT_EQ(totalParameter->GetTimeStamp(), clock.Now() - 700);
}

TEST_F(FuelLevelTest, SpecialTankReadingsReachTheTotal)
{
   Build(Tank60, Tank20);
   struct Case
   {
      float tank1, tank2, total;
   };
   // A single marker wins over a number and reaches the total unchanged. Below range and above
   // range contradict each other and give not connected; -5 + 2 = -3 is raised to 0.
   const Case cases[] = {
      {NotConnected, 10.0f, NotConnected},
      {25.0f, AboveRange, AboveRange},
      {BelowRange, 10.0f, BelowRange},
      {BelowRange, AboveRange, NotConnected},
      {-5.0f, 2.0f, 0.0f}, // a negative sum is clamped
   };
   for (const Case& c : cases) {
      Read(c.tank1, 0, c.tank2, 50);
      container.GetFuelLevel().ForceValue();
      const auto total = Fuel().GetTotalFuel();
      EXPECT_EQ(total.value, c.total) << c.tank1 << " + " << c.tank2;
      EXPECT_EQ(total.ms, clock.Now() - 50);
   }
}

TEST_F(FuelLevelTest, BeforeInitialisationTheTotalIsStale)
{
   const FuelLevel empty;
   const auto total = empty.GetTotalFuel();
   // The value is a marker and the stamp is stale as well, so a reader that checks just one of
   // them still does not take it for fuel.
   EXPECT_TRUE(IsSpecial(total.value));
   EXPECT_FALSE(common::IsFreshStamp(total.ms, clock.Now()));
}

} // namespace fuelleveltest
