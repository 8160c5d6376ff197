/*
 * Shows the calibration values of the CO sensor together with the live level and temperature. The
 * rows bound to the option block come from a constant table, in which a function per row decides
 * by the sensor model whether it is shown. The constructor builds those rows, adds two for the
 * readings and starts a timer that refreshes the two until the dialog is destroyed. A reading
 * without a function counts as NaN.
 */
#include "dialogs/service/DialogCOLevel.h"

#include "options/OptionCO.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QTimer>

#include <cmath>

namespace dialog {

namespace {

std::int32_t SensorModel(const settings::Host& host)
{
   // A host without options, or options without this block, give model 0, so the callers need no
   // check of their own.
   const option::Container::Item* item = host.options != nullptr ? host.options->Find(option::key::CO) : nullptr;
   return item != nullptr ? static_cast<const option::CO*>(item->block)->internalSensor : 0;
}

bool HasSensor(const settings::Host& host)
{
   return SensorModel(host) >= option::CO::Version10;
}

bool HasTemperatureCorrection(const settings::Host& host)
{
   return SensorModel(host) >= option::CO::Version11;
}

// The offset appears from Version10 on, the two coefficients from Version11 on; a Version10 sensor
// therefore shows the offset alone.
constexpr settings::Row CORows[] = {
   {.block = option::key::CO, .field = "offset", .shown = &HasSensor},
   {.block = option::key::CO, .field = "c1", .shown = &HasTemperatureCorrection},
   {.block = option::key::CO, .field = "c2", .shown = &HasTemperatureCorrection},
};

} // namespace

const settings::Declaration& DialogCOLevel::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogCOLevel, Id::COLevel>(), CORows};
   return d;
}

QString DialogCOLevel::FormatLevel(float level)
{
   // NaN has to be caught first, as converting it to an integer is undefined. Adding 0.5 before
   // floor turns 2.5 into 3 and -2.5 into -2, where std::round would give -3.
   if (std::isnan(level)) {
      return QStringLiteral("--");
   }
   return QString::number(static_cast<long long>(std::floor(static_cast<double>(level) + 0.5)));
}

DialogCOLevel::DialogCOLevel(settings::Host host, Readings readings, QWidget* parent)
   : DialogSettingsTable(Declaration(), std::move(host), parent), m_readings(std::move(readings)),
     m_timer(new QTimer(this))
{
   // Turning the offset shows the level it gives.
   SetReadback(option::key::CO, "offset", [this] {
      return m_readings.level ? m_readings.level() : std::nanf("");
   });
   Build();
   m_level = GetTree()->AddRow(QStringLiteral("CO Level"), QStringLiteral("1"), QVariant(1));
   m_temperature = GetTree()->AddRow(QStringLiteral("Internal temp."), QStringLiteral("1"), QVariant(2));
   m_timer->setInterval(RefreshMs);
   connect(m_timer, &QTimer::timeout, this, &DialogCOLevel::OnUpdateMenu);
   // Started last, because OnUpdateMenu uses both row pointers without a check.
   m_timer->start();
}

void DialogCOLevel::OnUpdateMenu()
{
   const float temperature = m_readings.temperature ? m_readings.temperature() : std::nanf("");
   m_temperature->SetInfoBottom(QStringLiteral("%1 C").arg(static_cast<double>(temperature), 0, 'f', 1));
   m_level->SetInfoBottom(FormatLevel(m_readings.level ? m_readings.level() : std::nanf("")));
   GetTree()->viewport()->update();
   update();
}

} // namespace dialog
