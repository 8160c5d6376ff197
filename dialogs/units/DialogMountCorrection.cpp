/*
 * Reads the mounting correction from the unit, switches the user pitch correction off and resends
 * the correction after each edit, without storing it. Auto adjust zeroes roll and pitch in the
 * unit, then a timer filters the reported attitude into the record and sends the outcome. The
 * destructor ends the session: it stores a changed correction or re-initialises the sensors, then
 * gives the user pitch back. m_serial and m_userPitch decide what may be sent, and m_correction is
 * shared by the rows, the filter and the transfers.
 */
#include "dialogs/units/DialogMountCorrection.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/DirectNOD.h"
#include "can/service/push/PushRequest.h"
#include "can/unit/UnitInfoKinds.h"
#include "dialogs/base/DialogProgress.h"
#include "options/flash/FlashBase.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"

#include <QTimer>

#include <array>
#include <cmath>
#include <cstdint>

namespace dialog {

namespace {

using flash::calibrate::CorrectionKey;
using flash::calibrate::RollPitchYaw;

constexpr settings::Row LevelRows[] = {
   {.block = CorrectionKey, .field = "yaw"},
   {.block = CorrectionKey, .field = "roll"},
   {.block = CorrectionKey, .field = "pitch"},
};
const settings::Declaration LevelDeclaration{IdOfClass<DialogMountCorrection, Id::MountCorrection>(), LevelRows};

constexpr const char* NoUserPitchText = "The user pitch correction of the AHRS was not received.\nAuto adjust is off.";
using ExecuteDii = can::service::execute::Dii;
using ExecuteId = can::service::execute::DId;

// Reply time-outs of the unit's commands.
constexpr std::uint32_t InitializeMs = 150;
constexpr std::uint32_t SaveMs = 350;

// dynamic_cast of null gives null, so no container, no unit and a unit of another type all end the
// same way.
can::UnitInfoPemo* FindPemo(const units::Host& host)
{
   TarvoUnitInfoContainer* units = host.Units();
   return dynamic_cast<can::UnitInfoPemo*>(units != nullptr ? units->GetPemo() : nullptr);
}

} // namespace

DialogMountCorrection::DialogMountCorrection(units::Host host, QWidget* parent)
   : DialogSettingsTable(LevelDeclaration, settings::Host{}, parent), m_host(std::move(host))
{
   can::UnitInfoPemo* unit = FindPemo(m_host);
   const auto correction = unit != nullptr ? unit->PullMountCorrection() : std::nullopt;
   if (!correction) {
      return; // the title only
   }
   // The node is kept for the dialog's whole life, so the destructor addresses the unit that the
   // correction was read from. A serial other than 0 is what HasCorrection() tests.
   m_serial = unit->GetSerial();
   m_node = unit->GetNode();
   m_correction.value = *correction;
   m_adjustRow = AddItem([this] { Adjust(); }, QStringLiteral("Auto adjust"), icon::Id::Automatic);
   AddRecord(flash::calibrate::CorrectionFields(), m_correction, nullptr, nullptr);
   Build();
   // Each angle goes to the unit once its editor closes.
   const auto bind = [this](std::string_view field, void (DialogMountCorrection::*changed)(float)) {
      auto* row = dynamic_cast<menu::MenuItemSpin<float>*>(FindRow(CorrectionKey, field));
      if (row != nullptr) {
         row->live = false;
         // The row's own callback is kept and runs before the member function that sends the
         // angle.
         row->callback = [this, changed, write = row->callback](float x) {
            write(x);
            (this->*changed)(x);
         };
      }
      return row;
   };
   bind("yaw", &DialogMountCorrection::OnYawChanged);
   m_roll = bind("roll", &DialogMountCorrection::OnRollChanged);
   m_pitch = bind("pitch", &DialogMountCorrection::OnPitchChanged);

   auto* attitude = new QTimer(this);
   connect(attitude, &QTimer::timeout, this, [this] { OnUpdateAttitude(); });
   attitude->start(AttitudeMs);

   // Without the user pitch as found it could not be given back on close:
   // it is left as it is, and a level measured over it would be wrong.
   const can::DirectNOD* store = m_host.model != nullptr ? &m_host.model->GetStore() : nullptr;
   if (store != nullptr && store->WasStored(can::Id::UserPitchCorrection)) {
      // Read before the next line sends an empty register to the unit; the destructor gives this
      // value back.
      m_userPitch = store->Get(can::Id::UserPitchCorrection).value.AsU32();
      SetUserPitch(can::Register{});
   } else {
      m_adjustRow->setDisabled(true);
      m_host.Post(NoUserPitchText);
   }
   SendMountCorrection(m_correction.value, false);

   m_adjustTimer = new QTimer(this);
   m_adjustTimer->setObjectName(QStringLiteral("adjust"));
   connect(m_adjustTimer, &QTimer::timeout, this, [this] { OnAdjustTimer(); });
}

// Saving needs a change and no running adjustment. IsAdjusting() stays true until LastTick, so a
// close between ticks 200 and 299 stores nothing either, although the measured angles have been
// sent by then.
DialogMountCorrection::~DialogMountCorrection()
{
   if (!HasCorrection()) {
      return; // nothing was switched off or sent
   }
   // A close while adjusting stores nothing: the unit keeps what it was
   // last sent until it restarts.
   if (!IsAdjusting() && m_changed) {
      SendMountCorrection(m_correction.value, true);
   } else {
      Execute(ExecuteId::InitializeSensors, InitializeMs, can::Register{});
   }
   if (m_userPitch) {
      SetUserPitch(can::Register::FromU32(*m_userPitch));
   }
   // Stopping has to come last: IsAdjusting() reads the timer, and with it stopped earlier an
   // unfinished measurement would be stored if an edit had set m_changed before.
   StopAdjust();
}

bool DialogMountCorrection::Execute(can::service::execute::DId id, std::uint32_t timeoutMs, can::Register argument)
{
   // The model tells the pilot of a command that failed.
   return m_host.model != nullptr && m_host.model->CANExecute(m_node, ExecuteDii{id}, timeoutMs, argument, 0).first;
}

bool DialogMountCorrection::SetUserPitch(can::Register pitch)
{
   return Execute(ExecuteId::SetUserPitch, InitializeMs, pitch);
}

// Push, re-initialise and save run in this order, and the first failure ends the chain, so angles
// that did not get through are not followed by a save. With store false the result covers the
// first two steps only.
bool DialogMountCorrection::SendMountCorrection(const RollPitchYaw& rpy, bool store)
{
   if (!HasCorrection() || m_host.model == nullptr) {
      return false;
   }
   // Every step that fails is told by the model; the next edit tries again.
   std::array<std::uint8_t, 512> buffer{};
   const auto block = flash::base::Maker::MakeSpan(buffer, rpy);
   if (block.empty()
       || !m_host.model->CANPush(m_node, can::service::push::Dii{can::service::push::DId::AHRSCorrectionEuler}, block)
       || !Execute(ExecuteId::InitializeSensors, InitializeMs, can::Register{})) {
      return false;
   }
   return !store || Execute(ExecuteId::SaveToFlash, SaveMs, can::Register{});
}

void DialogMountCorrection::Edited(float RollPitchYaw::*angle, float x)
{
   // Ends a running measurement first, or its next tick could write over the angle just edited.
   StopAdjust();
   m_correction.Set(m_correction.value.*angle, x);
   m_changed = true;
   SendMountCorrection(m_correction.value, false);
}

void DialogMountCorrection::OnYawChanged(float x)
{
   Edited(&RollPitchYaw::yaw, x);
}

void DialogMountCorrection::OnRollChanged(float x)
{
   Edited(&RollPitchYaw::roll, x);
}

void DialogMountCorrection::OnPitchChanged(float x)
{
   Edited(&RollPitchYaw::pitch, x);
}

void DialogMountCorrection::OnUpdateAttitude()
{
   if (m_host.model == nullptr) {
      return;
   }
   parameter::ParameterContainer& parameters = m_host.model->GetParameters();
   const auto show = [&parameters](menu::MenuItemSpin<float>* row, can::Id id) {
      // A parameter that is not there leaves the row's last text standing.
      const parameter::Parameter* p = parameters.Find(id);
      if (row != nullptr && p != nullptr) {
         row->SetDescription(QString::fromStdString(vazu::format::ToString(*p, 0, static_cast<unit::FormatType>(0))));
      }
   };
   show(m_roll, can::Id::Roll);
   show(m_pitch, can::Id::Pitch);
   update();
}

void DialogMountCorrection::Adjust()
{
   if (!HasCorrection() || !CanAdjust()) {
      return;
   }
   // The unit now reports its uncorrected attitude.
   m_correction.Set(m_correction.value.roll, 0.0f);
   m_correction.Set(m_correction.value.pitch, 0.0f);
   SendMountCorrection(m_correction.value, false);
   // Counting starts at 0 again, so a second call during a run begins a new measurement and
   // replaces the progress dialog. Yaw keeps its value throughout.
   m_ticks = 0;
   m_adjustTimer->start(AdjustMs);
   if (m_progress != nullptr) {
      m_progress->accept();
      m_progress->deleteLater();
   }
   m_progress = new DialogProgress(QStringLiteral("Adjustment"), QStringLiteral("Please wait"), this);
   m_progress->SetRange(0, LastTick);
   m_progress->show();
   m_progress->raise();
}

// Whole turns go first, which leaves a value within one turn of zero, so a single shift is enough.
// For example, 7.0 loses one turn and gives 0.717, while 3.5 has no whole turn and is shifted to
// -2.783. Exactly pi becomes -pi.
float DialogMountCorrection::Wrap(float a) noexcept
{
   constexpr float Pi = 3.1415927f;
   constexpr float TwoPi = 6.2831855f;
   a -= TwoPi * std::trunc(a / TwoPi);
   if (a < -Pi) {
      a += TwoPi;
   } else if (a >= Pi) {
      a -= TwoPi;
   }
   return a;
}

void DialogMountCorrection::OnAdjustTimer()
{
   ++m_ticks;
   if (m_progress != nullptr) {
      m_progress->SetProgress(m_ticks);
   }
   if (m_host.model == nullptr) {
      return;
   }
   parameter::ParameterContainer& parameters = m_host.model->GetParameters();
   const parameter::Parameter* roll = parameters.Find(can::Id::Roll);
   const parameter::Parameter* pitch = parameters.Find(can::Id::Pitch);
   // A reference into the record: the filter's state between ticks is the correction itself,
   // starting from the zeros set in Adjust().
   RollPitchYaw& c = m_correction.value;
   // At 100 ms a tick, ticks 1 to 199 filter, tick 200 (20 s) applies the result, and the rest
   // only move the progress bar until tick 300 (30 s).
   if (m_ticks < ApplyTick) {
      // Roll is followed across the +-180 degree seam; pitch never reaches it.
      if (roll != nullptr) {
         // Each tick covers 98% of the remaining difference, taken the short way round. From 3.1
         // to a reported -3.1 the difference of -6.2 wraps to 0.083, so roll moves to 3.1815,
         // which wraps to -3.1017. Unwrapped, it would swing back through zero.
         c.roll = Wrap(c.roll + 0.98f * Wrap(roll->GetValueSystem(0) - c.roll));
      }
      if (pitch != nullptr) {
         c.pitch = c.pitch + 0.98f * (pitch->GetValueSystem(0) - c.pitch);
      }
   } else if (m_ticks == ApplyTick) {
      // The rows kept their old values while measuring and take the new angles only here.
      if (m_roll != nullptr) {
         m_roll->SetValue(c.roll);
      }
      if (m_pitch != nullptr) {
         m_pitch->SetValue(c.pitch);
      }
      m_changed = true;
      SendMountCorrection(c, false);
   } else if (m_ticks >= LastTick) {
      StopAdjust();
   }
}

// Can be called at any time, even when the dialog was built without a timer. m_progress is cleared
// because deleteLater() destroys the dialog later, and a second call must not touch it.
void DialogMountCorrection::StopAdjust()
{
   if (m_adjustTimer != nullptr) {
      m_adjustTimer->stop();
   }
   if (m_progress != nullptr) {
      m_progress->accept();
      m_progress->deleteLater();
      m_progress = nullptr;
   }
}

bool DialogMountCorrection::IsAdjusting() const
{
   return m_adjustTimer != nullptr && m_adjustTimer->isActive();
}

} // namespace dialog
