/*
 * Holds the constant descriptions of the message ids, the groups in which ids are offered, and the
 * functions that turn ids, codes and values into text. GetIdDetails hands out the lookup over the
 * sorted table, and a row found there is what the format functions take as their detail argument.
 * The kind in that row decides which formatter gives real text: FormatUI32 serves status words and
 * dates, FormatF serves times, physical values and plain numbers. The groups are constants too, so
 * the lists returned hold pointers that nobody has to free. Apart from the vectors and strings
 * built for each call there is no state, and no order of calls to keep.
 */
#include "can/IdTable.h"

#include "foundation/text/Format.h"
#include "foundation/time/JulianDay.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

// The tables below are laid out by hand, row by row as they are read.
// clang-format off

namespace can {

namespace detail {

namespace {

using K = ValueKind;

// Sorted by id; the lookup bisects.
constexpr IdDetail s_aIdDetail[] = {
   {Id(0), "Invalid", K::Number, 114, 114},
   {Id(32), "Pull sent by A", K::Protocol, -1, -1},
   {Id(33), "Pull replies sent by B", K::Protocol, -1, -1},
   {Id(34), "Push sent by A", K::Protocol, -1, -1},
   {Id(35), "Push replies sent by B", K::Protocol, -1, -1},
   {Id(36), "Broadcast sent out by A", K::Protocol, -1, -1},
   {Id(37), "Broadcast received by B", K::Protocol, -1, -1},
   {Id(38), "Execute sent by A", K::Protocol, -1, -1},
   {Id(39), "Execute replies sent by B", K::Protocol, -1, -1},
   {Id(96), "Navigation synchronization", K::Protocol, -1, -1},
   {Id(127), "Bootload error", K::Protocol, -1, -1},
   {Id(128), "Service request", K::Protocol, -1, -1},
   {Id(129), "Service response", K::Protocol, -1, -1},
   {Id(250), "Autopilot status report", K::Record, -1, -1},
   {Id(251), "Servo status report", K::Record, -1, -1},
   {Id(298), "Device warning status", K::StatusWord, -1, -1},
   {Id(299), "Device caution status", K::StatusWord, -1, -1},
   {Id(300), "Acc x", K::Physical, 109, 109},
   {Id(301), "Acc y", K::Physical, 109, 109},
   {Id(302), "Acc z", K::Physical, 109, 109},
   {Id(303), "Pitch rate", K::Physical, 103, 104},
   {Id(304), "Roll rate", K::Physical, 103, 104},
   {Id(305), "Yaw rate", K::Physical, 103, 104},
   {Id(311), "Pitch", K::Physical, 70, 71},
   {Id(312), "Roll", K::Physical, 70, 71},
   {Id(313), "Side slip", K::Physical, 70, 71},
   {Id(314), "Vertical speed", K::Physical, 81, 81},
   {Id(315), "Indicated airspeed", K::Physical, 81, 82},
   {Id(316), "True airspeed", K::Physical, 81, 82},
   {Id(317), "Calibrated airspeed", K::Physical, 81, 82},
   {Id(318), "Mach number", K::Physical, 81, 82},
   {Id(319), "Baro correction", K::Physical, 44, 44},
   {Id(320), "Baro corrected altitude", K::Physical, 0, 0},
   {Id(321), "Yaw track angle", K::Physical, 70, 71},
   {Id(322), "Pressure altitude", K::Physical, 0, 0},
   {Id(325), "Differential pressure", K::Physical, 44, 44},
   {Id(326), "Static pressure", K::Physical, 44, 44},
   {Id(327), "Heading rate", K::Physical, 103, 104},
   {Id(330), "Density altitude", K::Physical, 0, 0},
   {Id(333), "Wind speed", K::Physical, 81, 81},
   {Id(334), "Wind direction", K::Physical, 70, 71},
   {Id(335), "Outside air temperature", K::Physical, 50, 50},
   {Id(336), "Static Reference Pri", K::Physical, 44, 44},
   {Id(337), "Static Reference Sec", K::Physical, 44, 44},
   {Id(338), "Diff Pressure Reference", K::Physical, 44, 44},
   {Id(355), "AHRS abs G", K::Physical, 110, 110},
   {Id(356), "AHRS condition number", K::Number, 114, 114},
   {Id(357), "AHRS error", K::Number, 114, 114},
   {Id(358), "AHRS penalty factor", K::Number, 114, 114},
   {Id(359), "INS vertical speed", K::Physical, 81, 81},
   {Id(400), "Elevator position", K::Number, 114, 114},
   {Id(401), "Ailerons position", K::Number, 114, 114},
   {Id(402), "Ailerons trim position", K::Number, 114, 114},
   {Id(403), "Rudder position", K::Number, 114, 114},
   {Id(404), "Collective position", K::Number, 114, 114},
   {Id(405), "Elevator trim position", K::Number, 114, 114},
   {Id(406), "Rudder trim position", K::Number, 114, 114},
   {Id(409), "Ailerons trim speed", K::Number, 114, 114},
   {Id(410), "Elevator trim speed", K::Number, 114, 114},
   {Id(411), "Rudder trim speed", K::Number, 114, 114},
   {Id(414), "Throttle position", K::Number, 114, 114},
   {Id(415), "Throttle position 2", K::Number, 114, 114},
   {Id(416), "Waste gate position", K::Number, 114, 114},
   {Id(417), "Waste gate position 2", K::Number, 114, 114},
   {Id(430), "Flaps position", K::Number, 114, 114},
   {Id(433), "Airbrake position", K::Number, 114, 114},
   {Id(435), "Left brake pedal pos", K::Number, 114, 114},
   {Id(436), "Right brake pedal pos", K::Number, 114, 114},
   {Id(443), "", K::Physical, -1, -1},
   {Id(444), "Propeller pitch position", K::Number, 114, 114},
   {Id(445), "Propeller pitch position 2", K::Number, 114, 114},
   {Id(455), "Fuel level low switch 1", K::Number, 114, 114},
   {Id(456), "Fuel level low switch 2", K::Number, 114, 114},
   {Id(470), "User switch 1", K::Number, 114, 114},
   {Id(471), "User switch 2", K::Number, 114, 114},
   {Id(472), "User switch 3", K::Number, 114, 114},
   {Id(473), "User switch 4", K::Number, 114, 114},
   {Id(474), "User switch 5", K::Number, 114, 114},
   {Id(475), "User switch 6", K::Number, 114, 114},
   {Id(476), "User switch 7", K::Number, 114, 114},
   {Id(477), "User switch 8", K::Number, 114, 114},
   {Id(490), "Flying time", K::Physical, 105, 105},
   {Id(491), "Flying status", K::StatusWord, -1, -1},
   {Id(500), "Engine RPM", K::Physical, -1, -1},
   {Id(501), "Engine RPM 2", K::Physical, -1, -1},
   {Id(502), "Engine RPM 3", K::Physical, -1, -1},
   {Id(503), "Engine RPM 4", K::Physical, -1, -1},
   {Id(508), "Engine torque", K::Physical, 33, 33},
   {Id(509), "Engine torque 2", K::Physical, 33, 33},
   {Id(524), "Fuel flow rate", K::Physical, 91, 91},
   {Id(525), "Fuel reverse flow", K::Physical, 91, 91},
   {Id(526), "Fuel flow rate 2", K::Physical, 91, 91},
   {Id(527), "Fuel reverse flow 2", K::Physical, 91, 91},
   {Id(528), "MAP", K::Physical, 48, 48},
   {Id(529), "MAP 2", K::Physical, 48, 48},
   {Id(532), "Oil pressure", K::Physical, 48, 48},
   {Id(533), "Oil pressure 2", K::Physical, 48, 48},
   {Id(534), "Oil pressure 3", K::Physical, 48, 48},
   {Id(535), "Oil pressure 4", K::Physical, 48, 48},
   {Id(536), "Oil temperature", K::Physical, 50, 50},
   {Id(537), "Oil temperature 2", K::Physical, 50, 50},
   {Id(548), "Coolant temperature", K::Physical, 50, 50},
   {Id(549), "Coolant temperature 2", K::Physical, 50, 50},
   {Id(552), "Engine power", K::Physical, 119, 119},
   {Id(553), "Engine power 2", K::Physical, 119, 119},
   {Id(554), "Engine power rate", K::Number, 114, 114},
   {Id(555), "Engine power rate 2", K::Number, 114, 114},
   {Id(556), "Engine status 1", K::StatusWord, -1, -1},
   {Id(557), "Engine status A1", K::StatusWord, -1, -1},
   {Id(558), "Engine sensor status 1", K::StatusWord, -1, -1},
   {Id(559), "Engine device status 1", K::StatusWord, -1, -1},
   {Id(560), "Engine status 2", K::StatusWord, -1, -1},
   {Id(561), "Engine status A2", K::StatusWord, -1, -1},
   {Id(562), "Engine sensor status 2", K::StatusWord, -1, -1},
   {Id(563), "Engine device status 2", K::StatusWord, -1, -1},
   {Id(564), "Engine ambient pressure", K::Physical, 48, 48},
   {Id(565), "Engine ambient pressure 2", K::Physical, 48, 48},
   {Id(568), "Engine knock 1", K::Number, 114, 114},
   {Id(569), "Engine knock 2", K::Number, 114, 114},
   {Id(570), "Engine knock 3", K::Number, 114, 114},
   {Id(571), "Engine knock 4", K::Number, 114, 114},
   {Id(572), "Engine serial number", K::StatusWord, -1, -1},
   {Id(573), "Engine serial number 2", K::StatusWord, -1, -1},
   {Id(621), "Engine status B1", K::StatusWord, -1, -1},
   {Id(622), "Engine status B2", K::StatusWord, -1, -1},
   {Id(623), "Engine status C1", K::StatusWord, -1, -1},
   {Id(624), "Engine status C2", K::StatusWord, -1, -1},
   {Id(654), "Engine ambient temperature", K::Physical, 50, 50},
   {Id(655), "Fuel line temperature", K::Physical, 50, 50},
   {Id(656), "Ignition timing", K::Physical, 70, 71},
   {Id(657), "Ignition timing", K::Physical, 70, 71},
   {Id(668), "Fuel level 1", K::Physical, 15, 15},
   {Id(669), "Fuel level 2", K::Physical, 15, 15},
   {Id(670), "Fuel level 3", K::Physical, 15, 15},
   {Id(671), "Fuel level 4", K::Physical, 15, 15},
   {Id(684), "Fuel pressure", K::Physical, 48, 48},
   {Id(685), "Fuel pressure 2", K::Physical, 48, 48},
   {Id(688), "Boost pressure", K::Physical, 48, 48},
   {Id(689), "Boost pressure 2", K::Physical, 48, 48},
   {Id(692), "Lambda 1", K::Physical, -1, -1},
   {Id(693), "Lambda 2", K::Physical, -1, -1},
   {Id(694), "Lambda 3", K::Physical, -1, -1},
   {Id(695), "Lambda 4", K::Physical, -1, -1},
   {Id(700), "Rotor RPM", K::Physical, -1, -1},
   {Id(701), "Rotor RPM 2", K::Physical, -1, -1},
   {Id(712), "Gearbox oil pressure", K::Physical, 48, 48},
   {Id(713), "Gearbox oil pressure 2", K::Physical, 48, 48},
   {Id(720), "Gearbox oil temperature 1", K::Physical, 50, 50},
   {Id(721), "Gearbox oil temperature 2", K::Physical, 50, 50},
   {Id(722), "Gearbox oil temperature 3", K::Physical, 50, 50},
   {Id(723), "Gearbox oil temperature 4", K::Physical, 50, 50},
   {Id(724), "Gearbox oil temperature 5", K::Physical, 50, 50},
   {Id(725), "Gearbox oil temperature 6", K::Physical, 50, 50},
   {Id(726), "Gearbox oil temperature 7", K::Physical, 50, 50},
   {Id(727), "Gearbox oil temperature 8", K::Physical, 50, 50},
   {Id(728), "Metal debris 1", K::Number, 114, 114},
   {Id(729), "Metal debris 2", K::Number, 114, 114},
   {Id(730), "Metal debris 3", K::Number, 114, 114},
   {Id(731), "Metal debris 4", K::Number, 114, 114},
   {Id(750), "User temperature 1", K::Physical, 50, 50},
   {Id(751), "User temperature 2", K::Physical, 50, 50},
   {Id(752), "User temperature 3", K::Physical, 50, 50},
   {Id(753), "User temperature 4", K::Physical, 50, 50},
   {Id(760), "User pressure 1", K::Physical, 48, 48},
   {Id(761), "User pressure 2", K::Physical, 48, 48},
   {Id(762), "User pressure 3", K::Physical, 48, 48},
   {Id(763), "User pressure 4", K::Physical, 48, 48},
   {Id(800), "Hydraulic pressure 1", K::Physical, 48, 48},
   {Id(801), "Hydraulic pressure 2", K::Physical, 48, 48},
   {Id(920), "Voltage", K::Physical, 98, 98},
   {Id(921), "Voltage 2", K::Physical, 98, 98},
   {Id(922), "Voltage 3", K::Physical, 98, 98},
   {Id(923), "Voltage 4", K::Physical, 98, 98},
   {Id(930), "Current", K::Physical, 101, 101},
   {Id(931), "Current 2", K::Physical, 101, 101},
   {Id(932), "Current 3", K::Physical, 101, 101},
   {Id(933), "Current 4", K::Physical, 101, 101},
   {Id(940), "Cell voltage", K::Physical, 98, 98},
   {Id(944), "Cell temperature", K::Physical, 50, 50},
   {Id(948), "Controller temperature", K::Physical, 50, 50},
   {Id(952), "Battery SOC", K::Physical, -1, -1},
   {Id(1036), "GNSS latitude", K::Physical, 70, 71},
   {Id(1037), "GNSS longitude", K::Physical, 70, 71},
   {Id(1038), "GNSS altitude MSL", K::Physical, 0, 0},
   {Id(1039), "GNSS ground speed", K::Physical, 81, 81},
   {Id(1040), "GNSS true track", K::Physical, 70, 71},
   {Id(1048), "GNSS status", K::StatusWord, -1, -1},
   {Id(1049), "INS latitude", K::Physical, 70, 71},
   {Id(1050), "INS longitude", K::Physical, 70, 71},
   {Id(1069), "Magnetic heading", K::Physical, 70, 71},
   {Id(1070), "True heading", K::Physical, 70, 71},
   {Id(1071), "Altitude above ground level", K::Physical, 0, 0},
   {Id(1072), "Radar altitude above terrain", K::Physical, 0, 0},
   {Id(1108), "AP desired pitch angle", K::Physical, 70, 71},
   {Id(1109), "AP desired roll angle", K::Physical, 70, 71},
   {Id(1120), "AP desired track angle", K::Physical, 70, 71},
   {Id(1121), "Magnetic declination", K::Physical, 70, 71},
   {Id(1124), "AP internal vertical speed", K::Physical, 81, 81},
   {Id(1125), "Selected course", K::Physical, 70, 71},
   {Id(1200), "Cabin temperature", K::Physical, 50, 50},
   {Id(1201), "Cabin pressure", K::Physical, 44, 44},
   {Id(1202), "Cabin altitude", K::Physical, 0, 0},
   {Id(1500), "CHT", K::Physical, 50, 50},
   {Id(1501), "EGT", K::Physical, 50, 50},
   {Id(1502), "UTC Date", K::Date, -1, -1},
   {Id(1503), "UTC Time", K::TimeOfDay, 105, 105},
   {Id(1504), "Mag field x", K::Number, 114, 114},
   {Id(1505), "Mag field y", K::Number, 114, 114},
   {Id(1506), "Mag field z", K::Number, 114, 114},
   {Id(1510), "Engine total time", K::Physical, 107, 107},
   {Id(1511), "Engine total time 2", K::Physical, 107, 107},
   {Id(1513), "Gyro bias roll rate", K::Physical, 103, 104},
   {Id(1514), "Gyro bias pitch rate", K::Physical, 103, 104},
   {Id(1515), "Gyro bias yaw rate", K::Physical, 103, 104},
   {Id(1516), "Carburetor temperature", K::Physical, 50, 50},
   {Id(1517), "User pitch correction", K::Physical, 70, 71},
   {Id(1519), "CO level", K::Physical, 111, 111},
   {Id(1521), "Airbox temperature", K::Physical, 50, 50},
   {Id(1522), "Flight time OBSOLETE", K::StatusWord, -1, -1},
   {Id(1523), "Flight total time", K::Physical, 107, 107},
   {Id(1527), "On power total time", K::Physical, 107, 107},
   {Id(1528), "Brightness", K::Number, 114, 114},
   {Id(1539), "Carburetor temperature 2", K::Physical, 50, 50},
   {Id(1540), "Servo aileron status", K::StatusWord, -1, -1},
   {Id(1541), "Servo elevator status", K::StatusWord, -1, -1},
   {Id(1542), "Servo rudder status", K::StatusWord, -1, -1},
   {Id(1543), "Servo throttle status", K::StatusWord, -1, -1},
   {Id(1544), "Servo aileron status 2", K::StatusWord, -1, -1},
   {Id(1545), "Servo elevator status 2", K::StatusWord, -1, -1},
   {Id(1546), "Servo rudder status 2", K::StatusWord, -1, -1},
   {Id(1547), "Servo throttle status 2", K::StatusWord, -1, -1},
   {Id(1560), "Min acc z", K::Physical, 110, 110},
   {Id(1561), "Max acc z", K::Physical, 110, 110},
   {Id(1563), "ECU temperature", K::Physical, 50, 50},
   {Id(1564), "Engine run time", K::Physical, 105, 105},
   {Id(1565), "Servo control loop ref", K::Number, 114, 114},
   {Id(1566), "ECU temperature 2", K::Physical, 50, 50},
   {Id(1567), "ECU current", K::Physical, 101, 101},
   {Id(1568), "ECU current 2", K::Physical, 101, 101},
   {Id(1569), "ECU error", K::StatusWord, -1, -1},
   {Id(1570), "ECU error 2", K::StatusWord, -1, -1},
   {Id(1571), "ECU firmware", K::Number, 114, 114},
   {Id(1572), "ECU firmware 2", K::Number, 114, 114},
   {Id(1750), "Glider vario", K::Physical, 81, 81},
   {Id(1751), "Glider vario average", K::Physical, 81, 81},
   {Id(1760), "Range", K::Physical, 0, 0},
   {Id(1761), "Endurance", K::Physical, 105, 105},
   {Id(1762), "Average fuel flow", K::Physical, 91, 91},
   {Id(1763), "Total fuel", K::Physical, 15, 15},
   {Id(1764), "Fuel used", K::Physical, 15, 15},
   {Id(1765), "Day seconds LT", K::TimeOfDay, 105, 105},
   {Id(1766), "Above ground level", K::Physical, 0, 0},
   {Id(1767), "Propeller pitch", K::Physical, 70, 71},
   {Id(1800), "Traffic device status", K::Record, -1, -1},
   {Id(1801), "Traffic item static", K::Record, -1, -1},
   {Id(1802), "Traffic item dynamic", K::Record, -1, -1},
   {Id(1803), "Flarm AU packed", K::Record, -1, -1},
   {Id(1810), "Magnetic field raw", K::Record, -1, -1},
   {Id(1811), "Magnetic field calibrated", K::Record, -1, -1},
   {Id(1820), "Tavi raw report", K::Record, -1, -1},
   {Id(1895), "Fiko event", K::Record, -1, -1},
   {Id(1900), "Console print", K::Protocol, -1, -1},
   {Id(2000), "APS request", K::Protocol, -1, -1},
   {Id(2001), "APS response", K::Protocol, -1, -1},
   {Id(2002), "Broadcast head", K::Protocol, -1, -1},
   {Id(2003), "Broadcast data", K::Protocol, -1, -1},
   {Id(2004), "APS page CRC", K::Protocol, -1, -1},
};

// Runs at compile time for the assertion below. It compares neighbours with a strict less-than, so
// a repeated id fails just as a misplaced one does.
constexpr bool IsSorted() noexcept
{
   // Starts at 1 because each row is compared with the one before it.
   for (std::size_t i = 1; i < std::size(s_aIdDetail); ++i)
      if (!(s_aIdDetail[i - 1].id < s_aIdDetail[i].id))
         return false;
   return true;
}

// A row added or removed needs this number changed with it, so a row lost or doubled in a hand
// edit stops the build.
static_assert(std::size(s_aIdDetail) == 267);
static_assert(IsSorted(), "the id table must be sorted for the bisection");
// In strict order the id 0 can stand only in the first row, so this fails exactly when the row for
// Invalid is gone.
static_assert(s_aIdDetail[0].id == Id::Invalid);

// Built at compile time, so it is ready before any constructor of a static object in another
// source file can ask for it.
constexpr common::IdDesc<Id, IdDetail> s_idDesc(s_aIdDetail, std::size(s_aIdDetail), "Invalid");

} // namespace

// The reference stays valid for the whole run, so callers may keep it, or keep pointers to it,
// without copying.
const common::IdDesc<Id, IdDetail>& GetIdDetails() noexcept
{
   return s_idDesc;
}

} // namespace detail

namespace {

// Short form for the lists below, many of whose ids have no name in the enum, such as 533 or 1564.
// Unlike ToId it does not cut to 11 bits, so a number above 2047 would pass through unchanged.
constexpr Id I(std::uint16_t id) noexcept
{
   return static_cast<Id>(id);
}

// The lists from here on give the ids of each group in the order in which a walk from begin() to
// end() meets them. Nothing checks them against the id table, so an id added here needs its own
// row there.
constexpr Id aRPM[] = {I(500), I(700)};
constexpr Id aPress[] = {I(532), I(684), I(528)};
constexpr Id aTemp[] = {I(536), I(1500), I(1501), I(548), I(549), I(1521), I(1516), I(654), I(655)};
constexpr Id aEle[] = {I(920), I(921), I(922), I(923), I(930), I(931), I(940)};
constexpr Id aGear[] = {I(712), I(720)};
constexpr Id aPanelPower[] = {I(500), I(528), I(700)};
constexpr Id aPanelPress[] = {I(532), I(684)};
constexpr Id aFlight[] = {I(315), I(320), I(314), I(312), I(311), I(327),
                          I(313), I(302), I(490), I(1523), I(1761), I(1760)};
constexpr Id aEnginePower[] = {I(500), I(528), I(414)};
// An id may stand in more than one list: 528 is also in the power list, and 684 and 685 are also
// in the fuel list. GetNonFlightIds relies on its own removal of duplicates for this reason.
constexpr Id aEnginePressure[] = {I(532), I(533), I(534), I(535), I(684), I(685), I(528), I(688)};
constexpr Id aEngineTemperature[] = {I(536), I(548), I(549), I(1500), I(1501), I(1521), I(654), I(1516), I(655)};
constexpr Id aEngineOther[] = {I(1510), I(1564), I(508), I(692), I(1519), I(1563), I(760),
                               I(761),  I(762),  I(763), I(750), I(751),  I(752),  I(753)};
constexpr Id aFuel[] = {I(668), I(669), I(524), I(684), I(685), I(655)};
constexpr Id aElectric[] = {I(920), I(921), I(922), I(923), I(930), I(931), I(940), I(952), I(948), I(944)};
constexpr Id aRotorcraft[] = {I(700), I(701), I(404), I(712), I(713), I(720), I(721),
                              I(722), I(723), I(728), I(729), I(730), I(731), I(470),
                              I(471), I(472), I(473), I(474), I(475), I(476), I(477)};

// Taking the array by reference lets the compiler deduce N, so the count follows the list when ids
// are added. A plain pointer would not compile here. The arrays passed in are constants at
// namespace scope and live as long as the groups made from them.
template <std::size_t N>
constexpr Group MakeGroup(const char* name, std::uint32_t icon, const Id (&ids)[N]) noexcept
{
   return Group{name, icon, ids, static_cast<std::uint32_t>(N)};
}

constexpr Group s_minibarRPM = MakeGroup("RPM", 1, aRPM);
constexpr Group s_minibarPress = MakeGroup("PRESS.", 1, aPress);
// This group and the two after it serve both GetMinibarGroups and GetPanelGroups, so a change to
// their ids, name or icon shows in both places.
constexpr Group s_minibarTemp = MakeGroup("TEMP.", 1, aTemp);
constexpr Group s_minibarEle = MakeGroup("ELE.", 1, aEle);
constexpr Group s_minibarGear = MakeGroup("GEAR.", 1, aGear);
constexpr Group s_panelPower = MakeGroup("Power", 145, aPanelPower);
// Has the same title as the minibar group but a shorter list, without id 528, which the panel
// shows under its power group instead.
constexpr Group s_panelPress = MakeGroup("PRESS.", 94, aPanelPress);
constexpr Group s_editFlight = MakeGroup("Flight", 161, aFlight);
constexpr Group s_editEnginePower = MakeGroup("Engine power", 162, aEnginePower);
constexpr Group s_editEnginePressure = MakeGroup("Engine pressure", 165, aEnginePressure);
constexpr Group s_editEngineTemperature = MakeGroup("Engine temperature", 164, aEngineTemperature);
constexpr Group s_editEngineOther = MakeGroup("Engine other", 163, aEngineOther);
constexpr Group s_editFuel = MakeGroup("Fuel", 128, aFuel);
constexpr Group s_editElectric = MakeGroup("Electric", 166, aElectric);
constexpr Group s_editRotorcraft = MakeGroup("Rotorcraft", 147, aRotorcraft);

// The position is the hardware id, so names may be replaced but not reordered. The size is written
// out: one name too many does not compile, but one too few would leave a null pointer in the last
// place, which GetHardwareName would return.
constexpr std::array<const char*, 32> aHardwareNames = {
   "Invalid unit", "Teso",    "Rilo",   "Pemo",    "Vuna",      "Vuna Sec",  "Tavi",     "Dravo",
   "Sefi",         "Bimo",    "Tarvo",  "Fiko",    "Jorv",      "Malvo",     "Plux",     "Ruze",
   "Xomi",         "Nq5521d", "Tolva",  "RamBoot", "Zofa",      "Gavo",      "Wase",     "Ulvo",
   "Wimel",        "Nubo",    "Cusko",  "Yalo",    "Brino",     "JemoAlpha", "JemoBeta", "JemoDelta"};
// Names for the ids from 100 on, position 0 standing for 100 and position 3 for 103. Keeping them
// apart avoids filling the unused range between 32 and 99.
constexpr std::array<const char*, 4> aHardwareNames100 = {"Dofi", "Calibrate", "JemoLambda", "JemoTheta"};

// Follows the codes of oldservice::DataType by position: code 2 is "Float", code 12 is "Short2"
// and code 31 is "DoubleL". A code added to the enum needs its name at the matching place and a
// larger size here.
constexpr std::array<const char*, 32> aDataTypeNames = {
   "No Data", "Error",  "Float",  "Long",   "ULong",  "BLong",  "Short",  "UShort",
   "BShort",  "Char",   "UChar",  "BChar",  "Short2", "UShort2", "BShort2", "Char4",
   "UChar4",  "BChar4", "Char2",  "UChar2", "BChar2", "MemId",  "Chksum", "AChar",
   "AChar2",  "AChar4", "Char3",  "UChar3", "BChar3", "AChar3", "DoubleH", "DoubleL"};

} // namespace

// The RPM group is fetched on its own because GetMinibarGroups does not include it; a caller that
// wants the full set needs both calls.
const Group& GetMinibarGroupRPM() noexcept
{
   return s_minibarRPM;
}

// Returns the same object that GetEditGroups(true) puts first, so the two can be matched by
// address.
const Group& GetEditGroupFlight() noexcept
{
   return s_editFlight;
}

// The vector is new on each call, but the pointers in it are the same each time, never null and
// not owned by the caller.
std::vector<const Group*> GetMinibarGroups()
{
   return {&s_minibarPress, &s_minibarTemp, &s_minibarEle, &s_minibarGear};
}

// Differs from the minibar set in its first two entries: a power group is added and the pressure
// group is the panel's own.
std::vector<const Group*> GetPanelGroups()
{
   return {&s_panelPower, &s_panelPress, &s_minibarTemp, &s_minibarEle, &s_minibarGear};
}

// Gives the groups in a fixed order, with the flight group in front when asked for. Without it the
// engine power group comes first, so the position of a group depends on the flag.
std::vector<const Group*> GetEditGroups(bool withFlight)
{
   std::vector<const Group*> groups;
   // Room for the flight group and the seven below, so the vector allocates once. A further group
   // should raise this number; a forgotten change costs a second allocation but does no harm to
   // the result.
   groups.reserve(8);
   if (withFlight)
      groups.push_back(&s_editFlight);
   for (const Group* g : {&s_editEnginePower, &s_editEnginePressure, &s_editEngineTemperature, &s_editEngineOther,
                          &s_editFuel, &s_editElectric, &s_editRotorcraft})
      groups.push_back(g);
   return groups;
}

// Collects the ids of every edit group but the flight one, in ascending order and each once. "Non
// flight" is thus decided by the groups: an id found in none of them, such as 501, is missing
// here, and one listed both under flight and in another group would be included.
std::vector<Id> GetNonFlightIds()
{
   std::vector<Id> ids;
   // The temporary vector lives until the loop ends, and its pointers refer to constants, so g
   // stays valid throughout.
   for (const Group* g : GetEditGroups(false))
      ids.insert(ids.end(), g->begin(), g->end());
   // std::unique drops only equal neighbours, so the sort has to come first. It also gives callers
   // a list they can bisect.
   std::sort(ids.begin(), ids.end());
   // The seven groups list 71 ids, and 528, 655, 684 and 685 each appear twice, so 67 remain.
   // std::unique merely moves the kept ids forward; erase cuts off the rest.
   ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
   return ids;
}

// Never returns null for the names listed now, and the text is a constant that the caller must not
// free. Id 0 has the entry "Invalid unit", which differs from the answer for an id outside both
// ranges.
const char* GetHardwareName(unsigned hardwareId) noexcept
{
   if (hardwareId < aHardwareNames.size())
      return aHardwareNames[hardwareId];
   // Id 103 gives index 3, the last name, while 104 gives index 4 and falls through to the unknown
   // text, as do the ids from 32 to 99.
   if (hardwareId >= 100 && hardwareId - 100 < aHardwareNames100.size())
      return aHardwareNames100[hardwareId - 100];
   return "Unknown unit";
}

const char* GetDataTypeText(oldservice::DataType type) noexcept
{
   // An enum with a fixed underlying type can hold any value of its byte, for example one cast
   // from a received frame. The bound check therefore matters: code 32 and above give "N/A"
   // instead of reading past the table.
   const auto code = static_cast<std::size_t>(type);
   return code < aDataTypeNames.size() ? aDataTypeNames[code] : "N/A";
}

// The byte carries two 4-bit numbers, the major part in the upper half and the minor part in the
// lower. Each is written in decimal, so 0x2A becomes "2.10", not "2.A", and neither part can
// exceed 15.
std::string FormatVersion(std::uint8_t version)
{
   std::string s = common::FormatInt(version >> 4);
   s.push_back('.');
   s += common::FormatInt(version & 0x0F);
   return s;
}

namespace format {

namespace {

// Indexed by a 4-bit value, so the sixteen digits cover each possible index. The letters are lower
// case, as printf gives them for "%x".
constexpr char aHexDigits[] = "0123456789abcdef";

// printf "%*g" without the locale: six significant digits, right-aligned in
// the width, left-aligned for a negative width.
std::string FormatG(float value, int width)
{
   // Six significant digits with sign, point and exponent take far less than this, the longest
   // being of the form "-1.17549e-38". The text gets no terminating zero, which is why the string
   // is built from the two pointers.
   char buffer[64];
   // The general format drops trailing zeros and changes to an exponent when the number is too
   // large or too small: 0.75 gives "0.75" and 1234567 gives "1.23457e+06". Infinity and NaN are
   // written as words.
   const auto r = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                std::chars_format::general, 6);
   std::string s = r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("nan");
   const bool left = width < 0;
   // The callers pass an 8-bit number, so negating it as an int cannot overflow: -128 becomes 128.
   const std::size_t w = static_cast<std::size_t>(left ? -width : width);
   // A longer text is never cut. With a width of 6, 3.5 gets three spaces in front; with -6 it
   // gets them behind; with 2 it stays as it is.
   if (s.size() < w) {
      if (left)
         s.append(w - s.size(), ' ');
      else
         s.insert(0, w - s.size(), ' ');
   }
   return s;
}

} // namespace

// Formats values that are read as whole 32-bit words. An invalid value gives an empty string,
// while a kind that belongs to FormatF or has no single value gives "Inv", so a caller can tell
// missing data from the wrong formatter.
std::string FormatUI32(std::uint32_t value, const detail::IdDetail& detail, bool valid)
{
   if (!valid)
      return {};
   switch (detail.kind) {
   case ValueKind::StatusWord: {
      // printf "%#.8x": the 0x prefix stands only before a value other than 0.
      if (value == 0)
         return "00000000";
      // The string starts at its full length, with the prefix in places 0 and 1 and the eight
      // digits in places 2 to 9, so the loop only overwrites and leading zeros need no extra step.
      std::string s = "0x00000000";
      // Works from the last digit forward, taking the lowest four bits and shifting them out. For
      // 0x1A2 it writes '2', 'a' and '1' in places 9, 8 and 7, then zeros, which gives
      // "0x000001a2".
      for (int i = 9; i >= 2; --i, value >>= 4)
         s[static_cast<std::size_t>(i)] = aHexDigits[value & 0xFu];
      return s;
   }
   case ValueKind::Date:
      // The word is taken as a signed day number and handed over as a Julian day; the calendar
      // conversion happens in the common date code.
      return common::FormatDate(common::JulianDay(static_cast<std::int32_t>(value)),
                                common::DateFormat::TwoDigitYear, common::DateSeparator::Dot);
   default:
      return "Inv";
   }
}

// Formats values that are read as floats, the counterpart of FormatUI32. Status words and dates
// give "Inv" here, and records and protocol ids give it in both functions. The meaning of
// precision depends on the kind: it goes to the float formatter for physical values, serves as a
// width for plain numbers and is ignored for times.
std::string FormatF(float value, const detail::IdDetail& detail, std::int8_t precision, bool valid)
{
   if (!valid)
      return {};
   switch (detail.kind) {
   case ValueKind::TimeOfDay: {
      // Converting a float to int is undefined when the result does not fit, and NaN fits nowhere,
      // so both are stopped before the cast. The limit is half the int range, about 1.07 billion
      // seconds, which leaves room for arithmetic on the result.
      if (!std::isfinite(value) || std::fabs(value) > static_cast<float>(std::numeric_limits<int>::max() / 2))
         return std::string(common::InvalidNumberText);
      // The cast drops the fraction and does not round: 3599.9 is shown as 3599 seconds, so the
      // display never runs ahead of the clock value.
      return common::FormatSecs(static_cast<int>(value), common::ShowSeconds::Yes, common::ShowLeadZero::Yes);
   }
   case ValueKind::Physical:
      // The conversion comes before the rounding to text, so the precision applies to the number
      // in the display unit, the one the reader sees.
      return common::FormatFloat(unit::Convert(value, detail.unit, detail.displayUnit), precision);
   case ValueKind::Number:
      // Here the precision argument is the field width, not a number of decimals. With 6, the
      // value 0.75 comes out with two spaces in front; the digits are always limited to six
      // significant ones.
      return FormatG(value, precision);
   default:
      return "Inv";
   }
}

// The caller must pass the detail that belongs to the id in the key; the two are not compared, and
// the name is taken from the detail alone.
std::string FormatLabel(ValueKey key, const detail::IdDetail& detail)
{
   std::string s = detail.name;
   // Only CHT and EGT get a number behind the name. For any other id the index in the key is left
   // out, so two elements of such an id would have the same label.
   if (IsVector(GetKeyId(key))) {
      s.push_back('(');
      // Elements count from 0 in the key and from 1 on the display. Key 5596 is 1500 + (2 << 11),
      // thus index 2 of CHT, and is labelled "CHT(3)".
      s += common::FormatInt(GetKeyIndex(key) + 1);
      s.push_back(')');
   }
   return s;
}

} // namespace format

} // namespace can
// clang-format on
