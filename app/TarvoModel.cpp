#include "app/TarvoModel.h"

#include "app/AlarmContainer.h"
#include "app/BlockingWait.h"
#include "can/DirectNOD.h"
#include "foundation/log/Log.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "state/alarms/DefaultAlarms.h"
#include "state/parameter/DefaultBands.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterLoaderBase.h"
#include "options/database/Database.h"
#include "options/transfer/SettingsTransfer.h"
// Qt's keyword macros ("signals") would break the state headers above: the
// QObject headers come last.
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tarvo {

namespace {

constexpr std::uint8_t AirDataHardwareId = 3;

// No audio output yet: the sound is named on the console.
void PrintPlay(std::string_view file)
{
   TARVO_OUT(app, "play {}", file);
}

void PrintWarnLight(bool on)
{
   TARVO_OUT(app, "Warning light {}", on ? "on" : "off");
}

std::string EngineName(rilo::EngineType type)
{
   for (const auto& [engine, name] : parameter::DefaultBands::GetEngines()) {
      if (engine == type) {
         return name;
      }
   }
   return fmt::format("engine type {}", rilo::ToInt(type));
}

} // namespace

Model::Model(std::uint32_t serial, can::DirectNOD& store)
   : ModelVisible(
        serial, store,
        [this] {
           using vazu::autopilot::Status;
           if (m_handler == nullptr) {
              return common::StampedValue<Status>(); // never received: stale
           }
           const CANHandler::AutopilotStatus report = m_handler->GetAutopilotStatus();
           Status status;
           status.words = {report.word1, report.word0}; // data bytes 4-7 first
           return common::StampedValue<Status>(status, report.ms);
        },
        // The limits block is read from the air-data unit once the unit list
        // and the block's parser exist; until then the limits stay unloaded.
        [](flash::autopilot::Limits&) { return false; }, PrintPlay, "Traffic/Alert.mp3", 6000, "Traffic/New.mp3",
        15000)
{
   GetLastKnownCoordinate().Initialize(m_lastKnownStored);
   SetAlarmContainer(std::make_unique<AlarmContainer>(PrintWarnLight));
}

Model::~Model()
{
   // The handler's update thread must not ask a model that is gone.
   if (m_handler != nullptr) {
      m_handler->SetNavigationSource({}, {});
   }
}

void Model::Initialize(CANHandler* handler)
{
   m_handler = handler;
   if (m_handler != nullptr) {
      // Called on the CAN update thread: the navigation core has its own mutex.
      vazu::navigation::CoreGuard& core = GetNavigation().GetCoreGuard();
      m_handler->SetNavigationSource([&core] { return core.GetCRC(); }, [&core] { return core.GetBytes(); });
   }
   LoadParameters();
   GetAlarmContainer()->CreateAlarms(*this);
}

void Model::LoadParameters()
{
   // No settings database yet: nothing stored, every parameter takes its
   // defaults.
   const parameter::ParamStorage storage;
   parameter::ParameterLoaderBase::CreateNODs(GetParameters(), storage, m_options.units, GetStore());
   ConstructInternalParameters(storage);
   AssignDirectParameters();
   GetParameters().InitFuelLevel();
}

bool Model::LoadPredefinedParameters(rilo::EngineType type)
{
   using parameter::DefaultBands;
   if (DefaultBands::Find(type).first == nullptr) {
      TARVO_WARN(app, "tarvo::Model: no predefined parameters for {}.", EngineName(type));
      return false;
   }
   parameter::ParameterContainer& parameters = GetParameters();
   const std::uint32_t now = common::GetMonotonicMs();
   for (const auto& [id, optional] : DefaultBands::GetActiveIds(type)) {
      parameter::Bands bands = DefaultBands::Get(type, id);
      if (!bands.IsValid()) {
         continue;
      }
      parameter::Parameter* p = parameters.Find(id);
      p->GetBands() = std::move(bands);
      // An optional sensor is shown only when it reports.
      p->SetDisplayable(!optional || common::IsFreshStamp(p->GetTimeStamp(0), now));
   }
   for (const parameter::Function f : DefaultBands::GetInactiveFunctions(type)) {
      for (parameter::Parameter* p : parameters.Find(f)) {
         p->SetDisplayable(false);
      }
   }
   const auto [egt, cht] = DefaultBands::GetEgtChtCount(type);
   for (const auto& [id, count] : {std::pair{can::Id::EGT, egt}, std::pair{can::Id::CHT, cht}}) {
      parameter::Parameter* p = parameters.Find(id);
      if (count == 0) {
         p->SetDisplayable(false);
         p->GetBands() = parameter::Bands();
         p->GetBands().SetLow(0.0f);
      }
      p->SetCount(count == 0 ? 1 : count);
   }
   parameters.DisableInvalidNonFlight();
   for (auto& [id, p] : parameters.GetMap()) {
      vazu::alarms::DefaultAlarms::Apply(p, type);
   }
   GetAlarmContainer()->CreateAlarms(*this);
   parameters.SetChanged(true);
   TARVO_OUT(app, "Parameters: predefined bands and alarms of {}", EngineName(type));
   return true;
}

bool Model::CANReportError(std::string_view title, std::uint16_t dataId, std::uint8_t index,
                           std::string_view dataIdText, can::service::Error error, std::string_view state)
{
   if (error == can::service::Error::Success) {
      return true;
   }
   PostInfoMsg(fmt::format("{}\n[{},{}]:{}\nError: {}, State: {}", title, dataId, index, dataIdText,
                           can::service::GetText(error), state),
               ErrorDisplayMs, ErrorSuppressMs, vazu::message::Behavior::Popup);
   return false;
}

bool Model::CANExecuteNoReply(std::uint8_t node, ExecuteDII dii, can::Register argument, std::uint32_t parameter)
{
   const can::service::Error error =
      m_handler != nullptr ? m_handler->GetServiceHandler().ExecuteNoReply(node, dii, argument, parameter)
                           : can::service::Error::ServiceNotAvailable;
   return CANReportError("CAN ExecuteNoReply service", dii.GetIdNumber(), dii.GetIndex(),
                         can::service::execute::GetText(dii.GetId()), error, "N/A");
}

void Model::CreateEngineStatus(rilo::EngineType type)
{
   ModelVisible::CreateEngineStatus(type);
   option::TarvoLayout& layout = m_options.tarvoLayout;
   const auto stored = static_cast<std::uint32_t>(rilo::ToInt(type));
   if (layout.engineType != stored) {
      layout.engineType = stored;
      layout.SetDirty(true);
      SaveOptions();
   }
}

bool Model::SaveOptions()
{
   return m_database != nullptr && m_options.Save(*m_database);
}

std::optional<Model::OtherDisplay> Model::GetOtherDisplay() const
{
   const TarvoUnitCAN* unit = m_handler != nullptr ? m_handler->GetUnit() : nullptr;
   if (unit == nullptr) {
      return std::nullopt;
   }
   const std::uint8_t own = unit->GetNodeId();
   for (const can::UnitInfoBase* other : unit->GetUnitList().GetAllUnits()) {
      const std::uint8_t kind = other->GetHardwareId();
      if (other->GetNode() != own && (kind == vazu::database::transfer::TarvoHardwareId ||
                                      kind == vazu::database::transfer::BrinoHardwareId)) {
         return OtherDisplay{other->GetNode(), kind};
      }
   }
   return std::nullopt;
}

bool Model::PushSettings()
{
   namespace transfer = vazu::database::transfer;
   const std::optional<OtherDisplay> other = GetOtherDisplay();
   if (!other || m_database == nullptr) {
      return true;
   }
   const auto ids = transfer::MakeKeys(m_handler->GetUnit()->GetHardwareId(), m_slave, other->hardwareId, !m_slave);
   const auto push = [this](std::uint8_t node, transfer::PushDii dii, std::span<const std::uint8_t> bytes) {
      const can::service::ErrorWithState result =
         can::service::push::Push(&m_handler->GetPushRequest(), node, dii, bytes, ProcessEventsWhileWaiting);
      return CANReportError("CAN Push service", dii.GetIdNumber(), dii.GetIndex(),
                            can::service::push::GetText(dii.GetId()), result.error,
                            can::service::push::GetStateText(static_cast<can::service::push::State>(result.state)));
   };
   return transfer::Transfer(push, other->node, *m_database, ids);
}

bool Model::ProcessPushReceive(unsigned char node, PushDII dii, std::span<const unsigned char> data)
{
   if (!dii.IsPlain() || dii.GetId() != can::service::push::DId::Options) {
      return vazu::ModelVisible::ProcessPushReceive(node, dii, data);
   }
   ReceiveSettings(node, data);
   return true;
}

void Model::ReceiveSettings(std::uint8_t node, std::span<const std::uint8_t> image)
{
   namespace transfer = vazu::database::transfer;
   // Only the other display of this aircraft may overwrite the settings,
   // and only with the rows the transfer copies.
   const std::optional<OtherDisplay> other = GetOtherDisplay();
   if (!other || other->node != node) {
      TARVO_WARN(app, "Settings image of {} bytes from node {} refused: not the other display", image.size(),
                 unsigned{node});
      return;
   }
   if (m_database == nullptr) {
      TARVO_WARN(app, "Settings image from node {} dropped: no settings database", unsigned{node});
      return;
   }
   const auto accepted =
      transfer::MakeKeys(m_handler->GetUnit()->GetHardwareId(), m_slave, other->hardwareId, !m_slave);
   const transfer::Received received = transfer::StoreReceived(*m_database, image, accepted);
   TARVO_LOG(app, "Settings image from node {}: {} rows stored, {} refused, {} failed", unsigned{node},
             received.stored, received.refused, received.failed);
   if (received.stored != 0 && m_onSettingsReceived) {
      TARVO_LOG(app, "Synchronized from remote.");
      m_onSettingsReceived();
   }
}

void Model::SaveLastKnownCoordinate()
{
   // Kept in memory until the settings database stores it for the next start.
   m_lastKnownStored = GetLastKnownCoordinate().GetCoordinate();
}

void Model::HandleNavigationChange(vazu::navigation::Action action, unsigned int axes)
{
   // A change made here is offered to the other display; one received from
   // it is not sent back.
   if (action == vazu::navigation::Action::Local && m_handler != nullptr) {
      m_handler->RequestNavigationTakeOver();
   }
   if (axes != 0) {
      ActivateAutopilot(axes, vazu::autopilot::Operation::Activate);
   }
}

void Model::ActivateAutopilot(unsigned int axes, vazu::autopilot::Operation operation)
{
   if (m_handler == nullptr) {
      return;
   }
   const auto* unit = dynamic_cast<const TarvoUnitCAN*>(m_handler->GetServiceHandler().GetSender().GetUnit());
   if (unit == nullptr) {
      return;
   }
   for (const TarvoUnitCAN::HeardNode& n : unit->GetHeardNodes()) {
      if (n.hardwareId == AirDataHardwareId) {
         const std::uint32_t parameter = ((axes & 0x1Fu) << 4) | (static_cast<std::uint32_t>(operation) & 0xFu);
         CANExecuteNoReply(n.node, can::service::execute::Dii(can::service::execute::DId::AutopilotActivate),
                           can::Register::FromU32(GetNavigation().GetCoreGuard().GetCRC()), parameter);
         return;
      }
   }
}

void Model::Update50ms()
{
   const ReentryGuard guard(m_inUpdate50ms);
   if (!guard.IsEntered()) {
      return;
   }
   ModelVisible::Update50ms();
   HandlePushReceive();
   HandleBroadcasts();
   HandleExecuteDelays();
}

void Model::HandlePushReceive()
{
   if (m_handler == nullptr) {
      return;
   }
   for (const CANHandler::PushItem& item : m_handler->TakePushes()) {
      ProcessPushReceive(item.source, item.dii, item.data);
   }
}

void Model::HandleBroadcasts()
{
   if (m_handler == nullptr) {
      return;
   }
   for (const CANHandler::BroadcastItem& item : m_handler->TakeBroadcasts()) {
      ProcessBroadcast(item.source, item.dii, item.data);
   }
}

void Model::HandleExecuteDelays()
{
   if (m_handler == nullptr) {
      return;
   }
   // The commands other nodes send the display (baro correction, start-up
   // fuel, test mode, radio and transponder, stick-grip suspension) act on
   // parts that are not here yet; taking them keeps the handler's queue free.
   m_handler->TakeCommands();
}

void Model::PlayAudio(std::string_view file)
{
   PrintPlay(file);
}

void Model::OnAckwnoledge(const vazu::message::Message& message, vazu::message::Acknowledge kind, unsigned int value)
{
   if (const vazu::alarms::AbstractAlarm* alarm = message.GetAlarm()) {
      if (vazu::alarms::AbstractAlarmContainer* alarms = GetAlarmContainer()) {
         alarms->Acknowledge(alarm, value);
      }
      // The alarm may show again once its hold time is over.
      GetShowSuppression().Erase(message.GetHash());
   }
   TARVO_LOG(app, "Ackwnoledge [{}], {}, dismiss {} min", static_cast<unsigned>(message.GetId()),
             vazu::message::Message::GetText(kind), value / 60000);
}

void Model::LogMsg(const vazu::message::Message& message)
{
   TARVO_LOG(app, "Log message {}, {}", message.GetText(), static_cast<unsigned>(message.GetId()));
}

float Model::GetBrightness() const
{
   return GetStore().Get(can::Id::Brightness).value.AsFloat();
}

void Model::SetBrightness(float level, bool send)
{
   if (!(level >= BrightnessFloor)) { // NaN too
      level = BrightnessFloor;
   }
   level = std::min(level, 1.0f);
   GetStore().Store(can::Id::Brightness, 0, can::StampedRegister(can::Register::FromFloat(level), common::GetMonotonicMs()));
   if (send && m_handler != nullptr) {
      if (const can::oldservice::AbstractUnit* unit = m_handler->GetServiceHandler().GetSender().GetUnit()) {
         unit->PostMessage(can::MakeFloatMessage(can::Id::Brightness, unit->GetNodeId(), level));
      }
   }
}

std::string Model::GetPilots() const
{
   if (m_crew.GetCopilot().empty()) {
      return m_crew.GetPilot();
   }
   return m_crew.GetPilot() + ", " + m_crew.GetCopilot();
}

} // namespace tarvo
