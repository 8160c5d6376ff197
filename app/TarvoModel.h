#pragma once

#include "can/Id.h"
#include "can/service/DataIdIndex.h"
#include "can/service/DataIds.h"
#include "can/service/Error.h"
#include "state/crew/Crew.h"
#include "options/rilo/EngineType.h"
#include "mapdata/Coordinate.h"
#include "state/model/ModelVisible.h"
#include "options/Options.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace can {
class DirectNOD;
}

namespace vazu::database {
class Database;
}

namespace tarvo {

class CANHandler;

// The product model: the aircraft-state model of this display, bound to its
// CAN handler. It brings the parameters and alarms up, carries the transfers
// the CAN threads received over to the GUI thread and fills the product hooks.
// Settings live only in memory until the settings database exists: the
// parameters start from their defaults. GUI thread only.
class Model : public vazu::ModelVisible
{
public:
   static constexpr unsigned int ErrorDisplayMs = 12000;
   static constexpr unsigned int ErrorSuppressMs = 5000;

   Model(std::uint32_t serial, can::DirectNOD& store);
   ~Model() override;
   Model(const Model&) = delete;
   Model& operator=(const Model&) = delete;

   // Binds the model to the display's CAN handler, loads the parameters and
   // creates the alarms. The handler must stay until the model is gone.
   void Initialize(CANHandler* handler);
   CANHandler* GetNCH() const noexcept { return m_handler; }

   void LoadParameters();
   // The predefined bands and alarms of an engine, applied as the parameter
   // editor's "Use predefined" does; the alarms are rebuilt. False, and
   // nothing changed, for an engine without predefined bands.
   bool LoadPredefinedParameters(rilo::EngineType type);

   // Sends an execute command without waiting for a reply; a failure is
   // shown as a pop-up.
   using ExecuteDII = can::service::DataIdIndex<can::service::execute::DId>;
   bool CANExecuteNoReply(std::uint8_t node, ExecuteDII dii, can::Register argument, std::uint32_t parameter);
   // True for success; otherwise the failure goes to the pop-up.
   bool CANReportError(std::string_view title, std::uint16_t dataId, std::uint8_t index, std::string_view dataIdText,
                       can::service::Error error, std::string_view state);

   // Product hooks.
   const vazu::gnss::ExtendedReceiverNMEA* GetExternalNMEAReceiver() const override { return nullptr; }
   option::ModelVisible& GetOptionsBase() const override { return m_options; }
   tarvo::Options& GetOptions() const noexcept { return m_options; }
   void SaveLastKnownCoordinate() override;
   void HandleNavigationChange(vazu::navigation::Action action, unsigned int axes) override;
   void ActivateAutopilot(unsigned int axes, vazu::autopilot::Operation operation) override;
   // Not re-entered: a blocking CAN call inside it processes GUI events, and
   // the tick among them returns at once.
   void Update50ms() override;
   void PlayAudio(std::string_view file) override;
   void OnAckwnoledge(const vazu::message::Message& message, vazu::message::Acknowledge kind,
                      unsigned int value) override;
   void LogMsg(const vazu::message::Message& message) override;
   std::string GetPilots() const override;

   // The layout settings (start screen, hidden roles, swipe, the panels'
   // stored arrangements): the layout option block, stored in the settings
   // database with the other blocks.
   using Layout = option::TarvoLayout;
   Layout& GetLayout() noexcept { return m_options.tarvoLayout; }
   const Layout& GetLayout() const noexcept { return m_options.tarvoLayout; }
   // Creates the engine status object and keeps the engine type in the
   // layout option (the modern panels compose their default strip by it).
   void CreateEngineStatus(rilo::EngineType type) override;

   // The frame-rate and touch display a service action switches on.
   bool IsDebugDisplay() const noexcept { return m_debugDisplay; }
   void SetDebugDisplay(bool on) noexcept { m_debugDisplay = on; }

   // The flight logger's hour counters (0 engine, 1 flight, 2 power-on),
   // kept here until the flight logger exists.
   static constexpr unsigned int HourCounterCount = 3;
   float GetLoggerHours(unsigned int counter) const noexcept
   {
      return counter < HourCounterCount ? m_hours[counter] : 0.0f;
   }
   void SetLoggerHours(unsigned int counter, float hours) noexcept
   {
      if (counter < HourCounterCount) {
         m_hours[counter] = hours;
      }
   }

   // The display brightness as a fraction, the live value 1528. Set keeps a
   // floor (the display is the pilot's only screen: it never goes dark),
   // stores the level and, with send, publishes it on the bus.
   static constexpr float BrightnessFloor = 0.1f;
   float GetBrightness() const;
   void SetBrightness(float level, bool send);
   // Whether the main supply is present; until system management reads the
   // supply, the display runs as on main power.
   bool IsExternalPowerPresent() const noexcept { return true; }

   // The settings database the option set and the settings image use; null
   // until the application sets it (nothing is then stored or sent).
   void SetDatabase(vazu::database::Database* database) noexcept { m_database = database; }
   vazu::database::Database* GetDatabase() const noexcept { return m_database; }
   // Whether this display is the second display of the aircraft.
   void SetSlave(bool slave) noexcept { m_slave = slave; }
   // Called after a settings image from the other display was stored: the
   // program restarts so that the stored settings take effect.
   void SetOnSettingsReceived(std::function<void()> fn) { m_onSettingsReceived = std::move(fn); }

   // Stores every changed option block; true when one was written.
   bool SaveOptions();
   // The other display of the aircraft on the bus: its node and hardware id.
   struct OtherDisplay
   {
      std::uint8_t node = 0;
      std::uint8_t hardwareId = 0;
   };
   std::optional<OtherDisplay> GetOtherDisplay() const;
   // Sends the stored settings the transfer copies to the other display
   // (push 65). True when there is no other display or nothing to send.
   bool PushSettings();
   // A settings image (push 65) is taken only from the other display, and
   // only the rows the transfer sends; the rest goes to the state model.
   bool ProcessPushReceive(unsigned char node, PushDII dii, std::span<const unsigned char> data) override;

   // The last known coordinate kept for the next start.
   const map::Coordinate3D& GetStoredLastKnownCoordinate() const noexcept { return m_lastKnownStored; }
   const vazu::crew::Crew& GetCrew() const noexcept { return m_crew; }
   vazu::crew::Crew& GetCrew() noexcept { return m_crew; }

private:
   void HandlePushReceive();
   void HandleBroadcasts();
   void HandleExecuteDelays();

   void ReceiveSettings(std::uint8_t node, std::span<const std::uint8_t> image);

   mutable tarvo::Options m_options;
   vazu::database::Database* m_database = nullptr;
   bool m_slave = false;
   std::function<void()> m_onSettingsReceived;
   CANHandler* m_handler = nullptr;
   bool m_inUpdate50ms = false;
   vazu::crew::Crew m_crew;
   map::Coordinate3D m_lastKnownStored;
   bool m_debugDisplay = false;
   std::array<float, HourCounterCount> m_hours{};
};

} // namespace tarvo
