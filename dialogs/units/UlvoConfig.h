#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/UnitsHost.h"
#include "options/flash/FlashUlvo.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/widget/WidgetUlvoView.h"

#include <QTimer>

#include <array>
#include <cstdint>
#include <optional>

namespace can {
class UnitInfoBase;
}

namespace dialog::ulvo {

class EditConfig;

// The box's status as its view reads it.
class StatusReadings final : public widget::UlvoReadings
{
public:
   explicit StatusReadings(const flash::ulvo::Status& status) : m_status(status) {}
   float GetPortCurrent(int port) const override { return m_status.GetPortCurrent(port) / 1000.0f; }
   float GetPTT(int channel) const override { return m_status.GetPTT(channel) / 100.0f; }
   float GetRefVoltage() const override { return m_status.GetRefVoltage(); }
   float GetInVoltage(int input) const override { return m_status.GetInVoltage(input); }
   float GetMotorCurrent(int motor, int direction) const override
   {
      return m_status.GetMotorCurrent(motor, direction);
   }

private:
   const flash::ulvo::Status& m_status;
};

// An input's row: its function, sensor and range; OK offers its actions.
class ChannelIn final : public menu::AbstractMenuItemEdit
{
public:
   ChannelIn(EditConfig& dialog, int channel);
   void ValueChanged(QVariant) override {}
   int Edit(int autoCancelMs) override;
   void Update();

private:
   EditConfig& m_dialog;
   int m_channel;
};

// An output's row: its mode and, in PWM mode, ramp and limit; OK edits it.
class ChannelTrim final : public menu::AbstractMenuItemEdit
{
public:
   ChannelTrim(EditConfig& dialog, int channel);
   void ValueChanged(QVariant) override {}
   int Edit(int autoCancelMs) override;
   void Update();

private:
   EditConfig& m_dialog;
   int m_channel;
};

// The input/output box's configuration: pulled when it opens, each edit
// pushed at once, pushed and stored when it closes, with the box's live
// status beside it. What was not pulled is never pushed or stored.
class EditConfig : public DialogMenuBase
{
public:
   static constexpr std::uint8_t HardwareId = 23;
   static constexpr int StatusPeriodMs = 350;

   static void Execute(const units::Host& host, QWidget* parent);

   explicit EditConfig(const units::Host& host, QWidget* parent = nullptr);
   ~EditConfig() override;

   std::uint32_t GetSerial() const noexcept { return m_serial; }
   bool IsPulled() const noexcept { return m_pulled; }
   const flash::ulvo::Config& GetConfig() const noexcept { return m_config; }
   const flash::ulvo::Status& GetStatus() const noexcept { return m_status; }
   widget::WidgetUlvoView* GetView() const noexcept { return m_view; }
   ChannelIn* GetInputRow(int i) const noexcept { return m_inputs[static_cast<std::size_t>(i)]; }
   ChannelTrim* GetOutputRow(int i) const noexcept { return m_outputs[static_cast<std::size_t>(i)]; }

   // The box while it is listed and valid, null otherwise.
   can::UnitInfoBase* GetUlvo() const;
   bool PushConfig();
   // The raw value of a function's input; nothing when the box did not
   // answer.
   std::optional<float> GetRaw(rilo::FunctionType function);
   void OnReportUpdate();
   // "Set to default", after the pilot confirmed it: the defaults, then
   // the dialog closes (and pushes and stores them).
   void OnSetDefault();
   void SetDefault();

   // The editors' results: taken over and pushed when they differ.
   bool TakeInput(int channel, const flash::ulvo::Input& edited);
   bool TakeOutput(int channel, const flash::ulvo::Motor& edited);
   void ResetInput(int channel);
   void EditChannel(int channel);
   void SetMinMax(int channel);
   void EditOutput(int channel);

private:
   units::Host m_host;
   widget::WidgetUlvoView* m_view = nullptr;
   std::uint32_t m_serial = 0;
   bool m_pulled = false;
   bool m_updating = false;
   flash::ulvo::Config m_config;
   flash::ulvo::Status m_status;
   StatusReadings m_readings{m_status};
   std::array<ChannelIn*, 2> m_inputs{};
   std::array<ChannelTrim*, 2> m_outputs{};
   QTimer m_timer;
};

} // namespace dialog::ulvo
