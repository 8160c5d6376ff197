/*
 * Checks how the status of a Rotax iS engine is decoded from CAN words. Each test puts words or
 * floats into a store, calls Read to take them over, and then asks the status object for modes,
 * texts, error lists or start advice. Getters answer from the last Read, so a changed word counts
 * only after another one, while freshness keeps ageing with the clock. The 912 iS and 915 iS
 * differ in the temperature and limits behind the start advice.
 */
#include "state/engine/EngineStatusRotaxiS.h"

#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "support/EngineWords.h"

#include <gtest/gtest.h>

#include <map>

namespace rotaxistest {

namespace {

using namespace vazu::engine;
using testsupport::StoreFloat;
using testsupport::StoreWord;

class RotaxIS : public ::testing::Test
{
protected:
   // Starts high enough that a value stored with an age of 10000 ms still has a stamp above zero.
   // The fixture is built anew for each test, so no stored word carries over.
   common::FakeMonotonicClock clock{1000000};
   can::DirectNOD store;
};

TEST_F(RotaxIS, LaneModeFollowsWarningLightAndAliveBit)
{
   EngineStatusRotaxiS s(rilo::EngineType::Rotax912iS);
   // The warning light sits in bits 4 and 5 of the lane word: 0x10 is caution, 0x20 is warning and
   // 0x30 gives the invalid value 3.
   StoreWord(store, can::Id::EngineStatusA1, 0x20);
   StoreWord(store, can::Id::EngineStatusB1, 0x30);
   // 0x4 marks lane A alive and 0x8 lane B; the low two bits hold the engine status, here 1 for
   // OK.
   StoreWord(store, can::Id::EngineStatus1, 0x4 | 0x8 | 1);
   s.Read(store, true);
   EXPECT_EQ(s.GetWarningLight(Lane::A), Light::Warning);
   EXPECT_EQ(s.GetLaneMode(Lane::A), Mode::Warning);
   // Light 3 is invalid: the lane shows inactive.
   EXPECT_EQ(s.GetLaneMode(Lane::B), Mode::Inactive);

   // Only lane A's alive bit is dropped. Its word still says warning, but a lane that is not alive
   // shows inactive whatever its light says.
   StoreWord(store, can::Id::EngineStatus1, 0x8 | 1);
   s.Read(store, true);
   EXPECT_FALSE(s.IsFresh(Lane::A));
   EXPECT_EQ(s.GetLaneMode(Lane::A), Mode::Inactive);

   // The alive bits count whatever the word's age.
   StoreWord(store, can::Id::EngineStatusA1, 0x10);
   StoreWord(store, can::Id::EngineStatus1, 0x4 | 1, 10000);
   s.Read(store, true);
   // Without a lane the question is about the age of the status word; with a lane it is about the
   // alive bit. So the word can be stale while lane A still shows its light.
   EXPECT_FALSE(s.IsFresh());
   EXPECT_EQ(s.GetLaneMode(Lane::A), Mode::Caution);
}

TEST_F(RotaxIS, FreshnessOfStatusWord)
{
   EngineStatusRotaxiS s(rilo::EngineType::Rotax915iS);
   EXPECT_FALSE(s.IsFresh()); // never read
   StoreWord(store, can::Id::EngineStatus1, 1);
   s.Read(store, true);
   EXPECT_TRUE(s.IsFresh());
   clock.Advance(2499);
   EXPECT_TRUE(s.IsFresh());
   clock.Advance(1);
   EXPECT_FALSE(s.IsFresh());              // exactly 2500 ms old
   // Age does not reset the mode, so a caller that must not show an old status has to ask IsFresh
   // as well.
   EXPECT_EQ(s.GetStatusMode(), Mode::OK); // the mode keeps its last value
}

TEST_F(RotaxIS, GeneratorAndEconomy)
{
   EngineStatusRotaxiS s(rilo::EngineType::Rotax912iS);
   s.Read(store, true);
   // With no lane word stored neither lane claims control, yet lane A reports generator 2, because
   // that is the meaning of a clear 0x4 bit.
   EXPECT_EQ(s.GetGeneratorControl(), Lane::None);
   EXPECT_EQ(s.GetGeneratorInUse(Lane::None), 0);
   EXPECT_EQ(s.GetGeneratorInUse(Lane::A), 2);

   // In a lane word 0x1 claims control, 0x2 is economy and 0x4 selects generator 1. Economy is
   // read from lane A here even though lane B has control.
   StoreWord(store, can::Id::EngineStatusA1, 0x2 | 0x4);
   StoreWord(store, can::Id::EngineStatusB1, 0x1);
   s.Read(store, true);
   EXPECT_EQ(s.GetGeneratorControl(), Lane::B);
   EXPECT_EQ(s.GetGeneratorInUse(Lane::A), 1);
   EXPECT_EQ(s.GetGeneratorInUse(Lane::B), 2);
   EXPECT_TRUE(s.IsEconomy());

   // Lane B's word still claims control, so both lanes do now, and lane A wins.
   StoreWord(store, can::Id::EngineStatusA1, 0x1);
   s.Read(store, true);
   EXPECT_EQ(s.GetGeneratorControl(), Lane::A);
   EXPECT_FALSE(s.IsEconomy());
}

TEST_F(RotaxIS, StatusTexts)
{
   EngineStatusRotaxiS s(rilo::EngineType::Rotax912iS);
   struct Case
   {
      std::uint32_t status1, a1;
      // brief picks the short text; economy asks for the mixture to be mentioned. Only the OK
      // status does so: service with economy set gets no suffix although the economy bit is clear.
      // The short form says ECO but never RICH.
      bool brief, economy;
      const char* text;
   };
   const Case cases[] = {
      {0, 0, true, false, "N/A"},      {0, 0, false, false, "No communication."},
      {2, 0, true, false, "Service"},  {2, 0, false, true, "Service is required."},
      {3, 0, true, false, "LAND!"},    {3, 0, false, false, "Land aircraft!"},
      {1, 2, true, true, "ECO"},       {1, 2, true, false, "OK"},
      {1, 0, true, true, "OK"},        {1, 2, false, false, "All is OK"},
      {1, 2, false, true, "OK - ECO"}, {1, 0, false, true, "OK - RICH"},
   };
   for (const Case& c : cases) {
      StoreWord(store, can::Id::EngineStatus1, c.status1);
      StoreWord(store, can::Id::EngineStatusA1, c.a1);
      s.Read(store, true);
      EXPECT_EQ(s.GetStatusText(c.brief, c.economy), c.text) << c.status1 << " " << c.a1;
   }
   // 63 is the six lowest bits, so all six capability flags are set.
   EXPECT_EQ(s.GetCapabilities(), 63u);
   EXPECT_EQ(s.GetStatusLabel(), "Status");
   EXPECT_EQ(s.GetLaneText(Lane::None), "Error");
   EXPECT_EQ(s.GetLaneText(Lane::A), "Lane A");
   EXPECT_EQ(s.GetLaneText(Lane::B), "Lane B");
}

TEST_F(RotaxIS, ErrorLists)
{
   EngineStatusRotaxiS s(rilo::EngineType::Rotax912iS);
   // Bits 0 and 21 have no text and are skipped. The rest come out by ascending bit number, 2, 3,
   // 31, whatever order they were set in.
   StoreWord(store, can::Id::EngineSensorStatus1, (1u << 2) | (1u << 3) | (1u << 31) | (1u << 0) | (1u << 21));
   StoreWord(store, can::Id::EngineDeviceStatus1, (1u << 27) | (1u << 3) | (1u << 9));
   s.Read(store, true);
   const TitledList sensors = s.GetList(Capability::SensorList);
   EXPECT_EQ(sensors.title, "Sensor errors");
   EXPECT_EQ(sensors.items,
             (std::vector<std::string>{"Sensor drive volt 1B", "Oil temperature", "Manifold air pressure"}));
   const TitledList devices = s.GetList(Capability::DeviceList);
   EXPECT_EQ(devices.title, "Device errors");
   EXPECT_EQ(devices.items, (std::vector<std::string>{"Reset occurred", "Engine stall"}));
   // Asking for a capability that has no list gives an empty title and no items, not an error.
   const TitledList none = s.GetList(Capability::GeneratorEconomy);
   EXPECT_TRUE(none.title.empty());
   EXPECT_TRUE(none.items.empty());
   // With every bit set the size equals the number of bits that have a text: 24 of 32 for sensors,
   // 28 for devices.
   EXPECT_EQ(EngineStatusRotaxiS::GetSensorErrors(0xFFFFFFFFu).size(), 24u);
   EXPECT_EQ(EngineStatusRotaxiS::GetDeviceErrors(0xFFFFFFFFu).size(), 28u);
}

// Every bit of the sensor and device words with its text, and the bits
// without one.
TEST_F(RotaxIS, ErrorTextsOfEveryBit)
{
   const std::map<int, std::string> sensor = {
      {2, "Sensor drive volt 1B"},
      {3, "Oil temperature"},
      {4, "Oil pressure"},
      {6, "Engine ambient temp"},
      {8, "Throttle position"},
      {10, "Sensor drive volt 1A"},
      {11, "Thermistor drive volt"},
      {12, "EGT Cylinder 4"},
      {13, "EGT Cylinder 3"},
      {14, "EGT Cylinder 2"},
      {15, "EGT Cylinder 1"},
      {16, "Coolant temperature"},
      {17, "Engine ambient press"},
      {20, "Crank sensor fault 2"},
      {22, "ECU current"},
      {23, "Bus voltage"},
      {24, "Sensor drive volt 2"},
      {25, "Crank sensor fault 1"},
      {26, "Generator select current"},
      {27, "Generator select voltage"},
      {28, "Internal temperature 2"},
      {29, "Internal temperature 1"},
      {30, "Manifold air temp"},
      {31, "Manifold air pressure"},
   };
   const std::map<int, std::string> device = {
      {3, "Reset occurred"},
      {4, "EGT injector cylinder 4"},
      {5, "EGT injector cylinder 3"},
      {6, "EGT injector cylinder 2"},
      {7, "EGT injector cylinder 1"},
      {8, "Internal flush CRC failed"},
      {10, "Maintenance CAN bus"},
      {11, "Pilot display CAN bus"},
      {12, "Internal timer"},
      {13, "Internal logging"},
      {14, "Generator failure"},
      {15, "Internal com. failure"},
      {16, "Lane synchronization"},
      {17, "Warning lamp lane B"},
      {18, "Warning lamp lane A"},
      {19, "No data from opposite lane"},
      {20, "Engine speed limit active"},
      {21, "Ignition cylinder 3/4"},
      {22, "Ignition cylinder 1/2"},
      {23, "Injector cylinder 4"},
      {24, "Injector cylinder 3"},
      {25, "Injector cylinder 2"},
      {26, "Injector cylinder 1"},
      {27, "Engine stall"},
      {28, "Generator select switch"},
      {29, "Ignition/injection driver"},
      {30, "External flash"},
      {31, "Internal flash"},
   };
   for (int bit = 0; bit < 32; ++bit) {
      // Turns a table entry into the list expected for that single bit: one text, or an empty list
      // for a bit without one.
      const auto expected = [bit](const std::map<int, std::string>& table) {
         const auto it = table.find(bit);
         return it == table.end() ? std::vector<std::string>{} : std::vector<std::string>{it->second};
      };
      EXPECT_EQ(EngineStatusRotaxiS::GetSensorErrors(1u << bit), expected(sensor)) << bit;
      EXPECT_EQ(EngineStatusRotaxiS::GetDeviceErrors(1u << bit), expected(device)) << bit;
   }
}

TEST_F(RotaxIS, StartThrottle912iS)
{
   EngineStatusRotaxiS s(rilo::EngineType::Rotax912iS);
   EXPECT_EQ(s.GetTemperatureId(), can::Id::OilTemperature);
   EXPECT_FLOAT_EQ(vazu::ThrottleStartR912iS::GetGreenLimit(20.0f), 0.45f);
   EXPECT_NEAR(vazu::ThrottleStartR912iS::GetYellowLimit(20.0f), 0.218f, 1e-6f);
   // The green limit falls as the engine gets warmer: 0.55 at -40 degrees, 0.45 at 20 and 0.21 at
   // 120.
   EXPECT_FLOAT_EQ(vazu::ThrottleStartR912iS::GetGreenLimit(120.0f), 0.21f);
   EXPECT_FLOAT_EQ(vazu::ThrottleStartR912iS::GetGreenLimit(-40.0f), 0.55f);

   StoreFloat(store, can::Id::OilTemperature, 20.0f);
   // The coolant is not what the 912 iS looks at.
   StoreFloat(store, can::Id::CoolantTemperature, 120.0f);
   // At 20 degrees the limits are 0.45 and about 0.218, so 0.50 is green, 0.30 yellow and 0.10
   // red. Taking the coolant's 120 degrees instead would lower the green limit to 0.21 and turn
   // 0.30 green.
   const std::pair<float, StartThrottle> cases[] = {
      {0.50f, StartThrottle::Green}, {0.30f, StartThrottle::Yellow}, {0.10f, StartThrottle::Red}};
   for (const auto& [throttle, advice] : cases) {
      StoreFloat(store, can::Id::ThrottlePosition, throttle);
      s.Read(store, false);
      EXPECT_EQ(s.GetStartThrottlePos(), advice) << throttle;
      // The same values read with true give no advice, so the flag overrides the throttle and
      // temperature.
      s.Read(store, true);
      EXPECT_EQ(s.GetStartThrottlePos(), StartThrottle::None);
   }
}

TEST_F(RotaxIS, NoStartAdviceFromStaleValues)
{
   EngineStatusRotaxiS s(rilo::EngineType::Rotax912iS);
   // Never received: both would read 0, which is "red" at 0 degrees.
   s.Read(store, false);
   EXPECT_EQ(s.GetStartThrottlePos(), StartThrottle::None);
   StoreFloat(store, can::Id::OilTemperature, 20.0f);
   // The temperature is fresh, but a throttle position of exactly 2500 ms is already too old, and
   // one stale input is enough to withhold the advice. At 2499 ms below it counts again.
   StoreFloat(store, can::Id::ThrottlePosition, 0.5f, 2500);
   s.Read(store, false);
   EXPECT_EQ(s.GetStartThrottlePos(), StartThrottle::None);
   StoreFloat(store, can::Id::ThrottlePosition, 0.5f, 2499);
   s.Read(store, false);
   EXPECT_EQ(s.GetStartThrottlePos(), StartThrottle::Green);
}

TEST_F(RotaxIS, StartThrottle915iSNeverYellow)
{
   EngineStatusRotaxiS s(rilo::EngineType::Rotax915iS);
   EXPECT_EQ(s.GetTemperatureId(), can::Id::CoolantTemperature);
   EXPECT_EQ(s.GetType(), rilo::EngineType::Rotax915iS);
   StoreFloat(store, can::Id::CoolantTemperature, 3.0f);
   EXPECT_FLOAT_EQ(vazu::ThrottleStartR915iS::GetLimit(3.0f), 0.45f);
   // The 915 iS has a single limit, so just below 0.45 is already red with no yellow band between.
   // The oil temperature is never stored here, which shows that the advice does not wait for it.
   StoreFloat(store, can::Id::ThrottlePosition, 0.40f);
   s.Read(store, false);
   EXPECT_EQ(s.GetStartThrottlePos(), StartThrottle::Red);
   StoreFloat(store, can::Id::ThrottlePosition, 0.50f);
   s.Read(store, false);
   EXPECT_EQ(s.GetStartThrottlePos(), StartThrottle::Green);
}

} // namespace

} // namespace rotaxistest
