/*
 * Reads and writes the board's sysfs nodes as text and derives the supply handling from them. A
 * pass of Update feeds the CO sensor and then the battery state; a change of supply sets the LED
 * colour, informs the brightness object and starts or cancels the shutdown countdown. The
 * brightness object calls back into SetBrightness, which drives backlight, LEDs and external
 * keypad from one percentage, with m_ledColour as the shared colour. Failed reads come back as
 * empty text or 0, so callers that must tell them apart ask ReadInt for its ok flag.
 */
#include "app/system/SystemManagement.h"

#include "app/system/Brightness.h"
#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionCO.h"
#include "options/OptionTarvoMisc.h"
#include "services/update/ModelData.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace core {

const std::array<const char*, 2> s_vin{"/sys/bus/i2c/devices/0-0048/iio:device1/in_voltage1_raw",
                                       "/sys/bus/i2c/devices/2-0048/iio:device1/in_voltage1_raw"};

int GetVinIdx(const update::ModelData& board, bool wideScreen) noexcept
{
   const std::uint8_t version = board.GetHardwareVersion();
   // Must come first: the rule below would give 1 for a 0x40 board without the wide screen.
   if (version == 0x40) {
      return wideScreen ? 1 : 0;
   }
   // The condition is the whole of "wideScreen || version != 0x3A". A narrow 0x3A board gives 0,
   // while a narrow 0x38 or a wide 0x3A gives 1.
   return wideScreen || version != 0x3A ? 1 : 0;
}

namespace {

std::int32_t Now() noexcept
{
   return static_cast<std::int32_t>(common::GetTime());
}

} // namespace

// Members are initialised in declaration order, m_env first, so the later ones read m_env and not
// the moved-from parameter. co, misc and store are dereferenced here and must not be null. The
// board is held by reference and must outlive this object.
SystemManagement::SystemManagement(Environment environment, const update::ModelData& board, bool wideScreen)
   : m_env(std::move(environment)),
     m_board(board),
     m_co(*m_env.co, m_env.sender),
     m_battery(*m_env.misc, false, wideScreen && board.GetCPU() == update::ModelData::CPU::A20),
     m_brightness(
        std::make_unique<Brightness>(*m_env.store, m_env.sender, [this](float level) { SetBrightness(level); })),
     m_backlight(6, wideScreen && board.GetHardwareVersion() <= 0x3F ? 60 : 100, 1.8f),
     m_keypadLeds(7, 130, 1.7f),
     m_externalKeypad(7, 100, 1.7f),
     m_lastLowVoltage(Now()),
     m_vin(Rooted(s_vin[static_cast<std::size_t>(GetVinIdx(board, wideScreen))])),
     m_vinScale(board.GetHardwareVersion() > 0x38 && board.GetHardwareVersion() != 0x3B ? 0.066829786f : 0.033f)
{
}

// Defined here, where Brightness is a complete type, because the unique_ptr member needs that to
// delete it.
SystemManagement::~SystemManagement()
{
   TARVO_DEBUG(app, "SystemManagement destructor.");
}

bool SystemManagement::IsA20() const noexcept
{
   return m_board.GetCPU() == update::ModelData::CPU::A20;
}

QString SystemManagement::Rooted(const char* path)
{
   return QString::fromStdString(common::RootedPath(path));
}

QByteArray SystemManagement::ReadSys(const QString& file)
{
   QFile f(file);
   if (!f.open(QIODevice::ReadOnly)) {
      return {};
   }
   QByteArray text = f.readAll();
   // Quotes become blanks, and simplified() then trims the ends and collapses inner whitespace, so
   // a quoted word with a newline comes back as the bare word.
   text.replace('"', ' ');
   return text.simplified();
}

int SystemManagement::ReadInt(const QString& file, bool* ok)
{
   bool converted = false;
   // Empty text fails the conversion, so a missing file and an empty one both end as 0 with ok
   // false.
   const int value = ReadSys(file).toInt(&converted, 10);
   if (ok != nullptr) {
      *ok = converted;
   }
   return converted ? value : 0;
}

// A node that cannot be opened is skipped silently; callers learn nothing of the failure.
void SystemManagement::WriteSys(const QString& file, const char* text)
{
   QFile f(file);
   if (!f.open(QIODevice::WriteOnly)) {
      return;
   }
   f.write(text);
}

void SystemManagement::WriteSys(const QString& file, int value)
{
   WriteSys(file, QByteArray::number(value).constData());
}

// A 0x38 board scales by 0.033, so a raw 400 gives 13.2; a 0x39 board scales by 0.066829786 and
// gives about 26.7.
float SystemManagement::GetVoltage() const
{
   return IsA20() ? static_cast<float>(ReadInt(m_vin)) * m_vinScale : 0.0f;
}

float SystemManagement::GetBatteryVoltage() const
{
   // The power supply class reports microvolts: 3700000 becomes 3.7.
   return IsA20() ? static_cast<float>(ReadInt(Rooted(BatteryVoltageFile))) / 1000000.0f : 0.0f;
}

float SystemManagement::GetTemperature() const
{
   // Raw 1447 is the zero point and each count a tenth of a degree: 1697 gives 25.0.
   return IsA20() ? static_cast<float>(ReadInt(Rooted(TemperatureFile)) - 1447) / 10.0f : 0.0f;
}

std::optional<float> SystemManagement::ReadTemperature() const
{
   bool ok = false;
   const int raw = IsA20() ? ReadInt(Rooted(TemperatureFile), &ok) : 0;
   return ok ? std::optional<float>(static_cast<float>(raw - 1447) / 10.0f) : std::nullopt;
}

bool SystemManagement::IsBatteryPresent() const
{
   return IsA20() && ReadInt(Rooted(BatteryPresentFile)) == 1;
}

// Boards other than the A20 count as externally powered, but on an A20 an unreadable file reads as
// 0 and so counts as no external power.
bool SystemManagement::IsExternalPresent() const
{
   return !IsA20() || ReadInt(Rooted(ExternalPresentFile)) == 1;
}

void SystemManagement::SetWarning(bool on) const
{
   if (IsA20()) {
      WriteSys(Rooted(WarningFile), on ? "1" : "0");
   }
}

void SystemManagement::SetLedColor(const QColor& colour, int percent) const
{
   if (!IsA20()) {
      return;
   }
   const int value = m_keypadLeds.Get(percent);
   const QDir folder(Rooted(LedFolder));
   // The pattern leaves out the other LEDs of the folder.
   const QStringList entries = folder.entryList(QStringList{QStringLiteral("kbd:*")}, QDir::Dirs | QDir::NoDotAndDotDot,
                                                QDir::Unsorted);
   for (const QString& name : entries) {
      // An entry whose name has none of the three colours is written as 0. Pure red at 100 %
      // writes 130 to the red entry and 0 to blue and green.
      double component = 0.0;
      if (name.contains(QLatin1String("red"))) {
         component = colour.redF();
      } else if (name.contains(QLatin1String("blue"))) {
         component = colour.blueF();
      } else if (name.contains(QLatin1String("green"))) {
         component = colour.greenF();
      }
      WriteSys(folder.filePath(name + QStringLiteral("/brightness")), static_cast<int>(std::lround(value * component)));
   }
}

void SystemManagement::SetLedColor(const QColor& colour)
{
   // Kept so that a later SetBrightness repeats this colour at the new level.
   m_ledColour = colour;
   SetLedColor(colour, static_cast<int>(m_brightness->GetLevel() * 100.0f));
}

bool SystemManagement::IsKeypad(int fd) const
{
   std::string name;
   std::uint16_t vendor = 0;
   std::uint16_t product = 0;
   char buffer[256] = {};
   hidraw_devinfo info{};
   // One byte less than the buffer is requested, so the zeroed last byte still ends the string.
   if (::ioctl(fd, HIDIOCGRAWNAME(sizeof buffer - 1), buffer) >= 0 && ::ioctl(fd, HIDIOCGRAWINFO, &info) >= 0) {
      name = buffer;
      // hidraw_devinfo holds signed 16-bit ids; the cast keeps ids from 0x8000 up comparable with
      // the unsigned ones in m_keypad.
      vendor = static_cast<std::uint16_t>(info.vendor);
      product = static_cast<std::uint16_t>(info.product);
   } else {
      // Not a hidraw node: what sysfs says of hidraw0.
      const QByteArray uevent = [] {
         QFile f(Rooted(KeypadSysfs));
         return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
      }();
      for (const QByteArray& line : uevent.split('\n')) {
         if (line.startsWith("HID_NAME=")) {
            name = line.mid(9).toStdString();
         } else if (line.startsWith("HID_ID=")) {
            const QList<QByteArray> parts = line.mid(7).split(':'); // bus:vendor:product in hex
            if (parts.size() == 3) {
               vendor = static_cast<std::uint16_t>(parts[1].toUInt(nullptr, 16));
               product = static_cast<std::uint16_t>(parts[2].toUInt(nullptr, 16));
            }
         }
      }
   }
   // An empty prefix would match every name, hence the check. rfind from position 0 can only match
   // at the start.
   if (!m_keypad.namePrefix.empty() && name.rfind(m_keypad.namePrefix, 0) == 0) {
      return true;
   }
   return m_keypad.vendor != 0 && vendor == m_keypad.vendor && product == m_keypad.product;
}

void SystemManagement::SetPreloColor(const QColor&, int percent) const
{
   const std::string path = common::RootedPath(KeypadDevice);
   const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
   if (fd < 0) {
      return; // no external keypad
   }
   // hidraw0 is whatever HID device came first: only the keypad gets the report.
   if (IsKeypad(fd)) {
      // The first byte is the report number, the second the light value, which the curve keeps
      // within 7 to 100 and so within a byte.
      const unsigned char report[2] = {1, static_cast<unsigned char>(m_externalKeypad.Get(percent))};
      if (::write(fd, report, sizeof report) != static_cast<ssize_t>(sizeof report)) {
         TARVO_DEBUG(app, "SystemManagement: keypad light not written");
      }
   }
   ::close(fd);
}

void SystemManagement::SetBrightness(float level)
{
   // clamp passes a NaN through, and lround has no defined result for it.
   if (!std::isfinite(level)) {
      return;
   }
   // A level of 0.456 becomes 46 %, which the curve rounds to step 5: with a range of 6 to 100 the
   // backlight gets 6 + 27 = 33.
   const int percent = static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * 100.0f));
   if (IsA20()) {
      WriteSys(Rooted(BacklightFile), m_backlight.Get(percent));
      SetLedColor(m_ledColour, percent);
   }
   SetPreloColor(m_ledColour, percent);
}

void SystemManagement::Update()
{
   // The CO sensor; a converter without a reading is no reading, not 0.
   bool haveInput = false;
   const int count = IsA20() ? ReadInt(Rooted(COInputFile), &haveInput) : 0;
   const float input = haveInput ? static_cast<float>(count) / 1000.0f : std::numeric_limits<float>::quiet_NaN();
   m_co.Update(GetTemperature(), input);

   // Without a battery, or with it switched off in the options, the pass ends here: LEDs and
   // countdown stay as they are, but brightness still gets its update.
   if (!IsBatteryPresent() || m_env.misc->internalBattery != option::TarvoMisc::BatteryPresent) {
      m_battery.Disable();
      m_brightness->Update();
      return;
   }
   const QByteArray status = ReadSys(Rooted(BatteryStatusFile));
   const bool external = IsExternalPresent();
   const float voltage = GetBatteryVoltage();
   const bool changed = m_battery.Update(status, external, voltage);
   // Lets the calls below ignore that the callback may be unset.
   const auto shutdown = [this](int seconds) {
      if (m_env.shutdown) {
         m_env.shutdown(seconds);
      }
   };
   // An unset callback counts as not flying.
   const bool flying = m_env.isFlying && m_env.isFlying();
   if (!external) {
      if (changed) {
         TARVO_LOG(app, "On battery!");
         SetLedColor(Qt::green);
         m_brightness->OnBattery();
         if (!flying) {
            shutdown(30);
         }
      }
      // The lower bound also keeps out a failed voltage read, which arrives as 0.
      if (voltage >= 2.5f && voltage <= 3.5f) {
         TARVO_LOG(app, "Low Voltage.");
         const std::int32_t now = Now();
         // Unsigned subtraction keeps the elapsed time right when the 32-bit time wraps. Since
         // m_lastLowVoltage starts at construction, the first reaction comes over two minutes
         // after that; the log line above is not held back.
         if (static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(m_lastLowVoltage) > LowVoltagePeriodMs) {
            m_lastLowVoltage = now;
            SetLedColor(Qt::red);
            const bool running = m_env.isEngineRunning && m_env.isEngineRunning();
            if (!running && !flying) {
               shutdown(30);
            }
         }
      }
   } else if (changed) {
      TARVO_LOG(app, "On DC power.");
      SetLedColor(Qt::white);
      m_brightness->OnMain();
      // Cancels a countdown begun on battery, whether flying or not.
      shutdown(0);
   }
   m_brightness->Update();
}

} // namespace core
