#include "state/checklist/SerializeJSON.h"

#include "foundation/file/SaveFile.h"
#include "foundation/log/Log.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <vector>

namespace vazu::checklist {

namespace {

using tts::voicerss::DEFAULT_LANG_VOICE;

SerializeJSON::Result Failed(const char* why)
{
   TARVO_LOG(state, "Checklist: {}", why);
   return {nullptr, DEFAULT_LANG_VOICE};
}

// The member when it exists and is of the kind asked for.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name)
{
   const auto it = object.FindMember(name);
   return it != object.MemberEnd() ? &it->value : nullptr;
}

const rapidjson::Value* StringMember(const rapidjson::Value& object, const char* name)
{
   const rapidjson::Value* v = Member(object, name);
   return v != nullptr && v->IsString() ? v : nullptr;
}

// The encoding check of the parser sees the file's bytes, not what its
// escapes decode to: "\uDD9E" alone becomes the bytes of a lone UTF-16
// surrogate (ED B6 9E), which no UTF-8 reader takes, so the saved file would
// not load again. Such a character becomes U+FFFD, of the same length, in
// the parsed text itself. Returns how many were replaced; walks without
// recursion (the nesting of a hostile file is unbounded).
std::size_t ReplaceSurrogates(rapidjson::Value& root)
{
   std::size_t replaced = 0;
   const auto fix = [&replaced](rapidjson::Value& v) {
      char* text = const_cast<char*>(v.GetString()); // the in-situ buffer
      const rapidjson::SizeType size = v.GetStringLength();
      for (rapidjson::SizeType i = 0; i + 2 < size; ++i) {
         const auto lead = static_cast<unsigned char>(text[i]);
         const auto next = static_cast<unsigned char>(text[i + 1]);
         if (lead == 0xED && next >= 0xA0) {
            text[i] = static_cast<char>(0xEF);
            text[i + 1] = static_cast<char>(0xBF);
            text[i + 2] = static_cast<char>(0xBD);
            ++replaced;
            i += 2;
         }
      }
   };
   std::vector<rapidjson::Value*> stack{&root};
   while (!stack.empty()) {
      rapidjson::Value* v = stack.back();
      stack.pop_back();
      if (v->IsString()) {
         fix(*v);
      } else if (v->IsArray()) {
         for (rapidjson::Value& e : v->GetArray()) {
            stack.push_back(&e);
         }
      } else if (v->IsObject()) {
         for (auto& m : v->GetObject()) {
            fix(m.name);
            stack.push_back(&m.value);
         }
      }
   }
   return replaced;
}

} // namespace

std::optional<Item> SerializeJSON::ParseItem(const rapidjson::Value& value)
{
   if (!value.IsObject()) {
      TARVO_WARN(state, "Checklist: an item is not an object.");
      return std::nullopt;
   }
   const rapidjson::Value* title = StringMember(value, "Title");
   const rapidjson::Value* action = StringMember(value, "Action");
   const rapidjson::Value* voiceText = StringMember(value, "VoiceText");
   const rapidjson::Value* voiceBin = StringMember(value, "VoiceBin");
   if (title == nullptr || action == nullptr || voiceText == nullptr || voiceBin == nullptr) {
      TARVO_LOG(state, "Checklist: item \"{}\" lacks \"Title\", \"Action\", \"VoiceText\" or \"VoiceBin\".",
                title != nullptr ? title->GetString() : "");
      return std::nullopt;
   }
   // Each text up to its first zero byte; a clip that is not Base64 is none.
   return Item(title->GetString(), action->GetString(), voiceText->GetString(), base64::decode(voiceBin->GetString()));
}

std::unique_ptr<Node> SerializeJSON::ParseNode(const rapidjson::Value& value, int depth)
{
   if (depth > MaxDepth) {
      TARVO_LOG(state, "Checklist: groups nested deeper than {}.", MaxDepth);
      return nullptr;
   }
   if (!value.IsObject()) {
      TARVO_WARN(state, "Checklist: a node is not an object.");
      return nullptr;
   }
   const rapidjson::Value* type = Member(value, "Type");
   const rapidjson::Value* name = StringMember(value, "Name");
   if (type == nullptr || !type->IsUint64() || name == nullptr) {
      TARVO_LOG(state, "Checklist: a node lacks \"Type\" or \"Name\".");
      return nullptr;
   }
   auto node = std::make_unique<Node>(std::string(name->GetString()),
                                      static_cast<Node::Type>(type->GetUint64() & 0xFFu));
   const rapidjson::Value* list = Member(value, node->IsChecklist() ? "Items" : "Children");
   if (list == nullptr) {
      return node;
   }
   if (!list->IsArray()) {
      TARVO_WARN(state, "Checklist: \"{}\" of \"{}\" is not a list.", node->IsChecklist() ? "Items" : "Children",
                 node->GetName().c_str());
      return nullptr;
   }
   for (const rapidjson::Value& element : list->GetArray()) {
      if (node->IsChecklist()) {
         std::optional<Item> item = ParseItem(element);
         if (!item) {
            return nullptr;
         }
         node->AddItem(std::move(*item));
      } else {
         std::unique_ptr<Node> child = ParseNode(element, depth + 1);
         if (!child) {
            return nullptr;
         }
         node->AddChild(std::move(child));
      }
   }
   return node;
}

SerializeJSON::Result SerializeJSON::Load(std::string text)
{
   // In-place parsing stops at a zero byte; the text must end there.
   if (std::strlen(text.c_str()) != text.size()) {
      return Failed("a zero byte inside the file.");
   }
   // The UTF-8 check reads up to 3 bytes past a cut sequence at the end:
   // zeros there keep it inside the buffer and end the text as before.
   text.append(4, '\0');
   rapidjson::Document doc;
   // Iterative: deep nesting in a hostile file cannot exhaust the stack.
   doc.ParseInsitu<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data());
   if (doc.HasParseError()) {
      TARVO_WARN(state, "Checklist: JSON error at {}: {}", doc.GetErrorOffset(),
                 rapidjson::GetParseError_En(doc.GetParseError()));
      return {nullptr, DEFAULT_LANG_VOICE};
   }
   if (!doc.IsObject()) {
      return Failed("the file is not one JSON object.");
   }
   if (const std::size_t replaced = ReplaceSurrogates(doc); replaced != 0) {
      TARVO_WARN(state, "Checklist: {} escaped characters that are no Unicode characters replaced by U+FFFD.",
                 replaced);
   }
   const rapidjson::Value* language = StringMember(doc, "Language");
   const rapidjson::Value* voice = StringMember(doc, "Voice");
   const rapidjson::Value* root = Member(doc, "Root");
   if (language == nullptr || voice == nullptr || root == nullptr) {
      return Failed("\"Language\", \"Voice\" or \"Root\" is missing.");
   }
   std::unique_ptr<Node> tree = ParseNode(*root);
   if (!tree) {
      return Failed("nothing loaded.");
   }
   return {std::move(tree), tts::voicerss::GetLanguageVoice(language->GetString(), voice->GetString())};
}

SerializeJSON::Result SerializeJSON::Load(const std::filesystem::path& path)
{
   // No file is no checklist; anything else in its place is said.
   std::error_code error;
   const std::filesystem::file_status status = std::filesystem::status(path, error);
   if (status.type() == std::filesystem::file_type::not_found) {
      return {nullptr, DEFAULT_LANG_VOICE};
   }
   if (status.type() != std::filesystem::file_type::regular) {
      TARVO_WARN(state, "Checklist: {} is not a file; no checklist.", path.string());
      return {nullptr, DEFAULT_LANG_VOICE};
   }
   QFile file(QString::fromStdString(path.string()));
   if (!file.open(QIODevice::ReadOnly)) {
      TARVO_WARN(state, "Checklist: {} cannot be read: {}", path.string(), file.errorString().toStdString());
      return {nullptr, DEFAULT_LANG_VOICE};
   }
   const auto size = static_cast<std::uintmax_t>(file.size());
   if (size > MaxFileSize) {
      return Failed("the file is too large.");
   }
   std::string text(static_cast<std::size_t>(size), '\0');
   if (size != 0 && file.read(text.data(), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
      return Failed("the file could not be read.");
   }
   return Load(std::move(text));
}

std::string SerializeJSON::Save(const Node& root, tts::voicerss::LanguageVoice languageVoice)
{
   const std::uint8_t voiceId = static_cast<std::uint8_t>(languageVoice >> 8);
   const std::string_view language =
      tts::voicerss::GetLanguage(static_cast<tts::voicerss::Language>(languageVoice & 0xFF)).description;
   // Only ids from the tables have names; anything else is the default voice.
   std::string_view voice = voiceId < 100 ? tts::voicerss::GetVoiceName(voiceId) : std::string_view{};
   if (voice.empty()) {
      voice = tts::voicerss::GetVoiceName(DEFAULT_LANG_VOICE >> 8);
   }
   rapidjson::StringBuffer buffer;
   rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
   writer.StartObject();
   writer.Key("Language");
   writer.String(language.data(), static_cast<rapidjson::SizeType>(language.size()));
   writer.Key("Voice");
   writer.String(voice.data(), static_cast<rapidjson::SizeType>(voice.size()));
   writer.Key("Root");
   Write(writer, root);
   writer.EndObject();
   return {buffer.GetString(), buffer.GetSize()};
}

bool SerializeJSON::Save(const std::filesystem::path& path, const Node& root,
                         tts::voicerss::LanguageVoice languageVoice)
{
   const std::string text = Save(root, languageVoice);
   file::SaveFileQt out;
   if (!out.Open(path.string())) {
      return false;
   }
   const auto size = static_cast<std::uint32_t>(text.size());
   if (out.Write(text.data(), size) != size) {
      out.Close();
      return false;
   }
   return out.Commit();
}

} // namespace vazu::checklist
