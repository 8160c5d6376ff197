#pragma once

#include "foundation/time/DateTime.h"
#include "weather/MetarElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vazu::metar {

class QNH;
class ReportTime;
class Wind;

enum class MetarSection : int
{
   Main = 0,
   Trend = 1,
   Remarks = 2,
};

// One METAR or SPECI report decoded into the elements of its main and trend
// parts and its remarks. The text is cut at the trend and remark keywords and
// every group pattern is searched in each piece; a group that matches no
// pattern gives no element. Built and read on one thread.
class Metar
{
public:
   using Elements = std::vector<std::unique_ptr<AbstractElement>>;
   // Longer texts are not decoded (a report is a few hundred characters).
   static constexpr std::size_t MaxTextLength = 2048;
   // The age of a report without a usable time: ten days.
   static constexpr float UnknownAge = 864000.0f;

   explicit Metar(const std::string& text);
   Metar(const Metar&) = delete;
   Metar& operator=(const Metar&) = delete;
   ~Metar();

   // Report time, QNH and wind are all there.
   bool IsValid() const noexcept;
   // The first element of the type in the trend list (section Trend) or in
   // the main list (any other section); null when there is none.
   const AbstractElement* GetElement(ElementType type, MetarSection section) const;
   const Elements& GetVectorForSection(MetarSection section) const noexcept;
   // The report's date-time on today or the day before; zero without one.
   common::DateTime GetReportDateTime(common::JulianDay today) const;
   // Seconds since the report time (UTC now); UnknownAge without a usable
   // time, negative when the report lies ahead of the clock.
   float GetReportAge(const common::DateTime& now) const;
   // The QNH in hPa; -1.0 without one.
   float GetQNH() const noexcept;

   const ReportTime* m_pReportTime = nullptr;
   const QNH* m_pQNH = nullptr;
   const Wind* m_pWind = nullptr;
   std::string m_sRemarks;
   // 0 none, 1 NOSIG, 2 TEMPO, 3 BECMG.
   std::int32_t m_eTrend = 0;
   Elements m_vMain;
   Elements m_vTrend;
   // 0 METAR, 1 SPECI.
   std::int32_t m_eType = 0;

private:
   void Parse(const std::string& text);
   MetarSection GetSection(const std::string& piece) const;
   void ParseSection(const std::string& piece, MetarSection section);
   void ParseMeta(const std::string& piece, Elements& elements);
   void ParseTrend(const std::string& piece, Elements& elements);
   void ParseData(const std::string& piece, Elements& elements);
   void ParseVisibility(const std::string& piece, Elements& elements);
   void ParseWeather(const std::string& piece, Elements& elements);
   void ParseClouds(const std::string& piece, Elements& elements);
   void ParseRunways(const std::string& piece, Elements& elements);
   void ParseOthers(const std::string& piece, Elements& elements);
};

} // namespace vazu::metar
