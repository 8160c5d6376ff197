/*
 * Describes the editable rows of the channel and engine-settings dialogs as static tables of
 * getters and setters. A channel getter decodes one word, or part of one, of the channel the
 * record points at; a setter builds the new word and passes it to SetWord, which stores it and
 * then runs the record's callback. The engine rows do the same with plain integers in
 * EngineRecord, through one getter template and one setter template. Times are seconds on the
 * dialog's side and hundredths in the channel.
 */
#include "options/rilo/RiloChannelFields.h"

#include "options/rilo/RiloText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rilo {

namespace {

using option::field::Choice;
using option::field::Editor;
using option::field::Info;

// The base must be part of a ChannelRecord whose channel is not null; neither is checked. The
// reference is writable even from a const base, because the record holds only a pointer to the
// channel.
Channel& Of(const option::Base& base)
{
   return *static_cast<const ChannelRecord&>(base).channel;
}

// Writes a word with the record's setter rule (dirty when it differs).
void SetWord(option::Base& base, int word, std::uint32_t value)
{
   auto& record = static_cast<ChannelRecord&>(base);
   record.Set(record.channel->words[static_cast<std::size_t>(word)], value);
   // Runs after the store, so the callback finds the new word in the channel, and also when the
   // value was the same as before. The test is needed because calling an empty std::function
   // throws.
   if (record.written) {
      record.written();
   }
}

float Float(const option::Base& base, int word)
{
   return std::bit_cast<float>(Of(base).words[static_cast<std::size_t>(word)]);
}

void SetFloat(option::Base& base, int word, float v)
{
   SetWord(base, word, std::bit_cast<std::uint32_t>(v));
}

// Six significant digits hide the tail of a stored float: 2.43 is held as about 2.43000007 and
// still reads "2.43".
std::string General(double v)
{
   char text[32];
   std::snprintf(text, sizeof text, "%.6g", v);
   return text;
}

std::string Fixed2(double v)
{
   char text[32];
   std::snprintf(text, sizeof text, "%.2f", v);
   return text;
}

// Takes the leading number and ignores the rest, so "2.5 bar" gives 2.5.
float ParseFloat(const std::string& text)
{
   return std::strtof(text.c_str(), nullptr); // 0 when it is no number
}

constexpr Choice YesNo[] = {{"Yes", 1}, {"No", 0}};

double GetIsolated(const option::Base& b)
{
   return Of(b).IsIsolated() ? 1 : 0;
}
void SetIsolated(option::Base& b, double v)
{
   const Channel& c = Of(b);
   // The edit is made on a copy. If the channel itself were changed first, Set would compare equal
   // words and the record would not become dirty.
   Channel edited = c;
   edited.SetSensor(c.GetSensor(), v != 0);
   SetWord(b, 1, edited.words[1]);
}

double GetReport(const option::Base& b)
{
   return Of(b).GetReportPeriod() / 100.0;
}
// Both times share word 1 with the sensor, so the filter time is passed back as it was. A report
// time of 1.0 s with a filter of 2.0 s makes the upper half of the word 0xC864, 200 above 100.
void SetReport(option::Base& b, double v)
{
   Channel edited = Of(b);
   edited.SetTimes(ToHundredths(v), edited.GetFilterTime());
   SetWord(b, 1, edited.words[1]);
}

double GetFilter(const option::Base& b)
{
   return Of(b).GetFilterTime() / 100.0;
}
void SetFilter(option::Base& b, double v)
{
   Channel edited = Of(b);
   edited.SetTimes(edited.GetReportPeriod(), ToHundredths(v));
   SetWord(b, 1, edited.words[1]);
}

std::string GetPulses(const option::Base& b)
{
   return General(static_cast<double>(Of(b).GetPulses()));
}
// Word 2 is a whole number here but a float for GetLow and SetLow, so what it means depends on
// which row edits the channel.
void SetPulses(option::Base& b, const std::string& text)
{
   SetWord(b, 2, static_cast<std::uint32_t>(std::strtol(text.c_str(), nullptr, 10)));
}

// A stored 0 is shown as 1 (no reduction) and stays 0 until edited.
std::string GetReduction(const option::Base& b)
{
   const float v = Float(b, 3);
   return General(v == 0.0f ? 1.0 : static_cast<double>(v));
}
void SetReduction(option::Base& b, const std::string& text)
{
   SetFloat(b, 3, ParseFloat(text));
}

// Correction and reduction are two views of word 3, so writing one replaces the other. Here a
// stored 0 is returned as 0, not as 1.
double GetCorrection(const option::Base& b)
{
   return Float(b, 3);
}
void SetCorrection(option::Base& b, double v)
{
   SetFloat(b, 3, static_cast<float>(v));
}

std::string GetRange(const option::Base& b)
{
   return General(Float(b, 5));
}
void SetRange(option::Base& b, const std::string& text)
{
   SetFloat(b, 5, ParseFloat(text));
}

std::string GetLow(const option::Base& b)
{
   return Fixed2(Float(b, 2));
}
void SetLow(option::Base& b, const std::string& text)
{
   SetFloat(b, 2, ParseFloat(text));
}

std::string GetHigh(const option::Base& b)
{
   return Fixed2(Float(b, 4));
}
void SetHigh(option::Base& b, const std::string& text)
{
   SetFloat(b, 4, ParseFloat(text));
}

std::span<const Choice> Engines()
{
   // Built on the first call and kept until the program ends, so the span given to the field table
   // stays valid.
   static const std::vector<Choice> choices = [] {
      std::vector<Choice> c;
      for (const EngineType e : GetEngines()) {
         c.push_back(Choice{Text::GetName(e), static_cast<double>(ToInt(e))});
      }
      return c;
   }();
   return choices;
}

constexpr Choice SwitchFunctions[] = {{"Unused", 0}, {"iS ECU auto start", 1}, {"Alarm light", 2}};

template <std::int32_t EngineRecord::*M>
double GetEngine(const option::Base& b)
{
   return static_cast<const EngineRecord&>(b).*M;
}

template <std::int32_t EngineRecord::*M>
void SetEngine(option::Base& b, double v)
{
   auto& r = static_cast<EngineRecord&>(b);
   r.Set(r.*M, static_cast<std::int32_t>(std::lround(v)));
   if (r.written) {
      // These names must match the row names in EngineFields, since the callback tells the fields
      // apart by them.
      r.written(M == &EngineRecord::engineType ? "engine" : M == &EngineRecord::switchFunction ? "switch" : "startRpm");
   }
}

} // namespace

const option::field::Block& EngineFields() noexcept
{
   static const Info fields[] = {
      {.name = "engine", .title = "Engine model", .editor = Editor::Choice, .choices = Engines(),
       .get = &GetEngine<&EngineRecord::engineType>, .set = &SetEngine<&EngineRecord::engineType>},
      {.name = "switch", .title = "Rilo switch function", .editor = Editor::Choice, .choices = SwitchFunctions,
       .get = &GetEngine<&EngineRecord::switchFunction>, .set = &SetEngine<&EngineRecord::switchFunction>},
      {.name = "startRpm", .title = "iS start switch RPM threshold", .lower = 1300, .upper = 4500, .step = 100,
       .systemUnit = unit::Key{96}, .lowerText = "Not in use", .get = &GetEngine<&EngineRecord::startRpm>,
       .set = &SetEngine<&EngineRecord::startRpm>},
   };
   static const option::field::Block block{EngineKey, "RiloEngine", fields, nullptr, nullptr};
   return block;
}

std::uint8_t ToHundredths(double seconds) noexcept
{
   // lround has no defined result for NaN or infinity, so these are caught first.
   if (!std::isfinite(seconds)) {
      return 0;
   }
   // The clamp comes before the cast: 3.0 s gives 300 and then 255, where a bare cast would wrap
   // to 44.
   return static_cast<std::uint8_t>(std::clamp(std::lround(seconds * 100.0), 0L, 255L));
}

const option::field::Block& ChannelFields() noexcept
{
   static const Info fields[] = {
      {.name = "isolated", .title = "Isolated", .editor = Editor::Choice, .choices = YesNo, .get = &GetIsolated,
       .set = &SetIsolated},
      {.name = "report", .title = "Report time", .lower = 0.1, .upper = 2.0, .step = 0.1, .decimals = 1,
       .systemUnit = unit::key::s, .get = &GetReport, .set = &SetReport},
      {.name = "filter", .title = "Filter", .lower = 0.1, .upper = 2.5, .step = 0.1, .decimals = 1,
       .systemUnit = unit::key::s, .get = &GetFilter, .set = &SetFilter},
      {.name = "pulses", .title = "Pulses", .editor = Editor::Text, .getText = &GetPulses, .setText = &SetPulses},
      {.name = "reduction", .title = "Reduction", .editor = Editor::Text, .getText = &GetReduction,
       .setText = &SetReduction},
      {.name = "correction", .title = "Correction", .lower = 0.7, .upper = 2.5, .step = 0.01, .decimals = 2,
       .get = &GetCorrection, .set = &SetCorrection},
      {.name = "range", .title = "Sensor range", .editor = Editor::Text, .getText = &GetRange,
       .setText = &SetRange},
      {.name = "low", .title = "Min", .editor = Editor::Text, .getText = &GetLow, .setText = &SetLow},
      {.name = "high", .title = "Max", .editor = Editor::Text, .getText = &GetHigh, .setText = &SetHigh},
   };
   static const option::field::Block block{ChannelKey, "RiloChannel", fields, nullptr, nullptr};
   return block;
}

} // namespace rilo
