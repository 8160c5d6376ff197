/*
 * Stores the trail settings uncompressed and describes the one field the settings dialogs edit.
 * Unpack opens the envelope, verifies the table and only then writes to the block, so a refused
 * form changes nothing.
 */
#include "options/OptionTail.h"

#include "OptionTail_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> Tail::Pack(const Base& block) const
{
   const auto& b = static_cast<const option::Tail&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // The three reserved values are stored and restored as they are, although no dialog field shows
   // them.
   fbb.Finish(fbs::CreateTailFB(fbb, b.length, b.reserved1, b.reserved2, b.reserved3));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool Tail::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Tail";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   // The table is read in place in the payload reached through opened, so opened must live until
   // the last field is copied.
   const auto* t = ReadStoredTable<fbs::TailFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   auto& b = static_cast<option::Tail&>(block);
   b.length = t->length();
   b.reserved1 = t->reserved1();
   b.reserved2 = t->reserved2();
   b.reserved3 = t->reserved3();
   b.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

// Bounds and step are in seconds, shown in minutes: the default 600 s reads 10 min, a step is 1
// min and the longest trail 30 min.
constexpr field::Info TailFields[] = {
   field::Member<&Tail::length>({.name = "length",
                                 .title = "Tail size",
                                 .lower = 0,
                                 .upper = 1800,
                                 .step = 60,
                                 .systemUnit = unit::key::s,
                                 .fixedUnit = unit::key::min}),
};

} // namespace

const field::Block& Tail::Fields()
{
   static const field::Block block{key::Tail, "Tail", TailFields, &field::Make<Tail>,
                                   &field::MakeSerializer<serialize::Tail>};
   return block;
}

} // namespace option
