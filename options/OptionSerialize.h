#pragma once

#include "foundation/compress/Blob.h"
#include "foundation/log/Log.h"
#include "options/OptionBase.h"

#include <flatbuffers/flatbuffers.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace option {

// The serializer of one block kind. The stored form of a block is its
// FlatBuffers table (no file identifier, no size prefix, scalars equal to the
// schema default left out) in the BLOB envelope with format 1 and the block's
// compression.
class Serialize
{
public:
   virtual ~Serialize() = default;

   // The block's stored form; the serializer casts the block to its own kind.
   virtual std::vector<std::uint8_t> Pack(const Base& block) const = 0;
   // Reads a stored form into the block and clears its dirty flag. False,
   // and the block unchanged, when the bytes are ignored (empty, another
   // format, empty payload) or refused (an envelope that does not open, a
   // table the verifier rejects, values out of range). Never throws.
   virtual bool Unpack(std::span<const std::uint8_t> blob, Base& block) const = 0;
};

// The envelope around a finished FlatBuffers buffer.
std::vector<std::uint8_t> PackStoredForm(const flatbuffers::FlatBufferBuilder& builder,
                                         common::BLOBCompression compression);

// The payload of a stored form, or nothing when it is to be ignored or is
// refused (the refusal is logged with the block's name). The stored forms
// come from the settings database and from other displays: an unknown
// compression is refused here, not thrown to the caller.
std::optional<common::UnpackedBLOB> OpenStoredForm(std::span<const std::uint8_t> blob, std::string_view name);

void ReportRefused(std::string_view name, std::string_view why);

// The verified root table of an opened stored form, or null (logged).
template <class Table>
const Table* ReadStoredTable(const common::UnpackedBLOB& opened, std::string_view name)
{
   const std::span<const std::uint8_t> payload = opened.Payload();
   flatbuffers::Verifier verifier(payload.data(), payload.size());
   if (!verifier.VerifyBuffer<Table>(nullptr)) {
      ReportRefused(name, "malformed table");
      return nullptr;
   }
   return flatbuffers::GetRoot<Table>(payload.data());
}

} // namespace option
