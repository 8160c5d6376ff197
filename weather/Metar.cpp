/*
 * Turns the text of one report into lists of decoded elements by regular expressions. The
 * constructor cuts the text at the trend and remark keywords, assigns each piece to a section and
 * searches it for one kind of group after another, so the elements stand in decoding order, not in
 * text order. The lists own the elements, while the pointers to report time, wind and QNH refer
 * into them without owning. The queries read what the constructor left and do not parse again.
 */
#include "weather/Metar.h"

#include "foundation/log/Log.h"
#include "weather/MetarClouds.h"
#include "weather/MetarRunwayState.h"
#include "weather/MetarTables.h"
#include "weather/MetarTemperature.h"
#include "weather/MetarTime.h"
#include "weather/MetarVisibility.h"
#include "weather/MetarWeather.h"
#include "weather/MetarWind.h"

#include <initializer_list>
#include <regex>
#include <string_view>

namespace vazu::metar {

namespace {

// A group ends at a blank, at the end of the text or at the "=" that closes
// a report.
#define GROUP_END "( |=|$)"
// The look-ahead form leaves the blank unread. Patterns that are matched repeatedly need this,
// because the next group starts with that same blank: in " FEW020 SCT040" a consumed blank would
// hide the second layer.
#define GROUP_END_AHEAD "(?= |=|$)"

// The group patterns (ECMAScript), compiled once; the composite ones take
// their alternatives from the code tables.
struct Patterns
{
   std::regex section{"(TEMPO|BECMG|NOSIG|RMK)"};
   std::regex trend{"(TEMPO|BECMG|NOSIG)"};
   std::regex remark{"\\s?RMK\\s"};
   std::regex type{"METAR|SPECI"};
   // Day (optional), hour and minute: " 121350Z" gives "12", "13" and "50".
   std::regex reportTime{"\\s(0[1-9]|[1-2]\\d|3[0-1])?([0-1]\\d|2[0-3])([0-5]\\d)(Z|UTC)" GROUP_END};
   // Hour 24 is accepted here, unlike in the report time, so a trend may run until 2400.
   std::regex trendTime{"\\s(TL|FM|AT)([0-1]\\d|2[0-4])([0-5]\\d)"};
   std::regex wind{"\\s([0-2]\\d\\d|3[0-5]\\d|360|VRB)([PM]?\\d{2,3})(G\\d{2,3})?(KT|KPH|MPS)" GROUP_END};
   std::regex windVar{"\\s(\\d{3})V(\\d{3})" GROUP_END};
   std::regex visibility{"\\s(\\d{4})" GROUP_END};
   // The third group is the denominator when there is a fraction and the whole miles otherwise: "
   // 1 1/2SM" gives "1 ", "1" and "2", while " 3SM" gives just "3" in the third group.
   std::regex visibilityUS{"\\s(?:(\\d )?(\\d+)\\/)?(\\d+)SM" GROUP_END};
   std::regex visibilityKM{"\\s(\\d{2})KM"};
   std::regex rvr{"R(\\d{2})([LCR])?\\/([PM]?\\d{4})(?:V([PM]?\\d{4}))?(FT)?\\/?([UDN])?\\W"};
   std::regex pressure{"\\s([QA])(\\d{4})" GROUP_END};
   std::regex temperature{"\\s(M?\\d{2})\\/(M?\\d{2})" GROUP_END};
   // Group 6 is the CLRD alternative to groups 3 to 5, and group 7 is the last pair in both forms:
   // "R24/290150" gives "24", "2", "9", "01" and "50" in groups 1, 3, 4, 5 and 7.
   std::regex runwayState{"R?(\\d{2}|\\/{2})([LCR])?\\/?(?:(\\d|\\/)(\\d|\\/)(\\d{2}|\\/{2})|(CLRD))(\\d{2}|\\/{2})"};
   std::regex runwayStateClosed{"R?\\/?SNOCLO"};
   std::regex cavok{"\\sCAVOK" GROUP_END};
   std::regex seaSurface{"W(\\d{2})\\/(?:S(\\d)|H(\\d{3}))"};
   // A formation without a known cover or height, as in " //////CB". The blank must come directly
   // before it, so the CB of " FEW020CB" does not match here a second time.
   std::regex cloudsFormation{"\\s(\\/{3})?(\\/{3})?(TCU|CB)" GROUP_END};

   // The composite patterns, compiled by InitCompositeRegex.
   std::regex visibilityVar;
   std::regex weather;
   std::regex recentWeather;
   std::regex windShear;
   std::regex natoColor;
   std::regex clouds;
   std::regex cloudsClear;

   // The simple patterns are ready from their initialisers; the composite ones stay empty until
   // this call.
   Patterns() { InitCompositeRegex(); }

   void InitCompositeRegex()
   {
      // No end mark follows the direction, and ECMAScript takes the first alternative that fits,
      // so the order of codes in the union decides between N and NE.
      visibilityVar = std::regex(Concat({"\\s(\\d{4})(", Util::GetDirections().GetCodeUnion(), ")"}));
      weather = std::regex(WeatherPattern());
      recentWeather = std::regex(Concat({"\\sRE(", WeatherUnion(), ")(", WeatherUnion(), ")?(", WeatherUnion(), ")?"}));
      windShear = std::regex(
         Concat({"WS (?:(", Util::GetRunwayPaths().GetCodeUnion(), ")|(ALL))? RWY(\\d{2})?([LCR])?"}));
      natoColor = std::regex(Concat({"\\s(", Util::GetNatoColors().GetCodeUnion(), ")" GROUP_END}));
      clouds = std::regex(Concat({"\\s(", Util::GetCoverage().GetCodeUnion(), ")(\\d{3}|\\/{3})(",
                                  Util::GetFormations().GetCodeUnion(), "|\\/{3})?" GROUP_END_AHEAD}));
      cloudsClear = std::regex(Concat({"\\s(", Util::GetNoClouds().GetCodeUnion(), ")" GROUP_END}));
   }

   static std::string WeatherUnion() { return Util::GetWeather().GetCodeUnion(); }
   static std::string WeatherPattern()
   {
      // An optional sign and one to four codes run together, giving five groups. The end mark
      // makes the whole word consist of codes; a word that merely starts with one does not match.
      const std::string code = Concat({"(", WeatherUnion(), ")"});
      return Concat({"\\s(\\+|\\-)?", code, code, "?", code, "?", code, "?" GROUP_END_AHEAD});
   }
   // Appends the parts in turn (GCC 12 at -O3 warns falsely on a short
   // literal + std::string).
   static std::string Concat(std::initializer_list<std::string_view> parts)
   {
      std::string text;
      for (const std::string_view part : parts) {
         text.append(part);
      }
      return text;
   }
};

#undef GROUP_END
#undef GROUP_END_AHEAD

const Patterns& GetPatterns()
{
   // Built on the first call and then shared by all reports, so the cost of compiling the
   // expressions comes once.
   static const Patterns patterns;
   return patterns;
}

std::string Group(const std::smatch& match, std::size_t index)
{
   // An optional group that took no part in the match gives an empty string, so callers can pass
   // every group on without asking.
   return match[index].matched ? match[index].str() : std::string();
}

// Calls found for every match from left to right, without overlap.
template <typename Found>
void ForEachMatch(const std::string& text, const std::regex& pattern, Found found)
{
   // The matches refer to the text itself. It has to stay alive and unchanged during the loop, and
   // found must copy what it wants to keep.
   for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
      found(*it);
   }
}

template <typename Element>
void AppendIfItems(std::unique_ptr<Element> element, Metar::Elements& elements)
{
   // An element that collected nothing is destroyed here, so finding one in the list means that
   // its group was in the report.
   if (!element->items.empty()) {
      elements.push_back(std::move(element));
   }
}

} // namespace

Metar::Metar(const std::string& text)
{
   if (text.empty()) {
      return;
   }
   // A text of exactly MaxTextLength is still decoded. A longer one leaves the object as an empty
   // text does: no elements, and IsValid is false.
   if (text.size() > MaxTextLength) {
      TARVO_WARN(weather, "METAR text of {} characters not decoded", text.size());
      return;
   }
   Parse(text);
}

Metar::~Metar() = default;

void Metar::Parse(const std::string& text)
{
   const Patterns& p = GetPatterns();
   // The cuts are the start, the place of each keyword and the end. A report with TEMPO and RMK
   // gives three pieces, and the later two begin with their keyword, by which GetSection knows
   // them.
   std::vector<std::size_t> cuts{0};
   ForEachMatch(text, p.section,
                [&cuts](const std::smatch& m) { cuts.push_back(static_cast<std::size_t>(m.position(0))); });
   cuts.push_back(text.size());
   for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      // A text that starts with a keyword has two cuts at 0; the empty piece between them is
      // passed over.
      if (cuts[i + 1] <= cuts[i]) {
         continue;
      }
      const std::string piece = text.substr(cuts[i], cuts[i + 1] - cuts[i]);
      ParseSection(piece, GetSection(piece));
   }
}

MetarSection Metar::GetSection(const std::string& piece) const
{
   const Patterns& p = GetPatterns();
   // Cutting leaves at most one keyword in a piece, at its start, so the order of these two tests
   // does not change the result.
   if (std::regex_search(piece, p.trend)) {
      return MetarSection::Trend;
   }
   if (std::regex_search(piece, p.remark)) {
      return MetarSection::Remarks;
   }
   return MetarSection::Main;
}

void Metar::ParseSection(const std::string& piece, MetarSection section)
{
   switch (section) {
   case MetarSection::Remarks: {
      // Skips "RMK" and the blank after it: "RMK NIL=" leaves "NIL". A later remarks piece
      // replaces an earlier one.
      m_sRemarks = piece.size() > 4 ? piece.substr(4) : std::string();
      // The "=" that closes the report is no part of the remarks.
      while (!m_sRemarks.empty() && (m_sRemarks.back() == '=' || m_sRemarks.back() == ' ')) {
         m_sRemarks.pop_back();
      }
      return;
   }
   case MetarSection::Main:
      ParseMeta(piece, m_vMain);
      ParseData(piece, m_vMain);
      return;
   case MetarSection::Trend:
      // Several trend pieces add to the same list, while m_eTrend keeps the keyword of the last.
      ParseTrend(piece, m_vTrend);
      ParseData(piece, m_vTrend);
      return;
   }
}

void Metar::ParseMeta(const std::string& piece, Elements& elements)
{
   const Patterns& p = GetPatterns();
   std::smatch m;
   // A text that names no type gets 0, the same value as METAR.
   m_eType = std::regex_search(piece, m, p.type) ? Util::GetMetarTypes().GetIdByCode(m.str(0).c_str(), 0) : 0;
   if (std::regex_search(piece, m, p.reportTime)) {
      auto time = std::make_unique<ReportTime>(Group(m, 2), Group(m, 3), Group(m, 1));
      // The pointer is taken before the move. It stays good because moving a unique_ptr, or
      // growing the vector, does not move the element itself. Wind and QNH rely on the same.
      m_pReportTime = time.get();
      elements.push_back(std::move(time));
   }
}

void Metar::ParseTrend(const std::string& piece, Elements& elements)
{
   const Patterns& p = GetPatterns();
   std::smatch m;
   if (std::regex_search(piece, m, p.trend)) {
      m_eTrend = Util::GetTrends().GetIdByCode(Group(m, 1).c_str(), 0);
   }
   auto times = std::make_unique<TrendTime>();
   // "TEMPO FM1200 TL1400" gives two calls, one with "FM", "12", "00" and one with "TL", "14",
   // "00".
   ForEachMatch(piece, p.trendTime,
                [&times](const std::smatch& t) { times->Set(Group(t, 1), Group(t, 2), Group(t, 3), std::string()); });
   AppendIfItems(std::move(times), elements);
   if (std::regex_search(piece, m, p.natoColor)) {
      elements.push_back(std::make_unique<NatoColor>(Group(m, 1)));
   }
}

void Metar::ParseData(const std::string& piece, Elements& elements)
{
   const Patterns& p = GetPatterns();
   std::smatch m;
   if (std::regex_search(piece, m, p.wind)) {
      std::smatch var;
      const bool varies = std::regex_search(piece, var, p.windVar);
      // The unit goes before the gust, against the order in the text: " 24015G25KT" passes "240",
      // "15", "KT", "G25". The two limits of a varying direction are empty when not reported.
      auto wind = std::make_unique<Wind>(Group(m, 1), Group(m, 2), Group(m, 4), Group(m, 3),
                                         varies ? Group(var, 1) : std::string(),
                                         varies ? Group(var, 2) : std::string());
      m_pWind = wind.get();
      elements.push_back(std::move(wind));
   }
   if (std::regex_search(piece, p.cavok)) {
      auto visibility = std::make_unique<Visibility>();
      // CAVOK replaces the visibility, weather and cloud groups, so those are not searched. The
      // pair "NSC" and "50" gives a layer at 5000 feet, by which the cloud text recognises CAVOK;
      // change both together.
      visibility->Set("9999", std::string());
      elements.push_back(std::move(visibility));
      elements.push_back(std::make_unique<Clouds>("NSC", "50", std::string()));
      TARVO_DEBUG(weather, "CAVOK");
   } else {
      ParseVisibility(piece, elements);
      ParseWeather(piece, elements);
      ParseClouds(piece, elements);
   }
   ParseRunways(piece, elements);
   ParseOthers(piece, elements);
}

void Metar::ParseVisibility(const std::string& piece, Elements& elements)
{
   const Patterns& p = GetPatterns();
   auto visibility = std::make_unique<Visibility>();
   std::smatch m;
   // Statute miles come first and end the search, so the metric patterns are not tried on such a
   // piece.
   if (std::regex_search(piece, m, p.visibilityUS)) {
      visibility->SetUS(Group(m, 1), Group(m, 2), Group(m, 3));
      AppendIfItems(std::move(visibility), elements);
      return;
   }
   if (std::regex_search(piece, m, p.visibility)) {
      visibility->Set(Group(m, 1), std::string());
   }
   // Directional values join the prevailing one in the same element: " 4000 1500NE" gives two
   // items.
   ForEachMatch(piece, p.visibilityVar,
                [&visibility](const std::smatch& v) { visibility->Set(Group(v, 1), Group(v, 2)); });
   // Kilometres count just when no metre value was found.
   if (visibility->items.empty() && std::regex_search(piece, m, p.visibilityKM)) {
      visibility->SetKM(Group(m, 1));
   }
   AppendIfItems(std::move(visibility), elements);
}

void Metar::ParseWeather(const std::string& piece, Elements& elements)
{
   auto weather = std::make_unique<Weather>();
   ForEachMatch(piece, GetPatterns().weather, [&weather](const std::smatch& m) {
      weather->Set(Group(m, 1), Group(m, 2), Group(m, 3), Group(m, 4), Group(m, 5));
   });
   AppendIfItems(std::move(weather), elements);
}

void Metar::ParseClouds(const std::string& piece, Elements& elements)
{
   const Patterns& p = GetPatterns();
   auto clouds = std::make_unique<Clouds>();
   ForEachMatch(piece, p.clouds,
                [&clouds](const std::smatch& m) { clouds->Set(Group(m, 1), Group(m, 2), Group(m, 3)); });
   std::smatch m;
   // Comes after the ordinary layers, so a lone formation is the last layer. The clear-sky codes
   // below are tried when there is still no layer at all.
   if (std::regex_search(piece, m, p.cloudsFormation)) {
      clouds->Set(Group(m, 1), Group(m, 2), Group(m, 3));
   }
   if (clouds->layers.empty() && std::regex_search(piece, m, p.cloudsClear)) {
      clouds->Set(Group(m, 1), std::string(), std::string());
   }
   // Clouds keeps layers instead of items, hence its own test in place of AppendIfItems.
   if (!clouds->layers.empty()) {
      elements.push_back(std::move(clouds));
   }
}

void Metar::ParseRunways(const std::string& piece, Elements& elements)
{
   const Patterns& p = GetPatterns();
   auto rvr = std::make_unique<RunwayVisualRange>();
   ForEachMatch(piece, p.rvr, [&rvr](const std::smatch& m) {
      // The arguments do not follow the text: " R27L/0600V1000FT/U " passes "27", "0600", "U",
      // "L", "1000", "FT".
      rvr->Set(Group(m, 1), Group(m, 3), Group(m, 6), Group(m, 2), Group(m, 4), Group(m, 5));
   });
   AppendIfItems(std::move(rvr), elements);
}

void Metar::ParseOthers(const std::string& piece, Elements& elements)
{
   const Patterns& p = GetPatterns();
   std::smatch m;
   if (std::regex_search(piece, m, p.temperature)) {
      elements.push_back(std::make_unique<Temperature>(Group(m, 1), Group(m, 2)));
   }
   if (std::regex_search(piece, m, p.pressure)) {
      // The letter goes along because it tells the unit: "Q1013" is in hectopascals, "A2992" in
      // hundredths of an inch of mercury.
      auto qnh = std::make_unique<QNH>(Group(m, 1), Group(m, 2));
      m_pQNH = qnh.get();
      elements.push_back(std::move(qnh));
   }
   auto recent = std::make_unique<RecentWeather>();
   ForEachMatch(piece, p.recentWeather,
                [&recent](const std::smatch& r) { recent->Set(Group(r, 1), Group(r, 2), Group(r, 3)); });
   AppendIfItems(std::move(recent), elements);

   auto state = std::make_unique<RunwayState>();
   ForEachMatch(piece, p.runwayState, [&state](const std::smatch& r) {
      // Group 7, the last pair, goes before group 6, the CLRD mark.
      state->Set(Group(r, 1), Group(r, 2), Group(r, 3), Group(r, 4), Group(r, 5), Group(r, 7), Group(r, 6));
   });
   if (!state->items.empty()) {
      elements.push_back(std::move(state));
   } else if (std::regex_search(piece, p.runwayStateClosed)) {
      // SNOCLO matters when no runway has a state of its own. The element is then kept although
      // its items are empty, so readers must look at snowClosed too.
      state->snowClosed = true;
      elements.push_back(std::move(state));
   }
   if (std::regex_search(piece, m, p.windShear)) {
      elements.push_back(std::make_unique<WindShear>(Group(m, 3), Group(m, 4), Group(m, 1), Group(m, 2)));
   }
   if (std::regex_search(piece, m, p.seaSurface)) {
      // Either the second or the third group is empty: "W15/S4" passes "15", "4" and "",
      // "W15/H075" passes "15", "" and "075".
      elements.push_back(std::make_unique<SeaSurface>(Group(m, 1), Group(m, 2), Group(m, 3)));
   }
}

bool Metar::IsValid() const noexcept
{
   return m_pReportTime != nullptr && m_pQNH != nullptr && m_pWind != nullptr;
}

const Metar::Elements& Metar::GetVectorForSection(MetarSection section) const noexcept
{
   return section == MetarSection::Trend ? m_vTrend : m_vMain;
}

const AbstractElement* Metar::GetElement(ElementType type, MetarSection section) const
{
   for (const std::unique_ptr<AbstractElement>& element : GetVectorForSection(section)) {
      if (element->GetType() == type) {
         return element.get();
      }
   }
   return nullptr;
}

common::DateTime Metar::GetReportDateTime(common::JulianDay today) const
{
   return m_pReportTime != nullptr ? m_pReportTime->GetDateTime(today) : common::DateTime{};
}

float Metar::GetReportAge(const common::DateTime& now) const
{
   const common::DateTime report = GetReportDateTime(now.date);
   // Day 0 stands for no report time. The constant keeps such a report from passing as a recent
   // one.
   if (report.date.GetValue() == 0 || report.ms > common::MsPerDay) {
      return UnknownAge;
   }
   // The day difference carries the age over midnight: a report of 13:50 read at 00:20 the next
   // day gives 86400 + 1200 - 49800 = 37800 seconds, ten and a half hours.
   return static_cast<float>(now.date - report.date) * 86400.0f + static_cast<float>(now.ms) / 1000.0f
        - static_cast<float>(report.ms) / 1000.0f;
}

float Metar::GetQNH() const noexcept
{
   return m_pQNH != nullptr ? m_pQNH->GetHPa() : -1.0f;
}

} // namespace vazu::metar
