#pragma once

#include "devices/model/flarm/Records.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace vazu::traffic {

// A FLARM self-test error as the error list keeps it. Ordered most severe
// first, then by code; equal by level and code (the text does not count).
struct Error
{
   std::uint8_t level = 0;
   std::uint16_t code = 0;
   std::string text;

   Error() = default;
   explicit Error(const flarm::AE& ae) : level(ae.level), code(ae.code), text(ae.text) {}

   // "Error 033: GPS antenna", a line break and the FLARM's own text.
   std::string GetMessage() const;

   friend bool operator<(const Error& a, const Error& b) noexcept
   {
      return a.level != b.level ? a.level > b.level : a.code < b.code;
   }
   friend bool operator==(const Error& a, const Error& b) noexcept { return a.level == b.level && a.code == b.code; }
};

// The FLARM warnings and errors broadcast by the display that owns the
// FLARM (data id 9, index 1), until the pilot acknowledges them; an
// acknowledged error stays away until the program restarts.
class ErrorContainer
{
public:
   // A FLARM has a few dozen error codes; more active errors are dropped.
   static constexpr std::size_t MaxErrors = 64;

   // False when the bytes are no error BLOB or the report is only
   // information (printed, not listed).
   bool Update(std::span<const std::uint8_t> blob);
   std::vector<std::string> GetMessages() const;
   void Acknowledge();
   std::size_t GetCount() const;

private:
   mutable std::mutex m_mutex;
   std::vector<Error> m_active;
   std::vector<Error> m_acknowledged;
};

} // namespace vazu::traffic
