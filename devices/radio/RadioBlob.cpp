/*
 * Turns a frequency pair into broadcast bytes and back. MakeBLOB packs the MHz values, adds the
 * names as four-byte structs and wraps the finished table in the envelope; MakeFrequencies opens
 * the envelope, verifies the table and only then reads its fields.
 */
#include "devices/radio/RadioBlob.h"

#include "Radio_generated.h"
#include "devices/extdev/BroadcastBlob.h"

#include <flatbuffers/flatbuffers.h>

namespace vazu::radio::fbs {

namespace {

FreqName ToFreqName(const Frequency& frequency) noexcept
{
   // The cast keeps a character above 127 the same byte where char is signed.
   const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(frequency.name[i]); };
   return FreqName(b(0), b(1), b(2), b(3));
}

Frequency ReadFrequency(std::uint16_t packed, const FreqName* name) noexcept
{
   Frequency f;
   f.mhz = UnpackFrequency(packed);
   f.name = UnpackName(name);
   return f;
}

} // namespace

Frequency::Name UnpackName(const FreqName* name) noexcept
{
   Frequency f;
   if (name != nullptr) {
      // The four bytes need no terminator, so the view gets its length explicitly.
      const char text[4] = {static_cast<char>(name->c0()), static_cast<char>(name->c1()), static_cast<char>(name->c2()),
                            static_cast<char>(name->c3())};
      f.SetName(std::string_view(text, 4));
   }
   return f.name;
}

std::vector<std::uint8_t> MakeBLOB(const Frequencies& frequencies)
{
   flatbuffers::FlatBufferBuilder builder(1024);
   const FreqName activeName = ToFreqName(frequencies.active);
   const FreqName standbyName = ToFreqName(frequencies.standby);
   RadioStateBuilder table(builder);
   // Fields in the order 3, 1, 2, 0; defaults (0, no name) are left out.
   if (!frequencies.standby.GetName().empty()) {
      table.add_standby_name(&standbyName);
   }
   if (!frequencies.active.GetName().empty()) {
      table.add_active_name(&activeName);
   }
   table.add_standby(PackFrequency(frequencies.standby.mhz));
   table.add_active(PackFrequency(frequencies.active.mhz));
   builder.Finish(table.Finish());
   return common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros,
                           std::span<const std::uint8_t>(builder.GetBufferPointer(), builder.GetSize()));
}

std::optional<Frequencies> MakeFrequencies(std::span<const std::uint8_t> bytes)
{
   const extdev::BroadcastPayload opened = extdev::OpenBroadcast(bytes, "Radio broadcast");
   if (opened.refused) {
      return std::nullopt;
   }
   Frequencies result;
   // Not refused but without a usable payload: the caller gets a default pair, not nullopt.
   if (!opened.usable) {
      return result;
   }
   // The accessors below follow offsets stored in the received bytes, so they must not run before
   // the verifier has accepted them.
   const RadioState* root = flash::VerifiedRoot<RadioState>(opened.Payload(), "Radio broadcast");
   if (root == nullptr) {
      return std::nullopt;
   }
   // A name left out by MakeBLOB comes back as a null pointer, which UnpackName turns into an
   // empty name.
   result.active = ReadFrequency(root->active(), root->active_name());
   result.standby = ReadFrequency(root->standby(), root->standby_name());
   return result;
}

} // namespace vazu::radio::fbs
