/*
 * Turns cached aircraft data into what the screens need: computed parameters, messages, engine
 * status and fuel figures. A fast step polls the autopilot and lets the pop-up show what is
 * queued; a one-second step runs the alarms, ages the message suppression and feeds the engine,
 * traffic, track and fuel objects. Alarms, autopilot events and refused commands end in one
 * message routine, which decides separately on logging and showing. Suppression is keyed by a hash
 * of the message, so a condition reported on each pass does not flood the log or the pop-up.
 * Broadcasts and pushes from other units are sorted by data id and handed to the member that
 * stores them.
 */
#include "state/model/ModelVisible.h"

#include "can/DirectNOD.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "state/alarms/AbstractAlarm.h"
#include "state/alarms/AbstractAlarmContainer.h"
#include "state/engine/EPAPowerStatus.h"
#include "state/engine/EngineStatusRotaxiS.h"
#include "state/engine/EngineStatusULPower.h"
#include "state/engine/EngineStatusWMFly.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace vazu {

namespace {

// Durations are milliseconds: 300000 is 5 minutes and 86400000 is 24 hours. The array has static
// storage, so the spans made from it stay valid after PostAlarmMsg returns.
constexpr std::array<message::Dismiss, 2> AlarmDismiss = {{
   {"Dismiss 5 min", 300000},
   {"Dismiss today", 86400000},
}};

// Suppression outlasts the display by 5000 ms, so the same alarm text cannot be queued again until
// 29 s after it was posted, unless RevokeMsg clears its hash first.
constexpr unsigned int AlarmPopupDisplayMs = 24000;
constexpr unsigned int AlarmPopupSuppressMs = 29000;
constexpr unsigned int AlarmPlainDisplayMs = 6000;
constexpr unsigned int AlarmPlainSuppressMs = 6000;

constexpr message::Behavior LogAndShow = message::Behavior::Log | message::Behavior::Popup;
constexpr message::Behavior LogShowAck = LogAndShow | message::Behavior::AckCallback;

// Stamps the value at the moment of the call, for sources that have no receive time of their own.
common::StampedValue<float> StampedNow(float value)
{
   return {value, common::GetTime()};
}

} // namespace

ModelVisible::ModelVisible(unsigned int serial, can::DirectNOD& store, StatusGetter&& statusGetter,
                           LimitsGetter&& limitsGetter, const PlayFunction& play, std::string&& alertSound,
                           int alertRepeatMs, std::string&& newTargetSound, int newTargetRepeatMs)
   : ModelBase(serial, store),
     m_traffic(play, std::move(alertSound), alertRepeatMs, std::move(newTargetSound), newTargetRepeatMs),
     m_autopilotDisplay(std::move(statusGetter), std::move(limitsGetter))
{
}

// Defined here because the header only forward-declares the alarm container, and destroying its
// unique_ptr needs the complete type.
ModelVisible::~ModelVisible() = default;

float ModelVisible::GetAircraftDefaultCruisingSpeed() const
{
   // The constant first: a NaN setting gives the minimum.
   return std::max(MinCruisingSpeed, GetOptionsBase().aircraft.cruisingSpeed);
}

void ModelVisible::SetSender(std::unique_ptr<AbstractSender> sender) noexcept
{
   // The former sender is destroyed here, so a pointer obtained from GetSender must not be kept
   // across this call.
   m_sender = std::move(sender);
}

void ModelVisible::SetAlarmContainer(std::unique_ptr<alarms::AbstractAlarmContainer> alarms) noexcept
{
   m_alarms = std::move(alarms);
}

void ModelVisible::ConstructInternalParameters(const parameter::ParamStorage& storage)
{
   using Loader = parameter::ParameterLoaderBase;
   using Stamped = common::StampedValue<float>;
   const option::Units& units = GetOptionsBase().units;
   // Each getter is moved into its callback because the callback outlives this function. The
   // getters capture this, so the values are computed at read time from the current state of the
   // model.
   const auto add = [&](std::uint16_t id, std::function<Stamped()> get) {
      Loader::CreateCallback(m_parameters, &storage, units, static_cast<can::Id>(id),
                             [get = std::move(get)](can::Id, std::uint8_t) { return get(); });
   };
   add(0, [] { return StampedNow(0.0f); });
   add(1765, [this] { return StampedNow(GetClock().GetSecondsLocal()); });
   // Not available without a fuel amount: "NC", stale.
   const auto enduranceOrRange = [this](float value) {
      return m_fuelComputer.IsEnduranceAvailable()
              ? Stamped(value, m_fuelComputer.GetTimeStamp())
              : Stamped(parameter::NotConnected, common::GetTime() - Stamped::NeverReceivedAgeMs);
   };
   // Range and endurance share the same availability test: when there is no endurance, the range
   // is withheld as well.
   add(1760, [this, enduranceOrRange] { return enduranceOrRange(m_fuelComputer.GetRange()); });
   add(1761, [this, enduranceOrRange] { return enduranceOrRange(m_fuelComputer.GetEndurance()); });
   add(1762, [this] { return m_fuelComputer.GetAverageConsumption(); });
   add(1764,
       [this] { return Stamped(static_cast<float>(m_fuelComputer.GetFuelUsed()), m_fuelComputer.GetTimeStamp()); });
   add(1763, [this] { return m_parameters.GetFuelLevel().GetTotalFuel(); });
   add(1767, [this] { return GetPropellerPitch(); });
}

void ModelVisible::AssignDirectParameters()
{
   // Looks the parameters up once and keeps plain pointers, so the container must already be
   // filled when this runs. The two fuel pointers are null before that, which Update1s allows for.
   m_totalFuel = m_parameters.Find(can::Id::TotalFuel);
   m_fuelFlow = m_parameters.Find(can::Id::FuelFlowRate);
   m_trueHeading = m_parameters.Find(can::Id::TrueHeading);
   m_magneticHeading = m_parameters.Find(can::Id::MagneticHeading);
}

void ModelVisible::Update50ms()
{
   ModelBase::Update50ms();
   // Runs before the pop-up step, so an autopilot message queued in this pass can be shown in the
   // same pass.
   HandleAutopilot();
   if (m_popup != nullptr) {
      m_popup->ShowIfAny();
   }
}

void ModelVisible::Update1s()
{
   ModelBase::Update1s();

   can::DirectNOD& store = GetStore();
   const bool flying = IsFlying();
   const float ias = store.GetCached(can::Id::IndicatedAirspeed).value.AsFloat();
   const float rpm = store.GetCached(can::Id::EngineRPM).value.AsFloat();
   const Position p = GetCoordinate();
   const bool engine = IsEngineRunning();
   const float groundSpeed = GetGNSS().GetActive().GetGroundSpeed().value;
   const float verticalSpeed = store.GetCached(can::Id::VerticalSpeed).value.AsFloat();
   const float navigationSpeed = GetNavigationSpeed();
   const option::ModelVisible& options = GetOptionsBase();

   UpdateAlarms(flying);

   const std::uint32_t now = common::GetTime();
   m_logSuppression.Update(now);
   m_showSuppression.Update(now);

   // The larger of the two speeds counts: with an airspeed of 0 and a ground speed of 30, 30 is
   // passed on.
   m_engineShutOff.Update(rpm, std::max(ias, groundSpeed), options.engineCoolDown);
   UpdateEngineStatus();
   m_traffic.Update(p.first, options.traffic, flying);
   m_tail.Update(IsMoving(), p.first, verticalSpeed);

   // Before the parameters are assigned both read as "not connected", stale.
   const common::StampedValue<float> total = m_totalFuel != nullptr ? m_totalFuel->GetStampedValueSystem(0)
                                                                    : common::StampedValue<float>();
   const float flow = m_fuelFlow != nullptr ? m_fuelFlow->GetValueSystem(0) : 0.0f;
   // A total that is stale is no fuel value either.
   m_fuelComputer.Update(total.ms, total.IsFresh() ? total.value : parameter::NotConnected, flow, navigationSpeed,
                         flying, engine, options.fuelComputer);
}

void ModelVisible::UpdateAlarms(bool flying)
{
   // The container is optional; without one no alarm is evaluated.
   if (!m_alarms) {
      return;
   }
   const alarms::AbstractAlarmContainer::Result events = m_alarms->Update(flying, IsEngineRunning(), IsRotorTurning(),
                                                                          IsCollectiveRaised());
   for (const auto& [alarm, event] : events) {
      // Only the two transitions matter here. Other events are ignored, so an alarm that merely
      // stays active posts nothing from this loop.
      if (event == alarms::AbstractAlarm::Raised) {
         PostAlarmMsg(*alarm);
      } else if (event == alarms::AbstractAlarm::Cleared) {
         RevokeAlarmMsg(*alarm);
      }
   }
}

void ModelVisible::UpdateEngineStatus()
{
   // Once a status object exists it is only read, and the type register is no longer consulted
   // here. A new object gets its first Read on the next pass.
   if (m_engineStatus) {
      m_engineStatus->Read(GetStore(), IsEngineRunning());
      return;
   }
   const can::StampedRegister status = GetStore().GetCached(can::Id::EngineStatus1);
   // A stale register must not choose the type. The type sits in the top 12 of 32 bits: 0x00300000
   // >> 20 gives 3. An unsupported type leaves the pointer null, so the test is repeated on every
   // pass.
   if (status.IsFresh()) {
      CreateEngineStatus(static_cast<rilo::EngineType>(status.value.AsU32() >> 20));
   }
}

void ModelVisible::CreateEngineStatus(rilo::EngineType type)
{
   // A supported type destroys the former object, so pointers from GetEngineStatus do not survive
   // this call. Only the first group receives the type, since one class serves all three of its
   // variants.
   switch (type) {
   case rilo::EngineType::Rotax912iS:
   case rilo::EngineType::Rotax915iS:
   case rilo::EngineType::Rotax916iS: m_engineStatus = std::make_unique<engine::EngineStatusRotaxiS>(type); break;
   case rilo::EngineType::WMFlyS160: m_engineStatus = std::make_unique<engine::EngineStatusWMFly>(); break;
   case rilo::EngineType::ULPowerRS232:
   case rilo::EngineType::ULPowerCAN125:
   case rilo::EngineType::ULPowerCAN500: m_engineStatus = std::make_unique<engine::EngineStatusULPower>(); break;
   case rilo::EngineType::EPAPower: m_engineStatus = std::make_unique<engine::EPAPowerStatus>(); break;
   default: break;
   }
}

void ModelVisible::HandleAutopilot()
{
   const common::StampedValue<autopilot::Status> read = m_autopilotDisplay.Update();
   // The detector is fed on every pass, also while the display is inactive. In its result first
   // means the lateral axis and second the vertical one.
   HandleAutopilotDisconnect(m_disconnectDetector.TestAndUpdate(read.value));
   if (m_autopilotDisplay.IsActive()) {
      const unsigned int code = m_autopilotDisplay.GetStatus().GetErrorCode();
      if (code != 0) {
         // Posted on every pass while the error lasts, but the hash lets it through only once per
         // 6000 ms, about one pass in 120 at 50 ms. Another code changes the text and thus the
         // hash, so it is not held back.
         PostCautionMsg("Autopilot error: " + autopilot::GetErrorText(code), AutopilotMessageMs, AutopilotMessageMs,
                        LogShowAck);
      }
   }
}

void ModelVisible::HandleAutopilotDisconnect(std::pair<bool, bool> dropped)
{
   const char* text = nullptr;
   const char* sound = nullptr;
   // Both axes must be tested first, otherwise a full disconnect would be announced as a
   // single-axis one.
   if (dropped.first && dropped.second) {
      text = "Autopilot is disconnected!";
      sound = "Base/AutopilotIsDisconnected.mp3";
   } else if (dropped.second) {
      text = "Vertical (pitch) autopilot is disconnected!";
      sound = "Base/VerticalAutopilotIsDisconnected.mp3";
   } else if (dropped.first) {
      text = "Lateral (roll) autopilot is disconnected!";
      sound = "Base/LateralAutopilotIsDisconnected.mp3";
   } else {
      return;
   }
   const PostResult posted = PostCautionMsg(text, AutopilotMessageMs, AutopilotMessageMs, LogAndShow);
   // The sound follows the pop-up: a message that is suppressed, or has no pop-up to go to, stays
   // silent.
   if (!posted.first) {
      PlayAudio(sound);
   }
}

common::StampedValue<float> ModelVisible::GetPropellerPitch() const
{
   const can::StampedRegister position = GetStore().GetCached(can::Id::PropellerPitchPosition);
   const float t = position.value.AsFloat();
   const option::Prop& prop = GetOptionsBase().prop;
   const float a0 = prop.minAngle;
   const float a1 = prop.maxAngle;
   float angle = 0;
   // Interpolates from minAngle at t = 0 to maxAngle at t = 1, in either order of the limits. When
   // zero lies between them, the weighted sum is used: limits -5 and 15 with t = 0.5 give 7.5 -
   // 2.5 = 5.
   if ((a0 <= 0 && 0 <= a1) || (a0 >= 0 && 0 >= a1)) {
      angle = std::fma(t, a1, (1 - t) * a0);
   } else if (t == 1) {
      // Returned directly so that the end position gives exactly maxAngle, without rounding error.
      angle = a1;
   } else {
      const float x = std::fma(t, a1 - a0, a0);
      // Keeps rounding from carrying the result past maxAngle on the wrong side. Limits 10 and 30
      // with t = 0.25 give min(30, 15) = 15; t = 1.5 gives max(30, 40) = 40, so positions beyond 1
      // extrapolate and are not clamped.
      angle = ((t > 1) == (a0 < a1)) ? std::max(a1, x) : std::min(a1, x);
   }
   // Carries the stamp of the position register, so the angle is exactly as old as its source.
   return {angle, position.ms};
}

float ModelVisible::GetPitchResetCorrection() const
{
   can::DirectNOD& store = GetStore();
   return store.GetCached(can::Id::Pitch).value.AsFloat()
        + store.GetCached(can::Id::UserPitchCorrection).value.AsFloat();
}

ModelVisible::PostResult ModelVisible::ProcessMsg(std::string&& text, const message::Source& source,
                                                  message::Category category, message::Behavior behavior,
                                                  unsigned int displayMs, unsigned int suppressMs,
                                                  std::span<const message::Dismiss> dismiss)
{
   using message::Behavior;
   using message::Message;
   // Must be computed before the text is moved into the message. Behavior is part of the hash, so
   // the same text posted with other flags is suppressed separately.
   const unsigned int hash = Message::MakeHash(text, category, behavior);
   const bool log = Message::Test(behavior, Behavior::Log) && !m_logSuppression.Contains(hash);
   bool show = Message::Test(behavior, Behavior::Popup) && !m_showSuppression.Contains(hash);
   if (show && m_popup == nullptr) {
      TARVO_WARN(state, "No pop-up for message: {}", text.c_str());
      // A missing pop-up cancels only the showing; the message can still be logged.
      show = false;
   }
   if (!log && !show) {
      return {true, 0};
   }
   // Id 0 stands for "no message": the counter skips it when it wraps.
   if (++m_messageCounter == 0) {
      ++m_messageCounter;
   }
   const unsigned short id = m_messageCounter;
   // The callback captures this, so the model must outlive every message that may still be
   // acknowledged.
   Message m(
      id, source, std::move(text), category, behavior, displayMs,
      [this](const Message& acknowledged, message::Acknowledge kind, unsigned int value) {
         OnAckwnoledge(acknowledged, kind, value);
      },
      dismiss);
   if (log) {
      m_logSuppression.Insert(hash, suppressMs);
      // Logging comes before the pop-up branch because that branch moves the message away.
      LogMsg(m);
   }
   if (show) {
      m_showSuppression.Insert(hash, suppressMs);
      m_popup->GetMessages().Insert(std::move(m));
      return {false, id};
   }
   // Logged only: the message has an id, but the pop-up holds nothing that could be revoked.
   return {true, id};
}

ModelVisible::PostResult ModelVisible::PostInfoMsg(std::string&& text, unsigned int displayMs, unsigned int suppressMs,
                                                   message::Behavior behavior)
{
   return ProcessMsg(std::move(text), message::Source{}, message::Category::Information, behavior, displayMs,
                     suppressMs, {});
}

ModelVisible::PostResult ModelVisible::PostInfoMsg(bool which, std::string&& textIfTrue, std::string&& textIfFalse,
                                                   unsigned int displayMs, unsigned int suppressMs,
                                                   message::Behavior behavior)
{
   return PostInfoMsg(which ? std::move(textIfTrue) : std::move(textIfFalse), displayMs, suppressMs, behavior);
}

ModelVisible::PostResult ModelVisible::PostCautionMsg(std::string&& text, unsigned int displayMs,
                                                      unsigned int suppressMs, message::Behavior behavior)
{
   return ProcessMsg(std::move(text), message::Source{}, message::Category::Caution, behavior, displayMs, suppressMs,
                     {});
}

bool ModelVisible::CommandLevel(navigation::Action action, ActivateAP ap)
{
   if (SetNavigationBugLevel(action, ap)) {
      return true;
   }
   // Pop-up only, so refusals are not logged. Repeated presses within 5000 ms add no further
   // message, yet still return false.
   PostInfoMsg(std::string(LevelRefused), 6000, 5000, message::Behavior::Popup);
   return false;
}

void ModelVisible::PostAlarmMsg(alarms::AbstractAlarm& alarm)
{
   const bool enabled = alarm.IsEnabled();
   const bool caution = alarm.GetLevel() == alarms::Level::Caution;
   // A disabled alarm is only logged, under its own category. ProcessMsg then reports it as not
   // shown, so it gets neither a message id nor a sound.
   message::Behavior behavior = message::Behavior::Log;
   message::Category category = caution ? message::Category::CautionUserDisabled
                                        : message::Category::WarningUserDisabled;
   if (enabled) {
      behavior = LogShowAck;
      category = caution ? message::Category::Caution : message::Category::Warning;
   }
   const bool popupStyle = alarm.IsPopupStyle();
   const std::span<const message::Dismiss> dismiss = popupStyle ? std::span<const message::Dismiss>(AlarmDismiss)
                                                                : std::span<const message::Dismiss>();
   const unsigned int displayMs = popupStyle ? AlarmPopupDisplayMs : AlarmPlainDisplayMs;
   const unsigned int suppressMs = popupStyle ? AlarmPopupSuppressMs : AlarmPlainSuppressMs;

   const PostResult posted = ProcessMsg(alarm.GetPanicMsg(), message::Source(&alarm), category, behavior, displayMs,
                                        suppressMs, dismiss);
   if (posted.first) {
      return;
   }
   // RevokeAlarmMsg needs this id once the alarm clears. A suppressed repeat returns earlier and
   // leaves the id of the previous message in place.
   alarm.SetMessageId(posted.second);
   const std::string audio = alarm.GetAudio();
   if (audio.empty()) {
      return;
   }
   // Pop-up style alarms request the general caution or warning sound ahead of their own. An alarm
   // without audio plays neither.
   if (popupStyle) {
      PlayAudio(caution ? "Base/Caution.mp3" : "Base/Warning.mp3");
   }
   PlayAudio(audio);
}

void ModelVisible::RevokeAlarmMsg(const alarms::AbstractAlarm& alarm)
{
   RevokeMsg(alarm.GetMessageId());
}

void ModelVisible::RevokeMsg(unsigned short id)
{
   if (m_popup == nullptr) {
      return;
   }
   // Erase yields a hash only if it found the message; an old id changes nothing. Clearing both
   // suppressions matters for alarms: one raised at 0 s, cleared at 5 s and raised again at 8 s
   // would otherwise stay hidden by its 29 s suppression.
   if (const std::optional<unsigned int> hash = m_popup->Erase(id)) {
      m_showSuppression.Erase(*hash);
      m_logSuppression.Erase(*hash);
   }
}

bool ModelVisible::StoreConstellation(std::uint8_t system, std::span<const unsigned char> data)
{
   // The range test comes first, so an unknown system number is never cast to the enum or passed
   // to Store.
   if (system >= nmea::GNSSCount || !m_constellations.Store(static_cast<nmea::IdGNSS>(system), data)) {
      TARVO_WARN(state, "Constellation broadcast of system {} refused ({} bytes)", system, data.size());
      return false;
   }
   return true;
}

bool ModelVisible::ProcessBroadcast(unsigned char, BroadcastDII dii, std::span<const unsigned char> data)
{
   using can::service::broadcast::DId;
   if (!dii.IsPlain()) {
      if ((dii.GetRaw() & 0x200u) != 0) {
         return false;
      }
      const std::uint16_t id = dii.GetIdNumber();
      const std::uint8_t index = dii.GetIndex();
      if (id == static_cast<std::uint16_t>(DId::Constellation)) {
         StoreConstellation(index, data);
         // True means the id belongs here, not that the data was accepted; a refused constellation
         // is still consumed.
         return true;
      }
      if (id == static_cast<std::uint16_t>(DId::Flarm)) {
         if (index == 0) {
            // Index 0 carries zones and index 1 errors; other indexes are consumed without effect.
            m_traffic.GetZones().Update(data);
         } else if (index == 1) {
            m_traffic.GetErrors().Update(data);
         }
         return true;
      }
      return false;
   }
   switch (dii.GetId()) {
   // The plain form has no index, so it counts as system 0.
   case DId::Constellation: StoreConstellation(0, data); return true;
   case DId::Flarm: m_traffic.GetZones().Update(data); return true;
   case DId::NavSync:
      TARVO_LOG(state, "NavSync received");
      // Another display always sends a whole core BLOB; no bytes are no core.
      if (!data.empty() && GetNavigation().GetCoreGuard().SetBytes(data)) {
         // Runs only after SetBytes has accepted the core; a rejected one triggers no change
         // handling.
         HandleNavigationChange(navigation::Action::Received, axis::None);
      } else {
         TARVO_WARN(state, "NavSync rejected: {} bytes do not hold a navigation core", data.size());
      }
      return true;
   default: return false;
   }
}

bool ModelVisible::ProcessPushReceive(unsigned char, PushDII dii, std::span<const unsigned char> data)
{
   if (!dii.IsPlain() || dii.GetId() != can::service::push::DId::FikoOption) {
      return false;
   }
   TARVO_LOG(state, "Fiko received");
   option::ModelVisible& options = GetOptionsBase();
   // The block comes from another unit: it is decoded (and verified) into
   // the settings, and saved, only when it is whole and well-formed.
   if (options.SetBLOB(option::key::Fiko, data)) {
      // Marked dirty only after the block was accepted. The push counts as handled either way.
      options.fiko.SetDirty(true);
   }
   return true;
}

} // namespace vazu
