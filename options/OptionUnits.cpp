/*
 * Keeps one unit key per parameter group plus the time zone offset, and carries both between
 * memory, the stored blob and the settings dialogs. The stored form names a unit by its signature
 * text and a group only by its place in the list, so the order of the groups is part of the
 * format. Pack turns keys into signatures; Unpack turns them back and then clears the dirty flag.
 * The editor fields reach the keys through small functions made per group, which end in GetKey and
 * SetKey, so dialogs and serializer share the same bounds check.
 */
#include "options/OptionUnits.h"

#include "OptionUnits_generated.h"

#include <algorithm>
#include <string>

namespace option {

Units::Units()
{
   // The defaults go straight into the array instead of through Set, so filling them does not pass
   // the dirty rule.
   for (std::size_t g = 0; g < GroupCount; ++g)
      m_keys[g] = parameter::unit_group_util::GetDetaultKey(static_cast<parameter::UnitGroup>(g));
}

unit::Key Units::GetKey(parameter::UnitGroup group) const noexcept
{
   // A negative group would wrap to a huge index in this unsigned conversion, so the one
   // comparison below rejects both ends: 17 reads the last entry, 18 gives Key(-1).
   const auto g = static_cast<std::size_t>(group);
   return g < GroupCount ? m_keys[g] : unit::Key(-1);
}

void Units::SetKey(parameter::UnitGroup group, unit::Key key) noexcept
{
   const auto g = static_cast<std::size_t>(group);
   // A group without an entry is dropped silently; the caller gets no sign of it.
   if (g >= GroupCount)
      return;
   Set(m_keys[g], key);
}

namespace serialize {

std::vector<std::uint8_t> Units::Pack(const Base& block) const
{
   // Inside this namespace the bare name Units means the serializer, hence the qualified name. The
   // cast is unchecked: the block must be an option::Units.
   const auto& units = static_cast<const option::Units&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   std::vector<flatbuffers::Offset<flatbuffers::String>> texts;
   texts.reserve(option::Units::GroupCount);
   // The strings are finished before the vector and the table are started, since a
   // FlatBufferBuilder cannot build one object inside another.
   for (std::size_t g = 0; g < option::Units::GroupCount; ++g) {
      const char* signature = unit::GetSignature(units.GetKey(static_cast<parameter::UnitGroup>(g)));
      // A key without a signature still takes a slot. Skipping it would shift the later groups:
      // with entry 4 left out, the unit of group 5 would be read back as that of group 4.
      texts.push_back(fbb.CreateString(signature != nullptr ? signature : ""));
   }
   fbb.Finish(fbs::CreateUnitsFB(fbb, units.timeZoneOffset, fbb.CreateVector(texts)));
   return PackStoredForm(fbb, common::BLOBCompression::Zeros);
}

// The checks that refuse a blob all run before the first write to the block, so on false it keeps
// its former values.
bool Units::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Units";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::UnitsFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   // The writer always writes the list: a table without it is not ours.
   if (t->units() == nullptr) {
      ReportRefused(Name, "no unit list");
      return false;
   }
   auto& units = static_cast<option::Units&>(block);
   units.timeZoneOffset = t->time_zone_offset();
   // A shorter list leaves the remaining groups as they are and a longer one is cut: 16 entries
   // set groups 0 to 15 and leave 16 and 17 alone, while 20 entries set all 18.
   const flatbuffers::uoffset_t n = std::min<flatbuffers::uoffset_t>(t->units()->size(), option::Units::GroupCount);
   for (flatbuffers::uoffset_t g = 0; g < n; ++g) {
      const flatbuffers::String* text = t->units()->Get(g);
      units.SetKey(static_cast<parameter::UnitGroup>(g), unit::GetKey(text->string_view()));
   }
   // This has to follow the loop: SetKey goes through Set, which may mark the block as changed
   // although it now matches the store.
   units.SetDirty(false);
   return true;
}

} // namespace serialize

} // namespace option

namespace option {

namespace {

using parameter::UnitGroup;

// Each group gets its own instance, so a plain function address is enough to tell a field which
// entry to read.
template <UnitGroup G>
double GetUnit(const Base& block)
{
   return static_cast<const Units&>(block).GetKey(G);
}

template <UnitGroup G>
void SetUnit(Base& block, double key)
{
   // Going through SetKey keeps the dirty rule in force for edits made in a dialog.
   static_cast<Units&>(block).SetKey(G, field::detail::FromNumber<unit::Key>(key));
}

// A unit choice of a group: the choices are the units the pilot may pick.
template <UnitGroup G>
constexpr field::Info UnitChoice(std::string_view name, std::string_view title, std::span<const field::Choice> choices)
{
   // The restart flag is set here for every unit choice; the time zone field is not built by this
   // function and does not carry it.
   return field::Info{.name = name,
                      .title = title,
                      .editor = field::Editor::Choice,
                      .choices = choices,
                      .flags = field::Restart,
                      .get = &GetUnit<G>,
                      .set = &SetUnit<G>};
}

// Keys of the electric units the unit table has no name for.
constexpr double KWh = 21;
constexpr double KWElectric = 88;

// The fields keep spans into these arrays, not copies, so the arrays must live as long as the
// field table.
constexpr field::Choice AltitudeUnits[] = {{"feet", unit::key::feet}, {"meters", unit::key::m}};
constexpr field::Choice VerticalSpeedUnits[] = {{"ft/min", unit::key::ftmin}, {"m/s", unit::key::mps}};
constexpr field::Choice DistanceUnits[] = {{"NM", unit::key::NM}, {"km", unit::key::km}, {"mi", unit::key::mi}};
constexpr field::Choice AirspeedUnits[] = {{"kts", unit::key::kts}, {"km/h", unit::key::kmh}, {"mph", unit::key::mph}};
constexpr field::Choice WindSpeedUnits[] = {{"m/s", unit::key::mps}, {"kts", unit::key::kts}, {"km/h", unit::key::kmh}};
constexpr field::Choice BaroUnits[] = {{"hPa", unit::key::hPa}, {"inHg", unit::key::inHg}};
constexpr field::Choice PressureUnits[] = {{"psi", unit::key::psi}, {"bar", unit::key::bar}};
constexpr field::Choice ManifoldUnits[] = {{"inHg", unit::key::inHg}, {"bar", unit::key::bar}};
constexpr field::Choice TemperatureUnits[] = {{"C", unit::key::C}, {"F", unit::key::F}};
constexpr field::Choice FuelUnits[] = {{"liters", unit::key::l}, {"US gallons", unit::key::gal}, {"kWh (electric)", KWh}};
constexpr field::Choice FlowUnits[] = {{"l/h", unit::key::lh}, {"gal/h", unit::key::galh}, {"kW (electric)", KWElectric}};
// Four groups share this list, engine and rotor RPM and their text forms, so an edit here changes
// the choices of each.
constexpr field::Choice RpmUnits[] = {{"RPM", unit::key::RPM}, {"%", unit::key::percent}};
constexpr field::Choice PositionUnits[] = {{"ratio", unit::key::ratio}, {"%", unit::key::percent}};

// In the order the units dialog lists them. Every parameter takes its unit
// when it is made: a change needs a restart.
constexpr field::Info UnitsFields[] = {
   UnitChoice<UnitGroup::Altitude>("altitude", "Altitude", AltitudeUnits),
   UnitChoice<UnitGroup::VerticalSpeed>("verticalSpeed", "Vertical speed", VerticalSpeedUnits),
   UnitChoice<UnitGroup::Distance>("distance", "Distance", DistanceUnits),
   UnitChoice<UnitGroup::Speed>("speed", "Airspeed", AirspeedUnits),
   UnitChoice<UnitGroup::WindSpeed>("windSpeed", "Windspeed", WindSpeedUnits),
   UnitChoice<UnitGroup::BaroCorrection>("baroCorrection", "Baro correction", BaroUnits),
   UnitChoice<UnitGroup::Pressure>("pressure", "Pressure", PressureUnits),
   UnitChoice<UnitGroup::Manifold>("manifold", "Manifold", ManifoldUnits),
   UnitChoice<UnitGroup::Temperature>("temperature", "Temperature", TemperatureUnits),
   UnitChoice<UnitGroup::Volume>("volume", "Fuel", FuelUnits),
   UnitChoice<UnitGroup::Flow>("flow", "Flow", FlowUnits),
   UnitChoice<UnitGroup::EngineRPM>("engineRpm", "Engine RPM", RpmUnits),
   UnitChoice<UnitGroup::EngineRPMText>("engineRpmText", "Engine RPM Text", RpmUnits),
   UnitChoice<UnitGroup::RotorRPM>("rotorRpm", "Rotor RPM", RpmUnits),
   UnitChoice<UnitGroup::RotorRPMText>("rotorRpmText", "Rotor RPM Text", RpmUnits),
   UnitChoice<UnitGroup::Position>("position", "Throttle, flaps position", PositionUnits),
   // Whole quarter hours from -12:45 to +12:45; local times follow at once.
   field::Member<&Units::timeZoneOffset>({.name = "timeZoneOffset",
                                         .title = "Time zone",
                                         .lower = -45900,
                                         .upper = 45900,
                                         .step = 900,
                                         .systemUnit = unit::key::s,
                                         .fixedUnit = unit::key::h}),
};

} // namespace

const field::Block& Units::Fields()
{
   // Built on the first call and kept for the life of the program, so callers may hold on to the
   // reference.
   static const field::Block block{key::Units, "Units", UnitsFields, &field::Make<Units>,
                                   &field::MakeSerializer<serialize::Units>};
   return block;
}

} // namespace option
