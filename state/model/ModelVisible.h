#pragma once

#include "can/service/DataIdIndex.h"
#include "can/service/DataIds.h"
#include "foundation/time/StampedValue.h"
#include "foundation/units/Unit.h"
#include "devices/model/AbstractSender.h"
#include "devices/model/Constellations.h"
#include "devices/model/traffic/Module.h"
#include "state/engine/AbstractEngineSource.h"
#include "state/engine/AbstractEngineStatus.h"
#include "state/engine/EngineShutOff.h"
#include "state/engine/FuelComputer.h"
#include "state/flight/Autopilot.h"
#include "state/flight/Tail.h"
#include "state/format/AzimuthData.h"
#include "state/message/Message.h"
#include "state/model/ModelBase.h"
#include "options/Options.h"
#include "options/rilo/EngineType.h"
#include "state/parameter/ParameterContainer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace parameter {
class Parameter;
class ParamStorage;
} // namespace parameter
namespace vazu::alarms {
class AbstractAlarm;
class AbstractAlarmContainer;
} // namespace vazu::alarms

namespace vazu {

// The aircraft-state model the screens read: on top of position, flight state
// and navigation the parameters with the computed ones, the pop-up messages,
// alarms, engine status, fuel computer, traffic, the flown track and the
// autopilot status. Still abstract: the product supplies the hooks. GUI
// thread only.
class ModelVisible : public ModelBase, public engine::AbstractEngineSource
{
public:
   using StatusGetter = autopilot::DisplayData::StatusGetter;
   using LimitsGetter = autopilot::DisplayData::LimitsGetter;
   using PlayFunction = std::function<void(std::string_view)>;
   using BroadcastDII = can::service::DataIdIndex<can::service::broadcast::DId>;
   using PushDII = can::service::DataIdIndex<can::service::push::DId>;
   // (not shown, id): not shown is false only when the message was queued
   // for the pop-up; id 0 when no message was made.
   using PostResult = std::pair<bool, unsigned short>;

   static constexpr float MinCruisingSpeed = option::Aircraft::MinCruisingSpeed; // the aircraft block's floor
   static constexpr unsigned int AutopilotMessageMs = 6000;
   static constexpr std::string_view LevelRefused = "Track or altitude not available. Command was ignored.";

   ModelVisible(unsigned int serial, can::DirectNOD& store, StatusGetter&& statusGetter, LimitsGetter&& limitsGetter,
                const PlayFunction& play, std::string&& alertSound, int alertRepeatMs, std::string&& newTargetSound,
                int newTargetRepeatMs);
   ~ModelVisible() override;

   option::ModelVisible& GetOptionsBase() const override = 0;
   float GetAircraftDefaultCruisingSpeed() const override;
   void Update50ms() override;
   void Update1s() override;

   // Creates the computed parameters.
   virtual void ConstructInternalParameters(const parameter::ParamStorage& storage);
   virtual void PlayAudio(std::string_view file) = 0;
   // A message with the acknowledge-callback behaviour was acknowledged.
   virtual void OnAckwnoledge(const message::Message& message, message::Acknowledge kind, unsigned int value) = 0;
   virtual void LogMsg(const message::Message& message) = 0;
   // Replaces the engine status object; an unsupported type changes nothing.
   virtual void CreateEngineStatus(rilo::EngineType type);
   // The crew: pilot and second crew member (either may be empty).
   virtual std::pair<std::string, std::string> GetPilots() const = 0;
   // True when the broadcast or push was handled here.
   virtual bool ProcessBroadcast(unsigned char node, BroadcastDII dii, std::span<const unsigned char> data);
   virtual bool ProcessPushReceive(unsigned char node, PushDII dii, std::span<const unsigned char> data);

   void AssignDirectParameters();
   // A constellation broadcast (data id 8) of a system: refused with a
   // message when the system is unknown or the payload fails verification.
   bool StoreConstellation(std::uint8_t system, std::span<const unsigned char> data);
   void SetPopup(message::AbstractPopupMessage* popup) noexcept { m_popup = popup; }

   // Steps of the updates.
   void UpdateAlarms(bool flying);
   void UpdateEngineStatus();
   void HandleAutopilot();
   void HandleAutopilotDisconnect(std::pair<bool, bool> dropped);

   common::StampedValue<float> GetPropellerPitch() const;
   float GetPitchResetCorrection() const;

   // Messages.
   PostResult ProcessMsg(std::string&& text, const message::Source& source, message::Category category,
                         message::Behavior behavior, unsigned int displayMs, unsigned int suppressMs,
                         std::span<const message::Dismiss> dismiss);
   PostResult PostInfoMsg(std::string&& text, unsigned int displayMs, unsigned int suppressMs,
                          message::Behavior behavior);
   PostResult PostInfoMsg(bool which, std::string&& textIfTrue, std::string&& textIfFalse, unsigned int displayMs,
                          unsigned int suppressMs, message::Behavior behavior);
   PostResult PostCautionMsg(std::string&& text, unsigned int displayMs, unsigned int suppressMs,
                             message::Behavior behavior);
   void PostAlarmMsg(alarms::AbstractAlarm& alarm);
   // The pilot's Level command (menu row, key): a refusal is told on the
   // pop-up, so a press never does nothing silently.
   bool CommandLevel(navigation::Action action, ActivateAP ap);
   void RevokeAlarmMsg(const alarms::AbstractAlarm& alarm);
   // Takes a message the pop-up shows or still queues away (its cause is
   // over); it may be posted again at once.
   void RevokeMsg(unsigned short id);

   // Azimuth and formatted values.
   AzimuthData GetAzimuthData() const;
   float ConvertAzimuth(float azimuth) const;
   std::string GetFormattedAzimuth(float azimuth) const;
   std::string GetFormattedETA(float seconds) const;
   std::string GetFormattedDistance(float metres, unit::FormatType type) const;
   std::string GetFormattedSpeed(float metresPerSecond, unit::FormatType type) const;
   std::string GetFormattedAltitude(float metres, unit::FormatType type, bool round) const;

   // Members.
   parameter::ParameterContainer& GetParameters() noexcept { return m_parameters; }
   const parameter::ParameterContainer& GetParameters() const noexcept { return m_parameters; }
   AbstractSender* GetSender() const noexcept { return m_sender.get(); }
   void SetSender(std::unique_ptr<AbstractSender> sender) noexcept;
   message::AbstractPopupMessage* GetPopup() const noexcept { return m_popup; }
   unsigned short GetMessageCounter() const noexcept { return m_messageCounter; }
   message::HashExpire& GetShowSuppression() noexcept { return m_showSuppression; }
   message::HashExpire& GetLogSuppression() noexcept { return m_logSuppression; }
   const engine::EngineShutOff& GetEngineShutOff() const noexcept { return m_engineShutOff; }
   engine::EngineShutOff& GetEngineShutOff() noexcept { return m_engineShutOff; }
   const engine::AbstractEngineStatus* GetEngineStatus() const noexcept override { return m_engineStatus.get(); }
   bool IsEngineRunning() const noexcept override { return ModelBase::IsEngineRunning(); }
   alarms::AbstractAlarmContainer* GetAlarmContainer() const noexcept { return m_alarms.get(); }
   void SetAlarmContainer(std::unique_ptr<alarms::AbstractAlarmContainer> alarms) noexcept;
   traffic::Module& GetTraffic() noexcept { return m_traffic; }
   const traffic::Module& GetTraffic() const noexcept { return m_traffic; }
   const Tail& GetTail() const noexcept { return m_tail; }
   const engine::FuelComputer& GetFuelComputer() const noexcept { return m_fuelComputer; }
   const nmea::Constellations& GetConstellations() const noexcept { return m_constellations; }
   const autopilot::DisplayData& GetAutopilotDisplayData() const noexcept { return m_autopilotDisplay; }
   autopilot::DisplayData& GetAutopilotDisplayData() noexcept { return m_autopilotDisplay; }

private:
   parameter::ParameterContainer m_parameters;
   const parameter::Parameter* m_totalFuel = nullptr;
   const parameter::Parameter* m_fuelFlow = nullptr;
   const parameter::Parameter* m_trueHeading = nullptr;
   const parameter::Parameter* m_magneticHeading = nullptr;
   std::unique_ptr<AbstractSender> m_sender;
   message::AbstractPopupMessage* m_popup = nullptr;
   unsigned short m_messageCounter = 0;
   message::HashExpire m_showSuppression;
   message::HashExpire m_logSuppression;
   engine::EngineShutOff m_engineShutOff;
   std::unique_ptr<engine::AbstractEngineStatus> m_engineStatus;
   std::unique_ptr<alarms::AbstractAlarmContainer> m_alarms;
   traffic::Module m_traffic;
   Tail m_tail;
   engine::FuelComputer m_fuelComputer;
   nmea::Constellations m_constellations;
   autopilot::DisplayData m_autopilotDisplay;
   autopilot::DisconnectDetector m_disconnectDetector;
};

} // namespace vazu
