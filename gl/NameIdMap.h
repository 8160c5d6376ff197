#pragma once

#include <QColor>
#include <QImage>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace opengl {

// Names of atlas images to their ids.
class NameIdMap
{
public:
   explicit NameIdMap(unsigned int buckets);

   // The id, or -1.
   int Find(const std::string& name) const;
   // An empty name adds nothing (true); a known name is refused (false).
   bool Add(std::string&& name, int id);
   void Clear() { m_map.clear(); }

   // Content names: "I" or "P" and the checksum of the image's bytes or of
   // the colour stops, so that identical content shares one id.
   static std::string GetImageHash(const QImage& image);
   static std::string GetPenVecHash(const std::vector<std::pair<float, QColor>>& stops);

private:
   std::unordered_map<std::string, int> m_map;
};

} // namespace opengl
