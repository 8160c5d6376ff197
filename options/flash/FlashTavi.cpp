/*
 * Describes the servo's power settings to the settings table, leaving the reserve byte without a
 * row.
 */
#include "options/flash/FlashTavi.h"

namespace flash::tavi {

namespace {

using option::field::Info;

// RecordParts divides by 10 on reading and multiplies on writing: a stored 25 shows as 2.5. The
// top value of 10 is stored as 100, which still fits the byte.
constexpr Info Power[] = {
   RecordMember<&V1PowerAndReduction::power>({.name = "power", .title = "Power", .lower = 5, .upper = 100,
                                              .step = 5, .systemUnit = unit::key::percent}),
   RecordMember<&V1PowerAndReduction::hold>({.name = "hold", .title = "Hold power", .lower = 10, .upper = 100,
                                             .step = 10, .systemUnit = unit::key::percent}),
   RecordParts<&V1PowerAndReduction::reduction, 10>({.name = "reduction", .title = "Reduction", .lower = 0.1,
                                                  .upper = 10, .step = 0.1, .decimals = 1}),
};

const option::field::Block PowerBlock{PowerKey, "ServoPower", Power, &option::field::Make<PowerRecord>, nullptr};

} // namespace

const option::field::Block& PowerFields() noexcept
{
   return PowerBlock;
}

} // namespace flash::tavi
