/*
 * Keeps the stored state of one indicator unit on the CAN bus and declares the calls that
 * configure it and exchange its data blocks. Channel and air-data handling come in through the two
 * base classes, while the overrides adapt module info, hardware name, sign of life and validity to
 * this unit. Scalars are returned by value, but the word tables go out by mutable reference, so
 * outside code can rewrite them without a method here being told.
 */
#pragma once

#include "can/unit/UnitInfoAirDat.h"
#include "can/unit/UnitInfoChannels.h"
#include "options/wase/WaseConfig.h"

#include <array>
#include <cstdint>

namespace can {

// The indicator unit (hardware id 22): a small instrument showing one or two
// values, with input channels and air data; its type, the value it shows,
// needle calibration, panel and response blocks, flag words, the flight-
// detection block and three time counters.
class UnitInfoWase : public UnitInfoChannels, public UnitInfoAirDat
{
public:
   static constexpr std::uint8_t HardwareId = 22;
   static constexpr int Channels = 7;
   static constexpr int NeedleWords = 28;
   static constexpr int ResponseWords = 33;
   static constexpr int IsFlyingWords = 4;
   static constexpr std::uint32_t FlagsTimeoutMs = 300;

   // Each word starts at -1, which as a bit pattern has every bit set, so look at received before
   // using the words as masks.
   struct Flags
   {
      std::int32_t clearFlags = -1;
      std::int32_t setFlags = -1;
      std::int32_t flag = -1;
      bool received = false;
   };

   UnitInfoWase(std::uint8_t node, std::uint32_t serial, common::JulianDay date);
   ~UnitInfoWase() override;

   void ProcessModuleInfoResponse(const Message& message) override;
   QString GetHardwareName() const override;
   void UpdateSignOfLife() override;
   bool IsValid() const override;

   bool SetIndicatorType(wase::IndicatorType type);
   bool EnableNeedleCalibration(bool enable);
   bool SetNeedlePosition(int needle, float position);
   bool DownloadNeedle(int needle);
   bool EnablePainting(bool enable);
   bool DownloadPanel(int index, const wase::PanelPure& panel);
   bool UploadResponse();
   bool DownloadResponse();
   Flags RequestFlags();
   bool UploadIsFlyingData();
   bool DownloadIsFlyingData();
   bool SetEngineTime(float value);
   bool SetPowerOnTime(float value);
   bool SetFlightTime(float value);

   // Static, so an id can be named without a unit object.
   static const char* GetSlaveValueName(std::int32_t valueId) noexcept;

   wase::IndicatorType GetIndicatorType() const noexcept { return m_indicatorType; }
   std::int32_t GetValueId() const noexcept { return m_valueId; }
   // The reference from this getter and the next two lives only as long as the unit object, and a
   // write through it changes the stored words at once.
   std::array<std::uint32_t, NeedleWords>& GetNeedleTable() noexcept { return m_needle; }
   std::array<std::uint32_t, ResponseWords>& GetResponse() noexcept { return m_response; }
   std::array<std::uint32_t, IsFlyingWords>& GetIsFlyingData() noexcept { return m_isFlying; }
   std::int32_t GetLoggerData() const noexcept { return m_loggerData; }

private:
   // Type and value id start at -1, which keeps 0 distinct from the starting state.
   wase::IndicatorType m_indicatorType = -1;
   std::int32_t m_valueId = -1;
   std::array<std::uint32_t, NeedleWords> m_needle{};
   std::array<std::uint32_t, ResponseWords> m_response{};
   std::int32_t m_flag = -1;
   std::int32_t m_setFlags = 0;
   std::int32_t m_clearFlags = 0;
   std::int32_t m_loggerData = 0;
   std::array<std::uint32_t, IsFlyingWords> m_isFlying{};
};

} // namespace can
