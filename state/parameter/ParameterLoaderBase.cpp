/*
 * Turns a constant table of definitions into live parameters and puts them in a container.
 * CreateNODs walks the table for values received from the CAN bus, while CreateCallback makes one
 * parameter around a getter handed in by the caller. Both take the same path: BeforeCreate settles
 * unit and element count, the Parameter is constructed, AfterCreate applies settings, units and
 * visibility, and the container takes the result. The functions share no state beyond the constant
 * tables here. Getters made for CAN values keep a reference to the store, so the store has to
 * outlive the parameters.
 */
#include "state/parameter/ParameterLoaderBase.h"

#include "can/DirectNOD.h"
#include "foundation/log/Log.h"
#include "options/OptionUnits.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterContainer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace parameter {

namespace {

using Id = can::Id;
// Keeps the table rows short. The cast does no range check, so a number in a row has to be a valid
// Function value.
constexpr Function F(int f) noexcept
{
   return static_cast<Function>(f);
}

// One row per known parameter. Rows with ids from 1760 on are computed by the
// aircraft-state model; row 0 is the placeholder.
const ParameterLoaderBase::DefVal s_aDefVal[] = {
   {Id(0), F(45), -1, 1, {"Placeholder", "Placeholder", "XXX"}},
   {Id(315), F(3), -1, 1, {"Indicated airspeed", "Airspeed", "IAS"}},
   {Id(316), F(3), -1, 1, {"True airspeed", "TAS", "TAS"}},
   {Id(1039), F(3), -1, 1, {"Ground speed", "GS", "GS"}},
   {Id(320), F(1), -1, 1, {"Baro altitude", "ALT", "Alt"}},
   {Id(330), F(1), -1, 1, {"Density altitude", "Den ALT", "DA"}},
   {Id(1072), F(1), -1, 1, {"Radar altitude", "Rdr ALT", "RA"}},
   {Id(319), F(4), -1, 1, {"Baro correction", "BARO", "BC"}},
   {Id(314), F(2), -1, 1, {"Vertical speed", "Ver. speed", "VS"}},
   {Id(326), F(4), -1, 1, {"Static pressure", "Stat P", "SP"}},
   {Id(532), F(15), -1, 1, {"Oil pressure", "Oil P", "OP"}},
   {Id(533), F(15), -1, 1, {"Oil pressure 2", "Oil P2", "OP2"}},
   {Id(534), F(15), -1, 1, {"Oil pressure 3", "Oil P3", "OP3"}},
   {Id(535), F(15), -1, 1, {"Oil pressure 4", "Oil P4", "OP4"}},
   {Id(684), F(16), -1, 1, {"Fuel pressure", "Fuel P", "FP"}},
   {Id(685), F(16), -1, 1, {"Fuel pressure 2", "Fuel P2", "FP2"}},
   {Id(688), F(16), -1, 1, {"Boost pressure", "Boost", "BS"}},
   {Id(689), F(16), -1, 1, {"Boost pressure 2", "Boost2", "BS2"}},
   {Id(712), F(18), -1, 1, {"Gearbox pressure", "GB P", "GBP"}},
   {Id(713), F(18), -1, 1, {"Gearbox pressure 2", "GB P2", "GBP2"}},
   {Id(536), F(19), -1, 1, {"Oil temperature", "Oil T", "OT"}},
   {Id(537), F(19), -1, 1, {"Oil temperature 2", "Oil T2", "OT2"}},
   {Id(548), F(20), -1, 1, {"Coolant temperature", "Cool T", "CT"}},
   {Id(549), F(20), -1, 1, {"Coolant temperature 2", "Cool T2", "CT2"}},
   {Id(1500), F(26), -1, 2, {"Cylinder head temperature", "CHT", "CHT"}},
   {Id(1501), F(25), -1, 4, {"Exhaust gas temperature", "EGT", "EGT"}},
   {Id(1516), F(23), -1, 1, {"Carburetor temperature", "Carb T", "CrT"}},
   {Id(720), F(22), -1, 1, {"Gearbox temperature", "GBT", "GBT"}},
   {Id(721), F(22), -1, 1, {"Gearbox temperature 2", "GBT 2", "GBT2"}},
   {Id(722), F(22), -1, 1, {"Gearbox temperature 3", "GBT 3", "GBT3"}},
   {Id(723), F(22), -1, 1, {"Gearbox temperature 4", "GBT 4", "GBT4"}},
   {Id(724), F(22), -1, 1, {"Gearbox temperature 5", "GBT 5", "GBT5"}},
   {Id(725), F(22), -1, 1, {"Gearbox temperature 6", "GBT 6", "GBT6"}},
   {Id(728), F(45), 114, 1, {"Metal debris 1", "MDeb 1", "MD1"}},
   {Id(729), F(45), 114, 1, {"Metal debris 2", "MDeb 2", "MD2"}},
   {Id(730), F(45), 114, 1, {"Metal debris 3", "MDeb 3", "MD3"}},
   {Id(731), F(45), 114, 1, {"Metal debris 4", "MDeb 4", "MD4"}},
   {Id(470), F(45), 114, 1, {"User switch", "USW", "US"}},
   {Id(471), F(45), 114, 1, {"User switch 2", "USW 2", "US2"}},
   {Id(472), F(45), 114, 1, {"User switch 3", "USW 3", "US3"}},
   {Id(473), F(45), 114, 1, {"User switch 4", "USW 4", "US4"}},
   {Id(474), F(45), 114, 1, {"User switch 5", "USW 5", "US5"}},
   {Id(475), F(45), 114, 1, {"User switch 6", "USW 6", "US6"}},
   {Id(476), F(45), 114, 1, {"User switch 7", "USW 7", "US7"}},
   {Id(477), F(45), 114, 1, {"User switch 8", "USW 8", "US8"}},
   {Id(1521), F(21), -1, 1, {"Airbox temperature", "ABT", "ABT"}},
   {Id(335), F(24), -1, 1, {"Outside air temperature", "OAT", "OAT"}},
   {Id(920), F(35), -1, 1, {"Voltage", "Volt", "V"}},
   {Id(921), F(35), -1, 1, {"Voltage 2", "Volt 2", "V2"}},
   {Id(922), F(35), -1, 1, {"Voltage 3", "Volt 3", "V3"}},
   {Id(923), F(35), -1, 1, {"Voltage 4", "Volt 4", "V4"}},
   {Id(940), F(35), -1, 4, {"Cell Voltage", "CeV", "CV"}},
   {Id(944), F(20), -1, 1, {"Cell temperature", "CeT", "CT"}},
   {Id(930), F(36), -1, 1, {"Amperes 1", "Amp", "A"}},
   {Id(931), F(36), -1, 1, {"Amperes 2", "Amp 2", "A2"}},
   {Id(948), F(20), -1, 1, {"Controller temperature", "CtT", "CT"}},
   {Id(952), F(45), 113, 1, {"Battery state of charge", "BSOC", "SC"}},
   {Id(700), F(13), -1, 1, {"Rotor RPM", "Rotor RPM", "R"}},
   {Id(701), F(13), -1, 1, {"Rotor RPM 2", "Rotor RPM2", "R2"}},
   {Id(500), F(12), -1, 1, {"Engine RPM", "Engine RPM", "E"}},
   {Id(528), F(14), -1, 1, {"Manifold pressure", "MAP", "MAP"}},
   {Id(564), F(14), -1, 1, {"Engine ambient pressure", "EAP", "EAP"}},
   {Id(490), F(32), -1, 1, {"Flight time", "Flight time", "FT"}},
   {Id(1510), F(31), -1, 1, {"Engine total time", "Eng time", "ET"}},
   {Id(1564), F(30), -1, 1, {"Engine run time", "ERun time", "ERT"}},
   {Id(654), F(20), -1, 1, {"Engine ambient temperature", "EAT", "EAT"}},
   {Id(655), F(20), -1, 1, {"Fuel line temperature", "FLine T", "FLT"}},
   {Id(524), F(39), -1, 1, {"Fuel flow", "Fuel F", "FF"}},
   {Id(668), F(38), -1, 1, {"Fuel level 1", "FL 1", "FL1"}},
   {Id(669), F(38), -1, 1, {"Fuel level 2", "FL 2", "FL2"}},
   {Id(1519), F(10), -1, 1, {"Carbon monoxide", "CO", "CO"}},
   {Id(312), F(5), 71, 1, {"Roll angle", "Roll", "RA"}},
   {Id(311), F(5), 71, 1, {"Pitch angle", "Pitch", "PA"}},
   {Id(321), F(7), 71, 1, {"Yaw track angle", "Yaw", "YT"}},
   {Id(1040), F(7), 71, 1, {"Track", "Track", "Trk"}},
   {Id(1069), F(7), 71, 1, {"Magnetic heading", "Mag hdg", "MA"}},
   {Id(1070), F(7), 71, 1, {"True heading", "True Hdg", "TH"}},
   {Id(327), F(6), 104, 1, {"Heading rate", "Turn rate", "TR"}},
   {Id(300), F(8), 110, 1, {"Lon. acceleration", "Accel", "Ax"}},
   {Id(301), F(8), 110, 1, {"Lateral acceleration", "Lat acc", "Ay"}},
   {Id(302), F(8), 110, 1, {"Acceleration", "Acceler.", "Az"}},
   {Id(405), F(40), 113, 1, {"Pitch trim position", "Pitch trim", "PT"}},
   {Id(402), F(40), 113, 1, {"Roll trim position", "Roll trim", "RT"}},
   {Id(406), F(40), 113, 1, {"Yaw trim position", "Yaw trim", "YT"}},
   {Id(430), F(41), 113, 1, {"Flap position", "Flap pos", "FP"}},
   {Id(433), F(41), 113, 1, {"Airbrake position", "AB pos", "BP"}},
   {Id(414), F(42), 113, 1, {"Throttle position", "Throttle", "TP"}},
   {Id(404), F(43), 113, 1, {"Collective position", "Col pos", "CP"}},
   {Id(334), F(46), 71, 1, {"Wind direction", "Wind dir", "WD"}},
   {Id(333), F(47), -1, 1, {"Wind speed", "Wind sp", "WS"}},
   {Id(656), F(5), 71, 1, {"Engine ignition timing", "Ign time", "IT"}},
   {Id(1523), F(31), -1, 1, {"Flight total time", "FT time", "FTT"}},
   {Id(692), F(48), -1, 1, {"Lambda", "Lambda", "L"}},
   {Id(1563), F(28), -1, 1, {"ECU temperature", "ECU temp", "ET"}},
   {Id(508), F(50), -1, 1, {"Engine torque", "Torque", "TQ"}},
   {Id(313), F(9), 71, 1, {"Side slip indicator", "Slip", "SI"}},
   {Id(750), F(19), -1, 1, {"User temperature 1", "User T 1", "UT1"}},
   {Id(751), F(19), -1, 1, {"User temperature 2", "User T 2", "UT2"}},
   {Id(752), F(19), -1, 1, {"User temperature 3", "User T 3", "UT3"}},
   {Id(753), F(19), -1, 1, {"User temperature 4", "User T 4", "UT4"}},
   {Id(760), F(15), -1, 1, {"User pressure 1", "User P 1", "UP1"}},
   {Id(761), F(15), -1, 1, {"User pressure 2", "User P 2", "UP2"}},
   {Id(762), F(15), -1, 1, {"User pressure 3", "User P 3", "UP3"}},
   {Id(763), F(15), -1, 1, {"User pressure 4", "User P 4", "UP4"}},
   {Id(1109), F(5), 71, 1, {"Desired roll", "D_Roll", "DR"}},
   {Id(1108), F(5), 71, 1, {"Desired pitch", "D_Pitch", "DP"}},
   {Id(1120), F(5), 71, 1, {"Desired track", "D_Track", "DT"}},
   {Id(1766), F(1), -1, 1, {"Above ground level", "AGL", "AGL"}},
   {Id(1760), F(11), -1, 1, {"Range", "Range", "Rng"}},
   {Id(1762), F(39), -1, 1, {"Average fuel flow", "Avg FF", "AFF"}},
   {Id(1763), F(38), -1, 1, {"Total fuel level", "Fuel", "FL"}},
   {Id(1764), F(38), -1, 1, {"Fuel used", "Fuel used", "FU"}},
   {Id(1761), F(33), 106, 1, {"Endurance", "End", "En"}},
   {Id(1767), F(5), 71, 1, {"Propeller pitch", "Prop", "PP"}},
   {Id(1765), F(30), -1, 1, {"Local time", "Local Time", "LT"}},
};

// Matched by exact id. An id listed here becomes displayable at the end of AfterCreate, even if
// the stored settings hide it.
constexpr std::array<Id, 3> vEnabled = {Id(1510), Id(1523), Id(1527)};

// The limit itself belongs to the computed side: CreateNODs takes id 1564 and skips id 1760.
constexpr std::uint16_t FirstComputedId = 1760;
// A function with this group has no entry to look up in the unit options; AfterCreate then falls
// back on the fixed unit of its row.
constexpr UnitGroup NoUnitGroup = static_cast<UnitGroup>(18);
// The two RPM text groups are looked up in the unit options apart from the function's own group,
// so the text unit can differ from the user unit.
constexpr UnitGroup EngineRPMTextGroup = static_cast<UnitGroup>(15);
constexpr UnitGroup RotorRPMTextGroup = static_cast<UnitGroup>(16);

} // namespace

// Counts the placeholder and the computed rows too, so the rows valid for GetDef run from 0 to
// this count minus 1.
unsigned ParameterLoaderBase::GetDefCount() noexcept
{
   return static_cast<unsigned>(std::size(s_aDefVal));
}

// The index is not checked: row must be below GetDefCount(). The reference points into the static
// table and stays valid for the whole run.
const ParameterLoaderBase::DefVal& ParameterLoaderBase::GetDef(unsigned row) noexcept
{
   return s_aDefVal[row];
}

// Scans the table from the top and returns the first match, so a second row with the same id would
// not be found. The pointer refers to static data and must not be deleted. An unknown id is logged
// and gives null, which the caller has to test as CreateCallback does.
const ParameterLoaderBase::DefVal* ParameterLoaderBase::FindDefault(can::Id id)
{
   for (const DefVal& row : s_aDefVal)
      if (row.id == id)
         return &row;
   TARVO_WARN(state, "Default LoaderBase entry for id({}) was not found.", static_cast<unsigned>(can::ToU16(id)));
   return nullptr;
}

bool ParameterLoaderBase::IsEnabled(can::Id id) noexcept
{
   return std::find(vEnabled.begin(), vEnabled.end(), id) != vEnabled.end();
}

// Picks the element count before the Parameter exists, because its constructor needs it. For a
// vector id whose row says 4, a stored count of 0 gives 4, a stored 6 gives 6 and a stored 40 is
// cut to 32.
std::pair<unit::Key, int> ParameterLoaderBase::BeforeCreate(unsigned storedCount, const DefVal& row)
{
   unsigned count = storedCount;
   // A scalar has one element whatever the storage says; a stored 0 on a vector means no count was
   // stored, so the row decides.
   if (!can::IsVector(row.id))
      count = 1;
   else if (count == 0)
      count = row.defaultCount;
   // The element index travels in 5 bits: a larger count would read other
   // elements' values again under aliased keys.
   count = std::clamp(count, 1u, MaxElementCount);

   // A missing unit is logged but does not stop the creation: the key is returned as it is.
   const unit::Key systemUnit = function_util::GetSystemUnit(row.function);
   if (systemUnit == unit::Key(-1))
      TARVO_WARN(state, "Parameter system unit {} is not valid.", unit::GetSignature(systemUnit));
   return {systemUnit, static_cast<int>(count)};
}

// The order of the steps matters, since later ones override earlier ones: stored settings, then
// defaults where those are lacking, then a replacement for invalid bands, then units, and last the
// forced visibility. storage may be null, which leads to the defaults; count is the number
// BeforeCreate returned.
void ParameterLoaderBase::AfterCreate(Parameter& parameter, const ParamStorage* storage, const option::Units& units,
                                      const DefVal& row, int count)
{
   bool applied = false;
   if (storage) {
      applied = storage->ApplyTo(&parameter);
      // Set after ApplyTo so that the limited count from BeforeCreate has the last word over the
      // stored settings.
      parameter.SetCount(count);
   }
   // Invalid bands discredit the rest of the stored entry as well: even when ApplyTo succeeded,
   // the time constant, names and visibility go back to their defaults.
   if (!applied || !parameter.GetBands().IsValid()) {
      // The function table holds seconds and the parameter takes milliseconds: 0.5 becomes 500,
      // and 0 stays 0, which means no filter.
      parameter.SetTimeConstant(function_util::GetTimeConstant(row.function) * 1000.0f);
      // The names in a row run from long to short, such as "Oil pressure", "Oil P", "OP", and the
      // NameLength values 0 to 2 have to keep that order.
      for (int n = 0; n < 3; ++n)
         parameter.SetName(static_cast<NameLength>(n), row.names[n]);
      parameter.SetDisplayable(false);
   }
   // Tested apart from the block above, because a parameter can lack stored settings and still
   // have valid bands, which are then kept.
   if (!parameter.GetBands().IsValid()) {
      // Whatever was stored is dropped: the function's limits make one band.
      const auto limits = function_util::GetLimits(row.function);
      Bands& bands = parameter.GetBands();
      // Assigning through the reference empties the parameter's own bands, so no stored band or
      // alarm is left beside the new one. With limits 0 to 100 the result is a single uncoloured
      // band from 0 to 100.
      bands = Bands();
      bands.SetLow(limits.minimum);
      bands.Append(limits.maximum, Color::None, 0.0f);
   }

   // The user unit comes from the pilot's unit options when the function has a group. Without a
   // group, a row with 71 as its fixed unit gives key 71, and a row with -1 gives the system unit.
   // A fixed unit in the row of a function that has a group has no effect.
   const UnitGroup group = function_util::GetUnitGroup(row.function);
   if (group == NoUnitGroup)
      parameter.SetUserUnit(row.fixedUnit != unit::Key(-1) ? row.fixedUnit : parameter.GetSystemUnit());
   else
      parameter.SetUserUnit(units.GetKey(group));

   // Other parameters get no text unit here and keep the one they were constructed with.
   if (can::IsEngineRPM(row.id))
      parameter.SetTextUnit(units.GetKey(EngineRPMTextGroup));
   else if (can::IsRotorRPM(row.id))
      parameter.SetTextUnit(units.GetKey(RotorRPMTextGroup));

   // Has to stay last: it overrides both a stored setting and the SetDisplayable(false) of the
   // defaults.
   if (IsEnabled(row.id))
      parameter.SetDisplayable(true);
}

// The lambda captures the store by reference and looks the value up anew on each call, so a
// parameter follows later CAN messages without being told. The store must not be destroyed or
// moved while such a getter is in use.
Getter ParameterLoaderBase::MakeStoreGetter(const can::DirectNOD& store)
{
   return [&store](can::Id id, std::uint8_t element) {
      // The register is copied once and handed out both as a float with its time stamp and as the
      // raw 32-bit word, so the two forms come from the same message.
      const can::StampedRegister r = store.Get(id, element);
      return Reading(common::StampedValue<float>(r.value.AsFloat(), r.ms), r.value.AsU32());
   };
}

void ParameterLoaderBase::CreateNODs(ParameterContainer& container, const ParamStorage& storage,
                                     const option::Units& units, can::DirectNOD& store)
{
   // Passed on before the loop, so the container knows about rejected settings even while it is
   // being filled.
   container.SetStoredSettingsRejected(storage.IsRejected());
   // The rows are not sorted by id (1766 stands before 1760), so the limit is tested row by row.
   // The placeholder with id 0 passes the test and becomes a parameter as well.
   for (const DefVal& row : s_aDefVal) {
      if (can::ToU16(row.id) >= FirstComputedId)
         continue;
      const auto [systemUnit, count] = BeforeCreate(storage.GetCount(row.id), row);
      Parameter parameter(row.id, row.function, systemUnit, count, MakeStoreGetter(store));
      AfterCreate(parameter, &storage, units, row, count);
      container.Insert(std::move(parameter));
   }
}

// Without storage the count is passed as 0, so a vector takes the default count of its row. For an
// id that has no row, FindDefault logs a warning, nothing is inserted and the getter is dropped.
void ParameterLoaderBase::CreateCallback(ParameterContainer& container, const ParamStorage* storage,
                                         const option::Units& units, can::Id id, Getter getter)
{
   const DefVal* row = FindDefault(id);
   if (!row)
      return;
   const auto [systemUnit, count] = BeforeCreate(storage ? storage->GetCount(id) : 0u, *row);
   Parameter parameter(row->id, row->function, systemUnit, count, std::move(getter));
   AfterCreate(parameter, storage, units, *row, count);
   container.Insert(std::move(parameter));
}

// The position of a name is the numeric value of its Color, so "yellow" gives 2; the list and the
// enum have to change together. The match is exact and case-sensitive. An unknown name gives 0,
// the same as "no-color", and only the log tells the two apart.
Color ParameterLoaderBase::GetColor(std::string_view name)
{
   static constexpr std::array<std::string_view, 6> names = {"no-color", "red", "yellow", "green", "blue", "white"};
   for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name)
         return static_cast<Color>(i);
   TARVO_WARN(state, "Unknown color name {}.", name);
   return static_cast<Color>(0);
}

bool ParameterLoaderBase::IsAirspeed(std::string_view name) noexcept
{
   return name == "airspeed";
}

// Compares the whole name: "rotor-rpm-2" counts, while "rotor-rpm-3" or "Engine-RPM" does not.
bool ParameterLoaderBase::IsRPM(std::string_view name) noexcept
{
   return name == "engine-rpm" || name == "rotor-rpm" || name == "rotor-rpm-2";
}

} // namespace parameter
