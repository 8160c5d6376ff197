#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/RecordTable.h"
#include "options/flash/FlashUlvo.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace menu {
class MenuItemCallback;
template <typename T>
class MenuItemEdit;
} // namespace menu

// The input/output box's editors, each on its own copy that the box's
// configuration takes over when it differs afterwards.
namespace dialog::ulvo {

// "Input %1": function, sensor, report time and filter.
class EditInput
{
public:
   static std::unique_ptr<units::RecordTable<flash::ulvo::Input>> Make(const QString& title,
                                                                       const flash::ulvo::Input& input,
                                                                       QWidget* parent);
};

// "Trim %1": the output type and, in PWM mode only, ramp time and limits.
class EditOutput
{
public:
   static std::unique_ptr<units::RecordTable<flash::ulvo::Motor>> Make(const QString& title,
                                                                       const flash::ulvo::Motor& output,
                                                                       QWidget* parent);
   // Shows the PWM rows for type 1 only.
   static void UpdateControls(units::RecordTable<flash::ulvo::Motor>& dialog);
};

// "Min/max": the two ends of an input's range, copied from the live value
// of its sensor. A request that got no answer feeds nothing and cannot be
// copied.
class EditInputMinMax : public DialogMenuBase
{
public:
   static constexpr int PeriodMs = 150;
   static constexpr float Smoothing = 0.3f;

   // The raw value of the input, nothing when the box did not answer.
   using Getter = std::function<std::optional<float>()>;

   EditInputMinMax(const flash::ulvo::Input& input, Getter getter, QWidget* parent = nullptr);

   const flash::ulvo::Input& GetInput() const noexcept { return m_input; }
   menu::MenuItemEdit<float>* GetLowRow() const noexcept { return m_low; }
   menu::MenuItemEdit<float>* GetHighRow() const noexcept { return m_high; }
   menu::MenuItemCallback* GetSensorRow() const noexcept { return m_sensor; }
   // Whether the value shown is the box's last answer.
   bool IsFresh() const noexcept { return m_fresh; }

   void OnRawUpdate();
   // "Copy to ...": the list of the two ends.
   void OnSensor();
   // Copies the value shown into one end; false when it is not fresh.
   bool CopyTo(bool high);

private:
   flash::ulvo::Input m_input;
   Getter m_getter;
   menu::MenuItemEdit<float>* m_low = nullptr;
   menu::MenuItemEdit<float>* m_high = nullptr;
   menu::MenuItemCallback* m_sensor = nullptr;
   float m_filtered = -1.0f;
   bool m_seeded = false;
   bool m_fresh = false;
   bool m_updating = false;
   QTimer m_timer;
};

} // namespace dialog::ulvo
