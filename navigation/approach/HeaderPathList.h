#pragma once

#include "mapdata/geo/MapBase.h"
#include "navigation/approach/ApproachChart.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace vazu::approach {

// The index of the installed approach charts: header and path of every
// readable "*.nam" file of the approach folder. Set once on the GUI thread;
// searched from the map worker.
class HeaderPathList
{
public:
   using Entry = std::pair<FileHeader, QString>;

   struct Nearest
   {
      FileHeader header;
      QString path;
      float distance = 0; // m
   };

   // The headers of the folder's "*.nam" files (not its sub-folders); an
   // unreadable file is left out.
   static std::vector<Entry> Load(const QString& directory);
   void Set(std::vector<Entry>&& entries);
   // The identities (header CRCs) in list order.
   std::vector<std::uint32_t> GetVecCRC() const;
   // The count charts whose area centre is nearest the position, nearest
   // first, leaving out the excluded identities.
   std::vector<Nearest> GetNearest(const map::Coordinate2D& position, unsigned count,
                                   const std::vector<std::uint32_t>& excluded) const;

private:
   mutable std::mutex m_mutex;
   std::vector<Entry> m_entries;
};

} // namespace vazu::approach
