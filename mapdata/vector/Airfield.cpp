/*
 * Maps a detail id to its drawing file and passes loading and saving to Drawing with this type's
 * magic and capacity.
 */
#include "mapdata/vector/Airfield.h"

#include <fmt/format.h>

namespace qvz {

std::string Airfield::s_phPath;

std::string Airfield::GetFileName(std::uint32_t detailId)
{
   return fmt::format("{}{}.afd", s_phPath, detailId);
}

bool Airfield::Load(std::uint32_t detailId)
{
   // Set before the load, so the id stays even when that fails.
   m_detailId = detailId;
   return Load(GetFileName(detailId));
}

bool Airfield::Load(const std::string& path)
{
   return LoadFile(path, Magic, LoadCapacity, "qvz::Airfield");
}

bool Airfield::Save(const std::string& path) const
{
   return SaveFile(path, Magic);
}

} // namespace qvz
