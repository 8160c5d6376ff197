#pragma once

#include "navigation/airspace/Zone.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace file {
class AbstractFile;
}

namespace vazu::airspace {

// The airspace database: every zone of the airspace file, one per signature,
// filed under the one-degree cells its outline overlaps.
//
// Threads: filled on the GUI thread at start, before anything else reads
// it, and not changed afterwards; queries may then run on any thread (each
// builds its own result). The zone pointers handed out stay valid until
// Clear or the destruction of the database.
class Airspace
{
public:
   static constexpr const char* Magic = "ZAVAIRSP";
   static constexpr unsigned MagicSize = 8;
   static constexpr std::uint16_t Version = 2;

   Airspace() = default;
   Airspace(const Airspace&) = delete;
   Airspace& operator=(const Airspace&) = delete;

   // Reads an airspace file ("All-V3.asp"). The file has no checksum: any
   // fault (no file, another magic, a version above 2, a count beyond the
   // bytes left, a short or damaged record, bytes after the last record)
   // returns false with a message and leaves the database as it was. With
   // append false the zones held before are replaced.
   bool Load(const std::filesystem::path& path, bool append);
   // The block after the magic, under the same rules.
   bool Read(file::AbstractFile& f, bool append);
   // Files one zone; a zone whose signature is held already is dropped.
   void Add(Zone&& zone);
   const Zone* Find(std::uint32_t signature) const;
   void Clear();
   std::size_t GetCount() const noexcept { return m_zones.size(); }

   // The zones filed under the keys, each once, in no particular order.
   std::vector<const Zone*> GetZones(const std::vector<std::uint16_t>& keys) const;
   // The zones whose bounding rect meets the box (radians); a west edge east
   // of the east edge crosses the antimeridian.
   std::vector<const Zone*> GetZones(float west, float south, float east, float north) const;
   // The zones whose bounding rect meets the box around the circle.
   std::vector<const Zone*> GetZones(float longitude, float latitude, float radius) const;

   // The writing side (the generator and the tests; the display only reads).
   // False when the file was not written whole.
   bool Write(file::AbstractFile& f, std::uint16_t version) const;
   bool Save(const std::filesystem::path& path, std::uint16_t version) const;

private:
   std::unordered_map<std::uint32_t, Zone> m_zones;
   std::unordered_multimap<std::uint32_t, const Zone*> m_index;
};

} // namespace vazu::airspace
