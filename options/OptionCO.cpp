/*
 * Stores the carbon-monoxide sensor settings as a FlatBuffers table and lets dialogs edit the
 * variable-length coefficient list as three fixed fields. The field accessors go through CO's own
 * getter and setter, which cope with a list shorter than the field's index. Reading a stored block
 * bypasses the setters and then clears the dirty flag.
 */
#include "options/OptionCO.h"

#include "OptionCO_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> CO::Pack(const Base& block) const
{
   const auto& co = static_cast<const option::CO&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // FlatBuffers cannot build one object inside another, so the vector must be complete before the
   // table that refers to it is started.
   const auto coefficients = fbb.CreateVector(co.coefficients);
   // The sensor is stored as its low byte.
   fbb.Finish(fbs::CreateCOFB(fbb, coefficients, static_cast<std::uint8_t>(co.internalSensor)));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool CO::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "CO";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::COFB* root = ReadStoredTable<fbs::COFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   auto& co = static_cast<option::CO&>(block);
   // Without a stored list the block keeps the coefficients it has, 8 and 0 on a new block; a
   // stored empty list does replace them.
   if (const auto* list = root->coefficients()) {
      co.coefficients.assign(list->begin(), list->end());
   }
   co.internalSensor = root->internal_sensor();
   co.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

// The field table holds plain function pointers, which cannot carry an index, so the index is a
// template argument and each coefficient gets its own pair of accessors.
template <std::size_t I>
double GetCOCoefficient(const Base& block)
{
   return static_cast<const CO&>(block).GetCoefficient(I);
}

template <std::size_t I>
void SetCOCoefficient(Base& block, double value)
{
   auto& co = static_cast<CO&>(block);
   // A missing coefficient is 0 already: writing 0 changes nothing.
   if (I >= co.coefficients.size() && value == 0.0) {
      return;
   }
   // SetCoefficient fills any gap with zeros: setting index 2 to 0.01 on the list {8, 0} gives {8,
   // 0, 0.01} and marks the block changed.
   co.SetCoefficient(I, static_cast<float>(value));
}

template <std::size_t I>
constexpr field::Info COCoefficientField(field::Info info)
{
   info.get = &GetCOCoefficient<I>;
   info.set = &SetCOCoefficient<I>;
   return info;
}

constexpr field::Choice COSensors[] = {{"Not present", 0}, {"Internal CO v1.0", 1}, {"Internal CO v1.1", 2}};

// A coefficient the stored list lacks reads as 0 and is added when set.
constexpr field::Info COFields[] = {
   field::Member<&CO::internalSensor>(
      {.name = "internalSensor", .title = "Internal CO sensor", .editor = field::Editor::Choice, .choices = COSensors}),
   COCoefficientField<0>({.name = "offset", .title = "CO offset", .lower = -40, .upper = 40, .step = 1}),
   COCoefficientField<1>({.name = "c1", .title = "C1", .lower = 0, .upper = 2, .step = 0.01, .decimals = 2}),
   COCoefficientField<2>({.name = "c2", .title = "C2", .lower = 0, .upper = 0.1, .step = 0.001, .decimals = 3}),
};

} // namespace

const field::Block& CO::Fields()
{
   static const field::Block block{key::CO, "CO", COFields, &field::Make<CO>, &field::MakeSerializer<serialize::CO>};
   return block;
}

} // namespace option
