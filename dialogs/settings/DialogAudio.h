#pragma once

#include "dialogs/base/DialogSettingsTable.h"

#include <functional>
#include <string_view>

namespace dialog {

class Registry;

// The sound test and the playback volume: "Play" queues the two test
// sounds; "Volume" sets the player at once and keeps the fraction in the
// options, saved when the dialog closes.
class DialogAudio : public DialogSettingsTable
{
public:
   // What the dialog asks of the audio player.
   struct Sound
   {
      std::function<void(std::string_view)> play; // a file of the audio folder
      std::function<void(int)> setVolume;         // percent
   };

   DialogAudio(settings::Host host, Sound sound, QWidget* parent = nullptr);

   static const settings::Declaration& Declaration();
   // Registers the dialog under Audio, on the host's option set.
   static void Install(Registry& registry, const settings::Host& host, const Sound& sound);
   // The player's volume for an edited percentage: never below 10 %, as the
   // stored fraction is, so the alarms stay audible.
   static int LiveVolume(float percent) noexcept;

private:
   Sound m_sound;
};

} // namespace dialog
