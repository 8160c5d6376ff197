/*
 * Registers one factory for each service dialog; the dialog is built only when its factory is
 * called, with the parent given at that moment. Factories that need just the settings capture that
 * part, the rest capture the whole host.
 */
#include "dialogs/service/ServiceDialogs.h"

#include "dialogs/service/DialogCOLevel.h"
#include "dialogs/service/DialogPasswordList.h"
#include "dialogs/service/DialogSettingsService.h"
#include "dialogs/service/DialogSettingsFlap.h"
#include "dialogs/service/DialogSettingsPropPitch.h"
#include "dialogs/service/DialogSettingsSerial.h"
#include "ui/dialog/DialogRegistry.h"

#include <QDialog>

namespace dialog::service {

void Install(Registry& registry, const Host& host)
{
   // Only a shorthand: capturing this reference by value in the lambdas copies the settings
   // themselves, so the factories don't depend on the caller's host staying alive.
   const settings::Host& s = host.settings;
   registry.Register(Id::SettingsPropPitch, [s](QWidget* parent) -> std::unique_ptr<QDialog> {
      return DialogSettingsTable::Make(PropPitch(), s, parent);
   });
   registry.Register(Id::SettingsFlap, [s](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogSettingsFlap>(s, parent);
   });
   registry.Register(Id::SettingsSerial, [s](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogSettingsSerial>(s, parent);
   });
   registry.Register(Id::SettingsService, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogSettingsService>(host, parent);
   });
   registry.Register(Id::PasswordList, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogPasswordList>(host, parent);
   });
   // Captures the whole host because the two readings lie outside its settings.
   registry.Register(Id::COLevel, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogCOLevel>(host.settings, DialogCOLevel::Readings{host.coLevel, host.temperature},
                                             parent);
   });
}

} // namespace dialog::service
