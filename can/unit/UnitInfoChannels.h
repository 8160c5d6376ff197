#pragma once

#include "can/unit/UnitInfoBase.h"
#include "options/rilo/RiloData.h"

#include <cstdint>
#include <mutex>

namespace can {

// The part of a unit object for units with sensor input channels and two
// fuel tanks: their configuration, the last readings a set-up dialog asked
// for, and the transfers of channel and tank blocks.
class UnitInfoChannels : public virtual UnitInfoBase
{
public:
   static constexpr std::uint32_t ChannelsDataId = 39;
   static constexpr std::uint32_t TanksDataId = 40;
   static constexpr std::uint32_t ChannelDataId = 41;
   static constexpr std::uint32_t TankShapeDataId = 33;
   static constexpr std::uint32_t TankCalibrationDataId = 35;

   UnitInfoChannels();
   ~UnitInfoChannels() override;

   void ProcessModuleInfoResponse(const Message& message) override;
   virtual void ResetValues();
   // Reads channels and tanks once; true once both are read.
   virtual bool Update();

   bool UploadChannels();
   bool DownloadChannels();
   bool DownloadChannel(int channel);
   bool ConfigureInitVariables();
   bool DownloadTankShape(int tank);
   // Refused (false, nothing sent) when the tank's coefficients are invalid.
   bool DownloadTankCalibration(int tank);
   bool UploadTankShape(int tank);
   bool UploadTankCalibration(int tank);
   bool UploadTanks();
   bool DownloadTanks();
   bool RequestRawTank(int tank);
   bool RequestRawChannel(int channel);
   bool RequestChannelValue(int channel);
   bool RequestInternal(std::uint32_t n);
   rilo::Channel* ConfigureOffset(float offset, int channel);

   // One answer of the unit to a raw-value (44) or channel-value (45)
   // request: the value, when it arrived (monotonic ms) and the channel the
   // request before it asked for (-1: none yet). Written by the CAN side,
   // read whole by the dialogs.
   struct Reading
   {
      float value = -1.0f;
      std::uint32_t ms = 0;
      int channel = -1;
   };
   static constexpr float FailedValue = -3.0f;
   Reading GetRawReading() const;
   Reading GetChannelReading() const;
   // The raw reading when it answers a request for that channel, is fresh
   // and is no failure: only such a reading may become a calibration end.
   bool IsFreshRaw(const Reading& reading, int channel) const noexcept;

   rilo::Data& GetData() noexcept { return m_data; }
   const rilo::Data& GetData() const noexcept { return m_data; }
   bool IsConfigurationChanged() const noexcept { return m_configurationChanged != 0; }
   void SetConfigurationChanged() noexcept { m_configurationChanged = 1; }
   std::uint32_t GetInternalValue() const noexcept { return m_internalValue; }
   std::uint32_t GetInternalValueMs() const noexcept { return m_internalValueMs; }
   float GetRawValue() const { return GetRawReading().value; }
   float GetChannelValue() const { return GetChannelReading().value; }
   std::uint32_t GetChannelValueMs() const { return GetChannelReading().ms; }

protected:
   // The codes of the channel part only (32, 41, 44, 45, 46); true when taken.
   bool ProcessChannelInfo(const Message& message);

   std::uint8_t m_configurationChanged = 0;
   rilo::Data m_data;
   std::uint32_t m_internalValue = 0;
   std::uint32_t m_internalValueMs;

private:
   bool RequestReading(std::uint8_t code, int channel);

   mutable std::mutex m_readingMutex; // guards the readings and what was asked
   Reading m_raw;
   Reading m_channelValue;
   int m_rawAsked = -1;
   int m_channelAsked = -1;
   bool UploadWords(std::uint32_t dataId, std::uint32_t* words, int n);
   bool DownloadWords(std::uint32_t dataId, const std::uint32_t* words, int n, std::uint8_t parameter);
};

} // namespace can
