/*
 * Lays out the figures of one logbook entry as grouped rows: general data, flight and engine.
 * Execute turns away an entry without flights; the constructor then makes a single pass through
 * OnUpdateMenu, which reads the collected statistics and the host's clock and units. Neither is
 * kept afterwards, so a change of units shows only in a newly opened dialog. Measured quantities
 * go through parameter::Format with the unit they are held in and the unit to show.
 */
#include "dialogs/settings/DialogLogStatistics.h"

#include "dialogs/settings/DialogLogbook.h"
#include "foundation/text/Format.h"
#include "foundation/text/Parse.h"
#include "foundation/time/Clock.h"
#include "logger/export/Log2Statistics.h"
#include "options/Options.h"
#include "state/message/Message.h"
#include "state/parameter/ParameterFunction.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/TreeMenu.h"

#include <fmt/format.h>

#include <cmath>
#include <variant>

namespace dialog {

namespace {

using parameter::Function;
using parameter::UnitGroup;

// Source unit handed to Format for the average fuel flow; the unit shown still follows the pilot's
// Flow setting.
constexpr unit::Key LitresPerSecond = 89;

QString Duration(float seconds)
{
   // The cast cuts fractions, so 59.9 s is shown as 59 s.
   return QString::fromStdString(
      common::FormatSecs(static_cast<int>(seconds), common::ShowSeconds::Yes, common::ShowLeadZero::Yes));
}

} // namespace

DialogLogStatistics::DialogLogStatistics(const logger2::exprt::CollectStatistics& statistics,
                                         const LogbookHost& host, QWidget* parent)
   : DialogMenuBase(Title<DialogLogStatistics, Id::LogStatistics>(), parent)
{
   GetTree()->setMinimumWidth(370);
   OnUpdateMenu(statistics, host);
}

bool DialogLogStatistics::Execute(const logger2::exprt::CollectStatistics& statistics, const LogbookHost& host,
                                  QWidget* parent)
{
   // The caller has to run Process on the statistics first, as the logbook's ShowStatistics does;
   // this method only displays them.
   if (statistics.GetEntry().GetFlights().empty()) {
      return false;
   }
   DialogLogStatistics dialog(statistics, host, parent);
   dialog.exec();
   return true;
}

QString DialogLogStatistics::FormatTime(const logger2::base::Event& event, const common::Clock& clock, bool local)
{
   // Divided down before the cast to float: the whole seconds of a day, up to 86399, are exact in
   // a float, while a day's milliseconds are not.
   auto seconds = static_cast<float>(event.GetDateTime().ms / 1000);
   if (local) {
      seconds = clock.ConvertToLocal(seconds);
   }
   return Duration(seconds);
}

void DialogLogStatistics::OnUpdateMenu(const logger2::exprt::CollectStatistics& statistics, const LogbookHost& host)
{
   const bool local = host.IsLocalTime();
   // Default clock for a host that has none. Together with the default units below it lets the
   // dialog work with a host that is only partly filled in.
   static const common::Clock utc;
   const common::Clock& clock = host.clock != nullptr ? *host.clock : utc;
   const option::Units defaults;
   const option::Units& units = host.options != nullptr ? host.options->units : defaults;
   // Two ways to format: value converts to the pilot's unit for the group, while fixed shows the
   // unit named in the call whatever the options say. With fixed, an acceleration of 9.81 m/s2 is
   // shown as about 1 G for every pilot.
   const auto value = [&units](float v, Function f, unit::Key from, UnitGroup group) {
      return QString::fromStdString(parameter::Format(v, f, from, units.GetKey(group), true));
   };
   const auto fixed = [](float v, Function f, unit::Key from, unit::Key to) {
      return QString::fromStdString(parameter::Format(v, f, from, to, true));
   };
   menu::TreeMenu& tree = *GetTree();
   // Flights, runs and the takeoff below are all taken from this one object, which therefore has
   // to stay in scope for the whole method.
   const logger2::LogbookEntry entry = statistics.GetEntry();

   tree.AddGroup(QStringLiteral("General"));
   // Date and time are converted together, because the shift to local time can cross midnight:
   // 23:30 with an offset of one hour belongs to the next day.
   const common::DateTime date = local ? clock.ConvertToLocal(entry.GetDateTime()) : entry.GetDateTime();
   tree.AddRow(QStringLiteral("Date"), QString::fromStdString(common::FormatDate(date, common::DateFormat::FourDigitYear)),
               QVariant());
   const std::optional<logger2::base::Event> takeoff = entry.GetFirstTakeoff();
   const std::string pilots = takeoff ? takeoff->GetPilot() : std::string();
   // The event holds the names in one string parted by '|': "A|B" gives A for the Pilot row and B
   // for the row below it. The views point into pilots, so that string has to outlive them.
   const std::vector<std::string_view> crew = common::Split(pilots, '|', true, '\0');
   // An index past the end gives an empty string, so an entry without a takeoff or a name leaves
   // the Pilot row blank.
   const auto part = [&crew](std::size_t i) {
      return i < crew.size() ? QString::fromUtf8(crew[i].data(), static_cast<int>(crew[i].size())) : QString();
   };
   tree.AddRow(QStringLiteral("Pilot"), part(0), QVariant());
   tree.AddRow(QStringLiteral("Instr./Copilot"), crew.size() > 1 ? part(1) : QStringLiteral("--"), QVariant());

   tree.AddGroup(QStringLiteral("Flight"));
   const std::vector<logger2::EventPair>& flights = entry.GetFlights();
   // One flight is shown in three plain rows. Otherwise a count and a total come first, followed
   // by one row per flight, numbered from 1 while the vector counts from 0.
   if (flights.size() == 1) {
      tree.AddRow(QStringLiteral("Takeoff"), FormatTime(flights[0].first, clock, local), QVariant());
      tree.AddRow(QStringLiteral("Landing"), FormatTime(flights[0].second, clock, local), QVariant());
      tree.AddRow(QStringLiteral("Duration"), Duration(flights[0].first.GetSecsTo(flights[0].second)), QVariant());
   } else {
      tree.AddRow(QStringLiteral("Flights"), QString::number(flights.size()), QVariant());
      tree.AddRow(QStringLiteral("Total duration"), Duration(entry.GetTotalFlightTime()), QVariant());
      for (std::size_t i = 0; i < flights.size(); ++i) {
         tree.AddRow(QStringLiteral("Flight %1").arg(i + 1),
                     QStringLiteral("Dur ") + Duration(flights[i].first.GetSecsTo(flights[i].second)),
                     QStringLiteral("TO ") + FormatTime(flights[i].first, clock, local),
                     QStringLiteral("LA ") + FormatTime(flights[i].second, clock, local), QVariant(), QIcon(),
                     menu::type::Info);
      }
   }
   tree.AddRow(QStringLiteral("Distance"),
               value(static_cast<float>(statistics.distance), Function::Distance, unit::key::m, UnitGroup::Distance),
               QVariant());
   tree.AddRow(QStringLiteral("Max IAS"), value(statistics.maxIAS, Function::Speed, unit::key::mps, UnitGroup::Speed),
               QVariant());
   tree.AddRow(QStringLiteral("Max GS"), value(statistics.maxGS, Function::Speed, unit::key::mps, UnitGroup::Speed),
               QVariant());
   tree.AddRow(QStringLiteral("Avg GS"), value(statistics.GetAvgGS(), Function::Speed, unit::key::mps, UnitGroup::Speed),
               QVariant());
   tree.AddRow(QStringLiteral("Max Alt"),
               value(statistics.maxAltitude, Function::Altitude, unit::key::m, UnitGroup::Altitude), QVariant());
   tree.AddRow(QStringLiteral("Min Alt"),
               value(statistics.minAltitude, Function::Altitude, unit::key::m, UnitGroup::Altitude), QVariant());
   tree.AddRow(QStringLiteral("Max Acc"),
               fixed(statistics.maxAccZ, Function::Acceleration, unit::key::mps2, unit::key::G), QVariant());
   tree.AddRow(QStringLiteral("Min Acc"),
               fixed(statistics.minAccZ, Function::Acceleration, unit::key::mps2, unit::key::G), QVariant());

   const std::vector<logger2::EventPair>& runs = entry.GetEngineRuns();
   // An entry without engine runs ends here, so the RPM, temperature and fuel rows are left out
   // along with the group.
   if (runs.empty()) {
      return;
   }
   tree.AddGroup(QStringLiteral("Engine"));
   if (runs.size() == 1) {
      tree.AddRow(QStringLiteral("Start"), FormatTime(runs[0].first, clock, local), QVariant());
      tree.AddRow(QStringLiteral("Stop"), FormatTime(runs[0].second, clock, local), QVariant());
      tree.AddRow(QStringLiteral("Duration"), Duration(runs[0].first.GetSecsTo(runs[0].second)), QVariant());
   } else {
      tree.AddRow(QStringLiteral("Total engine time"), Duration(entry.GetTotalEngineTime()), QVariant());
      tree.AddRow(QStringLiteral("Number of engine runs"), QString::number(runs.size()), QVariant());
      for (std::size_t i = 0; i < runs.size(); ++i) {
         tree.AddRow(QStringLiteral("Run %1").arg(i + 1),
                     QString::fromStdString(fmt::format("Start {}, stop {}, D {}",
                                                        FormatTime(runs[i].first, clock, local).toStdString(),
                                                        FormatTime(runs[i].second, clock, local).toStdString(),
                                                        Duration(runs[i].first.GetSecsTo(runs[i].second)).toStdString())),
                     QVariant());
      }
   }
   tree.AddRow(QStringLiteral("Max engine RPM"),
               fixed(statistics.maxRPM, Function::EngineRPM, unit::key::RPM, unit::key::RPM), QVariant());
   // Sensors the aircraft lacks read 0 and are left out.
   struct Conditional
   {
      const char* title;
      float value;
      Function function;
   };
   const Conditional maxima[] = {
      {"Max rotor RPM", statistics.maxRotorRPM, Function::RotorRPM},
      {"Max CHT", statistics.maxCHT, Function::CHT},
      {"Max coolant temp.", statistics.maxCoolantTemperature, Function::CoolantTemperature},
      {"Max oil temp.", statistics.maxOilTemperature, Function::OilTemperature},
   };
   // Rotor speed is the one value in the list that is no temperature: it is shown in RPM, while
   // the others are taken as Celsius and converted to the pilot's temperature unit. A maximum CHT
   // of 0 gives no row, one of 95 does.
   for (const Conditional& c : maxima) {
      if (c.value > 0.0f) {
         tree.AddRow(QString::fromLatin1(c.title),
                     c.function == Function::RotorRPM ? fixed(c.value, c.function, unit::key::RPM, unit::key::RPM)
                                                      : value(c.value, c.function, unit::key::C, UnitGroup::Temperature),
                     QVariant());
      }
   }
   tree.AddRow(QStringLiteral("Fuel used"),
               value(statistics.maxFuelUsed, Function::FuelQuantity, unit::key::l, UnitGroup::Volume), QVariant());
   tree.AddRow(QStringLiteral("Avg fuel flow"),
               value(statistics.GetAvgFuelFlow(), Function::FuelFlow, LitresPerSecond, UnitGroup::Flow), QVariant());
}

} // namespace dialog
