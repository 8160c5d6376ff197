#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/parameter/ParameterHost.h"
#include "options/rilo/EngineType.h"
#include "state/parameter/Bands.h"

#include <vector>

namespace parameter {
class Parameter;
}

namespace dialog {

// The alarm of a red or yellow band: enable, delay, message, voice, signal
// and conditions, on a working copy the caller takes when IsChanged.
class DialogParamAlarmEdit : public DialogMenuBase
{
public:
   DialogParamAlarmEdit(const QString& title, parameter::Parameter* parameter, rilo::EngineType engine,
                        const parameter::Alarm& alarm, const parameters::Host& host, QWidget* parent = nullptr);
   ~DialogParamAlarmEdit() override;

   void SetAlarmText(const QString& text);
   void SetAlarmAudio(const QString& file);
   const parameter::Alarm& GetAlarm() const noexcept { return m_alarm; }
   bool IsChanged() const noexcept { return m_changed; }

   // The ".mp3" files of "Alarm/" in the audio folder, as stored names
   // ("Alarm/" and the file name), in the folder's order; the extension
   // test is case-sensitive.
   static std::vector<QString> ListVoices(const std::filesystem::path& audioFolder);

private:
   void AddConditionToggle(const QString& title, vazu::alarms::ConditionBit bit);

   menu::MenuItemBase* m_alarmGroup = nullptr;
   menu::MenuItemBase* m_conditionsGroup = nullptr;
   parameter::Parameter* m_parameter;
   rilo::EngineType m_engine;
   parameter::Alarm m_alarm;
   parameters::Host m_host;
   bool m_changed = false;
};

} // namespace dialog
