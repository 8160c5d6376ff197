/*
 * Calibrates the compass unit by collecting snapshots while the aeroplane turns and fitting five
 * coefficients to them. m_initial holds the coefficients last read from the unit and m_current
 * those in use; a fit, an offset change and a revert each alter m_current and pass through
 * UseNewCalibration, which pushes it to the unit. One timer serves two purposes, showing the
 * heading when idle and taking snapshots while recording. m_pulled gates all of this until a read
 * has succeeded, and the destructor has the unit store the coefficients if they changed.
 */
#include "dialogs/units/DialogTesoARCalibration.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/DirectNOD.h"
#include "can/unit/UnitInfoKinds.h"
#include "dialogs/base/DialogMessage.h"
#include "options/flash/FlashTeso.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/WidgetTesoView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTimer>

namespace dialog {

namespace {

using flash::teso::UserCalibrationKey;
using ExecuteId = can::service::execute::DId;
using ExecuteDII = tarvo::Model::ExecuteDII;

constexpr settings::Row CompassRows[] = {
   {.block = UserCalibrationKey, .field = "offset"},
};
const settings::Declaration CompassDeclaration{IdOfClass<DialogTesoARCalibration, Id::TesoARCalibration>(),
                                               CompassRows};

constexpr const char* NotReadText = "Compass calibration was not read.";
constexpr const char* FailedText = "Calibration failed, please try again.\n";

} // namespace

DialogTesoARCalibration::DialogTesoARCalibration(units::Host host, QWidget* parent)
   : DialogSettingsTable(CompassDeclaration, settings::Host{}, parent), m_host(std::move(host))
{
   setMinimumWidth(700);
   TarvoUnitInfoContainer* units = m_host.Units();
   // Only the serial is kept, not the pointer. Without a compass it stays 0, which Unit takes as
   // no unit.
   if (const can::UnitInfoBase* teso = units != nullptr ? units->GetTeso() : nullptr) {
      m_serial = teso->GetSerial();
   }

   // The list with the status below it, the compass view to its right.
   if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
      box->removeWidget(GetTree());
      auto* column = new QVBoxLayout();
      column->addWidget(GetTree());
      m_status = new QLabel(QStringLiteral("Please wait"), this);
      column->addWidget(m_status, 0, Qt::AlignLeft);
      box->insertLayout(0, column);
      m_view = new WidgetTesoView(this);
      box->addWidget(m_view);
   }

   m_start = AddItem([this] { StartRecording(); }, QStringLiteral("Start calibration"), icon::Id::Empty);
   m_revert = AddItem([this] { Revert(); }, QStringLiteral("Revert"), icon::Id::Empty);
   menu::MenuItemCallback* factory =
      AddItem([this] { RevertToFactory(); }, QStringLiteral("Revert to factory"), icon::Id::Empty);
   // The actions are laid out as value rows, like the offset below them.
   for (menu::MenuItemCallback* row : {m_start, m_revert, factory}) {
      row->SetType(menu::type::EditValue);
   }
   AddRecord(flash::teso::UserCalibrationFields(), m_current, nullptr, nullptr);
   Build();
   m_offset = dynamic_cast<menu::MenuItemSpin<float>*>(FindRow(UserCalibrationKey, "offset"));
   if (m_offset != nullptr) {
      m_offset->live = true;
      m_offset->callback = [this](float x) { SetOffset(x); };
   }

   m_timer = new QTimer(this);
   connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
   m_timer->start(IdleMs);

   // Read only now because Revert uses the status label, the timer and the offset row set up
   // above. It also copies the coefficients into m_current, so the dialog starts out unchanged.
   if (const auto pulled = PullUserCalibration()) {
      m_initial = *pulled;
      m_pulled = true;
      Revert();
   }
   Enable();
   if (m_offset != nullptr) {
      // Coefficient 4 is the offset with its sign reversed: a stored -3 is shown as 3.
      m_offset->SetValue(-m_initial[4]);
   }
}

DialogTesoARCalibration::~DialogTesoARCalibration()
{
   // The pushes have put the coefficients into the unit; they are kept
   // only when they differ from those opened (never when none were read).
   if (m_pulled && m_current.value != m_initial) {
      Execute(ExecuteId::SaveToFlash, SaveMs);
   }
}

// Has a value only if there is a model as well, so callers may use m_host.model without a test of
// their own once they hold a node.
std::optional<std::uint8_t> DialogTesoARCalibration::Node() const
{
   const can::UnitInfoTeso* unit = m_host.model != nullptr ? Unit() : nullptr;
   return unit != nullptr ? std::optional(unit->GetNode()) : std::nullopt;
}

// False covers both cases, no reachable compass and a command that failed.
bool DialogTesoARCalibration::Execute(can::service::execute::DId id, std::uint32_t timeoutMs)
{
   const auto node = Node();
   return node && m_host.model->CANExecute(*node, ExecuteDII{id}, timeoutMs, can::Register{}, 0).first;
}

std::optional<std::vector<std::uint8_t>> DialogTesoARCalibration::Pull(can::service::pull::DId id)
{
   const auto node = Node();
   if (!node) {
      return std::nullopt;
   }
   auto [ok, bytes] = m_host.model->CANPull(*node, tarvo::Model::PullDII{id});
   return ok ? std::optional(std::move(bytes)) : std::nullopt;
}

can::UnitInfoTeso* DialogTesoARCalibration::Unit() const
{
   TarvoUnitInfoContainer* units = m_serial != 0 ? m_host.Units() : nullptr;
   return units != nullptr ? dynamic_cast<can::UnitInfoTeso*>(units->FindSerial(m_serial)) : nullptr;
}

void DialogTesoARCalibration::Enable()
{
   // The factory row is left out on purpose: it stays usable when the first read failed, and its
   // own read can then unlock the others. The casts give the list a single element type.
   for (menu::MenuItemBase* row :
        {static_cast<menu::MenuItemBase*>(m_start), static_cast<menu::MenuItemBase*>(m_revert),
         static_cast<menu::MenuItemBase*>(m_offset)}) {
      if (row != nullptr) {
         row->setDisabled(!m_pulled);
      }
   }
}

std::optional<DialogTesoARCalibration::Coefficients> DialogTesoARCalibration::PullUserCalibration()
{
   // A failed transfer is the model's to tell; a block that came but
   // cannot be read would otherwise go unseen.
   const auto bytes = Pull(can::service::pull::DId::Teso2DCalibrationUser);
   Coefficients coefficients{};
   if (!bytes) {
      return std::nullopt;
   }
   if (!flash::teso::Parser::Parse(*bytes, coefficients)) {
      m_host.Post(NotReadText);
      return std::nullopt;
   }
   return coefficients;
}

QString DialogTesoARCalibration::GetStatus() const
{
   return m_status != nullptr ? m_status->text() : QString();
}

// Brings the view, the offset row and the unit into line with m_current. It changes the
// coefficients in use but doesn't store them; that is left to the destructor.
void DialogTesoARCalibration::UseNewCalibration()
{
   if (!m_pulled) {
      return; // never coefficients that were not read
   }
   if (m_view != nullptr) {
      m_view->SetCalibration(m_initial, m_current.value);
   }
   if (m_offset != nullptr) {
      m_offset->SetValue(-m_current.value[4]);
   }
   // The model tells a refused push; the unit is told to use what it has.
   if (const auto node = Node()) {
      // The buffer is only working space; the push sends the span that MakeSpan returns.
      std::array<std::uint8_t, 128> buffer{};
      const auto block = flash::teso::Maker::MakeSpan(buffer, m_current.value);
      m_host.model->CANPush(*node, tarvo::Model::PushDIIs{can::service::push::DId::Teso2DCalibrationUser}, block);
      // Has to follow the push, since the sensors are to start again with the new coefficients.
      m_host.model->CANExecuteNoReply(*node, ExecuteDII{ExecuteId::InitializeSensors}, can::Register{}, 0);
   }
}

// Goes back to m_initial and pushes it. A recording in progress is abandoned, with its samples
// discarded and the timer returned to the idle rate.
void DialogTesoARCalibration::Revert()
{
   if (!m_pulled) {
      return;
   }
   m_current.value = m_initial;
   m_recording = false;
   m_calibration.Reset();
   m_status->setText(QStringLiteral("Ready"));
   m_timer->setInterval(IdleMs);
   if (m_view != nullptr) {
      m_view->m_progress = 0;
      m_view->update();
   }
   UseNewCalibration();
}

void DialogTesoARCalibration::SetOffset(float x)
{
   // While recording, or before a successful read, the entry is refused and the row put back to
   // the value in use.
   if (m_recording || !m_pulled) {
      if (m_offset != nullptr) {
         m_offset->SetValue(-m_current.value[4]);
      }
      return;
   }
   // The sign is turned back for the unit: 3 entered in the row is passed on as -3.
   m_current.Set(m_current.value[4], -x);
   UseNewCalibration();
}

void DialogTesoARCalibration::StartRecording()
{
   if (m_recording || !m_pulled) {
      return;
   }
   m_recording = true;
   // Samples of an earlier run must not enter the new fit.
   m_calibration.Reset();
   // Setting the interval of a running QTimer restarts it, so the first snapshot is requested a
   // full 500 ms from now.
   m_timer->setInterval(RecordingMs);
   m_status->setText(QStringLiteral("Turn the aeroplane."));
}

// Ends the recording and tries the fit. OnTimer calls it when the calibration reports that it has
// enough.
void DialogTesoARCalibration::StopRecording()
{
   m_recording = false;
   m_timer->setInterval(IdleMs);
   m_status->setText(QStringLiteral("Finished"));
   if (m_view != nullptr) {
      m_view->m_progress = 0;
      m_view->update();
   }
   const teso::Solution solution = m_calibration.Solve();
   // A failed fit leaves m_current alone and pushes nothing, so the unit goes on with the
   // coefficients it had.
   if (!solution.valid) {
      m_host.Post(FailedText);
      return;
   }
   m_current.value = solution.c;
   UseNewCalibration();
}

void DialogTesoARCalibration::RevertToFactory()
{
   if (!DialogMessage::AskYesNo(QStringLiteral("Are you sure to revert to factory calibration?"), this, true)) {
      return;
   }
   // Asked after the question, since the compass may have left the list while the message was
   // open.
   if (!Node()) {
      return;
   }
   Execute(ExecuteId::RestoreFactoryCalibration, CommandMs);
   // The restored coefficients are stored at once, without waiting for the dialog to close.
   Execute(ExecuteId::SaveToFlash, SaveMs);
   if (const auto pulled = PullUserCalibration()) {
      // The factory coefficients become the new reference, so closing straight afterwards finds no
      // difference and doesn't store again. Setting m_pulled also unlocks a dialog whose first
      // read had failed.
      m_initial = *pulled;
      m_pulled = true;
      Enable();
   }
   Revert();
}

void DialogTesoARCalibration::OnTimer()
{
   const can::DirectNOD* store = m_host.model != nullptr ? &m_host.model->GetStore() : nullptr;
   if (!m_recording) {
      if (store != nullptr && m_view != nullptr) {
         // When idle the heading comes from the model's store; during a recording it is computed
         // from the snapshot instead.
         m_view->SetHeading(store->Get(can::Id::MagneticHeading).value.AsFloat());
      }
      return;
   }
   // The transfers let the timer run on: a tick while one waits would ask
   // for a second snapshot before the first was read.
   if (m_inTick) {
      return;
   }
   m_inTick = true;
   // The unit is first told to take a snapshot, which the pull then fetches.
   Execute(ExecuteId::TesoTakeARCalibrationSnapshot, CommandMs);
   const auto bytes = Pull(can::service::pull::DId::TesoARCalibrationSnapshot);
   flash::teso::Snapshot parsed{};
   const bool taken = bytes && flash::teso::Parser::Parse(*bytes, parsed);
   // Cleared before the early return below, or one failed transfer would block every later tick.
   m_inTick = false;
   // m_recording is tested again because Revert may have ended the recording while the transfers
   // were waiting; a late snapshot is then dropped. A failed one is skipped too, and the next tick
   // tries again.
   if (!taken || !m_recording) {
      return;
   }
   const teso::Snapshot snapshot{parsed.magnetic.x, parsed.magnetic.y, parsed.magnetic.z,
                                 parsed.attitude.x, parsed.attitude.y, parsed.attitude.z};
   const float yawRate = store != nullptr ? store->Get(can::Id::YawRate).value.AsFloat() : 0.0f;
   // True means the turn is complete. The return keeps the progress that StopRecording has just
   // cleared from being set again below.
   if (m_calibration.AddItem(snapshot, yawRate)) {
      StopRecording();
      return;
   }
   if (m_view != nullptr) {
      m_view->m_progress = m_calibration.GetProgress();
      m_view->SetHeading(teso::GetAzimuth(snapshot));
      // The calibration gives radians and the view is handed degrees: 1.5708 becomes 90.
      m_view->m_startAzimuth = m_calibration.GetStartAzimuth() * 180.0f / 3.1415927f;
      m_view->update();
   }
}

} // namespace dialog
