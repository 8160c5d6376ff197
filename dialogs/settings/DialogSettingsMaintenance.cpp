#include "dialogs/settings/DialogSettingsMaintenance.h"

#include "app/TarvoModel.h"
#include "options/OptionMaintenance.h"
#include "ui/menu/MenuItemSpin.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dialog {

namespace {

namespace key = option::key;

constexpr std::array<int, 12> CommonYearDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr float CheckWindowHours = 150.0f;

double OpeningMonth(double month)
{
   return std::clamp(std::round(month), 1.0, 12.0);
}

constexpr settings::Row MaintenanceRows[] = {
   {.block = key::Maintenance, .field = "nextCheck", .group = "Engine time based"},
   {.block = key::Maintenance, .field = "warnHours"},
   {.block = key::Maintenance, .field = "warnDays", .group = "Date based"},
   {.block = key::Maintenance, .field = "year"},
   {.block = key::Maintenance, .field = "month", .open = &OpeningMonth},
   {.block = key::Maintenance, .field = "day"},
};

// The engine hours the next check is counted from; none known counts as 0.
float EngineHours(tarvo::Model* model)
{
   if (model == nullptr) {
      return 0.0f;
   }
   const float hours = model->GetParameters().Find(can::Id::EngineTotalTime)->GetValueSystem(0);
   return std::isfinite(hours) && hours > 0.0f && hours < 1e6f ? std::round(hours) : 0.0f;
}

} // namespace

const settings::Declaration& DialogSettingsMaintenance::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogSettingsMaintenance, Id::SettingsMaintenance>(),
                                        MaintenanceRows};
   return d;
}

int DialogSettingsMaintenance::OpeningDay(int day, int month) noexcept
{
   const int m = std::clamp(month, 1, 12);
   return std::clamp(day, 1, CommonYearDays[static_cast<std::size_t>(m - 1)]);
}

DialogSettingsMaintenance::DialogSettingsMaintenance(const settings::Pilot& pilot, QWidget* parent)
   : DialogSettingsTable(Declaration(), pilot.host, parent)
{
   Build();
   auto* block = static_cast<option::Maintenance*>(GetBlock(key::Maintenance));
   if (block == nullptr) {
      return;
   }
   if (auto* next = dynamic_cast<menu::MenuItemSpin<float>*>(FindRow(key::Maintenance, "nextCheck"))) {
      // The stored check shows within the window until it is edited.
      const float hours = EngineHours(pilot.model);
      next->SetRange(hours, hours + CheckWindowHours, 1.0f, 0);
      next->SetValue(block->nextCheck);
   }
   // Every day 1 to 31 for any month; where the date is used a day the
   // month lacks counts as its last. The stored day opens within its month
   // and is written only when edited.
   if (auto* day = dynamic_cast<menu::MenuItemSpin<float>*>(FindRow(key::Maintenance, "day"))) {
      day->SetValue(static_cast<float>(OpeningDay(block->day, block->month)));
   }
}

} // namespace dialog
