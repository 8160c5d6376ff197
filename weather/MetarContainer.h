#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vazu::metar {

// The display's one store of current weather reports: the latest METAR or
// SPECI text of each station, undecoded, by its station code (exact,
// case-sensitive). A bulk file replaces it whole; FIS-B reports amend it.
class Container
{
public:
   using Hash = std::unordered_map<std::string, std::string>;

   // buckets: prepared for that many stations.
   explicit Container(std::size_t buckets = 0);
   Container(const Container&) = delete;
   Container& operator=(const Container&) = delete;

   // A letter, then three letters or digits (either case), and more after.
   static bool StartsWithICAO(std::string_view text) noexcept;
   // StartsWithICAO and white space as the fifth character.
   static bool StartsWithICAOAndSpace(std::string_view text) noexcept;

   // The stored text; empty when the station has none.
   std::string Get(const std::string& code) const;
   // Stores the text under a code that looks like a station code (else
   // nothing); the later call wins.
   void Insert(std::string&& code, std::string&& text);
   // Exchanges the whole content with the given map.
   void SwapHash(Hash& hash);
   std::size_t GetCount() const;

   // Rebuilds the store from one gzip bulk file (one report per line, the
   // report first, up to a comma: raw or as a quoted "METAR ..." field). Only a file that
   // inflates whole, its trailer checked, replaces the store; a corrupt or
   // cut file keeps it and says so. True when the store was replaced.
   bool InsertFromZip(const std::uint8_t* data, std::uint32_t size);

private:
   mutable std::mutex m_mutex;
   Hash m_hash;
};

// Splits the inflated text of one bulk file into a private store, chunk by
// chunk as the inflater hands them over; a line may span chunks.
class Extractor
{
public:
   // A line longer than this without its line feed is dropped.
   static constexpr std::size_t MaxLineLength = 65536;

   Extractor();

   // The inflater's sink: (null, 0) starts over, (data, n) adds bytes,
   // (data, 0) ends the data.
   void Process(const std::uint8_t* data, std::size_t size);
   // Takes at most one line from the front of the buffer; true when it did.
   bool ParseLine();

   bool IsComplete() const noexcept { return m_bComplete; }
   Container& GetContainer() noexcept { return m_container; }

private:
   std::string_view Pending() const noexcept;
   void Consume(std::size_t count) noexcept;

   std::string m_sBuffer;
   // Where the unconsumed text begins in m_sBuffer.
   std::size_t m_start = 0;
   // Dropping the rest of an over-long line.
   bool m_skipLine = false;
   Container m_container;
   bool m_bComplete = false;
};

} // namespace vazu::metar
