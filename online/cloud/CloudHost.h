#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class QEvent;

namespace logger2 {
class Logger;
}

namespace core {

// What the telemetry reports, as the model has it now. The program gives
// speed and rpm as the live store's last values, however old.
struct CloudTelemetry
{
   bool flying = false;
   bool engineRunning = false;
   float longitude = 0.0f; // rad
   float latitude = 0.0f;  // rad
   float altitude = 0.0f;  // m
   std::optional<float> speed; // m/s
   std::optional<float> rpm;
   float fuel = 0.0f; // l
   float engineHours = 0.0f;
   float flightHours = 0.0f;
};

// What the cloud link needs of the program: the program implements it over
// the application and its model (all on the GUI thread, except GetLogger's
// reads, which the logger makes safe from any thread).
class AbstractCloudHost
{
public:
   virtual ~AbstractCloudHost() = default;

   // Model and serial number: the display's identity towards the service.
   virtual QString GetDeviceName() const = 0;
   // The "rw" folder (credentials, settings).
   virtual std::filesystem::path GetWritableFolder() const = 0;
   // "/etc/zuk_version" below the root.
   virtual std::filesystem::path GetVersionFile() const = 0;
   virtual CloudTelemetry GetTelemetry() const = 0;
   // Whether the model's clock was ever adjusted; the adjustment by the
   // service's time (the clock's own rules apply).
   virtual bool IsClockSet() const = 0;
   virtual void AdjustClock(std::int32_t julianDay, std::int32_t secondsOfDay) = 0;
   // The aircraft designation of the aircraft options.
   virtual std::string GetDesignation() const = 0;
   // A pop-up message to the pilot, held while the aircraft is not parked.
   virtual void PostInfoMsg(const std::string& text, unsigned int displayMs, unsigned int suppressMs) = 0;
   // The flight log; null when there is none.
   virtual const logger2::Logger* GetLogger() const = 0;
   // Hands a received route or checklist to the application, which owns
   // the event from then on.
   virtual void Post(QEvent* event) = 0;
};

} // namespace core
