/*
 * Offers the audio volume as a percentage and a Play row to hear it. The declared row converts the
 * stored fraction on opening and on storing; the constructor then narrows its range and wraps its
 * callback, so each turn first stores the value and then sets the player. Both sides keep to at
 * least 10 %.
 */
#include "dialogs/settings/DialogAudio.h"

#include "app/base/Icons.h"
#include "options/OptionKey.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/widget/Services.h"

#include <QDialog>

#include <algorithm>
#include <cmath>

namespace dialog {

namespace {

// Must agree with the lower limit of 10 in LiveVolume, or the player and the stored option would
// differ.
constexpr float MinFraction = 0.1f;

// The row opens at the stored fraction in whole percent.
double WholePercent(double fraction)
{
   // 0.847 opens as 0.85.
   return std::round(fraction * 100.0) / 100.0;
}

double StoredFraction(double fraction)
{
   // The row can be turned to 0, but 0.1 is stored.
   return std::clamp(fraction, static_cast<double>(MinFraction), 1.0);
}

constexpr settings::Row AudioRows[] = {
   {.block = option::key::TarvoMisc, .field = "audioVolume", .open = &WholePercent, .store = &StoredFraction},
};

} // namespace

const settings::Declaration& DialogAudio::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogAudio, Id::Audio>(), AudioRows};
   return d;
}

void DialogAudio::Install(Registry& registry, const settings::Host& host, const Sound& sound)
{
   // Host and sound are captured by copy, so the opener does not depend on the caller's objects.
   registry.Register(Id::Audio, [host, sound](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogAudio>(host, sound, parent);
   });
}

int DialogAudio::LiveVolume(float percent) noexcept
{
   // Rounds first, then limits: 55.4 gives 55 and 4 gives 10.
   return std::clamp(static_cast<int>(std::lround(percent)), 10, 100);
}

DialogAudio::DialogAudio(settings::Host host, Sound sound, QWidget* parent)
   : DialogSettingsTable(Declaration(), std::move(host), parent), m_sound(std::move(sound))
{
   AddItem(new menu::MenuItemCallback("Play", static_cast<int>(icon::Id::AudioPlay), [this] {
      if (m_sound.play) {
         m_sound.play("Base/Announcement.mp3");
         m_sound.play("Base/Test12345.mp3");
      }
   }));
   Build();
   // The row exists only after Build, so the lookup cannot come earlier.
   auto* volume = dynamic_cast<menu::MenuItemSpin<float>*>(FindRow(option::key::TarvoMisc, "audioVolume"));
   if (volume == nullptr) {
      return;
   }
   volume->SetIcon(widget::Services::Icon(static_cast<int>(icon::Id::AudioVolume)));
   // 0 to 100 % in steps of 10; the player follows every change.
   volume->SetRange(menu::LoHiStDec{0.0f, 1.0f, 0.1f, 0}, unit::key::ratio);
   // The row's own callback is moved into the new one and called first; replacing it without that
   // would stop the option from being written. Turning to 0.3 stores 0.3 and sets the player to
   // 30.
   volume->callback = [store = std::move(volume->callback), this](float fraction) {
      store(fraction);
      if (m_sound.setVolume) {
         m_sound.setVolume(LiveVolume(fraction * 100.0f));
      }
   };
}

} // namespace dialog
