/*
 * Stands in for the program in tests: the getters answer from public fields that a test sets, and
 * clock changes, popups and events are only appended to vectors for it to read back. No lock
 * guards these fields, so a test must itself order its accesses against calls from a worker
 * thread.
 */
#pragma once

#include "online/cloud/CloudHost.h"

#include <QEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace onlinetest {

// The program's side of the cloud link, as plain fields.
class FakeCloudHost : public core::AbstractCloudHost
{
public:
   QString name = QStringLiteral("Tarvo III 1234");
   std::filesystem::path rw;
   std::filesystem::path version;
   core::CloudTelemetry telemetry;
   bool clockSet = false;
   std::vector<std::pair<int, int>> adjusted;
   std::string designation = "OK-ABC";
   std::vector<std::string> popups;
   const logger2::Logger* logger = nullptr;
   std::vector<std::unique_ptr<QEvent>> posted;
   // Called where the client's worker asks for the logger (a test holds
   // the worker there).
   std::function<void()> onGetLogger;

   QString GetDeviceName() const override { return name; }
   std::filesystem::path GetWritableFolder() const override { return rw; }
   std::filesystem::path GetVersionFile() const override { return version; }
   core::CloudTelemetry GetTelemetry() const override { return telemetry; }
   bool IsClockSet() const override { return clockSet; }
   // Only records the call: IsClockSet keeps answering clockSet until the test changes it.
   void AdjustClock(std::int32_t day, std::int32_t seconds) override { adjusted.emplace_back(day, seconds); }
   std::string GetDesignation() const override { return designation; }
   void PostInfoMsg(const std::string& text, unsigned int, unsigned int) override { popups.push_back(text); }
   const logger2::Logger* GetLogger() const override
   {
      // Runs before logger is read, so a logger set by the hook is the one returned.
      if (onGetLogger) {
         onGetLogger();
      }
      return logger;
   }
   // Takes ownership: the event must come from new, and is deleted with the host unless the test
   // moves it out.
   void Post(QEvent* event) override { posted.emplace_back(event); }
};

} // namespace onlinetest
