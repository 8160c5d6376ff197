#include "foundation/text/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <QJsonParseError>

#include <string>
#include <unordered_set>
#include <vector>

namespace common {

namespace {

// The keys of every object open at the point read.
class KeyHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, KeyHandler>
{
public:
   // Values outside keys: nothing to note.
   bool Default() { return true; }
   bool StartObject()
   {
      m_open.emplace_back();
      return true;
   }
   bool Key(const char* text, rapidjson::SizeType length, bool)
   {
      // The key as decoded: "a" and "\u0061" are one key.
      if (!m_open.back().emplace(text, length).second) {
         m_duplicate.assign(text, length);
         return false;
      }
      return true;
   }
   bool EndObject(rapidjson::SizeType)
   {
      m_open.pop_back();
      return true;
   }

   const std::string& GetDuplicate() const noexcept { return m_duplicate; }

private:
   std::vector<std::unordered_set<std::string>> m_open;
   std::string m_duplicate;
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

} // namespace

std::string CheckJsonKeys(std::string_view text)
{
   rapidjson::MemoryStream stream(text.data(), text.size());
   KeyHandler handler;
   rapidjson::Reader reader;
   constexpr unsigned Flags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
   const rapidjson::ParseResult result = reader.Parse<Flags>(stream, handler);
   if (!result.IsError()) {
      return {};
   }
   const std::string offset = " at offset " + std::to_string(result.Offset());
   if (result.Code() == rapidjson::kParseErrorTermination) {
      return "key \"" + Printable(handler.GetDuplicate()) + "\" repeated in one object" + offset;
   }
   return std::string(rapidjson::GetParseError_En(result.Code())) + offset;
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
      read.error = error.errorString().toStdString() + " at offset " + std::to_string(error.offset);
   }
   return read;
}

} // namespace common
