/*
 * Builds the menu for one band's alarm and lets its rows change m_alarm, a copy taken when the
 * dialog opens. Each row is filled from that copy first and gets its callback afterwards; the
 * callback then writes the copy and sets m_changed. Nothing here writes the parameter, so after
 * the dialog closes the caller has to ask IsChanged and fetch the result with GetAlarm.
 */
#include "dialogs/parameter/DialogParamAlarmEdit.h"

#include "app/base/Icons.h"
#include "dialogs/parameter/ValueRows.h"
#include "panel/Commons.h"
#include "state/parameter/Parameter.h"
#include "ui/dialog/DialogId.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"

#include <system_error>

namespace dialog {

// Its title carries a name given when it opens; its row names it still.
static_assert(RowNames<DialogParamAlarmEdit>(Id::ParamAlarmEdit));

namespace {

using vazu::alarms::ConditionBit;
using vazu::alarms::SignalBit;

constexpr int MinimumWidth = 400;
constexpr unsigned short MaxDelay = 60;
// Letters of both cases, numerals, underscore and minus.
constexpr int NameKeyboard = 5;

} // namespace

std::vector<QString> DialogParamAlarmEdit::ListVoices(const std::filesystem::path& audioFolder)
{
   std::vector<QString> voices;
   std::error_code error;
   // With the error code passed in, a folder that is missing or can't be opened gives an empty
   // range instead of an exception, and the voice list then holds just "NO VOICE".
   for (const auto& entry : std::filesystem::directory_iterator(audioFolder / "Alarm", error)) {
      if (entry.path().extension() == ".mp3") {
         voices.push_back(QStringLiteral("Alarm/") + QString::fromStdString(entry.path().filename().string()));
      }
   }
   return voices;
}

DialogParamAlarmEdit::DialogParamAlarmEdit(const QString& title, parameter::Parameter* parameter,
                                           rilo::EngineType engine, const parameter::Alarm& alarm,
                                           const parameters::Host& host, QWidget* parent)
   : DialogMenuBase(title + QLatin1Char(' ') + func::TitleName(parameter), parent),
     m_parameter(parameter),
     m_engine(engine),
     m_alarm(alarm),
     m_host(host)
{
   setMinimumWidth(panel::Commons::GetPixel(MinimumWidth));
   m_alarmGroup = GetTree()->AddGroup(QStringLiteral("Alarm"));

   auto* enable = new menu::MenuItemToggle(QStringLiteral("Enable"));
   // The alarm has no separate enable flag here: the condition bit Always stands for it, next to
   // the special condition bits set further down.
   enable->SetState(m_alarm.HasCondition(ConditionBit::Always));
   enable->callback = [this](bool on) {
      m_alarm.SetCondition(ConditionBit::Always, on);
      m_changed = true;
   };
   AddItem(enable);

   auto* delay = new menu::MenuItemSpin<unsigned short>(QStringLiteral("Delay [s]"));
   delay->SetRange(0.0f, static_cast<float>(MaxDelay), 1.0f, 0);
   // The value is set before the callback is attached, so filling the row cannot mark the alarm as
   // changed. The other rows keep the same order.
   delay->SetValue(m_alarm.delay);
   delay->live = true;
   delay->callback = [this](unsigned short seconds) {
      m_alarm.delay = seconds;
      m_changed = true;
   };
   AddItem(delay);

   auto* message = new menu::MenuItemEdit<QString>(QStringLiteral("Alarm message"));
   message->SetKeyboard(NameKeyboard);
   message->SetText(QString::fromStdString(m_alarm.message));
   message->callback = [this](const QString& text) { SetAlarmText(text); };
   AddItem(message);

   auto* voice = new menu::MenuItemList<QString>(QStringLiteral("Voice file"));
   voice->AppendItem(QStringLiteral("NO VOICE"), QString());
   for (const QString& file : ListVoices(m_host.audioFolder)) {
      // mid(6) cuts the six characters of "Alarm/" from the title, while the stored name keeps
      // them: "Alarm/Low.mp3" is shown as "Low.mp3". A change of the prefix in ListVoices must
      // change this number too.
      voice->AppendItem(file.mid(6), file);
   }
   voice->SetCurrent(QString::fromStdString(m_alarm.audio));
   voice->callback = [this](const QString& file) { SetAlarmAudio(file); };
   AddItem(voice);

   AddItem(new menu::MenuItemCallback("Test voice", static_cast<int>(icon::Id::AlarmPlay), [this] {
      // The name is read at the click, so the voice just chosen in the row above is played, even
      // before the caller has taken the alarm. Without a player or a voice the click does nothing.
      if (m_host.play && !m_alarm.audio.empty()) {
         m_host.play(m_alarm.audio);
      }
   }));

   auto* signal = new menu::MenuItemToggle(QStringLiteral("Raise signal on alarm"));
   signal->SetState(m_alarm.HasSignal(SignalBit::Raise));
   signal->callback = [this](bool on) {
      m_alarm.SetSignal(SignalBit::Raise, on);
      m_changed = true;
   };
   AddItem(signal);

   m_conditionsGroup = GetTree()->AddGroup(QStringLiteral("Special conditions"));
   AddConditionToggle(QStringLiteral("Engine running"), ConditionBit::EngineRunning);
   AddConditionToggle(QStringLiteral("During flight"), ConditionBit::Flying);
   AddConditionToggle(QStringLiteral("Rotor turning"), ConditionBit::RotorTurning);
   AddConditionToggle(QStringLiteral("Collective pulled"), ConditionBit::CollectiveRaised);
}

DialogParamAlarmEdit::~DialogParamAlarmEdit() = default;

// The bit is captured by value because the callback outlives this call. Each toggle changes its
// own bit, so several conditions can be set together.
void DialogParamAlarmEdit::AddConditionToggle(const QString& title, vazu::alarms::ConditionBit bit)
{
   auto* toggle = new menu::MenuItemToggle(title);
   toggle->SetState(m_alarm.HasCondition(bit));
   toggle->callback = [this, bit](bool on) {
      m_alarm.SetCondition(bit, on);
      m_changed = true;
   };
   AddItem(toggle);
}

void DialogParamAlarmEdit::SetAlarmText(const QString& text)
{
   m_alarm.message = text.toStdString();
   m_changed = true;
}

void DialogParamAlarmEdit::SetAlarmAudio(const QString& file)
{
   m_alarm.audio = file.toStdString();
   m_changed = true;
}

} // namespace dialog
