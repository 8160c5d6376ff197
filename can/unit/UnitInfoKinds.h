#pragma once

#include "can/unit/UnitInfoAirDat.h"
#include "can/unit/UnitInfoBase.h"
#include "options/flash/FlashBase.h"
#include "options/flash/FlashPemo.h"
#include "options/flash/FlashTeso.h"
#include "options/flash/FlashUlvo.h"
#include "options/rilo/RiloData.h"
#include "options/ulvo/UlvoConfig.h"

#include <array>
#include <cstdint>
#include <optional>

// The smaller unit kinds: each adds to the base only the values its unit
// reports, its configuration requests, block transfers or a finer name.
namespace can {

// The air-data, attitude and GNSS unit (hardware id 3).
class UnitInfoPemo : public virtual UnitInfoBase, public virtual UnitInfoAirDat
{
public:
   UnitInfoPemo(std::uint8_t node, std::uint32_t serial, common::JulianDay date);
   ~UnitInfoPemo() override;

   // The unit's flash blocks. A push of the mount angles or of the airspeed
   // correction is followed by InitializeSensors (150 ms) and, when that
   // succeeds, SaveToFlash (350 ms); one of the flight-detection settings by
   // SaveToFlash. A failed or malformed pull gives nothing.
   bool PushMountPosition(const flash::calibrate::RollPitchYaw& angles);
   std::optional<flash::calibrate::RollPitchYaw> PullMountCorrection();
   // The level correction is applied at once; it is stored only when asked
   // (the level dialog stores once, on close).
   bool PushMountCorrection(const flash::calibrate::RollPitchYaw& angles, bool store = true);
   bool InitializeSensors();
   std::optional<flash::CASCorrection> PullCASCorrection();
   bool PushCASCorrection(const flash::CASCorrection& table);
   std::optional<vazu::IsFlyingData::Data> PullIsFlying();
   bool PushIsFlying(const vazu::IsFlyingData::Data& data);
   std::optional<flash::pemo::Sampler> PullSampler();

protected:
   // For the sibling kind with its own hardware id.
   UnitInfoPemo(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial, common::JulianDay date);
};

// The air-data unit's sibling kind (hardware id 20).
class UnitInfoZofa : public UnitInfoPemo
{
public:
   UnitInfoZofa(std::uint8_t node, std::uint32_t serial, common::JulianDay date);
};

// The magnetometer unit (hardware id 1).
class UnitInfoTeso : public UnitInfoBase
{
public:
   UnitInfoTeso(std::uint8_t node, std::uint32_t serial, common::JulianDay date);

   // The five user coefficients; a push is followed by InitializeSensors
   // without a reply (SaveToFlash is the caller's, when it is done).
   std::optional<flash::teso::UserCalibration> PullUserCalibration();
   bool PushUserCalibration(const flash::teso::UserCalibration& coefficients);
   bool SaveToFlash();
   // Asks the unit for a snapshot (150 ms), then pulls it; the pull alone
   // decides, as a unit may take the snapshot without a timely reply.
   std::optional<flash::teso::Snapshot> TakeSnapshot();
   // The factory calibration made the user calibration again and stored;
   // false when either command failed.
   bool RestoreFactoryCalibration();
};

// Hardware id 101.
class UnitInfoCalibrate : public UnitInfoBase
{
public:
   UnitInfoCalibrate(std::uint8_t node, std::uint32_t serial, common::JulianDay date);
};

// Hardware id 4.
class UnitInfoVuna : public UnitInfoBase
{
public:
   static constexpr std::int32_t Marker = 9999;

   UnitInfoVuna(std::uint8_t node, std::uint32_t serial, common::JulianDay date);

   void UpdateSignOfLife() override;
   bool IsValid() const override;
   void ProcessModuleInfoResponse(const Message& message) override;
   virtual bool LoadDownloadBuffer(std::uint32_t value);

   bool ConfigureLCDBrightness(std::uint32_t value);
   bool ConfigureLoggerReset(bool reset);
   // Asks for the progress; the last progress received.
   std::int32_t RequestLoggerResetProgress();
   bool ConfigureExternalTotals(bool enable);

   // Fields 1 to 10 as the unit reports them (answers 66, 69, 68, 70, 71,
   // 72, 79, 75, 73, 74).
   std::int32_t GetField(int n) const noexcept;
   std::int32_t GetLCDBrightness() const noexcept { return m_lcdBrightness; }
   std::int32_t GetLoggerResetProgress() const noexcept { return m_loggerResetProgress; }

private:
   std::int32_t m_value66 = Marker;
   std::int32_t m_value69 = Marker;
   std::int32_t m_value68 = 0;
   std::int32_t m_value70 = 0;
   std::int32_t m_lcdBrightness = Marker;
   std::uint32_t m_value72 = 0;
   std::int32_t m_value79 = 0;
   std::int32_t m_loggerResetProgress = 0;
   std::int32_t m_value73 = -1;
   std::int32_t m_value74 = -1;
};

// Hardware id 15.
class UnitInfoRuze : public UnitInfoBase
{
public:
   static constexpr int StepperWords = 20;

   UnitInfoRuze(std::uint8_t node, std::uint32_t serial, common::JulianDay date);

   void UpdateSignOfLife() override;
   bool IsValid() const override;
   void ProcessModuleInfoResponse(const Message& message) override;
   void ResetValues() noexcept;

   bool ConfigureDeviceOffset(float offset);
   bool ConfigureInstallOffset(float offset);
   bool ConfigureActivate(bool activate);
   bool UploadStepper();
   bool DownloadStepper();

   float GetDeviceOffset() const noexcept { return m_deviceOffset; }
   float GetInstallOffset() const noexcept { return m_installOffset; }
   std::array<std::uint32_t, StepperWords>& GetStepper() noexcept { return m_stepper; }

private:
   float m_deviceOffset = -1.0f;
   float m_installOffset = -1.0f;
   std::array<std::uint32_t, StepperWords> m_stepper{};
};

// The autopilot servo unit (hardware id 6, also when it announces 9).
class UnitInfoTavi : public UnitInfoBase
{
public:
   static constexpr int StepperWords = 20;

   // announced: the kind its sign of life gave (6, or 9 for the servos that
   // assign themselves to an axis).
   UnitInfoTavi(std::uint8_t node, std::uint32_t serial, common::JulianDay date, std::uint8_t announced = 6);

   std::uint8_t GetAnnouncedKind() const noexcept { return m_announced; }

   QString GetHardwareName() const override;
   void ProcessModuleInfoResponse(const Message& message) override;
   void ResetValues() noexcept { m_flag = 0; }

   bool UploadStepper();
   bool DownloadStepper();
   std::array<std::uint32_t, StepperWords>& GetStepper() noexcept { return m_stepper; }

private:
   std::array<std::uint32_t, StepperWords> m_stepper{};
   std::uint8_t m_flag = 0;
   std::uint8_t m_announced;
};

// A display unit (hardware id 10 or 28).
class UnitInfoTarvo : public UnitInfoBase
{
public:
   UnitInfoTarvo(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial, common::JulianDay date);

   QString GetHardwareName() const override;
   bool AcceptDownload(std::uint32_t dataId, std::uint8_t count) override;
   int StoreDownload(std::uint32_t dataId, const Message& message) override;
};

// The input/output box (hardware id 23).
class UnitInfoUlvo : public UnitInfoBase
{
public:
   UnitInfoUlvo(std::uint8_t node, std::uint32_t serial, common::JulianDay date);

   QString GetHardwareName() const override;
   void ProcessModuleInfoResponse(const Message& message) override;

   bool UploadConfig();
   bool DownloadConfig(const ulvo::config::ConfigData& config);
   bool UploadReport(ulvo::config::ReportData& report);
   bool RequestRaw(rilo::FunctionType function);

   // The configuration and status blocks (pull and push data ids 85, 86);
   // SaveConfigToFlash sends SaveToFlash without a reply.
   std::optional<flash::ulvo::Config> PullConfigBlock();
   bool PushConfigBlock(const flash::ulvo::Config& config);
   bool SaveConfigToFlash();
   std::optional<flash::ulvo::Status> PullStatusBlock();
   float GetRaw() const noexcept { return m_raw; }
   std::uint32_t GetRawMs() const noexcept { return m_rawMs; }
   const ulvo::config::ConfigData& GetConfig() const noexcept { return m_config; }

private:
   ulvo::config::ConfigData m_config;
   float m_raw = 0.0f;
   std::uint32_t m_rawMs;
};

} // namespace can
