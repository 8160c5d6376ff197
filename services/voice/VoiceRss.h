#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The languages and voices of the text-to-speech service the checklist
// voice recordings are made with: constant tables, and the conversion
// between the stored pair and the texts of a checklist file.
namespace tts::voicerss {

using Language = std::uint8_t;       // the ids of the language table (not contiguous)
using Voice = std::uint8_t;          // index into the voice names, 0..99
using LanguageVoice = std::uint16_t; // voice << 8 | language

// English (US) with the voice Mike.
inline constexpr Voice DefaultVoice = 40;
inline constexpr LanguageVoice DEFAULT_LANG_VOICE = 0x2811;

struct LanguageDesc
{
   Language id;
   std::string_view description; // "English (US)"
   std::string_view code;        // "en-us"
};

struct LanguageVoicePair
{
   Language language;
   Voice voice;
};

// By description; entry 7 (English (US)) is the fallback of the lookups.
extern const std::array<LanguageDesc, 30> g_aLanguageDesc;
extern const std::array<std::string_view, 100> g_aVoiceName;
// The voices offered per language, in the order of the language table.
extern const std::array<LanguageVoicePair, 63> g_aLanguageVoicePairs;

// The entry of that id, or English (US).
const LanguageDesc& GetLanguage(Language id) noexcept;
// The entry whose code is exactly `code` (case-sensitive), or English (US).
const LanguageDesc& GetLanguage(std::string_view code) noexcept;
// The name of a voice; empty from 100 on.
std::string_view GetVoiceName(Voice v) noexcept;
// The index of the first voice of that exact name; Mike (40) when none.
Voice GetVoice(std::string_view name) noexcept;
// The voices paired with the language; empty for an id without any.
std::vector<Voice> GetVoices(Language id);
// The stored pair for the texts of a checklist file: the language by its
// code (or, for files written with it, its description) and one of its
// voices; the default pair otherwise.
LanguageVoice GetLanguageVoice(std::string_view language, std::string_view voiceName);

} // namespace tts::voicerss
