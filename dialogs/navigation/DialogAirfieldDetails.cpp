/*
 * Lays out one airfield as grouped rows and sends a chosen row to its handler by the integer in
 * its user data. The constructor builds all the rows once and keeps the METAR it looked up in
 * m_metar, which the METAR row, HandleMetar and GetMetarPairs then share. Handle tells the rows
 * apart by that integer: numbers below GeneralRow are positions in the airfield's frequency list,
 * the larger ones are the fixed row constants. Choosing a frequency sets the standby and closes
 * the dialog, while the METAR and the remark open a modal viewer on top of it.
 */
#include "dialogs/navigation/DialogAirfieldDetails.h"

#include "devices/radio/Frequency.h"
#include "dialogs/base/DialogText.h"
#include "dialogs/base/DialogTextPairs.h"
#include "foundation/text/Format.h"
#include "navigation/waypoint/Airfield.h"
#include "options/Options.h"
#include "state/format/ValueFormat.h"
#include "state/model/ModelVisible.h"
#include "ui/dialog/DialogId.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/TreeMenu.h"
#include "weather/MetarContainer.h"
#include "weather/MetarReport.h"

#include <cmath>

namespace dialog {

// Its title carries a name given when it opens; its row names it still.
static_assert(RowNames<DialogAirfieldDetails>(Id::AirfieldDetails));

namespace {

constexpr float AirfieldFeetPerMetre = 3.28084f;

// To the nearest ten feet, halves away from zero.
int RoundFeetToTen(float metres)
{
   // Works in tens of feet and cuts toward zero, then steps one ten outward when the rest is a
   // half or more. 295 m is 967.8 ft, so whole is 96 and the fraction 0.78, giving 970; -2 m is
   // -6.6 ft and gives -10.
   float whole = 0;
   const float fraction = std::modf(metres * AirfieldFeetPerMetre / 10.0f, &whole);
   if (std::fabs(fraction) >= 0.5f)
      whole += fraction < 0 ? -1.0f : 1.0f;
   return static_cast<int>(whole) * 10;
}

QString Latin1(const std::string& text)
{
   return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

} // namespace

// The limit is tested as a negated less-than so that NaN, for which every comparison is false,
// takes the placeholder too. It also keeps both integer conversions in range. Adding a half and
// cutting is right for positive values only (-3.4 would become -2), so elevations, which can be
// negative, need roundHalfUp; the lengths and widths passed without it are above zero.
QString DialogAirfieldDetails::FormatMetresFeet(float metres, bool roundHalfUp)
{
   // A damaged record's value is shown as none (and never converted).
   if (!(std::fabs(metres) < 1e6f))
      return QStringLiteral("-- m (-- ft)");
   // The elevation rounds as Qt does; lengths add a half and cut.
   const int whole = roundHalfUp ? qRound(metres) : static_cast<int>(metres + 0.5f);
   // The feet come from the unrounded metres, so the two numbers need not convert into each other:
   // 1.4 m reads "1 m (0 ft)" and 1.6 m reads "2 m (10 ft)".
   return QStringLiteral("%1 m (%2 ft)").arg(whole).arg(RoundFeetToTen(metres));
}

DialogAirfieldDetails::DialogAirfieldDetails(const vazu::waypoint::airfield::Airfield* airfield,
                                             const NavigationData& data, QWidget* parent)
   : DialogMenuBase(airfield != nullptr ? Latin1(airfield->GetKeyName()) : QString(), parent), m_airfield(airfield),
     m_data(data)
{
   GetTree()->setMinimumWidth(410);
   // Without an airfield the tree stays empty, m_weather null and m_metar empty; HandleFreq,
   // HandleMetar and HandleRemark check for this case themselves.
   if (airfield == nullptr)
      return;
   menu::TreeMenu* tree = GetTree();
   const map::Coordinate3D& c = airfield->GetCoordinate();
   tree->AddGroup(QStringLiteral("General"));
   tree->AddRow(QString::fromStdString(airfield->GetName()),
                QStringLiteral("Elev ") + FormatMetresFeet(c.altitude, true),
                QString::fromStdString(
                   common::FormatLatitude(c.latitude, 'N', 'S', 0xb0, common::AngleFormat::DegreesMinutesSeconds)),
                QString::fromStdString(
                   common::FormatLongitude(c.longitude, 'E', 'W', 0xb0, common::AngleFormat::DegreesMinutesSeconds)),
                GeneralRow, QIcon(), menu::type::Info);
   // The row shows the note shortened to fit; HandleRemark opens the whole text.
   if (!airfield->GetNote().empty()) {
      tree->AddRow(QStringLiteral("Remark"), QString::fromStdString(airfield->GetNote()), QString(), QString(),
                   RemarkRow, QIcon(), menu::type::TwoLines | menu::type::ElideDescription);
   }
   const auto& frequencies = airfield->GetFrequencies();
   if (!frequencies.empty()) {
      tree->AddGroup(QStringLiteral("Frequencies"));
      // The loop index becomes the row's user data and HandleFreq uses it to find the frequency
      // again, so rows must match the list's order. Handle takes only numbers below GeneralRow
      // (999) as frequencies, which bounds the usable indexes to 0 to 998.
      for (std::size_t i = 0; i < frequencies.size(); ++i) {
         const auto& f = frequencies[i];
         // A string_view need not end in a null character, so its length is passed along.
         const std::string_view type = f.GetTypeString();
         // Descriptions are UTF-8 like every other free text of the database.
         tree->AddRow(QString::number(static_cast<double>(f.GetMHz()), 'f', 3),
                      f.GetDescription().empty() ? QStringLiteral("--") : QString::fromStdString(f.GetDescription()),
                      QString::fromLatin1(type.data(), static_cast<int>(type.size())), QString(), static_cast<int>(i),
                      QIcon(), menu::type::Info);
      }
   }
   // This group is added even when it has nothing to show, unlike the frequency and runway groups,
   // so GetWeatherGroup has a group to return for any airfield. It is hidden below when there is
   // no METAR.
   m_weather = tree->AddGroup(QStringLiteral("Weather"));
   const std::string& code = airfield->GetICAO();
   // Reports are looked up by ICAO code; an airfield without one, or a missing weather store,
   // leaves m_metar empty, which means "no METAR" everywhere in this class.
   if (!code.empty() && m_data.metars != nullptr)
      m_metar = m_data.metars->Get(code);
   if (!m_metar.empty()) {
      tree->AddRow(QStringLiteral("METAR"), QString::fromStdString(m_metar), QString(), QString(), MetarRow, QIcon(),
                   menu::type::TwoLines | menu::type::ElideDescription);
   }
   m_weather->setHidden(m_metar.empty());
   const auto& runways = airfield->GetRunways();
   if (!runways.empty()) {
      tree->AddGroup(QStringLiteral("Runways"));
      using Runway = vazu::waypoint::airfield::Runway;
      for (const Runway& r : runways) {
         QString size = QStringLiteral("--");
         // A length of zero or less counts as unknown and leaves "--", whatever the width; an
         // unknown width is just left out. 800 by 18 m reads "800 m (2620 ft) x 18 m (60 ft)".
         if (r.GetLength() > 0) {
            size = FormatMetresFeet(r.GetLength(), false);
            if (r.GetWidth() > 0)
               size += QStringLiteral(" x ") + FormatMetresFeet(r.GetWidth(), false);
         }
         const std::string_view surface = Runway::GetText(r.GetSurface());
         const std::string_view operation = Runway::GetText(r.GetOperation());
         // All runways share one row number, since choosing any of them only closes the dialog.
         tree->AddRow(Latin1(r.GetDesignator()), size,
                      QString::fromLatin1(surface.data(), static_cast<int>(surface.size())),
                      QString::fromLatin1(operation.data(), static_cast<int>(operation.size())), RunwayRow, QIcon(),
                      menu::type::Info);
      }
   }
}

void DialogAirfieldDetails::Handle(const menu::MenuItemBase* row)
{
   // A null row is treated like the general row and closes the dialog. A row carrying 2 goes to
   // HandleFreq(2), while 999 and 1003 match no handler and end in reject().
   const int data = row != nullptr ? row->GetUserData().toInt() : GeneralRow;
   if (data == MetarRow)
      HandleMetar();
   else if (data == RemarkRow)
      HandleRemark();
   else if (data < GeneralRow)
      HandleFreq(data);
   else
      reject();
}

void DialogAirfieldDetails::HandleFreq(int index)
{
   // An index outside the list is ignored and the dialog stays open.
   if (m_airfield == nullptr || index < 0 || static_cast<std::size_t>(index) >= m_airfield->GetFrequencies().size())
      return;
   // The standby receives the frequency together with the airfield's key name. Without a receiver
   // nothing is sent, but the dialog closes all the same.
   if (m_data.setStandby) {
      vazu::radio::Frequency standby;
      standby.mhz = m_airfield->GetFrequencies()[static_cast<std::size_t>(index)].GetMHz();
      standby.SetName(m_airfield->GetKeyName());
      m_data.setStandby(standby);
   }
   reject();
}

// Collects the pairs in display order: the raw report, its age, the decoded main part, the trend
// and the remarks. The first pair is added unconditionally, so the result is never empty, and
// HandleMetar uses its label for the title.
std::vector<std::pair<std::string, std::string>> DialogAirfieldDetails::GetMetarPairs() const
{
   using namespace vazu::metar;
   const Metar metar(m_metar);
   static const unit::FormatterUtf8 plain;
   const unit::Formatter* formatter = vazu::format::GetUnitFormatter() != nullptr ? vazu::format::GetUnitFormatter() : &plain;
   // Static, as the reference chosen on the next line may refer to it for the rest of the method.
   static const option::Units defaults;
   const option::Units& options = m_data.model != nullptr ? m_data.model->GetOptionsBase().units : defaults;
   const Units units = GetUnits(*formatter, options);

   std::vector<ReportPair> pairs{{metar.m_eType == 1 ? "SPECI" : "METAR", m_metar}};
   // The age needs a clock that has been adjusted at least once; until then the pair is left out.
   if (m_data.model != nullptr && m_data.model->GetClock().GetAdjustCount() >= 1) {
      const common::Clock& clock = m_data.model->GetClock();
      // Seconds become whole milliseconds, and the added half turns the cut into rounding: 12.3456
      // s gives 12346.
      const common::DateTime now{clock.GetDateUTC(),
                                 static_cast<std::uint32_t>(clock.GetSecondsUTC() * 1000.0f + 0.5f)};
      pairs.emplace_back("Age", ReportAge(metar, now));
   }
   const auto append = [&pairs](std::vector<ReportPair>&& more) {
      pairs.insert(pairs.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
   };
   append(CreateReport(metar, units, MetarSection::Main, GetAllElements(), Length::Long));
   // TEMPO and BECMG; NOSIG has nothing to show.
   if (metar.m_eTrend > 1) {
      // A pair with an empty value serves as the heading of the trend's pairs.
      pairs.emplace_back("TREND", std::string());
      append(CreateReport(metar, units, MetarSection::Trend, GetAllElements(), Length::Long));
   }
   if (!metar.m_sRemarks.empty())
      pairs.emplace_back("REMARKS", metar.m_sRemarks);
   return pairs;
}

void DialogAirfieldDetails::HandleMetar()
{
   if (m_metar.empty() || m_airfield == nullptr)
      return;
   const auto pairs = GetMetarPairs();
   // The viewer's title is the report's kind and the ICAO code, such as "SPECI" followed by the
   // code.
   DialogTextPairs viewer(QString::fromStdString(pairs.front().first + " " + m_airfield->GetICAO()), pairs,
                          QSize(550, 400), this);
   viewer.exec();
}

void DialogAirfieldDetails::HandleRemark()
{
   // An empty note is not tested here; the remark row that leads to this method exists only when
   // there is one.
   if (m_airfield == nullptr)
      return;
   DialogText viewer(QStringLiteral("Remark"), QString::fromStdString(m_airfield->GetNote()), true, 1.0f,
                     QSize(550, 400), this);
   viewer.exec();
}

} // namespace dialog
