#pragma once

#include "foundation/checksum/Base64.h"
#include "state/checklist/Checklist.h"
#include "services/voice/VoiceRss.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vazu::checklist {

// The checklist file "Checklist.ckl": one JSON object with "Language",
// "Voice" and "Root"; nodes "Type", "Name", then "Items" (type 1) or
// "Children"; items "Title", "Action", "VoiceText", "VoiceBin" (Base64).
//
// Reading never throws and never trusts the file: any failure of the file,
// its JSON or a required member gives no tree and the default language and
// voice, with a message on standard error.
class SerializeJSON
{
public:
   using Result = std::pair<std::unique_ptr<Node>, tts::voicerss::LanguageVoice>;

   // A larger file is refused: a checklist with its voice clips takes a few
   // MiB at most.
   static constexpr std::uintmax_t MaxFileSize = 64u * 1024u * 1024u;
   // Groups nest a few levels; deeper nesting is refused.
   static constexpr int MaxDepth = 32;

   static Result Load(const std::filesystem::path& path);
   // Parses the text in place.
   static Result Load(std::string text);

   // Written beside the file and put in its place whole: false, with the old
   // file kept, when it cannot be written completely.
   static bool Save(const std::filesystem::path& path, const Node& root, tts::voicerss::LanguageVoice languageVoice);
   static std::string Save(const Node& root, tts::voicerss::LanguageVoice languageVoice);

   // None for a node or item that lacks a member or has one of the wrong
   // kind; a failure anywhere below fails every node above it.
   static std::unique_ptr<Node> ParseNode(const rapidjson::Value& value, int depth = 0);
   static std::optional<Item> ParseItem(const rapidjson::Value& value);

   // For any RapidJSON writer (string or file stream).
   template <typename Writer>
   static void Write(Writer& writer, const Node& node);
   template <typename Writer>
   static void Write(Writer& writer, const Item& item);
};

template <typename Writer>
void SerializeJSON::Write(Writer& writer, const Item& item)
{
   const auto string = [&](const char* key, const std::string& value) {
      writer.Key(key);
      writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
   };
   writer.StartObject();
   string("Title", item.GetTitle());
   string("Action", item.GetAction());
   string("VoiceText", item.GetVoiceText());
   string("VoiceBin", base64::encode(item.GetVoiceBin()));
   writer.EndObject();
}

template <typename Writer>
void SerializeJSON::Write(Writer& writer, const Node& node)
{
   writer.StartObject();
   writer.Key("Type");
   writer.Uint(static_cast<unsigned>(node.GetType()));
   writer.Key("Name");
   writer.String(node.GetName().data(), static_cast<rapidjson::SizeType>(node.GetName().size()));
   if (node.IsChecklist()) {
      writer.Key("Items");
      writer.StartArray();
      for (const Item& item : node.GetItems()) {
         Write(writer, item);
      }
      writer.EndArray();
   } else {
      writer.Key("Children");
      writer.StartArray();
      for (int i = 0; i < node.GetChildCount(); ++i) {
         Write(writer, *node.GetChild(i));
      }
      writer.EndArray();
   }
   writer.EndObject();
}

} // namespace vazu::checklist
