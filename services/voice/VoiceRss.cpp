#include "services/voice/VoiceRss.h"

#include <algorithm>

namespace tts::voicerss {

const std::array<LanguageDesc, 30> g_aLanguageDesc = {{
   {2, "Bulgarian", "bg-bg"},
   {3, "Catalan", "ca-es"},
   {7, "Croatian", "hr-hr"},
   {8, "Czech", "cs_cz"},
   {9, "Danish", "da-dk"},
   {11, "Dutch", "nl-nl"},
   {10, "Dutch (Belgium)", "nl-be"},
   {17, "English (US)", "en-us"},
   {14, "English (UK)", "en-gb"},
   {13, "English (Canada)", "en-ca"},
   {12, "English (Australia)", "en-au"},
   {16, "English (Ireland)", "en-ie"},
   {18, "Finnish", "fi-fi"},
   {20, "French", "fr-fr"},
   {19, "French (Canada)", "fr-ca"},
   {23, "German", "de-de"},
   {25, "Greek", "el-gr"},
   {26, "Hebrew", "he-il"},
   {28, "Hungarian", "hu-hu"},
   {30, "Italian", "it-it"},
   {34, "Norwegian", "nb-no"},
   {35, "Polish", "pl-pl"},
   {37, "Portuguese", "pt-pt"},
   {36, "Portuguese (Brazil)", "pt-br"},
   {38, "Romanian", "ro-ro"},
   {40, "Slovak", "sk-sk"},
   {41, "Slovenian", "sl-si"},
   {43, "Spanish", "es-es"},
   {44, "Swedish", "sv-se"},
   {47, "Turkish", "tr-tr"},
}};

const std::array<std::string_view, 100> g_aVoiceName = {
   "Oda",   "Salim", "Dimo",   "Rut",    "Luli",   "Shu",   "Chow",   "Wang",   "Jia",   "Xia",   "Chen",   "Akemi",
   "Lin",   "Lee",   "Nikola", "Josef",  "Freja",  "Daan",  "Lotte",  "Bram",   "Zoe",   "Isla",  "Evie",   "Jack",
   "Rose",  "Clara", "Emma",   "Mason",  "Alice",  "Nancy", "Lily",   "Harry",  "Eka",   "Jai",   "Ajit",   "Oran",
   "Linda", "Amy",   "Mary",   "John",   "Mike",   "Aada",  "Emile",  "Olivia", "Logan", "Felix", "Bette",  "Iva",
   "Zola",  "Axel",  "Theo",   "Lukas",  "Hanna",  "Lina",  "Jonas",  "Tim",    "Neo",   "Rami",  "Puja",   "Kabir",
   "Mate",  "Intan", "Bria",   "Mia",    "Pietro", "Hina",  "Airi",   "Fumi",   "Akira", "Nari",  "Aqil",   "Marte",
   "Erik",  "Julia", "Jan",    "Marcia", "Ligia",  "Yara",  "Dinis",  "Leonor", "Doru",  "Olga",  "Marina", "Peter",
   "Beda",  "Vid",   "Juana",  "Silvia", "Teresa", "Jose",  "Camila", "Sofia",  "Luna",  "Diego", "Molly",  "Hugo",
   "Sai",   "Ukrit", "Omer",   "Chi",
};

const std::array<LanguageVoicePair, 63> g_aLanguageVoicePairs = {{
   {2, 2},   {3, 3},   {7, 14},  {8, 15},  {9, 16},  {11, 18}, {11, 19}, {10, 17}, {17, 36}, {17, 37}, {17, 38},
   {17, 39}, {17, 40}, {14, 28}, {14, 29}, {14, 30}, {14, 31}, {13, 24}, {13, 25}, {13, 26}, {13, 27}, {12, 20},
   {12, 21}, {12, 22}, {12, 23}, {16, 35}, {18, 41}, {20, 46}, {20, 47}, {20, 48}, {20, 49}, {19, 42}, {19, 43},
   {19, 44}, {19, 45}, {23, 52}, {23, 53}, {23, 54}, {25, 56}, {26, 57}, {28, 60}, {30, 62}, {30, 63}, {30, 64},
   {34, 71}, {34, 72}, {35, 73}, {35, 74}, {37, 79}, {36, 75}, {36, 76}, {36, 77}, {36, 78}, {38, 80}, {40, 84},
   {41, 85}, {43, 90}, {43, 91}, {43, 92}, {43, 93}, {44, 94}, {44, 95}, {47, 98},
}};

namespace {
constexpr std::size_t FallbackEntry = 7; // English (US)
}

const LanguageDesc& GetLanguage(Language id) noexcept
{
   const auto it = std::find_if(g_aLanguageDesc.begin(), g_aLanguageDesc.end(),
                                [id](const LanguageDesc& d) { return d.id == id; });
   return it != g_aLanguageDesc.end() ? *it : g_aLanguageDesc[FallbackEntry];
}

const LanguageDesc& GetLanguage(std::string_view code) noexcept
{
   const auto it = std::find_if(g_aLanguageDesc.begin(), g_aLanguageDesc.end(),
                                [code](const LanguageDesc& d) { return d.code == code; });
   return it != g_aLanguageDesc.end() ? *it : g_aLanguageDesc[FallbackEntry];
}

std::string_view GetVoiceName(Voice v) noexcept
{
   return v < g_aVoiceName.size() ? g_aVoiceName[v] : std::string_view{};
}

Voice GetVoice(std::string_view name) noexcept
{
   const auto it = std::find(g_aVoiceName.begin(), g_aVoiceName.end(), name);
   return it != g_aVoiceName.end() ? static_cast<Voice>(it - g_aVoiceName.begin()) : DefaultVoice;
}

std::vector<Voice> GetVoices(Language id)
{
   std::vector<Voice> voices;
   for (const LanguageVoicePair& pair : g_aLanguageVoicePairs) {
      if (pair.language == id) {
         voices.push_back(pair.voice);
      }
   }
   return voices;
}

LanguageVoice GetLanguageVoice(std::string_view language, std::string_view voiceName)
{
   // The code first, then the description: the checklist file stores its
   // language as the description ("English (US)"), so a lookup by code alone
   // would turn the language of every stored checklist back to the default.
   const LanguageDesc* desc = &GetLanguage(language);
   if (desc->code != language) {
      const auto it = std::find_if(g_aLanguageDesc.begin(), g_aLanguageDesc.end(),
                                   [language](const LanguageDesc& d) { return d.description == language; });
      if (it == g_aLanguageDesc.end()) {
         return DEFAULT_LANG_VOICE;
      }
      desc = &*it;
   }
   const std::vector<Voice> voices = GetVoices(desc->id);
   const Voice voice = GetVoice(voiceName);
   if (std::find(voices.begin(), voices.end(), voice) == voices.end()) {
      return DEFAULT_LANG_VOICE;
   }
   return static_cast<LanguageVoice>(voice << 8 | desc->id);
}

} // namespace tts::voicerss
