#include "foundation/text/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <QJsonParseError>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

namespace {

// Why the walk was cut short by the handler.
enum class JsonStop
{
   None,
   Repeated,
   TooDeep,
};

// The keys of every open object on one flat stack: their bytes in one
// buffer, one entry each, and where each open object's entries begin. An
// object's keys are compared when it closes (sorted, so a hostile sender
// cannot make it slower than n log n) and then dropped, so the stack never
// holds more than the keys of the objects open at one point, and its
// storage is used again by the next object.
class JsonKeyStack : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonKeyStack>
{
public:
   explicit JsonKeyStack(const rapidjson::MemoryStream& stream) : m_stream(stream) {}

   // Values outside keys: nothing to note.
   bool Default() { return true; }
   bool StartObject()
   {
      if (!Enter()) {
         return false;
      }
      m_open.push_back({static_cast<std::uint32_t>(m_entries.size()), static_cast<std::uint32_t>(m_keys.size())});
      return true;
   }
   bool Key(const char* text, rapidjson::SizeType length, bool)
   {
      // The key as decoded: "a" and "\u0061" are one key.
      m_entries.push_back(
         {static_cast<std::uint32_t>(m_keys.size()), length, static_cast<std::uint32_t>(m_stream.Tell())});
      m_keys.append(text, length);
      m_peak.keyBytes = std::max(m_peak.keyBytes, m_keys.size());
      m_peak.keys = std::max(m_peak.keys, m_entries.size());
      return true;
   }
   bool EndObject(rapidjson::SizeType)
   {
      const Open open = m_open.back();
      m_open.pop_back();
      --m_depth;
      if (!CheckObject(open.firstEntry)) {
         return false;
      }
      // Cut where the object's keys began: sorted, its first entry is its
      // smallest key, which need not be its first.
      m_keys.resize(open.keysBegin);
      m_entries.resize(open.firstEntry);
      return true;
   }
   bool StartArray() { return Enter(); }
   bool EndArray(rapidjson::SizeType)
   {
      --m_depth;
      return true;
   }

   JsonStop GetStop() const noexcept { return m_stop; }
   const std::string& GetRepeated() const noexcept { return m_repeated; }
   // Where the repeated key ends.
   std::size_t GetRepeatedOffset() const noexcept { return m_repeatedOffset; }
   const JsonKeyUse& GetPeak() const noexcept { return m_peak; }

private:
   struct Entry
   {
      std::uint32_t begin; // in m_keys
      std::uint32_t length;
      std::uint32_t offset; // in the text, just past the key
   };
   // Where an open object's keys begin.
   struct Open
   {
      std::uint32_t firstEntry; // in m_entries
      std::uint32_t keysBegin;  // in m_keys
   };

   // Qt's parser refuses a document nested deeper than this; arrays and
   // objects both count, the outermost one as level 1.
   static constexpr int MaxDepth = 1024;

   bool Enter()
   {
      if (++m_depth > MaxDepth) {
         m_stop = JsonStop::TooDeep;
         return false;
      }
      return true;
   }

   std::string_view KeyOf(const Entry& e) const { return std::string_view(m_keys).substr(e.begin, e.length); }

   // The object's keys from `first` to the top of the stack: the earliest
   // repetition in the text, if any.
   bool CheckObject(std::uint32_t first)
   {
      if (m_entries.size() - first < 2) {
         return true;
      }
      const auto begin = m_entries.begin() + first;
      std::sort(begin, m_entries.end(), [this](const Entry& a, const Entry& b) {
         const int order = KeyOf(a).compare(KeyOf(b));
         return order != 0 ? order < 0 : a.offset < b.offset;
      });
      const Entry* found = nullptr;
      for (auto it = begin + 1; it != m_entries.end(); ++it) {
         // Within one key the offsets rise: the first equal neighbour is
         // that key's first repetition.
         if (KeyOf(*it) == KeyOf(*(it - 1)) && (it == begin + 1 || KeyOf(*(it - 2)) != KeyOf(*it))
             && (found == nullptr || it->offset < found->offset)) {
            found = &*it;
         }
      }
      if (found == nullptr) {
         return true;
      }
      m_stop = JsonStop::Repeated;
      m_repeated = KeyOf(*found);
      m_repeatedOffset = found->offset;
      return false;
   }

   const rapidjson::MemoryStream& m_stream;
   std::string m_keys;
   std::vector<Entry> m_entries;
   std::vector<Open> m_open;
   JsonKeyUse m_peak;
   int m_depth = 0;
   JsonStop m_stop = JsonStop::None;
   std::string m_repeated;
   std::size_t m_repeatedOffset = 0;
};

// A key as a log line may show it: short and printable.
std::string Printable(const std::string& key)
{
   constexpr std::size_t Shown = 32;
   std::string out;
   for (const char c : key.substr(0, Shown)) {
      const auto u = static_cast<unsigned char>(c);
      out += u >= 0x20 && u < 0x7f ? c : '?';
   }
   return key.size() > Shown ? out + "..." : out;
}

std::string QtError(QJsonParseError::ParseError code, std::size_t offset)
{
   QJsonParseError error{};
   error.error = code;
   return error.errorString().toStdString() + " at offset " + std::to_string(offset);
}

} // namespace

std::string CheckJsonKeys(std::string_view text, JsonKeyUse* peak)
{
   rapidjson::MemoryStream stream(text.data(), text.size());
   JsonKeyStack handler(stream);
   rapidjson::Reader reader;
   constexpr unsigned Flags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
   const rapidjson::ParseResult result = reader.Parse<Flags>(stream, handler);
   if (peak != nullptr) {
      *peak = handler.GetPeak();
   }
   if (!result.IsError()) {
      return {};
   }
   if (result.Code() == rapidjson::kParseErrorTermination) {
      if (handler.GetStop() == JsonStop::TooDeep) {
         // As Qt says it: the offset just past the bracket one too deep.
         return QtError(QJsonParseError::DeepNesting, result.Offset() + 1);
      }
      return "key \"" + Printable(handler.GetRepeated()) + "\" repeated in one object at offset "
           + std::to_string(handler.GetRepeatedOffset());
   }
   return std::string(rapidjson::GetParseError_En(result.Code())) + " at offset " + std::to_string(result.Offset());
}

JsonRead ReadJson(const QByteArray& text)
{
   JsonRead read;
   read.error = CheckJsonKeys(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
   if (!read.error.empty()) {
      return read;
   }
   QJsonParseError error{};
   read.document = QJsonDocument::fromJson(text, &error);
   if (read.document.isNull()) {
      read.error = QtError(error.error, static_cast<std::size_t>(error.offset));
   }
   return read;
}

} // namespace common
