#pragma once

#include "app/ModelHost.h"

#include <optional>
#include <string>
#include <vector>

namespace apptest {

// The application's side of the model as a test sets it: what the model
// asked is counted, the answers are the test's.
class RecordingModelHost final : public tarvo::AbstractModelHost
{
public:
   void Play(std::string_view file) override { played.emplace_back(file); }
   void SetWarnLight(bool on) override { warnLight = on; }
   void EnterTestMode() override { ++testModes; }
   void MakeReport() override { ++reports; }
   void SuspendFikoEvents(std::uint8_t s) override { suspend = s; }
   void SettingsReceived() override { ++settingsReceived; }
   bool IsNetworkAvailable() override { return network; }

   std::vector<std::string> played;
   bool warnLight = false;
   int testModes = 0;
   int reports = 0;
   std::optional<std::uint8_t> suspend;
   int settingsReceived = 0;
   bool network = false;
};

} // namespace apptest
