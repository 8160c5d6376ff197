// Vector tile and airfield drawing content, as it comes out of the file's
// container: the version record, then the polyline map, the area map and
// the labels. What reads must hold within the input (every index naming a
// vertex), write back to the bytes it was read from and read again alike.

#include "foundation/file/ByteArrayFile.h"
#include "fuzz/support/Check.h"
#include "mapdata/vector/Drawing.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   const std::span<const std::uint8_t> bytes(data, data == nullptr ? 0 : size);
   qvz::records::Reader r(bytes);
   qvz::Drawing drawing;
   const bool ok = r.Version("qvz::Tile") && drawing.Read(r);
   FUZZ_CHECK(r.GetConsumed() <= size);
   std::size_t points = 0;
   for (const auto& [key, polyline] : drawing.GetPolylines().Get()) {
      FUZZ_CHECK(key == polyline.GetKey());
      for (const auto& line : polyline.GetLines()) {
         points += line.size();
      }
   }
   for (const auto& [key, area] : drawing.GetAreas().Get()) {
      FUZZ_CHECK(key == area.GetKey());
      points += area.GetVertices().size();
      for (const std::uint32_t i : area.GetIndices()) {
         FUZZ_CHECK(i < area.GetVertices().size());
      }
   }
   FUZZ_CHECK(points * 8 <= size);
   if (!ok) {
      return 0;
   }

   // Written back and read again: the same content (a repeated kind was
   // dropped on the first read, so the copy can be shorter).
   file::ByteArrayFile out;
   FUZZ_CHECK(file::Write(out, qvz::RecordVersion) && drawing.Write(out));
   FUZZ_CHECK(static_cast<std::size_t>(out.GetArray().size()) <= r.GetConsumed());
   const auto* written = reinterpret_cast<const std::uint8_t*>(out.GetArray().constData());
   qvz::records::Reader again(std::span<const std::uint8_t>(written, static_cast<std::size_t>(out.GetArray().size())));
   qvz::Drawing copy;
   FUZZ_CHECK(again.Version("qvz::Tile") && copy.Read(again));
   FUZZ_CHECK(again.GetConsumed() == static_cast<std::size_t>(out.GetArray().size()));
   FUZZ_CHECK(copy.GetPolylines().GetCount() == drawing.GetPolylines().GetCount());
   FUZZ_CHECK(copy.GetAreas().GetCount() == drawing.GetAreas().GetCount());
   FUZZ_CHECK(copy.GetPlaces().GetCount() == drawing.GetPlaces().GetCount());
   return 0;
}
