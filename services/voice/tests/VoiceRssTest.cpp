// The text-to-speech tables: the stored pair from the texts of a checklist
// file, and the lookups with their fallbacks.

#include "services/voice/VoiceRss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace tts::voicerss;

TEST(VoiceRss, LanguageVoiceFromTheTextsOfAChecklist)
{
   const struct
   {
      const char* language;
      const char* voice;
      LanguageVoice pair;
   } cases[] = {
      {"de-de", "Jonas", 13847},  // (54 << 8) | 23
      {"de-de", "Mike", 10257},   // a voice, but not German
      {"cs_cz", "Josef", 3848},   // (15 << 8) | 8
      {"cs-cz", "Josef", 10257},  // the Czech code has an underscore
      {"EN-US", "Amy", 10257},    // codes are compared case-sensitively
      {"en-us", "Nobody", 10257}, // an unknown name is Mike
      {"en-us", "Linda", (36 << 8) | 17},
      {"tr-tr", "Omer", (98 << 8) | 47},
      {"English (US)", "Linda", (36 << 8) | 17}, // files written with the display name
      {"Slovak", "Beda", (84 << 8) | 40},
      {"", "", DEFAULT_LANG_VOICE},
   };
   for (const auto& c : cases) {
      EXPECT_EQ(GetLanguageVoice(c.language, c.voice), c.pair) << c.language << " " << c.voice;
   }
   EXPECT_EQ(DEFAULT_LANG_VOICE, 10257);
}

TEST(VoiceRss, LookupsAndFallbacks)
{
   EXPECT_EQ(GetLanguage(Language{0}).code, "en-us");
   EXPECT_EQ(GetLanguage(Language{99}).code, "en-us");
   EXPECT_EQ(GetLanguage(Language{10}).description, "Dutch (Belgium)");
   EXPECT_EQ(GetLanguage(std::string_view("nb-no")).description, "Norwegian");
   EXPECT_EQ(GetLanguage(std::string_view("xx-xx")).description, "English (US)");
   EXPECT_TRUE(GetVoices(0).empty());
   EXPECT_EQ(GetVoices(17), (std::vector<Voice>{36, 37, 38, 39, 40}));
   EXPECT_EQ(GetVoices(11), (std::vector<Voice>{18, 19}));
   EXPECT_EQ(GetVoiceName(0), "Oda");
   EXPECT_EQ(GetVoiceName(99), "Chi");
   EXPECT_EQ(GetVoiceName(100), "");
   EXPECT_EQ(GetVoice("Chi"), 99);
   EXPECT_EQ(GetVoice("chi"), 40);
}

// Every pair names a language of the table and a voice of the names, grouped
// by language in table order with rising voices.
TEST(VoiceRss, TablesHangTogether)
{
   std::set<Language> ids;
   for (const LanguageDesc& d : g_aLanguageDesc) {
      EXPECT_TRUE(ids.insert(d.id).second) << d.description;
      EXPECT_EQ(GetLanguage(d.code).id, d.id);
   }
   std::size_t entry = 0;
   Voice last = 0;
   for (const LanguageVoicePair& p : g_aLanguageVoicePairs) {
      while (entry < g_aLanguageDesc.size() && g_aLanguageDesc[entry].id != p.language) {
         ++entry;
         last = 0;
      }
      ASSERT_LT(entry, g_aLanguageDesc.size()) << int(p.language);
      EXPECT_GT(p.voice, last);
      EXPECT_LT(p.voice, 100);
      last = p.voice;
   }
   const std::set<std::string_view> names(g_aVoiceName.begin(), g_aVoiceName.end());
   EXPECT_EQ(names.size(), g_aVoiceName.size());
}

} // namespace
