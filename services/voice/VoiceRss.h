#pragma once

#include <cstdint>
#include <string_view>

// The text-to-speech language and voice names as far as the checklists
// need them. The system services own the full tables (30 languages, 100
// voice names); this stand-in holds the default language with its voices
// and must give way to them.
namespace tts::voicerss {

// Language id in the low byte, voice id in the high byte.
using LanguageVoice = std::uint16_t;

// English (US) with the voice Mike.
inline constexpr LanguageVoice DefaultLanguageVoice = 0x2811;

struct Language
{
   std::uint8_t id;
   std::string_view name; // display name, e.g. "English (US)"
   std::string_view code; // e.g. "en-us"
};

// The language with exactly that display name and, when the voice is one of
// that language's, the voice; otherwise the default 0x2811.
LanguageVoice GetLanguageVoice(std::string_view language, std::string_view voice) noexcept;
// The row of that id, or the English (US) row.
const Language& GetLanguage(std::uint8_t id) noexcept;
// The voice's name; ids from 100 on have none (empty).
std::string_view GetVoiceName(std::uint8_t id) noexcept;

} // namespace tts::voicerss
