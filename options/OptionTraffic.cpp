/*
 * Converts the traffic limits, timings, announcement bits and network source to and from their
 * stored form, and describes them for the settings dialogs. Distances are in metres and times in
 * seconds throughout. Unpack overwrites all six values once the table is verified, and Fields
 * offers the same six with bounds or fixed choices.
 */
#include "options/OptionTraffic.h"

#include "OptionTraffic_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> Traffic::Pack(const Base& block) const
{
   const auto& traffic = static_cast<const option::Traffic&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // Arguments go by position, vertical limit before horizontal; both are floats, so a swap would
   // compile unnoticed. A network source of 0 equals the schema default and is left out of the
   // table.
   fbb.Finish(fbs::CreateTrafficFB(fbb, traffic.verticalLimit, traffic.horizontalLimit, traffic.idTimeout,
                                   traffic.repeatBlock, traffic.newTraffic, traffic.networkSource));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool Traffic::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Traffic";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::TrafficFB* root = ReadStoredTable<fbs::TrafficFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   auto& traffic = static_cast<option::Traffic&>(block);
   // An absent field reads as its schema default, so these assignments need no presence test and
   // nothing of the old values remains.
   traffic.verticalLimit = root->vertical_limit();
   traffic.horizontalLimit = root->horizontal_limit();
   traffic.idTimeout = root->id_timeout();
   traffic.repeatBlock = root->repeat_block();
   traffic.newTraffic = root->new_traffic();
   // Absent means none: the schema default differs from the constructor's.
   traffic.networkSource = root->network_source();
   traffic.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

// The values are NewTraffic bits: Text 1 plus Voice 2 gives 3, for which IsTextOn and IsVoiceOn
// both hold. A new choice must be a combination of these bits.
constexpr field::Choice NewTrafficModes[] = {
   {"Disabled", 0}, {"Text & Voice", 3}, {"Text Only", 1}, {"Voice Only", 2}};
// Seconds, kept in an int16_t: the longest, 3600, fits, but a choice above 32767 (about 9 hours)
// would not.
constexpr field::Choice IdTimeouts[] = {{"1 min", 60}, {"5 min", 300}, {"10 min", 600}, {"30 min", 1800}, {"60 min", 3600}};
// The default repeatBlock of 120 s is the "2 min" entry; a default outside this list would match
// no choice.
constexpr field::Choice RepeatBlocks[] = {{"1 min", 60}, {"2 min", 120}, {"5 min", 300}, {"10 min", 600}, {"15 min", 900}};
// The FLARM's network address follows the last text on the screen.
constexpr field::Choice NetworkSources[] = {
   {"Not used for traffic", 0}, {"UDP:4000 - GDL90 (default)", 1}, {"TCP:2000 - Flarm", 2}};

// The horizontal limit runs from 5 to 70 km in steps of 1 km, the vertical from 500 to 15000 m in
// steps of 100 m. The defaults, 40000 and 12000, lie on those steps.
constexpr field::Info TrafficFields[] = {
   field::Member<&Traffic::horizontalLimit>({.name = "horizontalLimit",
                                             .title = "Horizontal limit",
                                             .lower = 5000,
                                             .upper = 70000,
                                             .step = 1000,
                                             .systemUnit = unit::key::m,
                                             .group = parameter::UnitGroup::Distance}),
   field::Member<&Traffic::verticalLimit>({.name = "verticalLimit",
                                           .title = "Vertical limit",
                                           .lower = 500,
                                           .upper = 15000,
                                           .step = 100,
                                           .systemUnit = unit::key::m,
                                           .group = parameter::UnitGroup::Altitude}),
   field::Member<&Traffic::newTraffic>({.name = "newTraffic",
                                        .title = "\"New Traffic\" message",
                                        .editor = field::Editor::Choice,
                                        .choices = NewTrafficModes}),
   field::Member<&Traffic::idTimeout>(
      {.name = "idTimeout", .title = "Aircraft ID timeout", .editor = field::Editor::Choice, .choices = IdTimeouts}),
   field::Member<&Traffic::repeatBlock>(
      {.name = "repeatBlock", .title = "Do not repeat", .editor = field::Editor::Choice, .choices = RepeatBlocks}),
   // The receiver's port is opened at start.
   field::Member<&Traffic::networkSource>({.name = "networkSource",
                                           .title = "WiFi traffic settings",
                                           .editor = field::Editor::Choice,
                                           .choices = NetworkSources,
                                           .flags = field::Restart}),
};

} // namespace

// Initialised on the first call, which C++ makes thread-safe; later calls return the same block.
const field::Block& Traffic::Fields()
{
   static const field::Block block{key::Traffic, "Traffic", TrafficFields, &field::Make<Traffic>,
                                   &field::MakeSerializer<serialize::Traffic>};
   return block;
}

} // namespace option
