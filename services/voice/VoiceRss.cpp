#include "services/voice/VoiceRss.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace tts::voicerss {

namespace {

constexpr Language EnglishUS{17, "English (US)", "en-us"};
constexpr std::array<Language, 1> pacLanguages{EnglishUS};

struct Voice
{
   std::uint8_t id;
   std::uint8_t language;
   std::string_view name;
};

constexpr Voice pacVoices[] = {
   {36, 17, "Linda"}, {37, 17, "Amy"}, {38, 17, "Mary"}, {39, 17, "John"}, {40, 17, "Mike"},
};

} // namespace

LanguageVoice GetLanguageVoice(std::string_view language, std::string_view voice) noexcept
{
   const auto lang = std::find_if(pacLanguages.begin(), pacLanguages.end(),
                                  [&](const Language& l) { return l.name == language; });
   if (lang == pacLanguages.end()) {
      return DefaultLanguageVoice;
   }
   // A name that is not in the table counts as voice 40.
   const auto named = std::find_if(std::begin(pacVoices), std::end(pacVoices),
                                   [&](const Voice& v) { return v.name == voice; });
   const std::uint8_t id = named != std::end(pacVoices) ? named->id : 40;
   const bool ofLanguage = std::any_of(std::begin(pacVoices), std::end(pacVoices),
                                       [&](const Voice& v) { return v.id == id && v.language == lang->id; });
   if (!ofLanguage) {
      return DefaultLanguageVoice;
   }
   return static_cast<LanguageVoice>(id << 8 | lang->id);
}

const Language& GetLanguage(std::uint8_t id) noexcept
{
   const auto lang = std::find_if(pacLanguages.begin(), pacLanguages.end(),
                                  [&](const Language& l) { return l.id == id; });
   return lang != pacLanguages.end() ? *lang : pacLanguages.front();
}

std::string_view GetVoiceName(std::uint8_t id) noexcept
{
   const auto v = std::find_if(std::begin(pacVoices), std::end(pacVoices), [&](const Voice& x) { return x.id == id; });
   return v != std::end(pacVoices) ? v->name : std::string_view{};
}

} // namespace tts::voicerss
