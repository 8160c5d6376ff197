#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class TarvoUnitInfoContainer;
namespace tarvo {
class Model;
}

namespace dialog::parameters {

// What the parameter dialogs work on: the model's parameters (and its
// messages, alarms and settings database), the units on the bus, and the
// application's restart and sound.
struct Host
{
   tarvo::Model* model = nullptr;
   // The display's unit list, asked when needed; none: no engine unit and
   // no units to synchronize.
   std::function<const TarvoUnitInfoContainer*()> units;
   std::function<void(const QString&)> restart;
   // The audio folder ("Alarm/" inside it holds the voices) and the player
   // of one of its files (nothing for an empty name).
   std::filesystem::path audioFolder;
   std::function<void(std::string_view)> play;
   // Sends the stored parameter settings to the other display.
   std::function<bool()> pushToDisplay;
};

} // namespace dialog::parameters

namespace dialog::parameters {

// A notice of the parameter dialogs: 6000 ms, suppressed 5000 ms, pop-up.
void PostInfo(const Host& host, std::string text);
// The unit list, null without one.
const TarvoUnitInfoContainer* GetUnits(const Host& host);

} // namespace dialog::parameters
