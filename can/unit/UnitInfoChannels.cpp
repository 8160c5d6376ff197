/*
 * Mirrors the channel and tank set-up of a unit in m_data and keeps its latest raw and channel
 * readings. Upload reads a block from the unit into m_data, Download writes it back, and both go
 * through UploadWords and DownloadWords. Readings take another path: a request notes the channel
 * asked for, and ProcessChannelInfo later joins that channel to the answer with its arrival time.
 * Only the readings and the asked channels are under m_readingMutex; m_data is not. The channel
 * count must have arrived (code 41) before Update can read anything.
 */
#include "can/unit/UnitInfoChannels.h"

#include "foundation/log/Log.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"

#include <QDebug>

#include <vector>

namespace can {

namespace {

// One transfer carries at most 255 values: 42 channels of 6 words.
constexpr int MaxChannels = 255 / rilo::Channel::Words;
constexpr int TankWords = tank::TankBase::Words;

bool IsTank(int tank) noexcept
{
   return tank == 0 || tank == 1;
}

} // namespace

// The most derived kind constructs the shared base; this one is ignored.
UnitInfoChannels::UnitInfoChannels()
   : UnitInfoBase(0, 0, 0, common::JulianDay()), m_internalValueMs(common::GetTime() - NeverReceivedAgeMs)
{
   UnitInfoChannels::ResetValues();
}

UnitInfoChannels::~UnitInfoChannels() = default;

void UnitInfoChannels::ResetValues()
{
   m_configurationChanged = 0;
   m_data = rilo::Data{};
   std::lock_guard lock(m_readingMutex);
   // Nothing received yet: as old as a value never received.
   m_raw = Reading{-1.0f, common::GetTime() - NeverReceivedAgeMs, -1};
   m_channelValue = m_raw;
   m_rawAsked = -1;
   m_channelAsked = -1;
}

UnitInfoChannels::Reading UnitInfoChannels::GetRawReading() const
{
   std::lock_guard lock(m_readingMutex);
   return m_raw;
}

UnitInfoChannels::Reading UnitInfoChannels::GetChannelReading() const
{
   std::lock_guard lock(m_readingMutex);
   return m_channelValue;
}

// The test for a negative channel is needed because an empty reading carries channel -1 and would
// otherwise match a request for -1.
bool UnitInfoChannels::IsFreshRaw(const Reading& reading, int channel) const noexcept
{
   return channel >= 0 && reading.channel == channel && reading.value != FailedValue
       && common::IsFreshStamp(reading.ms, common::GetTime());
}

// The channel is noted before the request goes out, so even an immediate answer finds it. Example:
// asking for raw channel 3 sets m_rawAsked to 3, an answer of 812 becomes {812, now, 3}, and
// IsFreshRaw for channel 4 rejects it.
bool UnitInfoChannels::RequestReading(std::uint8_t code, int channel)
{
   {
      std::lock_guard lock(m_readingMutex);
      (code == 44 ? m_rawAsked : m_channelAsked) = channel;
   }
   return Request(code, static_cast<std::uint32_t>(channel));
}

bool UnitInfoChannels::ProcessChannelInfo(const Message& message)
{
   const Register value = message.GetRegister();
   switch (message.GetMessageCode()) {
   case 32:
      m_data.fuelFlowFactor = value.AsFloat();
      TARVO_DEBUG(can, "Rilo FF factor {:g}", m_data.fuelFlowFactor);
      return true;
   case 41:
      TARVO_DEBUG(can, "Rilo: Setting channel count {}", value.AsI32());
      // 42 channels make 252 words and pass; 43 would need 258, more than one transfer carries. A
      // refused count leaves the channels as they are, and true still reports the code as handled.
      if (value.AsI32() > MaxChannels) {
         TARVO_WARN(can, "Rilo: channel count {} above {} refused", value.AsI32(), MaxChannels);
         return true;
      }
      m_data.channels.SetChannelCount(value.AsI32());
      return true;
   case 44: {
      std::lock_guard lock(m_readingMutex);
      m_raw = Reading{value.AsFloat(), common::GetTime(), m_rawAsked};
      return true;
   }
   case 45: {
      std::lock_guard lock(m_readingMutex);
      m_channelValue = Reading{value.AsFloat(), common::GetTime(), m_channelAsked};
      return true;
   }
   case 46:
      m_internalValue = value.AsU32();
      m_internalValueMs = common::GetTime();
      return true;
   default: return false;
   }
}

void UnitInfoChannels::ProcessModuleInfoResponse(const Message& message)
{
   ProcessChannelInfo(message);
   // The base sees each message as well, including those the channel part has already taken.
   UnitInfoBase::ProcessModuleInfoResponse(message);
}

// Each call fetches only what is still missing. If the channels fail and the tanks succeed, this
// call returns false, and the next one retries the channels alone and returns their result.
bool UnitInfoChannels::Update()
{
   if (!UnitInfoBase::IsValid() || m_data.channels.IsEmpty()) {
      return false;
   }
   if (!m_data.channelsValid) {
      m_data.channelsValid = UploadChannels();
      if (m_data.tanksValid) {
         return m_data.channelsValid;
      }
   } else if (m_data.tanksValid) {
      return true;
   }
   m_data.tanksValid = UploadTanks();
   return m_data.channelsValid && m_data.tanksValid;
}

bool UnitInfoChannels::UploadWords(std::uint32_t dataId, std::uint32_t* words, int n)
{
   return UnitInfoBase::Upload(dataId, words, n);
}

bool UnitInfoChannels::DownloadWords(std::uint32_t dataId, const std::uint32_t* words, int n, std::uint8_t parameter)
{
   return UnitInfoBase::Download(dataId, words, n, parameter);
}

bool UnitInfoChannels::UploadChannels()
{
   TARVO_DEBUG(can, "Rilo: Upload channels.");
   const int n = m_data.channels.GetCount() * rilo::Channel::Words;
   std::vector<std::uint32_t> words(static_cast<std::size_t>(n));
   // Ten channels need 60 words. The block lands in a local buffer first, so a failed transfer
   // leaves the known channels untouched.
   if (n == 0 || !UploadWords(ChannelsDataId, words.data(), n)) {
      return false;
   }
   m_data.channels.FromWords(words);
   return true;
}

bool UnitInfoChannels::DownloadChannels()
{
   const std::vector<std::uint32_t> words = m_data.channels.ToWords();
   return DownloadWords(ChannelsDataId, words.data(), static_cast<int>(words.size()), 0);
}

bool UnitInfoChannels::DownloadChannel(int channel)
{
   const rilo::Channel* c = m_data.channels.GetChannel(channel);
   if (c == nullptr) {
      return false;
   }
   // The channel index travels as the parameter, since this data id stands for a single channel of
   // any number.
   return DownloadWords(ChannelDataId, c->words.data(), rilo::Channel::Words, static_cast<std::uint8_t>(channel));
}

bool UnitInfoChannels::ConfigureInitVariables()
{
   return Configure(47, oldservice::DataType::NoData, Register::FromU32(0), 0);
}

bool UnitInfoChannels::DownloadTankShape(int tank)
{
   if (!IsTank(tank)) {
      return false;
   }
   // The tank number is added to the data id: shape uses 33 and 34, calibration 35 and 36. That is
   // why IsTank must reject other numbers first.
   return DownloadWords(TankShapeDataId + static_cast<std::uint32_t>(tank),
                        m_data.tanks[static_cast<std::size_t>(tank)].GetShapeData(), tank::TankBase::ShapeWords, 0);
}

bool UnitInfoChannels::DownloadTankCalibration(int tank)
{
   if (!IsTank(tank)) {
      return false;
   }
   const tank::TankBase& t = m_data.tanks[static_cast<std::size_t>(tank)];
   if (!t.IsValidCoefficient()) {
      // The unit would divide by zero with these coefficients.
      TARVO_WARN(can, "Invalid tank calibration data. Tank {} - not downloaded.", tank);
      return false;
   }
   return DownloadWords(TankCalibrationDataId + static_cast<std::uint32_t>(tank), t.GetCalibrationData(),
                        tank::TankBase::CalibrationWords, 0);
}

bool UnitInfoChannels::UploadTankShape(int tank)
{
   if (!IsTank(tank)) {
      return false;
   }
   // Read into a temporary, so the tank keeps its old shape when the transfer fails.
   std::vector<std::uint32_t> words(tank::TankBase::ShapeWords);
   if (!UploadWords(TankShapeDataId + static_cast<std::uint32_t>(tank), words.data(), tank::TankBase::ShapeWords)) {
      return false;
   }
   std::copy(words.begin(), words.end(), m_data.tanks[static_cast<std::size_t>(tank)].GetShapeData());
   return true;
}

bool UnitInfoChannels::UploadTankCalibration(int tank)
{
   if (!IsTank(tank)) {
      return false;
   }
   std::vector<std::uint32_t> words(tank::TankBase::CalibrationWords);
   if (!UploadWords(TankCalibrationDataId + static_cast<std::uint32_t>(tank), words.data(),
                    tank::TankBase::CalibrationWords)) {
      return false;
   }
   std::copy(words.begin(), words.end(), m_data.tanks[static_cast<std::size_t>(tank)].GetCalibrationData());
   return true;
}

bool UnitInfoChannels::UploadTanks()
{
   std::vector<std::uint32_t> words(2 * TankWords);
   // Both tanks in one block is the quick way; if the transfer fails, the four parts are read one
   // by one.
   if (UploadWords(TanksDataId, words.data(), 2 * TankWords)) {
      std::copy_n(words.begin(), TankWords, m_data.tanks[0].GetWords());
      std::copy_n(words.begin() + TankWords, TankWords, m_data.tanks[1].GetWords());
      return true;
   }
   bool ok = UploadTankCalibration(0);
   // The upload stands left of && so that it runs even after an earlier part failed. Parts that
   // were read stay stored although the result is false.
   ok = UploadTankShape(0) && ok;
   ok = UploadTankCalibration(1) && ok;
   ok = UploadTankShape(1) && ok;
   return ok;
}

bool UnitInfoChannels::DownloadTanks()
{
   // Tank 0 goes first and tank 1 second, the same order in which UploadTanks splits the block.
   std::vector<std::uint32_t> words(m_data.tanks[0].GetWords(), m_data.tanks[0].GetWords() + TankWords);
   words.insert(words.end(), m_data.tanks[1].GetWords(), m_data.tanks[1].GetWords() + TankWords);
   return DownloadWords(TanksDataId, words.data(), static_cast<int>(words.size()), 0);
}

bool UnitInfoChannels::RequestRawTank(int tank)
{
   const int channel = m_data.channels.GetChannelIndex(tank == 1 ? rilo::FunctionType::FuelLevel2
                                                                 : rilo::FunctionType::FuelLevel1);
   if (!IsTank(tank) || channel < 0) {
      // Wipes the previous reading so it cannot pass for the answer to this request. With
      // m_rawAsked at -1, a late answer to an earlier request is also stored without a channel,
      // and IsFreshRaw refuses it.
      std::lock_guard lock(m_readingMutex);
      m_raw = Reading{-1.0f, common::GetTime() - NeverReceivedAgeMs, -1};
      m_rawAsked = -1;
      return false;
   }
   return RequestReading(44, channel);
}

bool UnitInfoChannels::RequestRawChannel(int channel)
{
   return RequestReading(44, channel);
}

bool UnitInfoChannels::RequestChannelValue(int channel)
{
   return RequestReading(45, channel);
}

bool UnitInfoChannels::RequestInternal(std::uint32_t n)
{
   return Request(46, n);
}

rilo::Channel* UnitInfoChannels::ConfigureOffset(float offset, int channel)
{
   rilo::Channel* c = m_data.channels.GetChannel(channel);
   // An unknown channel sends nothing and yields null.
   if (c == nullptr) {
      return nullptr;
   }
   Configure(39, oldservice::DataType::Float, Register::FromFloat(offset), static_cast<std::uint8_t>(channel));
   c->SetOffset(offset);
   return c;
}

} // namespace can
