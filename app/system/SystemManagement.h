#pragma once

#include "app/system/Battery.h"
#include "app/system/CarbonMonoxide.h"
#include "app/system/IntensityPoly.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace can {
class DirectNOD;
}
namespace option {
struct CO;
class TarvoMisc;
} // namespace option
namespace update {
class ModelData;
}
namespace vazu {
class AbstractSender;
}

namespace core {

class Brightness;

// The supply-voltage inputs of the boards.
extern const std::array<const char*, 2> s_vin;
// Which of s_vin is the supply input.
int GetVinIdx(const update::ModelData& board, bool wideScreen) noexcept;

// The display's link to its own board: power chip (external power, backup
// battery, voltage, temperature), analogue inputs (supply, CO sensor),
// LEDs, backlight and the external keypad's light. Update watches the supply
// once a second. All sysfs work only on CPU kind 3 (A20); the paths are the
// board's, below TARVO_ROOT. GUI thread only.
class SystemManagement
{
public:
   // What the system management works with above the board.
   struct Environment
   {
      can::DirectNOD* store = nullptr;        // required
      vazu::AbstractSender* sender = nullptr; // the display's CAN sender
      option::CO* co = nullptr;               // required
      option::TarvoMisc* misc = nullptr;      // required
      std::function<bool()> isFlying;
      std::function<bool()> isEngineRunning;
      // The power-off countdown of so many seconds; 0 cancels it.
      std::function<void(int seconds)> shutdown;
   };

   static constexpr const char* BacklightFile = "/sys/class/backlight/backlight/brightness";
   static constexpr const char* LedFolder = "/sys/class/leds";
   static constexpr const char* WarningFile = "/sys/class/leds/warning/brightness";
   static constexpr const char* KeypadDevice = "/dev/hidraw0";
   static constexpr const char* KeypadSysfs = "/sys/class/hidraw/hidraw0/device/uevent";
   static constexpr const char* BatteryPresentFile = "/sys/class/power_supply/axp20x-battery/present";
   static constexpr const char* ExternalPresentFile = "/sys/class/power_supply/axp20x-ac/present";
   static constexpr const char* BatteryVoltageFile = "/sys/class/power_supply/axp20x-battery/voltage_now";
   static constexpr const char* BatteryStatusFile = "/sys/class/power_supply/axp20x-battery/status";
   static constexpr const char* TemperatureFile = "/sys/bus/i2c/devices/0-0034/axp20x-adc/iio:device0/in_temp_raw";
   static constexpr const char* COInputFile = "/sys/bus/i2c/devices/0-0048/iio:device1/in_voltage1_raw";
   static constexpr std::uint32_t LowVoltagePeriodMs = 120000;

   // The external keypad a hidraw device must be before it is written: its
   // HID name begins with the prefix, or it has these vendor and product ids.
   struct KeypadIdentity
   {
      std::string namePrefix = "zav-";
      std::uint16_t vendor = 0; // 0: no id match
      std::uint16_t product = 0;
   };

   SystemManagement(Environment environment, const update::ModelData& board, bool wideScreen);
   ~SystemManagement();
   SystemManagement(const SystemManagement&) = delete;
   SystemManagement& operator=(const SystemManagement&) = delete;

   void Update();

   static QByteArray ReadSys(const QString& file);
   // The file's decimal integer; nullopt-like false in ok when there is none.
   static int ReadInt(const QString& file, bool* ok = nullptr);
   static void WriteSys(const QString& file, const char* text);
   static void WriteSys(const QString& file, int value);

   float GetVoltage() const;
   float GetBatteryVoltage() const;
   float GetTemperature() const;
   // The board's temperature, nothing where the board has no such sensor
   // (GetTemperature then reads an empty file as -144.7).
   std::optional<float> ReadTemperature() const;
   bool IsBatteryPresent() const;
   bool IsExternalPresent() const;
   void SetWarning(bool on) const;
   void SetLedColor(const QColor& colour, int percent) const;
   void SetLedColor(const QColor& colour);
   void SetPreloColor(const QColor& colour, int percent) const;
   void SetBrightness(float level);

   void SetKeypadIdentity(KeypadIdentity identity) { m_keypad = std::move(identity); }
   // Whether the device open on fd (the hidraw node) is the keypad.
   bool IsKeypad(int fd) const;

   Brightness& GetBrightness() noexcept { return *m_brightness; }
   Battery& GetBattery() noexcept { return m_battery; }
   CarbonMonoxide& GetCarbonMonoxide() noexcept { return m_co; }
   const hw::IntensityPoly& GetBacklightCurve() const noexcept { return m_backlight; }
   const QColor& GetLedColor() const noexcept { return m_ledColour; }
   const QString& GetVinPath() const noexcept { return m_vin; }
   float GetVinScale() const noexcept { return m_vinScale; }

private:
   bool IsA20() const noexcept;
   static QString Rooted(const char* path);

   Environment m_env;
   const update::ModelData& m_board;
   CarbonMonoxide m_co;
   Battery m_battery;
   std::unique_ptr<Brightness> m_brightness;
   hw::IntensityPoly m_backlight;
   hw::IntensityPoly m_keypadLeds;
   hw::IntensityPoly m_externalKeypad;
   std::int32_t m_lastLowVoltage;
   QColor m_ledColour = Qt::white;
   QString m_vin;
   float m_vinScale;
   KeypadIdentity m_keypad;
};

} // namespace core
