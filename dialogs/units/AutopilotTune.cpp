/*
 * Picks a control loop from a list, reads the unit's autopilot blocks and opens a modal dialog
 * that tunes that loop live. Everything after the read goes through the node number and the host
 * copy kept in the dialog. A timer drives the sending of the reference and the plotting of
 * answers, while edited gains leave through row callbacks. m_changed links those edits to the
 * destructor, which stops the timer, switches the axis off and only then asks for the flash save.
 */
#include "dialogs/units/AutopilotTune.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/unit/AutopilotTransfers.h"
#include "dialogs/base/DialogListSelect.h"
#include "foundation/time/MonotonicClock.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/WidgetChart.h"

#include <numbers>

namespace dialog::autopilot {

namespace {

using vazu::autopilot::Axis;
using vazu::autopilot::Loop;
using ExecuteDii = can::service::execute::Dii;
using ExecuteId = can::service::execute::DId;

constexpr float Deg = std::numbers::pi_v<float> / 180.0f;

// Gives null for a missing unit list, a missing unit and a unit that is no longer valid, so
// callers need a single test.
const can::UnitInfoBase* ValidPemo(const units::Host& host)
{
   const TarvoUnitInfoContainer* list = host.Units();
   const can::UnitInfoBase* pemo = list != nullptr ? list->GetPemo() : nullptr;
   return pemo != nullptr && pemo->IsValid() ? pemo : nullptr;
}

QString LoopName(Loop loop)
{
   switch (loop) {
   case Loop::Pitch: return QStringLiteral("Pitch");
   case Loop::Roll: return QStringLiteral("Roll");
   case Loop::Track: return QStringLiteral("Track");
   }
   return {};
}

} // namespace

void Tune::Execute(const units::Host& host, QWidget* parent)
{
   if (ValidPemo(host) == nullptr) {
      host.Post("AHRS unit is not present.");
      return;
   }
   // The list comes back after each loop's dialog, and also after a failed read; only cancelling
   // the list leaves.
   for (;;) {
      DialogListSelect select(QStringLiteral("Select loop"), parent);
      select.AddItem(QStringLiteral("Pitch"), QVariant(0), icon::Id::APPitch);
      select.AddItem(QStringLiteral("Roll"), QVariant(1), icon::Id::APRoll2);
      select.AddItem(QStringLiteral("Track"), QVariant(2), icon::Id::APTrack);
      if (select.exec() == 0) {
         return;
      }
      // The item data 0, 1 and 2 are cast straight to Loop, so they must stay equal to the enum's
      // values for Pitch, Roll and Track.
      ExecuteLoop(host, static_cast<Loop>(select.GetSelectedData().toInt()), parent);
   }
}

void Tune::ExecuteLoop(const units::Host& host, Loop loop, QWidget* parent)
{
   // The unit may have gone while the list was open.
   const can::UnitInfoBase* pemo = ValidPemo(host);
   units::Host::Handler* handler = host.GetHandler();
   if (pemo == nullptr || handler == nullptr) {
      host.Post("PEMO is not detected.");
      return;
   }
   const std::uint8_t node = pemo->GetNode();
   flash::autopilot::Parameters parameters;
   flash::autopilot::Loops loops;
   const auto p = vazu::autopilot::can::PullBlock(*handler, node, can::service::pull::DId::APParameters);
   const auto l = vazu::autopilot::can::PullBlock(*handler, node, can::service::pull::DId::APLoops);
   // Both blocks must arrive and parse before the dialog exists, so its rows never start from
   // default gains.
   if (!p || !l || !flash::autopilot::Parser::Parse(*p, parameters) || !flash::autopilot::Parser::Parse(*l, loops)) {
      host.Post("Failed to read AP parameters/loops");
      return;
   }
   Tune dialog(host, loop, node, parameters, loops, parent);
   // Blocks until the dialog closes; its destructor then runs at the end of this scope, before the
   // loop list shows again.
   dialog.exec();
}

Tune::Tune(const units::Host& host, Loop loop, std::uint8_t node, const flash::autopilot::Parameters& parameters,
           const flash::autopilot::Loops& loops, QWidget* parent)
   : DialogMenuBase(LoopName(loop) + QLatin1Char(' ') + Title<Tune, Id::AutopilotTune>(), parent),
     m_host(host),
     m_node(node),
     m_loop(loop),
     m_toggleMs(common::GetTime())
{
   // Decided once from the gain read at opening. Editing the gain later does not swap the rows or
   // the chart's rate display.
   m_rateMode = loop == Loop::Roll && parameters.rollRateGain > 0.45f;
   m_chart = new widget::WidgetChart(loop, this);
   m_chart->setMinimumSize(400, 300);
   AddBuddy(m_chart, 0);
   if (m_rateMode) {
      m_chart->SetRate(parameters.rollRate);
   }
   const flash::autopilot::PID& pid = loops[loop];
   const Axis axis = AxisOf(loop);

   GetTree()->AddGroup(QStringLiteral("Control"));
   m_toggle = new menu::MenuItemToggle(QStringLiteral("Active"));
   if (IsOperationTune()) {
      m_toggle->SetState(true);
   } else {
      // Outside the tuning operation the axis starts switched off.
      m_toggleMs = common::GetTime();
      SetOperation(OperationOff, axis);
   }
   // Attached after the initial state is set, so building the row cannot send a command through
   // it. The time is taken before sending, which restarts the hold that keeps SetReferenceTimeout
   // from overwriting the choice.
   m_toggle->callback = [this, axis](bool on) {
      m_toggleMs = common::GetTime();
      SetOperation(on ? OperationTune : OperationOff, axis);
   };
   AddItem(m_toggle);

   struct Range
   {
      float low, high, step;
   };
   // These limits are in degrees, while m_reference is kept and sent in radians.
   const Range reference = loop == Loop::Pitch ? Range{-10, 10, 1} : loop == Loop::Roll ? Range{-25, 25, 5}
                                                                                        : Range{0, 360, 5};
   m_referenceRow = new menu::MenuItemSpin<float>(QStringLiteral("Reference"));
   m_referenceRow->SetUnits(unit::key::rad, unit::key::deg);
   m_referenceRow->SetRange(menu::LoHiStDec{reference.low, reference.high, reference.step, 0}, unit::key::deg);
   // The new reference is taken when the edit closes; ticks in between go on sending the old one.
   m_referenceRow->live = false;
   if (loop == Loop::Track) {
      m_referenceRow->wrap = true;
      if (host.model != nullptr) {
         // Track starts from the present track angle instead of 0. Pitch and roll start level, at
         // 0.
         m_reference = host.model->GetParameters().Find(can::Id::YawTrackAngle)->GetValueSystem();
      }
   }
   m_referenceRow->SetValue(m_reference);
   m_referenceRow->callback = [this](float rad) { m_reference = rad; };
   AddItem(m_referenceRow);

   GetTree()->AddGroup(QStringLiteral("Parameters"));
   const auto term = [this](const char* title, float value, menu::LoHiStDec range, std::uint16_t payload,
                            unit::Key system = unit::NoUnit, unit::Key shown = unit::NoUnit) {
      auto* row = new menu::MenuItemSpin<float>(QString::fromLatin1(title));
      row->SetUnits(system, shown);
      row->SetRange(range, shown);
      row->live = false; // sent once, when the edit closes
      row->SetValue(value);
      // Set after the value, so filling the row neither sends a parameter nor marks the dialog as
      // changed.
      row->callback = [this, payload](float v) { SetTuneParameter(payload, v); };
      AddItem(row);
   };
   term("P term", pid.p, {0, 5, 0.05f, 2}, TermPayload(loop, 0));
   term("I term", pid.i, {0, 30, 0.5f, 1}, TermPayload(loop, 1));
   // In rate mode the rate gain takes the place of the D term, so the two are never offered
   // together.
   if (m_rateMode) {
      term("Roll rate gain", parameters.rollRateGain, {0.4f, 1.5f, 0.1f, 1}, RollRateGainPayload);
   } else {
      term("D term", pid.d, {0, 2, 0.05f, 2}, TermPayload(loop, 2));
   }
   if (loop == Loop::Roll) {
      term("Backlash", parameters.rollBacklash, {0, 3, 0.1f, 1}, RollBacklashPayload, unit::key::rad,
           unit::key::deg);
   }
   GetTree()->setMinimumWidth(250);

   connect(&m_timer, &QTimer::timeout, this, [this] { SetReferenceTimeout(); });
   m_timer.start(loop == Loop::Track ? 500 : 200);
}

Tune::~Tune()
{
   // Stopped first, so no tick can send another reference once the axis is switched off.
   m_timer.stop();
   // Tuning must not outlive its dialog.
   SetOperation(OperationOff, AxisOf(m_loop));
   SaveToFlash();
}

bool Tune::IsOperationTune() const
{
   if (m_host.model == nullptr) {
      return false;
   }
   const vazu::autopilot::Status status = m_host.model->ReadAutopilotStatus().value;
   // Roll and Track share the lateral mode, because AxisOf maps both to the roll axis.
   const std::uint8_t mode = AxisOf(m_loop) == Axis::Pitch ? status.GetVerticalMode() : status.GetLateralMode();
   return mode == OperationTune;
}

void Tune::SetOperation(std::uint8_t operation, Axis axis) const
{
   // Without a node or a model nothing is sent, and the caller is not told.
   if (m_node == 0 || m_host.model == nullptr) {
      return;
   }
   const unsigned a = static_cast<unsigned>(axis);
   // The axis becomes one bit above the four operation bits: axis value 1 with operation 3 gives
   // 0x20 | 3 = 0x23. The shift is guarded and the mask keeps the result within nine bits.
   const std::uint32_t axes = a >= 8 ? 0u : (((1u << a) << 4) & 0x1FFu);
   m_host.model->CANExecuteNoReply(m_node, ExecuteDii{ExecuteId::AutopilotActivate}, can::Register{},
                                   axes | (operation & 0xFu));
}

void Tune::SetTuneParameter(std::uint16_t payload, float value)
{
   if (units::Host::Handler* handler = m_host.GetHandler()) {
      handler->ExecuteNoReply(m_node, ExecuteDii{ExecuteId::AutopilotSetTuneParameter},
                              can::Register::FromFloat(value), payload);
   }
   m_changed = true;
}

void Tune::SetReferenceTimeout()
{
   // The request lets events through while it waits: a tick coming then
   // is dropped, and the next one asks again.
   units::Host::Handler* handler = m_host.GetHandler();
   if (m_ticking || handler == nullptr) {
      return;
   }
   // Must be cleared on every way out: a return added between here and the end would leave it set
   // and block all later ticks.
   m_ticking = true;
   const auto [error, reply] =
      handler->Execute(m_node, ExecuteDii{ExecuteId::AutopilotSetTuneReference}, 50,
                       can::Register::FromFloat(m_reference), static_cast<std::uint32_t>(m_loop));
   // A failed request adds no point and the timer simply tries again at the next tick.
   if (error == can::service::Error::Success) {
      m_chart->GetPoints().Add({m_reference, reply.value.AsFloat()});
      m_chart->update();
   }
   // With 200 ms ticks, a choice made at 0 is still shown at 1200 ms and gives way to the unit's
   // mode at about 1400 ms.
   if (common::MsSince(m_toggleMs, common::GetTime()) > ToggleHoldMs) {
      m_toggle->SetState(IsOperationTune());
   }
   m_ticking = false;
}

bool Tune::SaveToFlash()
{
   // Nothing edited counts as success and spares the unit a flash write.
   if (!m_changed) {
      return true;
   }
   units::Host::Handler* handler = m_host.GetHandler();
   return handler != nullptr && vazu::autopilot::can::SaveToFlash(*handler, m_node);
}

} // namespace dialog::autopilot
