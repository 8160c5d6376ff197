#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace option {

// Where the weather functions fetch the bulk METAR file and the European
// weather-radar image.
inline constexpr std::string_view URL_METAR = "https://aviationweather.gov/data/cache/metars.cache.csv.gz";
inline constexpr std::string_view URL_EU_WEATHER = "http://weather.tarvo.example/radar/eu/radar-1.png";

namespace serialize {
class TarvoMisc;
}

// Display settings without a block of their own (option block 102).
//
// The service password locks the service options. It is a secret: it has no
// getter in clear, only a check and a masked form for the screens, so it
// reaches no log line and no label. Its stored form is unchanged (the second
// display reads it from the settings image).
class TarvoMisc : public Base
{
public:
   // The fields the settings dialogs edit.
   static const field::Block& Fields();

   enum VideoStandard : std::uint8_t
   {
      NTSC = 1,
      PAL = 2,
   };
   enum Battery : std::uint8_t
   {
      BatteryUnknown = 0,
      BatteryNotPresent = 1,
      BatteryPresent = 2,
   };
   enum Recorder : std::uint8_t
   {
      RecorderDisabled = 0,
      RecorderKalman = 1,
      RecorderGDL90 = 2,
      RecorderCANValues = 3,
   };
   static constexpr std::string_view PasswordMask = "********";

   bool logbookLocalTime = false;
   bool debugMode = false;
   std::uint8_t videoInput = PAL;
   std::uint8_t internalBattery = BatteryNotPresent;
   std::uint8_t recorder = RecorderDisabled;
   float audioVolume = 0.6f;        // 0 to 1
   float windArrowThreshold = 2.0f; // m/s
   std::string spareText;
   std::string metarUrl{URL_METAR};
   std::string radarUrl{URL_EU_WEATHER};

   void SetLogbookLocalTime(bool value) { Set(logbookLocalTime, value); }
   void SetDebugMode(bool value) { Set(debugMode, value); }
   void SetVideoInput(std::uint8_t value) { Set(videoInput, value); }
   void SetInternalBattery(std::uint8_t value) { Set(internalBattery, value); }
   void SetRecorder(std::uint8_t value) { Set(recorder, value); }
   void SetAudioVolume(float value) { Set(audioVolume, value); }
   void SetWindArrowThreshold(float value) { Set(windArrowThreshold, value); }
   void SetSpareText(std::string value) { Set(spareText, value); }
   void SetMetarUrl(std::string value) { Set(metarUrl, value); }
   void SetRadarUrl(std::string value) { Set(radarUrl, value); }

   // Empty means the service options are not locked.
   bool HasServicePassword() const noexcept { return !m_servicePassword.empty(); }
   void SetServicePassword(std::string value) { Set(m_servicePassword, value); }
   // Whether the text is the password; compared without an early exit.
   bool CheckServicePassword(std::string_view text) const noexcept;
   // What a screen shows for the password: a fixed mask, or nothing when none
   // is set.
   std::string_view GetServicePasswordMasked() const noexcept
   {
      return HasServicePassword() ? PasswordMask : std::string_view{};
   }

private:
   friend class serialize::TarvoMisc;
   std::string m_servicePassword;
};

namespace serialize {

class TarvoMisc : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
