#pragma once

#include "state/message/Message.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarvo {

// The message pop-up of a display without a screen: a message is "shown" by
// printing one line ("[Warning] Oil temperature high") and stays shown for its
// display time, one at a time, warnings first. It ends as the screen's pop-up
// ends: by time-out, by the pilot's confirmation or because its alarm cleared.
// GUI thread only.
class ConsolePopup : public vazu::message::AbstractPopupMessage
{
public:
   using Print = std::function<void(const std::string& line)>;

   // How the shown message ends.
   enum class Event : std::uint8_t
   {
      Timeout = 0,
      Confirm = 1,
      AlarmClear = 2,
   };

   // Lines go to standard output unless print is given.
   explicit ConsolePopup(Print print = {});

   void ShowIfAny() override;
   std::optional<unsigned int> Erase(unsigned short id) override;
   // Ends the shown message; nothing happens when none is shown.
   void Hide(Event event);

private:
   Print m_print;
   std::uint32_t m_shownMs = 0;
};

} // namespace tarvo
