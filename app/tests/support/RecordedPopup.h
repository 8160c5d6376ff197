#pragma once

#include "app/ConsolePopup.h"
#include "state/message/Message.h"

#include <string>
#include <vector>

namespace apptest {

// A pop-up that keeps the lines it shows instead of drawing them, for rigs
// that hand it to their model.
struct RecordedPopup
{
   // Every notice given, shown or still queued, one per line; showing
   // takes rounds turns of the pop-up first.
   std::string Messages(int rounds)
   {
      for (int i = 0; i < rounds; ++i) {
         popup.ShowIfAny();
      }
      std::string all;
      for (const std::string& line : lines) {
         all += line + "\n";
      }
      for (const vazu::message::Message& queued : popup.GetMessages().GetQueue()) {
         all += queued.GetText() + "\n";
      }
      return all;
   }

   std::vector<std::string> lines;
   tarvo::ConsolePopup popup{[this](const std::string& line) { lines.push_back(line); }};
};

} // namespace apptest
