#pragma once

#include "mapdata/vector/Drawing.h"

#include <cstdint>
#include <string>

namespace qvz {

// The detail drawing of one airfield (runways, taxiways, buildings), named
// by the detail id its airfield record carries: file "<id>.afd" in the
// folder s_phPath.
class Airfield : public Drawing
{
public:
   static constexpr const char* Magic = "qvzArfld";
   // The memory file a load decompresses into: a file that needs more room
   // (about 0.94 MiB of content) does not load.
   static constexpr std::uint32_t LoadCapacity = 1024 * 1024;

   // Set once at start-up, before any drawing is loaded; read-only after.
   static std::string s_phPath;
   static std::string GetFileName(std::uint32_t detailId);

   Airfield() = default;
   explicit Airfield(std::uint32_t detailId) : m_detailId(detailId) {}

   std::uint32_t GetDetailId() const noexcept { return m_detailId; }
   bool Load(std::uint32_t detailId);
   bool Load(const std::string& path);
   bool Save(const std::string& path) const;

private:
   std::uint32_t m_detailId = 0;
};

} // namespace qvz
