// The text-to-speech tables: the stored pair from the texts of a checklist
// file, and the lookups with their fallbacks.

#include "services/voice/VoiceRss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace tts::voicerss;

// The expected pair is voice * 256 + language: Jonas is 54 and German 23, so 54 * 256 + 23 =
// 13847. Where a text does not match, the whole pair falls back to 40 * 256 + 17 = 10257; the
// language that did match is not kept.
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
      // The two texts are streamed because the rows share this one check, and a failure would
      // otherwise not tell which row it was.
      EXPECT_EQ(GetLanguageVoice(c.language, c.voice), c.pair) << c.language << " " << c.voice;
   }
   // Ties the header's hexadecimal constant to the number written out in the rows above: 0x28 is
   // voice 40 and 0x11 is language 17.
   EXPECT_EQ(DEFAULT_LANG_VOICE, 10257);
}

TEST(VoiceRss, LookupsAndFallbacks)
{
   EXPECT_EQ(GetLanguage(Language{0}).code, "en-us");
   // Neither 0 nor 99 is an id of the table, so both lookups end at the fallback entry.
   EXPECT_EQ(GetLanguage(Language{99}).code, "en-us");
   // Id 10 stands at index 6, after Dutch with id 11. A lookup that used the id as an index would
   // return English (Australia) here.
   EXPECT_EQ(GetLanguage(Language{10}).description, "Dutch (Belgium)");
   EXPECT_EQ(GetLanguage(std::string_view("nb-no")).description, "Norwegian");
   EXPECT_EQ(GetLanguage(std::string_view("xx-xx")).description, "English (US)");
   // Unlike GetLanguage, the voice list has no English fallback for an unknown id.
   EXPECT_TRUE(GetVoices(0).empty());
   EXPECT_EQ(GetVoices(17), (std::vector<Voice>{36, 37, 38, 39, 40}));
   EXPECT_EQ(GetVoices(11), (std::vector<Voice>{18, 19}));
   EXPECT_EQ(GetVoiceName(0), "Oda");
   EXPECT_EQ(GetVoiceName(99), "Chi");
   // The first index past the 100 names has to give an empty text instead of reading beyond the
   // array.
   EXPECT_EQ(GetVoiceName(100), "");
   EXPECT_EQ(GetVoice("Chi"), 99);
   // Names are compared with their case, so "chi" is unknown and gives Mike.
   EXPECT_EQ(GetVoice("chi"), 40);
}

// Every pair names a language of the table and a voice of the names, grouped
// by language in table order with rising voices.
TEST(VoiceRss, TablesHangTogether)
{
   std::set<Language> ids;
   for (const LanguageDesc& d : g_aLanguageDesc) {
      // insert reports false for an id that is already in the set, which makes a duplicate id fail
      // here.
      EXPECT_TRUE(ids.insert(d.id).second) << d.description;
      // Looking up an entry's own code must lead back to it. A code used twice would return the
      // same entry for both and fail for one of the two ids.
      EXPECT_EQ(GetLanguage(d.code).id, d.id);
   }
   // The cursor into the language table moves forward only, so a pair out of table order finds no
   // match ahead and runs the cursor to the end.
   std::size_t entry = 0;
   Voice last = 0;
   for (const LanguageVoicePair& p : g_aLanguageVoicePairs) {
      while (entry < g_aLanguageDesc.size() && g_aLanguageDesc[entry].id != p.language) {
         ++entry;
         // Voices need to rise within one language only: after English (US) ends at 40, English
         // (UK) may start at 28.
         last = 0;
      }
      // Stops the test, since once the cursor is at the end the remaining pairs could not match
      // either. The cast prints the id as a number; a std::uint8_t would be streamed as a
      // character.
      ASSERT_LT(entry, g_aLanguageDesc.size()) << int(p.language);
      // The strict comparison also rejects a voice listed twice, and voice 0, because last starts
      // at 0 for a language.
      EXPECT_GT(p.voice, last);
      EXPECT_LT(p.voice, 100);
      last = p.voice;
   }
   const std::set<std::string_view> names(g_aVoiceName.begin(), g_aVoiceName.end());
   // Distinct names let GetVoice, which takes the first match, reach all the indices.
   EXPECT_EQ(names.size(), g_aVoiceName.size());
}

// The codes and names that checklist files carry, as the service knows
// them: every language in table order with its id, description and code, and
// its voices with their indices and names. A changed literal breaks the
// files already written.
TEST(VoiceRss, TablesCarryTheServicesCodesAndNames)
{
   struct Named
   {
      Voice index;
      const char* name;
   };
   const struct
   {
      Language id;
      const char* description;
      const char* code;
      std::vector<Named> voices;
   } languages[] = {
      {2, "Bulgarian", "bg-bg", {{2, "Dimo"}}},
      {3, "Catalan", "ca-es", {{3, "Rut"}}},
      {7, "Croatian", "hr-hr", {{14, "Nikola"}}},
      {8, "Czech", "cs_cz", {{15, "Josef"}}},
      {9, "Danish", "da-dk", {{16, "Freja"}}},
      {11, "Dutch", "nl-nl", {{18, "Lotte"}, {19, "Bram"}}},
      {10, "Dutch (Belgium)", "nl-be", {{17, "Daan"}}},
      {17, "English (US)", "en-us", {{36, "Linda"}, {37, "Amy"}, {38, "Mary"}, {39, "John"}, {40, "Mike"}}},
      {14, "English (UK)", "en-gb", {{28, "Alice"}, {29, "Nancy"}, {30, "Lily"}, {31, "Harry"}}},
      {13, "English (Canada)", "en-ca", {{24, "Rose"}, {25, "Clara"}, {26, "Emma"}, {27, "Mason"}}},
      {12, "English (Australia)", "en-au", {{20, "Zoe"}, {21, "Isla"}, {22, "Evie"}, {23, "Jack"}}},
      {16, "English (Ireland)", "en-ie", {{35, "Oran"}}},
      {18, "Finnish", "fi-fi", {{41, "Aada"}}},
      {20, "French", "fr-fr", {{46, "Bette"}, {47, "Iva"}, {48, "Zola"}, {49, "Axel"}}},
      {19, "French (Canada)", "fr-ca", {{42, "Emile"}, {43, "Olivia"}, {44, "Logan"}, {45, "Felix"}}},
      {23, "German", "de-de", {{52, "Hanna"}, {53, "Lina"}, {54, "Jonas"}}},
      {25, "Greek", "el-gr", {{56, "Neo"}}},
      {26, "Hebrew", "he-il", {{57, "Rami"}}},
      {28, "Hungarian", "hu-hu", {{60, "Mate"}}},
      {30, "Italian", "it-it", {{62, "Bria"}, {63, "Mia"}, {64, "Pietro"}}},
      {34, "Norwegian", "nb-no", {{71, "Marte"}, {72, "Erik"}}},
      {35, "Polish", "pl-pl", {{73, "Julia"}, {74, "Jan"}}},
      {37, "Portuguese", "pt-pt", {{79, "Leonor"}}},
      {36, "Portuguese (Brazil)", "pt-br", {{75, "Marcia"}, {76, "Ligia"}, {77, "Yara"}, {78, "Dinis"}}},
      {38, "Romanian", "ro-ro", {{80, "Doru"}}},
      {40, "Slovak", "sk-sk", {{84, "Beda"}}},
      {41, "Slovenian", "sl-si", {{85, "Vid"}}},
      {43, "Spanish", "es-es", {{90, "Camila"}, {91, "Sofia"}, {92, "Luna"}, {93, "Diego"}}},
      {44, "Swedish", "sv-se", {{94, "Molly"}, {95, "Hugo"}}},
      {47, "Turkish", "tr-tr", {{98, "Omer"}}},
   };
   // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
   // i.
   ASSERT_EQ(std::size(languages), g_aLanguageDesc.size());
   std::size_t pairs = 0;
   for (std::size_t i = 0; i < g_aLanguageDesc.size(); ++i) {
      const auto& l = languages[i];
      EXPECT_EQ(g_aLanguageDesc[i].id, l.id) << l.code;
      EXPECT_EQ(g_aLanguageDesc[i].description, l.description) << l.code;
      EXPECT_EQ(g_aLanguageDesc[i].code, l.code) << l.description;
      std::vector<Voice> indices;
      for (const Named& v : l.voices) {
         indices.push_back(v.index);
         EXPECT_EQ(GetVoiceName(v.index), v.name) << l.code;
         // Goes the way a checklist file does, from texts to the stored number: "en-us" with
         // "Linda" gives 36 * 256 + 17 = 9233.
         EXPECT_EQ(GetLanguageVoice(l.code, v.name), (v.index << 8) | l.id) << l.code << " " << v.name;
      }
      // Vector equality covers the order and the count too, so an extra voice for this language
      // fails.
      EXPECT_EQ(GetVoices(l.id), indices) << l.code;
      pairs += l.voices.size();
   }
   // Catches pairs whose language id is not in the table, which the checks per language would not
   // see.
   EXPECT_EQ(pairs, g_aLanguageVoicePairs.size());
}

} // namespace
