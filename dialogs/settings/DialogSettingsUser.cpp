/*
 * Edits the aircraft designation, the button functions and the time zone. Designation and buttons
 * are table rows; the time zone is a menu item of its own, whose dialog returns an offset in
 * seconds that is written to the units block. Typed designations are filtered before they reach
 * their block. On closing, a hook passes the zone to the model's clock.
 */
#include "dialogs/settings/DialogSettingsUser.h"

#include "app/TarvoModel.h"
#include "options/OptionUnits.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/widget/Services.h"

#include <cmath>
#include <cstdlib>

namespace dialog {

namespace {

namespace key = option::key;

bool HasKeys(const settings::Host& host)
{
   return host.modelKind != 1;
}

// Narrower than HasKeys(): kind 2, for one, gets the two user rows but none of the pager and
// external rows.
bool HasPagerKeys(const settings::Host& host)
{
   return host.modelKind >= 3 && host.modelKind <= 5;
}

constexpr settings::Row UserRows[] = {
   {.block = key::Aircraft, .field = "designation"},
   {.block = key::UserCommand, .field = "user", .shown = &HasKeys, .group = "Assign button functions"},
   {.block = key::UserCommand, .field = "userLong", .shown = &HasKeys},
   {.block = key::UserCommand, .field = "pagerLong", .shown = &HasPagerKeys},
   {.block = key::UserCommand, .field = "external", .shown = &HasPagerKeys},
   {.block = key::UserCommand, .field = "externalLong", .shown = &HasPagerKeys},
};

option::Units* UnitsOf(const settings::Host& host)
{
   if (host.options == nullptr) {
      return nullptr;
   }
   const option::Container::Item* item = host.options->Find(key::Units);
   return item != nullptr ? static_cast<option::Units*>(item->block) : nullptr;
}

} // namespace

const settings::Declaration& DialogSettingsUser::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogSettingsUser, Id::SettingsUser>(), UserRows};
   return d;
}

// The sign comes from the seconds, since the hours lose it below one hour: -1800 gives hours 0,
// minutes 30 and "UTC -0:30". Division truncates towards zero, so -12600 gives hours -3, a rest of
// -1800 and "UTC -3:30". Leftover seconds are dropped.
QString DialogSettingsUser::TimeZoneText(std::int32_t seconds)
{
   const std::int32_t hours = seconds / 3600;
   const std::int32_t minutes = std::abs(seconds - 3600 * hours) / 60;
   return QStringLiteral("UTC %1 %2:%3")
      .arg(seconds < 0 ? QStringLiteral("-") : QStringLiteral("+"))
      .arg(std::abs(hours))
      .arg(minutes, 2, 10, QLatin1Char('0'));
}

// ASCII is limited to letters, digits, space and hyphen; beyond it any letter or number stays:
// "D-ÜX_1!" becomes "D-ÜX1". Characters outside the basic plane arrive as two surrogates, neither
// of them a letter, and are dropped.
std::string DialogSettingsUser::FilterDesignation(const QString& text)
{
   QString kept;
   for (const QChar c : text) {
      const char16_t u = c.unicode();
      const bool ascii = u < 0x80;
      if (ascii) {
         if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ' || u == '-') {
            kept.append(c);
         }
      } else if (c.isLetterOrNumber()) {
         kept.append(c); // stored as UTF-8, as it is read back
      }
   }
   return kept.toStdString();
}

DialogSettingsUser::DialogSettingsUser(settings::Pilot pilot, QWidget* parent)
   : DialogSettingsTable(Declaration(), pilot.host, parent), m_pilot(std::move(pilot))
{
   setMinimumWidth(400);
   auto* zone = new menu::MenuItemCallback(QStringLiteral("Time zone"),
                                           widget::Services::Icon(static_cast<int>(icon::Id::Empty)));
   zone->command = [this] { HandleTimeZone(); };
   zone->SetType(menu::type::EditValue);
   m_timeZone = AddItem(zone);
   // No table row names the units block, so the dialog itself declares that it writes it.
   WritesBlock(key::Units);
   Build();
   UpdateTimeZone();
   // Looked up after Build(), which makes the row.
   if (auto* designation = dynamic_cast<menu::MenuItemEdit<QString>*>(FindRow(key::Aircraft, "designation"))) {
      designation->callback = [this](const QString& text) {
         if (option::Base* block = GetBlock(key::Aircraft)) {
            option::field::Find(key::Aircraft, "designation")->setText(*block, FilterDesignation(text));
         }
      };
   }
   // The clock follows the stored zone at once, changed or not.
   SetCloseHook([](DialogSettingsTable& table) {
      auto& self = static_cast<DialogSettingsUser&>(table);
      const option::Units* units = UnitsOf(self.m_pilot.host);
      if (self.m_pilot.model != nullptr && units != nullptr) {
         // The offset is stored in seconds, the clock takes milliseconds: 19800 becomes 19800000.
         self.m_pilot.model->GetClock().SetLocalOffsetMs(units->timeZoneOffset * 1000);
      }
   });
}

void DialogSettingsUser::UpdateTimeZone()
{
   if (const option::Units* units = UnitsOf(GetHost())) {
      m_timeZone->SetInfoBottom(TimeZoneText(units->timeZoneOffset));
   }
}

void DialogSettingsUser::HandleTimeZone()
{
   option::Units* units = UnitsOf(GetHost());
   if (units == nullptr) {
      return;
   }
   const Result<Id::TimeZone> result = Registry::Get().Open<Id::TimeZone>({units->timeZoneOffset}, this);
   // Only an edited zone is written: -0:30 cannot be shown, and an untouched
   // one keeps its sign.
   if (result.seconds) {
      units->Set(units->timeZoneOffset, *result.seconds);
   }
   UpdateTimeZone();
}

DialogSettingsUser::~DialogSettingsUser()
{
   // The close hook uses m_pilot, which is destroyed before the base destructor runs.
   Close();
}

} // namespace dialog
