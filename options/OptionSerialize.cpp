/*
 * Puts finished FlatBuffers tables into the BLOB envelope and opens them again for the block
 * serializers. PackStoredForm is the last step of a Pack; OpenStoredForm is the first of an
 * Unpack, and ReadStoredTable then verifies the payload it returns.
 */
#include "options/OptionSerialize.h"

#include <exception>

namespace option {

// The builder must be finished first, since GetBufferPointer asserts on an unfinished one.
std::vector<std::uint8_t> PackStoredForm(const flatbuffers::FlatBufferBuilder& builder,
                                         common::BLOBCompression compression)
{
   return common::PackBLOB(common::BLOBFormat::FlatBuffers, compression,
                           std::span<const std::uint8_t>(builder.GetBufferPointer(), builder.GetSize()));
}

void ReportRefused(std::string_view name, std::string_view why)
{
   TARVO_WARN(options, "Option {} refused: {}", name, why);
}

std::optional<common::UnpackedBLOB> OpenStoredForm(std::span<const std::uint8_t> blob, std::string_view name)
{
   if (blob.empty()) {
      return std::nullopt;
   }
   common::UnpackedBLOB opened;
   try {
      opened = common::UnpackBLOB(blob);
   } catch (const std::exception& e) {
      ReportRefused(name, e.what());
      return std::nullopt;
   }
   // A failed decompression can also arrive as a flag instead of an exception, so it is checked
   // before the payload is touched.
   if (!opened.ok) {
      ReportRefused(name, "payload does not decompress");
      return std::nullopt;
   }
   // Another format, or nothing inside: ignored, the block keeps its values.
   if (opened.format != common::BLOBFormat::FlatBuffers || opened.Payload().empty()) {
      return std::nullopt;
   }
   return opened;
}

} // namespace option
