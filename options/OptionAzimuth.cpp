/*
 * Stores the direction settings as a FlatBuffers table and describes them to the settings dialogs.
 * Pack and Unpack mirror each other and must pair the same table field with the same member; the
 * table's `mode` holds headingSource. Fields returns one shared description that ties the key, the
 * field table and this serializer together.
 */
#include "options/OptionAzimuth.h"

#include "OptionAzimuth_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> Azimuth::Pack(const Base& block) const
{
   const auto& azimuth = static_cast<const option::Azimuth&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   fbb.Finish(fbs::CreateAzimuthFB(fbb, azimuth.magneticReference, azimuth.headingSource, azimuth.declination));
   return PackStoredForm(fbb, common::BLOBCompression::Zeros);
}

bool Azimuth::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Azimuth";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::AzimuthFB* root = ReadStoredTable<fbs::AzimuthFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   // The block is touched only after both checks passed, so a refused blob leaves its values and
   // its dirty flag alone.
   auto& azimuth = static_cast<option::Azimuth&>(block);
   azimuth.magneticReference = root->reference();
   azimuth.headingSource = root->mode();
   azimuth.declination = root->declination();
   // The members were assigned directly, not through the setters, so a flag raised earlier is
   // still up and has to be cleared here.
   azimuth.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

using field::Editor;

constexpr field::Choice AzimuthReferences[] = {{"True North", 0}, {"Magnetic North", 1}};
// The number is what headingSource receives, not the position in the list: the first entry stores
// 1.
constexpr field::Choice AzimuthModes[] = {{"Track (GNSS)", 1}, {"Heading (Teso)", 0}};

// The declination limits and step are in radians, the system unit: 0.69813174 is 40 degrees and
// 0.017453292 is 1 degree.
constexpr field::Info AzimuthFields[] = {
   field::Member<&Azimuth::magneticReference>(
      {.name = "magneticReference", .title = "Reference", .editor = Editor::Choice, .choices = AzimuthReferences}),
   field::Member<&Azimuth::headingSource>(
      {.name = "headingSource", .title = "Mode", .editor = Editor::Choice, .choices = AzimuthModes}),
   field::Member<&Azimuth::declination>({.name = "declination",
                                         .title = "Mag. declination\u00B0",
                                         .lower = -0.69813174,
                                         .upper = 0.69813174,
                                         .step = 0.017453292,
                                         .systemUnit = unit::key::rad,
                                         .fixedUnit = unit::key::deg}),
};

} // namespace

const field::Block& Azimuth::Fields()
{
   static const field::Block block{key::Azimuth, "Azimuth", AzimuthFields, &field::Make<Azimuth>,
                                   &field::MakeSerializer<serialize::Azimuth>};
   return block;
}

} // namespace option
