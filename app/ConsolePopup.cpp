#include "app/ConsolePopup.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <cstdio>
#include <utility>

namespace tarvo {

using vazu::message::Message;

ConsolePopup::ConsolePopup(Print print) : m_print(std::move(print))
{
   if (!m_print) {
      m_print = [](const std::string& line) { TARVO_OUT(app, "{}", line); };
   }
}

void ConsolePopup::ShowIfAny()
{
   const std::uint32_t now = common::GetTime();
   if (!m_shown.IsEmpty()) {
      if (now - m_shownMs < m_shown.GetDisplayMs()) {
         return;
      }
      Hide(Event::Timeout);
   }
   if (m_messages.IsEmpty()) {
      return;
   }
   m_shown = m_messages.GetNext();
   m_shownMs = now;
   m_print(std::string("[") + Message::GetText(m_shown.GetCategory()) + "] " + m_shown.GetText());
}

std::optional<unsigned int> ConsolePopup::Erase(unsigned short id)
{
   const std::optional<unsigned int> hash = AbstractPopupMessage::Erase(id);
   if (hash && !m_shown.IsEmpty() && m_shown.GetId() == id) {
      Hide(Event::AlarmClear);
   }
   return hash;
}

void ConsolePopup::Hide(Event event)
{
   if (m_shown.IsEmpty()) {
      return;
   }
   // Taken out first: the acknowledgement may post the next message.
   const Message shown = std::exchange(m_shown, Message());
   switch (event) {
   case Event::Timeout:
      // Nobody saw it go: a time-out dismisses nothing, so an alarm still
      // standing is shown again rather than held off as if dismissed.
      shown.Acknowledge(vazu::message::Acknowledge::Timeout, 0);
      break;
   case Event::Confirm: shown.Acknowledge(vazu::message::Acknowledge::Explicit, shown.GetShortestHoldMs()); break;
   case Event::AlarmClear:
      m_print(std::string("[") + Message::GetText(shown.GetCategory()) + "] cleared: " + shown.GetText());
      shown.Acknowledge(vazu::message::Acknowledge::AlarmClear, 0);
      break;
   }
}

} // namespace tarvo
