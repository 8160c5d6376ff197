#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo {

// What the product model asks of the application. The application object
// implements it; without one (tests, tools) the model prints what it would
// have done and fetches nothing.
class AbstractModelHost
{
public:
   virtual ~AbstractModelHost() = default;

   // Plays a sound of the audio folder.
   virtual void Play(std::string_view file) = 0;
   virtual void SetWarnLight(bool on) = 0;
   // The production test mode (execute "start internal test").
   virtual void EnterTestMode() = 0;
   virtual void MakeReport() = 0;
   // Another display's stick-grip configuration (execute 111): 1 the keys'
   // raw messages go to the configuration dialogs, lapsing unless repeated
   // within 10 s; 0 the keys act again.
   virtual void SuspendFikoEvents(std::uint8_t suspend) = 0;
   // A settings image from the other display was stored: restart.
   virtual void SettingsReceived() = 0;
   // Whether the display has a network route.
   virtual bool IsNetworkAvailable() = 0;
};

} // namespace tarvo
