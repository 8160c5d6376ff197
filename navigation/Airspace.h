#pragma once

#include <cstddef>
#include <filesystem>

namespace vazu::airspace {

// The airspace zones. The database reader comes with the navigation data;
// until then a database file is recognised but not read (no zones).
class Airspace
{
public:
   // append: keep the zones already loaded.
   void Load(const std::filesystem::path& file, bool append);
   std::size_t GetZoneCount() const noexcept { return m_zones; }

private:
   std::size_t m_zones = 0;
};

} // namespace vazu::airspace
