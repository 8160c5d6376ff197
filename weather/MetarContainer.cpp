#include "weather/MetarContainer.h"

#include "foundation/compress/Gzip.h"
#include "foundation/log/Log.h"

#include <chrono>
#include <cctype>

namespace vazu::metar {

namespace {

constexpr std::size_t BufferReserve = 16640;
constexpr std::size_t Stations = 10000;

bool IsAlpha(char c) noexcept
{
   return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsAlnum(char c) noexcept
{
   return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

} // namespace

Container::Container(std::size_t buckets)
{
   if (buckets > 0) {
      m_hash.reserve(buckets);
   }
}

bool Container::StartsWithICAO(std::string_view text) noexcept
{
   return text.size() > 3 && IsAlpha(text[0]) && IsAlnum(text[1]) && IsAlnum(text[2]) && IsAlnum(text[3]);
}

bool Container::StartsWithICAOAndSpace(std::string_view text) noexcept
{
   return text.size() > 4 && StartsWithICAO(text) && std::isspace(static_cast<unsigned char>(text[4])) != 0;
}

std::string Container::Get(const std::string& code) const
{
   const std::lock_guard lock(m_mutex);
   const auto it = m_hash.find(code);
   return it == m_hash.end() ? std::string() : it->second;
}

void Container::Insert(std::string&& code, std::string&& text)
{
   if (!StartsWithICAO(code)) {
      return;
   }
   // Uncontended on the GUI thread; it keeps a reader elsewhere safe.
   const std::lock_guard lock(m_mutex);
   m_hash.insert_or_assign(std::move(code), std::move(text));
}

void Container::SwapHash(Hash& hash)
{
   const std::lock_guard lock(m_mutex);
   m_hash.swap(hash);
}

std::size_t Container::GetCount() const
{
   const std::lock_guard lock(m_mutex);
   return m_hash.size();
}

bool Container::InsertFromZip(const std::uint8_t* data, std::uint32_t size)
{
   const auto started = std::chrono::steady_clock::now();
   bool replaced = false;
   {
      Extractor extractor;
      // The inflater succeeds only at the stream's end with its CRC and
      // length checked: a cut or damaged file never stands for the whole.
      const bool inflated = common::compress::gzipUncompress(
         data, size, [&extractor](const std::uint8_t* bytes, std::size_t count) { extractor.Process(bytes, count); });
      if (inflated && extractor.IsComplete()) {
         Hash hash;
         extractor.GetContainer().SwapHash(hash);
         SwapHash(hash);
         replaced = true;
      } else {
         TARVO_WARN(weather, "METAR bulk file of {} bytes is damaged or incomplete; the stored reports are kept", size);
      }
   }
   const auto elapsed = std::chrono::steady_clock::now() - started;
   TARVO_OUT(weather, "Metar count {}, processed in {} us.", GetCount(),
             std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1000);
   std::fflush(stdout);
   return replaced;
}

Extractor::Extractor() : m_container(Stations)
{
   m_sBuffer.reserve(BufferReserve);
}

std::string_view Extractor::Pending() const noexcept
{
   return std::string_view(m_sBuffer).substr(m_start);
}

void Extractor::Consume(std::size_t count) noexcept
{
   m_start += count;
}

void Extractor::Process(const std::uint8_t* data, std::size_t size)
{
   if (data == nullptr) {
      Container::Hash empty;
      m_container.SwapHash(empty);
      m_sBuffer.clear();
      m_start = 0;
      m_skipLine = false;
      m_bComplete = false;
      return;
   }
   // Text already taken leaves the buffer once per chunk, not once per line.
   m_sBuffer.erase(0, m_start);
   m_start = 0;
   if (size > 0) {
      m_sBuffer.append(reinterpret_cast<const char*>(data), size);
   } else {
      // The data ended: a last line without its line feed is complete once
      // its first field is.
      if (!m_sBuffer.empty() && m_sBuffer.back() != '\n') {
         m_sBuffer += '\n';
      }
      m_bComplete = true;
   }
   while (ParseLine()) {
   }
   // What is left has no line feed yet.
   if (!m_skipLine && Pending().size() > MaxLineLength) {
      TARVO_WARN(weather, "METAR bulk file: a line longer than {} bytes is skipped", MaxLineLength);
      m_skipLine = true;
   }
   if (m_skipLine) {
      m_sBuffer.clear();
      m_start = 0;
   }
}

bool Extractor::ParseLine()
{
   std::string_view line = Pending();
   const std::size_t lf = line.find('\n');
   if (lf == std::string_view::npos) {
      // The rest of the line has not arrived yet.
      return false;
   }
   if (m_skipLine) {
      m_skipLine = false;
      Consume(lf + 1);
      return true;
   }
   line = line.substr(0, lf);
   if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
   }
   // Only the first field counts, and only when the comma after it is there:
   // header and title lines have none or fail the station code.
   constexpr std::size_t QuotedPrefix = 7;
   if (line.size() > QuotedPrefix + 1 && (line.starts_with("\"METAR ") || line.starts_with("\"SPECI "))) {
      // A quoted field: the report runs to the quote before a comma.
      const std::size_t close = line.find("\",", QuotedPrefix);
      if (close != std::string_view::npos) {
         m_container.Insert(std::string(line.substr(QuotedPrefix, 4)), std::string(line.substr(1, close - 1)));
      }
   } else if (Container::StartsWithICAOAndSpace(line.substr(0, 5))) {
      // A raw report up to the first comma.
      const std::size_t comma = line.find(',');
      if (comma != std::string_view::npos) {
         m_container.Insert(std::string(line.substr(0, 4)), std::string(line.substr(0, comma)));
      }
   }
   Consume(lf + 1);
   return true;
}

} // namespace vazu::metar
