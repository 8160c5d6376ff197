#pragma once

#include <bit>
#include <cstdint>

namespace can {

// The 11-bit CANaerospace message id of a frame (bits 16-26 of the 29-bit
// identifier). Ids without a name here are still valid: use static_cast.
// The full list of names and units is the id table (can/IdTable.h).
enum class Id : std::uint16_t
{
   Invalid = 0,

   // Service protocol
   PullRequest = 32,
   PullReply = 33,
   PushRequest = 34,
   PushReply = 35,
   BroadcastSend = 36,
   BroadcastReceive = 37,
   ExecuteRequest = 38,
   ExecuteReply = 39,
   NavigationSync = 96,
   BootloadError = 127,
   ServiceRequest = 128,
   ServiceResponse = 129,

   // Status reports
   AutopilotStatusReport = 250,
   ServoStatusReport = 251,
   DeviceWarningStatus = 298,
   DeviceCautionStatus = 299,

   // Flight values
   AccX = 300,
   AccY = 301,
   AccZ = 302,
   PitchRate = 303,
   RollRate = 304,
   YawRate = 305,
   Pitch = 311,
   Roll = 312,
   SideSlip = 313,
   VerticalSpeed = 314,
   IndicatedAirspeed = 315,
   TrueAirspeed = 316,
   CalibratedAirspeed = 317,
   MachNumber = 318,
   BaroCorrection = 319,
   BaroCorrectedAltitude = 320,
   YawTrackAngle = 321,
   PressureAltitude = 322,
   DifferentialPressure = 325,
   StaticPressure = 326,
   HeadingRate = 327,
   DensityAltitude = 330,
   WindSpeed = 333,
   WindDirection = 334,
   OutsideAirTemperature = 335,
   AileronsTrimPosition = 402,
   CollectivePosition = 404,
   ElevatorTrimPosition = 405,
   RudderTrimPosition = 406,
   ThrottlePosition = 414,
   ThrottlePosition2 = 415,
   FlapsPosition = 430,
   UserSwitch1 = 470,
   UserSwitch8 = 477,
   PropellerPitchPosition = 444,
   FlyingTime = 490,
   FlyingStatus = 491,

   // Engine
   EngineRPM = 500,
   EngineRPM2 = 501,
   EngineRPM3 = 502,
   EngineRPM4 = 503,
   FuelFlowRate = 524,
   MAP = 528,
   MAP2 = 529,
   OilPressure = 532,
   OilTemperature = 536,
   CoolantTemperature = 548,
   CoolantTemperature2 = 549,
   EnginePower = 552,
   EngineStatus1 = 556,
   EngineStatusA1 = 557,
   EngineSensorStatus1 = 558,
   EngineDeviceStatus1 = 559,
   EngineStatusB1 = 621,
   EngineStatusC1 = 623,
   FuelLineTemperature = 655,
   FuelLevel1 = 668,
   FuelLevel2 = 669,
   FuelPressure = 684,
   RotorRPM = 700,
   RotorRPM2 = 701,
   GearboxOilPressure = 712,
   GearboxOilTemperature1 = 720,
   MetalDebris1 = 728,
   MetalDebris4 = 731,

   // Electrical
   Voltage = 920,
   Voltage2 = 921,
   Current = 930,
   Current2 = 931,

   // Navigation
   GnssLatitude = 1036,
   GnssLongitude = 1037,
   GnssAltitudeMSL = 1038,
   GnssGroundSpeed = 1039,
   GnssTrueTrack = 1040,
   GnssStatus = 1048,
   InsLatitude = 1049,
   InsLongitude = 1050,
   MagneticHeading = 1069,
   TrueHeading = 1070,
   AutopilotDesiredPitch = 1108,
   AutopilotDesiredRoll = 1109,
   MagneticDeclination = 1121,

   // Cabin
   CabinTemperature = 1200,
   CabinAltitude = 1202,

   // Vector values, time, totals
   CHT = 1500,
   EGT = 1501,
   UtcDate = 1502,
   UtcTime = 1503,
   EngineTotalTime = 1510,
   EngineTotalTime2 = 1511,
   CarburetorTemperature = 1516,
   UserPitchCorrection = 1517,
   COLevel = 1519,
   AirboxTemperature = 1521,
   FlightTotalTime = 1523,
   OnPowerTotalTime = 1527,
   Brightness = 1528,
   Range = 1760,
   Endurance = 1761,
   AverageFuelFlow = 1762,
   TotalFuel = 1763,
   FuelUsed = 1764,
   LocalDaySeconds = 1765,
   AboveGroundLevel = 1766,

   // Special receivers
   TrafficDeviceStatus = 1800,
   TrafficItemStatic = 1801,
   TrafficItemDynamic = 1802,
   FlarmAlertPacked = 1803,
   MagneticFieldRaw = 1810,
   MagneticFieldCalibrated = 1811,
   TaviRawReport = 1820,
   FikoEvent = 1895,
   ConsolePrint = 1900,

   // Firmware programming
   APSRequest = 2000,
   APSResponse = 2001,
   BroadcastHead = 2002,
   BroadcastData = 2003,
   APSPageCRC = 2004,
};

constexpr std::uint16_t ToU16(Id id) noexcept
{
   return static_cast<std::uint16_t>(id);
}

// Message ids are 11 bits; anything above is cut.
constexpr Id ToId(std::uint32_t raw) noexcept
{
   return static_cast<Id>(raw & 0x7FFu);
}

// Ranges of message ids and who takes them.
constexpr bool IsServiceId(Id id) noexcept
{
   return ToU16(id) <= 249;
}
constexpr bool IsStatusId(Id id) noexcept
{
   return ToU16(id) >= 250 && ToU16(id) <= 299;
}
constexpr bool IsValueId(Id id) noexcept
{
   return ToU16(id) >= 300 && ToU16(id) <= 1799;
}

// The engine speeds of up to four engines.
constexpr bool IsEngineRPM(Id id) noexcept
{
   return ToU16(id) >= ToU16(Id::EngineRPM) && ToU16(id) <= ToU16(Id::EngineRPM4);
}

// The rotor speeds of a rotorcraft (its rotor and a second one).
constexpr bool IsRotorRPM(Id id) noexcept
{
   return id == Id::RotorRPM || id == Id::RotorRPM2;
}

// The two ids whose values come as up to 32 elements (one per cylinder).
constexpr bool IsVector(Id id) noexcept
{
   return id == Id::CHT || id == Id::EGT;
}

// The 4-byte value of data bytes 4-7, little-endian on the bus. Read as the
// data type of the frame says.
struct Register
{
   std::uint32_t u32 = 0;

   static constexpr Register FromU32(std::uint32_t v) noexcept { return Register{v}; }
   static constexpr Register FromI32(std::int32_t v) noexcept { return Register{static_cast<std::uint32_t>(v)}; }
   static constexpr Register FromFloat(float v) noexcept { return Register{std::bit_cast<std::uint32_t>(v)}; }

   constexpr std::uint32_t AsU32() const noexcept { return u32; }
   constexpr std::int32_t AsI32() const noexcept { return static_cast<std::int32_t>(u32); }
   constexpr float AsFloat() const noexcept { return std::bit_cast<float>(u32); }
   constexpr std::uint8_t Byte(unsigned i) const noexcept { return static_cast<std::uint8_t>(u32 >> (8u * (i & 3u))); }

   friend constexpr bool operator==(Register, Register) = default;
};

// Whether a frame sent by this display is also handed to its own receiving
// side, as if it had come from the bus.
enum class CopySelf : std::uint8_t
{
   No = 0,
   Yes = 1,
};

// Key of a value in the live value store and the parameters: the message id in
// bits 0-10 and the element index in bits 11-15 (only 5 bits of it count).
using ValueKey = std::uint16_t;

constexpr ValueKey MakeValueKey(Id id, std::uint32_t index) noexcept
{
   return static_cast<ValueKey>((ToU16(id) & 0x7FFu) | ((index & 0x1Fu) << 11));
}

constexpr Id GetKeyId(ValueKey key) noexcept
{
   return ToId(key);
}
constexpr std::uint8_t GetKeyIndex(ValueKey key) noexcept
{
   return static_cast<std::uint8_t>(key >> 11);
}

namespace oldservice {

// CANaerospace data type codes of data byte 1.
enum class DataType : std::uint8_t
{
   NoData = 0,
   Error = 1,
   Float = 2,
   Long = 3,
   ULong = 4,
   BLong = 5,
   Short = 6,
   UShort = 7,
   BShort = 8,
   Char = 9,
   UChar = 10,
   BChar = 11,
   Short2 = 12,
   UShort2 = 13,
   BShort2 = 14,
   Char4 = 15,
   UChar4 = 16,
   BChar4 = 17,
   Char2 = 18,
   UChar2 = 19,
   BChar2 = 20,
   MemId = 21,
   Chksum = 22,
   AChar = 23,
   AChar2 = 24,
   AChar4 = 25,
   Char3 = 26,
   UChar3 = 27,
   BChar3 = 28,
   AChar3 = 29,
   DoubleH = 30,
   DoubleL = 31,
};

} // namespace oldservice

} // namespace can
