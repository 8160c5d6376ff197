// Polygon records of stored map and airspace data: Read over a memory file,
// then the geometry the display runs on what it read (bounding box, area,
// inside tests, nearest point, self-intersection, colinear removal).

#include "fuzz/support/Check.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/geometry/Polygon.h"
#include "fuzz/support/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::BytesFile source(std::span<const std::uint8_t>(data, data == nullptr ? 0 : size));
   file::MemoryFile& f = source.File();

   gui::Polygon polygon(std::vector<gui::Point>{{1, 2}, {3, 4}});
   const gui::Polygon before = polygon;
   const bool ok = polygon.Read(f);
   if (!ok) {
      FUZZ_CHECK(polygon == before); // a failed read leaves the polygon unchanged
      return 0;
   }
   FUZZ_CHECK(polygon.GetCount() * 8 <= size);

   // Write and read back.
   file::MemoryFile out(static_cast<std::uint32_t>(16 + polygon.GetCount() * 8));
   out.Open(0);
   FUZZ_CHECK(polygon.Write(out));
   const std::uint32_t written = out.GetPos();
   out.Seek(0);
   gui::Polygon back;
   FUZZ_CHECK(back.Read(out) && back == polygon && out.GetPos() == written);

   (void)gui::GetBoundingBox(polygon);
   (void)gui::GetArea(polygon);
   if (polygon.GetCount() <= 2000) {
      const gui::Point probe = polygon.IsEmpty() ? gui::Point{} : polygon[polygon.GetCount() / 2];
      (void)polygon.IsInside(probe);
      std::int64_t d2 = 0;
      (void)polygon.GetNearestPoint(gui::Point{probe.x / 2 + 1, probe.y / 2 - 1}, &d2);
      FUZZ_CHECK(d2 >= 0);
      (void)polygon.IsSelfIntersecting();
      (void)polygon.IsInside(back);
      for (std::size_t i = 0; i < polygon.GetCount(); ++i) {
         (void)polygon.GetEdge(i);
      }
      polygon.RemoveColinearPoints();
      FUZZ_CHECK(polygon.GetCount() <= back.GetCount());
   }
   return 0;
}
