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

#include <cstdint>
#include <string>
#include <string_view>

namespace can {
class DirectNOD;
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
   void SaveLastKnownCoordinate() override;
   void HandleNavigationChange(vazu::navigation::Action action, unsigned int axes) override;
   void ActivateAutopilot(unsigned int axes, vazu::autopilot::Operation operation) override;
   void Update50ms() override;
   void PlayAudio(std::string_view file) override;
   void OnAckwnoledge(const vazu::message::Message& message, vazu::message::Acknowledge kind,
                      unsigned int value) override;
   void LogMsg(const vazu::message::Message& message) override;
   std::string GetPilots() const override;

   // The last known coordinate kept for the next start.
   const map::Coordinate3D& GetStoredLastKnownCoordinate() const noexcept { return m_lastKnownStored; }
   const vazu::crew::Crew& GetCrew() const noexcept { return m_crew; }

private:
   void HandlePushReceive();
   void HandleBroadcasts();
   void HandleExecuteDelays();

   mutable option::ModelVisible m_options;
   CANHandler* m_handler = nullptr;
   vazu::crew::Crew m_crew;
   map::Coordinate3D m_lastKnownStored;
};

} // namespace tarvo
