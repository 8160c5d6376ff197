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
   auto& azimuth = static_cast<option::Azimuth&>(block);
   azimuth.magneticReference = root->reference();
   azimuth.headingSource = root->mode();
   azimuth.declination = root->declination();
   azimuth.SetDirty(false);
   return true;
}

} // namespace option::serialize
