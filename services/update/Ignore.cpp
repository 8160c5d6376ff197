/*
 * Collects skip rules from text, one a line, and tests entry names against them. Create sorts the
 * lines into prefixes and whole names and may run several times, adding to the same lists;
 * IsIgnored reads them along with the hardware prefix fixed at construction.
 */
#include "services/update/Ignore.h"

#include "foundation/file/AbstractFile.h"

#include <algorithm>

namespace update {

namespace {

std::string Trimmed(const char* line)
{
   std::string s(line);
   const auto space = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
   const auto first = std::find_if_not(s.begin(), s.end(), space);
   const auto last = std::find_if_not(s.rbegin(), s.rend(), space).base();
   return first < last ? std::string(first, last) : std::string();
}

} // namespace

Ignore::Ignore(ModelData::CPU cpu)
   : m_hardwarePrefix(cpu == ModelData::CPU::A20 ? "HW_A20_" : "")
{
}

bool Ignore::Create(file::AbstractFile& file)
{
   // At most 255 characters a line.
   char line[256];
   while (file.ReadLine(line, sizeof line) != nullptr) {
      std::string rule = Trimmed(line);
      std::vector<std::string>* rules = &m_names;
      if (!rule.empty() && rule.back() == '*') {
         rule.pop_back();
         rules = &m_prefixes;
      }
      // Checked before the limit, so a repeated rule is accepted even when the lists are full.
      if (std::find(rules->begin(), rules->end(), rule) != rules->end()) {
         continue;
      }
      if (m_prefixes.size() + m_names.size() >= MaxRules) {
         return false;
      }
      rules->push_back(std::move(rule));
   }
   return true;
}

bool Ignore::IsIgnored(const std::string& name) const
{
   // HW_ names are settled by the prefix alone; no listed rule reaches them. With an empty prefix
   // they are all skipped, and other names are kept whatever the rules say.
   if (name.starts_with("HW_")) {
      return m_hardwarePrefix.empty() || !name.starts_with(m_hardwarePrefix);
   }
   if (m_hardwarePrefix.empty()) {
      return false;
   }
   if (std::any_of(m_prefixes.begin(), m_prefixes.end(), [&](const std::string& p) { return name.starts_with(p); })) {
      return true;
   }
   return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

} // namespace update
