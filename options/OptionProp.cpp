/*
 * Stores the two propeller pitch angles as a FlatBuffers table and describes them to the service
 * dialogs. The angles stay in radians in the block and in the table; degrees are only for display.
 * Unpack changes the block only after the blob has opened and its table has been read.
 */
#include "options/OptionProp.h"

#include "OptionProp_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> Prop::Pack(const Base& block) const
{
   const auto& prop = static_cast<const option::Prop&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   fbb.Finish(fbs::CreatePropFB(fbb, prop.minAngle, prop.maxAngle));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool Prop::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Prop";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::PropFB* root = ReadStoredTable<fbs::PropFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   auto& prop = static_cast<option::Prop&>(block);
   // pitch0 and pitch1 belong to positions 0 and 1, so this order has to match the arguments in
   // Pack; both are floats and a swap would go unnoticed.
   prop.minAngle = root->pitch0();
   prop.maxAngle = root->pitch1();
   prop.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

// Blade angles in tenths of a degree, held in radians.
constexpr field::Info PropFields[] = {
   field::Member<&Prop::minAngle>({.name = "minAngle",
                                   .title = "Min angle",
                                   .lower = 0,
                                   .upper = 0.7853982,
                                   .step = 0.0017453294,
                                   .decimals = 1,
                                   .systemUnit = unit::key::rad,
                                   .fixedUnit = unit::key::deg}),
   field::Member<&Prop::maxAngle>({.name = "maxAngle",
                                   .title = "Max angle",
                                   .lower = 0,
                                   .upper = 0.7853982,
                                   .step = 0.0017453294,
                                   .decimals = 1,
                                   .systemUnit = unit::key::rad,
                                   .fixedUnit = unit::key::deg}),
};

} // namespace

const field::Block& Prop::Fields()
{
   static const field::Block block{key::Prop, "Prop", PropFields, &field::Make<Prop>,
                                   &field::MakeSerializer<serialize::Prop>};
   return block;
}

} // namespace option
