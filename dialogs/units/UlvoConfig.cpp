/*
 * Shows and edits an input/output box's configuration over CAN, working on one local copy,
 * m_config. The constructor finds the box, pulls that copy and builds the rows. A row's Edit opens
 * an editor on a further copy; TakeInput or TakeOutput brings a changed result back, pushes it and
 * redraws the row. Meanwhile a timer pulls the status that the view reads through m_readings.
 * After construction the box is known by its serial number and looked up anew for each transfer,
 * so one that has left the list is noticed. The destructor makes the last push and has the box
 * save it.
 */
#include "dialogs/units/UlvoConfig.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/service/pull/PullRequest.h"
#include "can/service/push/PushRequest.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/units/UlvoEditors.h"
#include "options/rilo/RiloText.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"

namespace dialog::ulvo {

namespace {

using ExecuteDii = can::service::execute::Dii;
using ExecuteId = can::service::execute::DId;

QString FunctionName(rilo::FunctionType f)
{
   // The id of the row found is compared with the one asked for, so an id without its own row
   // reads "Not used" and not some other row's name.
   const auto id = static_cast<std::int32_t>(f);
   const rilo::IdName& row = rilo::Text::Find(rilo::Text::Functions(), id);
   return QString::fromUtf8(row.id == id ? row.name : "Not used");
}

QString SensorText(std::uint8_t sensor)
{
   switch (sensor) {
   case flash::ulvo::Input::RelativeToVref: return QStringLiteral("Relative To Vref");
   case flash::ulvo::Input::AbsoluteVoltage: return QStringLiteral("Absolute Voltage");
   default: return QStringLiteral("N/A");
   }
}

} // namespace

ChannelIn::ChannelIn(EditConfig& dialog, int channel) : ChannelRow(dialog, channel)
{
   SetType(menu::type::InfoIcon);
   // The circle holds a single character, '0' + 2 giving '2', so this works for one-digit channels
   // only.
   SetIcon(icon::Icons::GetCircle(QChar('0' + channel), Qt::lightGray, QColor(48, 208, 48)));
   Update();
}

int ChannelIn::Edit(int)
{
   // Rows count channels from 1, the configuration from 0: the row "In2" edits input[1].
   const int i = m_channel - 1;
   DialogListSelect select(QStringLiteral("Action"), &m_dialog);
   select.AddCallback([this, i] { m_dialog.EditChannel(i); }, QStringLiteral("Edit"), icon::Id::Edit);
   select.AddCallback([this, i] { m_dialog.ResetInput(i); }, QStringLiteral("Reset"), icon::Id::Reset);
   select.AddCallback([this, i] { m_dialog.SetMinMax(i); }, QStringLiteral("Min/max"), icon::Id::CAS2);
   select.exec();
   // Reads the configuration again, whatever action was chosen or none; exec returns only once the
   // list is closed.
   Update();
   return 1;
}

void ChannelIn::Update()
{
   const flash::ulvo::Input& in = m_dialog.GetConfig().input[static_cast<std::size_t>(m_channel - 1)];
   SetTitle(QStringLiteral("In%1 - %2").arg(m_channel).arg(FunctionName(in.function)));
   SetDescription(SensorText(in.sensor));
   SetInfoTop(QStringLiteral("Min %1").arg(static_cast<double>(in.minimum), 0, 'f', 2));
   SetInfoBottom(QStringLiteral("Max %1").arg(static_cast<double>(in.maximum), 0, 'f', 2));
}

ChannelTrim::ChannelTrim(EditConfig& dialog, int channel) : ChannelRow(dialog, channel)
{
   SetType(menu::type::InfoIcon);
   SetIcon(icon::Icons::GetCircle(QChar('0' + channel), Qt::lightGray, QColor(48, 96, 224)));
   SetTitle(QStringLiteral("Trim %1").arg(channel));
   Update();
}

int ChannelTrim::Edit(int)
{
   m_dialog.EditOutput(m_channel - 1);
   Update();
   return 1;
}

void ChannelTrim::Update()
{
   const flash::ulvo::Motor& m = m_dialog.GetConfig().motor[static_cast<std::size_t>(m_channel - 1)];
   switch (m.type) {
   case flash::ulvo::Motor::Pwm: SetDescription(QStringLiteral("PWM mode (motor)")); break;
   case flash::ulvo::Motor::Split: SetDescription(QStringLiteral("Split (relay)")); break;
   default: SetDescription(QStringLiteral("Invalid")); break;
   }
   if (m.type == flash::ulvo::Motor::Pwm) {
      // timeToMax holds hundredths of what is shown: 250 reads "Time 2.5".
      SetInfoTop(QStringLiteral("Time %1").arg(m.timeToMax / 100.0, 0, 'f', 1));
      SetInfoBottom(QStringLiteral("Max %1%").arg(m.maxPWM));
   } else {
      SetInfoTop(QStringLiteral("-"));
      SetInfoBottom(QStringLiteral("-"));
   }
}

void EditConfig::Execute(const units::Host& host, QWidget* parent)
{
   // The constructor already does the search and the pull and posts any notice, so a failure needs
   // no more here than not running the dialog. When exec does run, leaving this scope destroys the
   // dialog, and that is what pushes and stores the configuration.
   EditConfig dialog(host, parent);
   if (dialog.GetSerial() != 0 && dialog.IsPulled()) {
      dialog.exec();
   }
}

EditConfig::EditConfig(const units::Host& host, QWidget* parent)
   : DialogMenuBase(Title<EditConfig, Id::UlvoConfig>(), parent), m_host(host)
{
   setMinimumWidth(680);
   m_config.SetDefault();
   const TarvoUnitInfoContainer* list = host.Units();
   can::UnitInfoBase* box = list != nullptr ? list->GetFirstUnit(HardwareId) : nullptr;
   if (box == nullptr || !box->IsValid()) {
      host.Post("ULVO is not detected.");
      return;
   }
   // 0x13 is the last version refused, 0x14 the first accepted. Like the return above, this one
   // leaves m_serial at 0 and m_pulled false, so Execute shows nothing and the destructor sends
   // nothing.
   if (box->GetHardwareVersion() <= 0x13) {
      host.Post("ULVO hardware is too old.");
      return;
   }
   m_serial = box->GetSerial();
   if (host.model != nullptr) {
      const auto [ok, bytes] =
         host.model->CANPull(box->GetNode(), can::service::pull::Dii{can::service::pull::DId::UlvoConfig});
      // Both the transfer and the parsing must succeed; this flag alone later allows a push.
      m_pulled = ok && flash::ulvo::Parser::Parse(bytes, m_config);
   }
   if (!m_pulled) {
      // Replaces whatever a failed parse may have left in m_config.
      m_config.SetDefault();
      host.Post("Unable to exchange data with ULVO.");
      return;
   }
   GetTree()->AddGroup(QStringLiteral("Input"));
   for (int i = 0; i < 2; ++i) {
      m_inputs[static_cast<std::size_t>(i)] = new ChannelIn(*this, i + 1);
      AddItem(m_inputs[static_cast<std::size_t>(i)]);
   }
   GetTree()->AddGroup(QStringLiteral("Motor/trim"));
   for (int i = 0; i < 2; ++i) {
      m_outputs[static_cast<std::size_t>(i)] = new ChannelTrim(*this, i + 1);
      AddItem(m_outputs[static_cast<std::size_t>(i)]);
   }
   GetTree()->AddGroup(QStringLiteral("Select"));
   AddItem([this] { OnSetDefault(); }, QStringLiteral("Set to default"), icon::Id::SetToDefault);
   // m_readings refers to m_status, so the view gets new values when m_status is assigned and
   // needs only a repaint.
   m_view = new widget::WidgetUlvoView(m_readings, this);
   AddBuddy(m_view, 0);
   connect(&m_timer, &QTimer::timeout, this, [this] { OnReportUpdate(); });
   // Asks once directly, as the first tick comes only after StatusPeriodMs. m_view has to exist by
   // now to be repainted.
   OnReportUpdate();
   m_timer.start(StatusPeriodMs);
}

EditConfig::~EditConfig()
{
   // Stopped first so that no further tick starts a status pull during the closing transfers.
   m_timer.stop();
   // Only what was read from the box goes back to it.
   if (!m_pulled) {
      return;
   }
   can::UnitInfoBase* box = GetUlvo();
   // The save is requested only after a successful push, otherwise the box would store something
   // other than m_config. The push is made even when nothing was edited; this is also the only
   // place that asks for a save, edits before it being pushed only.
   if (box != nullptr && PushConfig() && m_host.model != nullptr) {
      m_host.model->CANExecuteNoReply(box->GetNode(), ExecuteDii{ExecuteId::SaveToFlash}, can::Register{}, 0);
   }
}

can::UnitInfoBase* EditConfig::GetUlvo() const
{
   // Null covers three cases: no box was accepted at construction, there is no unit list, or the
   // box is gone or no longer valid. Callers fetch the pointer for each use and do not keep it.
   TarvoUnitInfoContainer* list = m_host.Units();
   if (m_serial == 0 || list == nullptr) {
      return nullptr;
   }
   can::UnitInfoBase* box = list->FindSerial(m_serial);
   return box != nullptr && box->IsValid() ? box : nullptr;
}

bool EditConfig::PushConfig()
{
   can::UnitInfoBase* box = GetUlvo();
   if (box == nullptr || m_host.model == nullptr || !m_pulled) {
      return false;
   }
   // The block is a view into this buffer, which therefore has to outlive the push. An empty block
   // means nothing could be made, and then nothing is sent.
   std::array<std::uint8_t, 1024> buffer{};
   const auto block = flash::ulvo::Maker::MakeSpan(buffer, m_config);
   return !block.empty()
       && m_host.model->CANPush(box->GetNode(), can::service::push::Dii{can::service::push::DId::UlvoConfig}, block);
}

std::optional<float> EditConfig::GetRaw(rilo::FunctionType function)
{
   can::UnitInfoBase* box = GetUlvo();
   if (box == nullptr || m_host.model == nullptr) {
      return std::nullopt;
   }
   // A box that does not answer is told by the model (once in its
   // suppression time, though asked every 150 ms).
   const auto [ok, reply] = m_host.model->CANExecute(box->GetNode(), ExecuteDii{ExecuteId::GetRawChannelValue}, 150,
                                                     can::Register::FromU32(static_cast<std::uint32_t>(function)), 0);
   if (!ok) {
      return std::nullopt;
   }
   return reply.value.AsFloat();
}

void EditConfig::OnReportUpdate()
{
   // The pull lets events through while it waits: a tick then is dropped.
   can::UnitInfoBase* box = GetUlvo();
   if (m_updating || box == nullptr || m_host.model == nullptr) {
      return;
   }
   m_updating = true;
   // A failed pull keeps the last status; the model tells the pilot.
   const auto [ok, bytes] = m_host.model->CANPull(box->GetNode(),
                                                  can::service::pull::Dii{can::service::pull::DId::UlvoStatus});
   // Parsed into a local first, so that a reply that does not parse leaves the status on display
   // untouched.
   flash::ulvo::Status status;
   if (ok && flash::ulvo::Parser::Parse(bytes, status)) {
      m_status = status;
      if (m_view != nullptr) {
         m_view->update();
      }
   }
   m_updating = false;
}

void EditConfig::OnSetDefault()
{
   if (!DialogMessage::AskYesNo(QStringLiteral("Set the input/output box to its defaults?"), this, false)) {
      return;
   }
   SetDefault();
}

void EditConfig::SetDefault()
{
   // Neither pushes nor redraws: accept ends exec, and the destructor then sends and stores the
   // defaults.
   m_config.SetDefault();
   accept();
}

bool EditConfig::TakeInput(int channel, const flash::ulvo::Input& edited)
{
   flash::ulvo::Input& in = m_config.input.at(static_cast<std::size_t>(channel));
   // An unchanged value costs no transfer. True as a result says that the value differed and was
   // taken over, not that the push reached the box.
   if (in == edited) {
      return false;
   }
   in = edited;
   PushConfig();
   if (m_inputs[static_cast<std::size_t>(channel)] != nullptr) {
      m_inputs[static_cast<std::size_t>(channel)]->Update();
   }
   return true;
}

bool EditConfig::TakeOutput(int channel, const flash::ulvo::Motor& edited)
{
   flash::ulvo::Motor& out = m_config.motor.at(static_cast<std::size_t>(channel));
   if (out == edited) {
      return false;
   }
   out = edited;
   PushConfig();
   if (m_outputs[static_cast<std::size_t>(channel)] != nullptr) {
      m_outputs[static_cast<std::size_t>(channel)]->Update();
   }
   return true;
}

void EditConfig::ResetInput(int channel)
{
   // Starts from a fresh Input, so sensor, range and the other fields go back to their initial
   // values along with the function. If the input is already like this, TakeInput sends nothing.
   flash::ulvo::Input reset;
   reset.function = rilo::FunctionType{0};
   TakeInput(channel, reset);
}

void EditConfig::EditChannel(int channel)
{
   // The editor works on a copy, so m_config stays as it was until TakeInput compares the two. The
   // inner scope destroys the editor before the push. What exec returns is not consulted: the
   // record as it stands on closing counts.
   flash::ulvo::Input copy = m_config.input.at(static_cast<std::size_t>(channel));
   {
      auto d = EditInput::Make(QStringLiteral("Input %1").arg(channel + 1), copy, this);
      d->exec();
      copy = d->record.value;
   }
   TakeInput(channel, copy);
}

void EditConfig::SetMinMax(int channel)
{
   flash::ulvo::Input copy = m_config.input.at(static_cast<std::size_t>(channel));
   {
      // Taken out by value so that the getter asks for the same function as long as the dialog
      // runs. Each call of it goes to the box through GetRaw.
      const rilo::FunctionType function = copy.function;
      EditInputMinMax d(copy, [this, function] { return GetRaw(function); }, this);
      d.exec();
      copy = d.GetInput();
   }
   TakeInput(channel, copy);
}

void EditConfig::EditOutput(int channel)
{
   // Same course as EditChannel: edit a copy, close the editor, then compare and push.
   flash::ulvo::Motor copy = m_config.motor.at(static_cast<std::size_t>(channel));
   {
      auto d = dialog::ulvo::EditOutput::Make(QStringLiteral("Trim %1").arg(channel + 1), copy, this);
      d->exec();
      copy = d->record.value;
   }
   TakeOutput(channel, copy);
}

} // namespace dialog::ulvo
