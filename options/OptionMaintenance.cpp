/*
 * Stores the engine-hour check and the dated service as a FlatBuffers table and describes their
 * fields to the settings dialogs. Pack and Unpack are the two directions of one stored form, and
 * Unpack changes the block only once the blob has opened and its table has been read. Fields ties
 * the key, name and field table to the functions that make the block and its serializer. Both
 * warning margins are labelled as disabled at 0, which fits the block, where a check is on only
 * above 0.
 */
#include "options/OptionMaintenance.h"

#include "OptionMaintenance_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> Maintenance::Pack(const Base& block) const
{
   const auto& b = static_cast<const option::Maintenance&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // The generated call takes day, month and warnDays before year, unlike the struct; these three
   // are all bytes, so a swap among them would compile unnoticed.
   fbb.Finish(fbs::CreateMaintenanceFB(fbb, b.nextCheck, b.warnHours, b.day, b.month, b.warnDays, b.year));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool Maintenance::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Maintenance";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::MaintenanceFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   auto& b = static_cast<option::Maintenance&>(block);
   b.nextCheck = t->next_check();
   b.warnHours = t->warn_hours();
   b.day = t->day();
   b.month = t->month();
   b.warnDays = t->warn_days();
   b.year = t->year();
   // Cleared last, since the block now holds what is stored.
   b.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

// The numbers are what month holds, not list positions: March sits at index 2 but stands for 3.
constexpr field::Choice Months[] = {{"January", 1}, {"February", 2},  {"March", 3},     {"April", 4},
                                    {"May", 5},     {"June", 6},      {"July", 7},      {"August", 8},
                                    {"September", 9}, {"October", 10}, {"November", 11}, {"December", 12}};

// The next check moves with the engine hours: the dialog narrows the range
// to 150 h from the engine time when it opens.
constexpr field::Info MaintenanceFields[] = {
   field::Member<&Maintenance::nextCheck>(
      {.name = "nextCheck", .title = "Next check at", .lower = 0, .upper = 100000, .step = 1, .systemUnit = unit::key::h}),
   field::Member<&Maintenance::warnHours>({.name = "warnHours",
                                           .title = "Warn before",
                                           .lower = 0,
                                           .upper = 20,
                                           .step = 1,
                                           .systemUnit = unit::key::h,
                                           .lowerText = "Disable"}),
   field::Member<&Maintenance::warnDays>(
      {.name = "warnDays", .title = "Warn before [days]", .lower = 0, .upper = 120, .step = 1, .lowerText = "Disable"}),
   field::Member<&Maintenance::year>({.name = "year", .title = "Year", .lower = 2025, .upper = 2099, .step = 1}),
   field::Member<&Maintenance::month>(
      {.name = "month", .title = "Month", .editor = field::Editor::Choice, .choices = Months}),
   field::Member<&Maintenance::day>({.name = "day", .title = "Day in month", .lower = 1, .upper = 31, .step = 1}),
};

} // namespace

// The block is built on the first call, and later calls return the same one.
const field::Block& Maintenance::Fields()
{
   static const field::Block block{key::Maintenance, "Maintenance", MaintenanceFields, &field::Make<Maintenance>,
                                   &field::MakeSerializer<serialize::Maintenance>};
   return block;
}

} // namespace option
