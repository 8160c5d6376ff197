#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vazu::gdl90 {

// The DLAC character of a 6-bit code (0-63).
char DLACToAscii(std::uint8_t code) noexcept;
// Three bytes into four characters.
void DLACDecodeTriple(std::uint8_t const* p, char (&out)[4]) noexcept;

// The METAR and SPECI texts of FIS-B, collected on the device thread until
// the GUI thread takes them.
class FISBGenericTextData
{
public:
   static constexpr std::size_t Reserve = 64;

   void Add(std::string&& report);
   std::vector<std::string> Take();

private:
   std::mutex m_mutex;
   std::vector<std::string> m_reports;
};

// Generic text APDUs: DLAC text cut into reports at the record separator.
class FISBGenericTextDataParser
{
public:
   static constexpr char RecordSeparator = 0x1D;
   static constexpr std::uint8_t SpaceCountCode = 28;

   static std::string Expand(std::uint8_t const* it, std::uint8_t const* end);
   void Parse(std::uint8_t const* it, std::uint8_t const* end);

   FISBGenericTextData& GetData() noexcept { return m_data; }

private:
   FISBGenericTextData m_data;
};

} // namespace vazu::gdl90
