#pragma once

#include "services/update/ModelData.h"

#include <cstddef>
#include <cstdint>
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

   // Bounds of a bundle's rules: the text of one "Ignore.me" and the
   // distinct rules of all of them (a rule given again adds nothing).
   static constexpr std::uint32_t MaxTextSize = 64 * 1024;
   static constexpr std::size_t MaxRules = 2048;

   // Adds the rules of the text from the file's position on; false when
   // the rules would pass MaxRules.
   bool Create(file::AbstractFile& file);
   bool IsIgnored(const std::string& name) const;

   // "HW_A20_" on the A20 board, empty elsewhere.
   const std::string& GetHardwarePrefix() const noexcept { return m_hardwarePrefix; }

private:
   std::string m_hardwarePrefix;
   std::vector<std::string> m_prefixes;
   std::vector<std::string> m_names;
};

} // namespace update
