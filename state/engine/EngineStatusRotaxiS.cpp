/*
 * Decodes the status words of the Rotax iS engines and advises on the throttle position for
 * starting. Read copies the five words and, with the engine stopped, works out the advice from
 * throttle and temperature; the getters then answer from these copies. Word 1 carries the overall
 * mode and the lane-alive bits, the A1 and B1 words carry what each lane reports, and the sensor
 * and device words become lists of texts. The limits come from small temperature tables, one pair
 * for each curve.
 */
#include "state/engine/EngineStatusRotaxiS.h"

#include "can/DirectNOD.h"
#include "foundation/math/Polyline.h"

#include <array>
#include <iterator>

namespace vazu {

namespace {

// Temperature against the lowest throttle for a colour. X and Y entries pair up by index and X
// must stay ascending; a point added to one array must be added to the other.
constexpr std::array<float, 7> g_greenX{-25.0f, -20.0f, 0.0f, 10.0f, 20.0f, 80.0f, 100.0f};
constexpr std::array<float, 7> g_greenY{0.55f, 0.53f, 0.48f, 0.47f, 0.45f, 0.22f, 0.21f};
constexpr std::array<float, 5> g_yellowX{-25.0f, -20.0f, 0.0f, 19.0f, 29.0f};
constexpr std::array<float, 5> g_yellowY{0.40f, 0.37f, 0.27f, 0.22f, 0.20f};
constexpr std::array<float, 4> g_915X{-15.0f, 0.0f, 5.0f, 10.0f};
constexpr std::array<float, 4> g_915Y{0.60f, 0.45f, 0.45f, 0.40f};

// One N for both arrays makes the compiler reject a curve whose X and Y differ in length.
template <std::size_t N>
float Clamped(const std::array<float, N>& x, const std::array<float, N>& y, float t) noexcept
{
   return common::InterpolatePolyline(x.data(), y.data(), static_cast<int>(N)).CalcClampedY(t);
}

} // namespace

float ThrottleStartR912iS::GetGreenLimit(float temperature) noexcept
{
   return Clamped(g_greenX, g_greenY, temperature);
}

float ThrottleStartR912iS::GetYellowLimit(float temperature) noexcept
{
   return Clamped(g_yellowX, g_yellowY, temperature);
}

std::uint8_t ThrottleStartR912iS::GetColor(float throttle, float temperature) noexcept
{
   if (throttle >= GetGreenLimit(temperature))
      return 0;
   if (throttle >= GetYellowLimit(temperature))
      return 1;
   return 2;
}

float ThrottleStartR915iS::GetLimit(float temperature) noexcept
{
   return Clamped(g_915X, g_915Y, temperature);
}

// There is no middle band, so 1 is never returned. At temperature 0 the limit is 0.45, and a
// throttle of 0.30 gives 2 here where the 912 iS curves give 1.
std::uint8_t ThrottleStartR915iS::GetColor(float throttle, float temperature) noexcept
{
   return throttle >= GetLimit(temperature) ? 0 : 2;
}

} // namespace vazu

namespace vazu::engine {

namespace {

// Both tables are in ascending bit order, so the texts come out that way.
constexpr BitText g_sensorTexts[] = {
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

// Bits 0 to 2 and 9 have no entry, so they add nothing to the list even when set.
constexpr BitText g_deviceTexts[] = {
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

} // namespace

// The temperature source must match the curve chosen in Read: oil temperature goes with the 912 iS
// tables, coolant temperature with the 915 iS table used for every other type. Both places test
// the same type and have to change together.
EngineStatusRotaxiS::EngineStatusRotaxiS(rilo::EngineType type)
   : m_type(type),
     m_temperatureId(type == rilo::EngineType::Rotax912iS ? can::Id::OilTemperature : can::Id::CoolantTemperature)
{
}

void EngineStatusRotaxiS::Read(const can::container::HashNOD& store, bool engineRunning)
{
   m_status1 = ReadWord(store, can::Id::EngineStatus1);
   m_a1 = ReadWord(store, can::Id::EngineStatusA1);
   m_b1 = ReadWord(store, can::Id::EngineStatusB1);
   m_sensor = ReadWord(store, can::Id::EngineSensorStatus1);
   m_device = ReadWord(store, can::Id::EngineDeviceStatus1);

   // The words above are copied first, so the status stays current while the engine runs; just the
   // advice is withdrawn.
   if (engineRunning) {
      m_advice = StartThrottle::None;
      return;
   }
   // A throttle or temperature that is not reported (never received reads
   // 0) would give a confident but baseless advice: none instead.
   const can::StampedRegister throttleValue = store.Get(can::Id::ThrottlePosition);
   const can::StampedRegister temperatureValue = store.Get(m_temperatureId);
   // One time for both checks, so throttle and temperature are judged at the same moment.
   const std::uint32_t now = common::GetTime();
   if (!throttleValue.IsFresh(now) || !temperatureValue.IsFresh(now)) {
      m_advice = StartThrottle::None;
      return;
   }
   const float throttle = throttleValue.value.AsFloat();
   const float temperature = temperatureValue.value.AsFloat();
   const std::uint8_t color = m_type == rilo::EngineType::Rotax912iS
                               ? ThrottleStartR912iS::GetColor(throttle, temperature)
                               : ThrottleStartR915iS::GetColor(throttle, temperature);
   // The colours count from 0 while StartThrottle keeps 0 for None, hence the shift by one: colour
   // 1 becomes Yellow, 2 becomes Red.
   m_advice = static_cast<StartThrottle>(color + 1);
}

bool EngineStatusRotaxiS::IsFresh() const
{
   return IsWordFresh(m_status1, common::GetTime());
}

Mode EngineStatusRotaxiS::GetStatusMode() const
{
   return ModeOfWord(m_status1.value);
}

// The economy state is told in mode OK alone; the other modes return before it is looked at. In
// the brief form rich running is plain "OK", and the long form names it "RICH".
std::string_view EngineStatusRotaxiS::GetStatusText(bool brief, bool withEconomy) const
{
   switch (GetStatusMode()) {
   case Mode::Inactive: return brief ? "N/A" : "No communication.";
   case Mode::Caution: return brief ? "Service" : "Service is required.";
   case Mode::Warning: return brief ? "LAND!" : "Land aircraft!";
   case Mode::OK: break;
   }
   if (brief)
      return withEconomy && IsEconomy() ? "ECO" : "OK";
   if (!withEconomy)
      return "All is OK";
   return IsEconomy() ? "OK - ECO" : "OK - RICH";
}

// Bit 1 of lane A's word decides for the whole engine; lane B's word is not consulted.
bool EngineStatusRotaxiS::IsEconomy() const
{
   return (m_a1.value & 2u) != 0;
}

// The texts are built on each call from the words of the last Read. A capability without a list
// gives an empty title and no items.
TitledList EngineStatusRotaxiS::GetList(Capability capability) const
{
   switch (capability) {
   case Capability::DeviceList: return {"Device errors", GetDeviceErrors(m_device.value)};
   case Capability::SensorList: return {"Sensor errors", GetSensorErrors(m_sensor.value)};
   default: return {};
   }
}

// Bit 0 of a lane's word claims the control. Lane A is asked first, so it is the answer when both
// bits are set.
Lane EngineStatusRotaxiS::GetGeneratorControl() const
{
   if (m_a1.value & 1u)
      return Lane::A;
   if (m_b1.value & 1u)
      return Lane::B;
   return Lane::None;
}

std::uint8_t EngineStatusRotaxiS::GetGeneratorInUse(Lane lane) const
{
   // No lane has no word to look at, so this is answered before LaneWord is called.
   if (lane == Lane::None)
      return 0;
   // Bit 2 chooses between the two generators: set is 1, clear is 2.
   return (LaneWord(lane).value & 4u) ? 1 : 2;
}

Light EngineStatusRotaxiS::GetWarningLight(Lane lane) const
{
   // Bits 4 and 5 hold the light, and the mask keeps the result within the four Light values. A
   // lane word of 0x25 gives (0x25 >> 4) & 3 = 2, Warning; its bit 2 also reports generator 1 and
   // its bit 0 claims the control.
   return static_cast<Light>((LaneWord(lane).value >> 4) & 3u);
}

// With 5 in the low bits of status word 1, the mode is OK, lane A is alive (bit 2) and lane B is
// not (bit 3). Any lane other than A is answered from bit 3.
bool EngineStatusRotaxiS::IsFresh(Lane lane) const
{
   // The lane-alive bits alone; the word's age plays no part.
   return IsLaneAliveInWord(m_status1.value, lane);
}

std::string_view EngineStatusRotaxiS::GetLaneText(Lane lane) const
{
   return ChooseLaneText(lane, "Lane A", "Lane B");
}

// Takes the word as an argument and uses no member, so any word can be turned into texts without
// an engine status object.
std::vector<std::string> EngineStatusRotaxiS::GetSensorErrors(std::uint32_t word)
{
   return GetSetBitTexts(g_sensorTexts, word);
}

std::vector<std::string> EngineStatusRotaxiS::GetDeviceErrors(std::uint32_t word)
{
   return GetSetBitTexts(g_deviceTexts, word);
}

} // namespace vazu::engine
