#pragma once

#include "services/update/ModelData.h"

#include <string>
#include <vector>

namespace file {
class AbstractFile;
}

namespace update {

// Which entries of a system bundle this board skips: entries marked for other
// processor boards ("HW_<board>_" names), and the names listed in the
// bundle's "Ignore.me" entries (a line ending in '*' is a prefix, any other
// line a whole name). Rules accumulate over the entries of a bundle.
class Ignore
{
public:
   explicit Ignore(ModelData::CPU cpu);

   // Adds the rules of the text from the file's position on.
   void Create(file::AbstractFile& file);
   bool IsIgnored(const std::string& name) const;

   // "HW_A20_" on the A20 board, empty elsewhere.
   const std::string& GetHardwarePrefix() const noexcept { return m_hardwarePrefix; }

private:
   std::string m_hardwarePrefix;
   std::vector<std::string> m_prefixes;
   std::vector<std::string> m_names;
};

} // namespace update
