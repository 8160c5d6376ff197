#include "weather/MetarContainer.h"

#include "foundation/log/Log.h"

#include <cctype>

namespace vazu::metar {

namespace {

bool IsAlpha(char c) noexcept
{
   return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsAlnum(char c) noexcept
{
   return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool Container::StartsWithICAOAndSpace(std::string_view text) noexcept
{
   return text.size() >= 5 && IsAlpha(text[0]) && IsAlnum(text[1]) && IsAlnum(text[2]) && IsAlnum(text[3])
       && std::isspace(static_cast<unsigned char>(text[4])) != 0;
}

void Container::Insert(std::string_view code, std::string_view text)
{
   m_reports.insert_or_assign(std::string(code), std::string(text));
}

std::size_t Container::InsertFromZip(std::span<const std::uint8_t> bytes)
{
   if (bytes.size() >= 2 && ((bytes[0] == 0x1F && bytes[1] == 0x8B) || (bytes[0] == 'P' && bytes[1] == 'K'))) {
      TARVO_WARN(weather, "METAR bulk file of {} bytes is compressed; reader not available, store kept", bytes.size());
      return m_reports.size();
   }
   std::unordered_map<std::string, std::string> reports;
   reports.reserve(m_reports.bucket_count());
   const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
   std::size_t start = 0;
   while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) {
         end = text.size();
      }
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') {
         line.remove_suffix(1);
      }
      if (StartsWithICAOAndSpace(line)) {
         reports.insert_or_assign(std::string(line.substr(0, 4)), std::string(line));
      }
      start = end + 1;
   }
   m_reports = std::move(reports);
   return m_reports.size();
}

bool Container::InsertFISB(std::string_view report)
{
   constexpr std::size_t TypeLength = 6;
   if (report.size() <= 11 || !StartsWithICAOAndSpace(report.substr(TypeLength, 5))) {
      return false;
   }
   Insert(report.substr(TypeLength, 4), report.substr(TypeLength));
   return true;
}

std::optional<std::string> Container::Get(std::string_view code) const
{
   const auto it = m_reports.find(std::string(code));
   return it == m_reports.end() ? std::nullopt : std::optional(it->second);
}

} // namespace vazu::metar
