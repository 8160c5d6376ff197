/*
 * Gives each hardware kind its own answers, names, validity rules and transfers on top of
 * UnitInfoBase. Single values are asked for with Request and arrive later in
 * ProcessModuleInfoResponse; Vuna and Ruze repeat the request at each sign of life while a field
 * still holds its marker. Word blocks such as the stepper table use Upload and Download.
 * Structured blocks are pulled through PullInto, or serialized into a local buffer and pushed,
 * after which a unit may need separate commands to initialize its sensors and save to flash.
 */
#include "can/unit/UnitInfoKinds.h"

#include "can/unit/UnitBlocks.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <QDebug>

#include <bit>

namespace can {

namespace {
constexpr std::uint32_t StepperDataId = 240;
constexpr std::uint32_t UlvoConfigUploadId = 88;
constexpr std::uint32_t UlvoConfigDownloadId = 136;
constexpr std::uint32_t UlvoReportUploadId = 89;
// Stands for an offset not yet received. The exact float comparison works because ResetValues
// assigns this same constant.
constexpr float OffsetMarker = -1.0f;
} // namespace

// Air-data kinds --------------------------------------------------------------

UnitInfoPemo::UnitInfoPemo(std::uint8_t node, std::uint32_t serial, common::JulianDay date)
   : UnitInfoPemo(node, 3, serial, date)
{
}

// Takes the hardware id as an argument so that UnitInfoZofa can build on this kind with id 20
// instead of 3.
UnitInfoPemo::UnitInfoPemo(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial, common::JulianDay date)
   : UnitInfoBase(node, hardwareId, serial, date), UnitInfoAirDat(9999.0f, common::GetTime())
{
}

UnitInfoPemo::~UnitInfoPemo() = default;

namespace {

using PullId = service::pull::DId;
using PushId = service::push::DId;
using ExecuteId = service::execute::DId;

constexpr std::uint32_t InitializeMs = 150;
constexpr std::uint32_t SaveMs = 350;

// A pulled block read into a record; nothing for a failed pull or a block
// the reader refused.
template <typename Record, typename Read>
std::optional<Record> PullInto(std::uint8_t node, PullId id, Read read)
{
   const auto bytes = blocks::Pull(node, id);
   if (!bytes) {
      return std::nullopt;
   }
   // Starts from default values, and leaves this function only if the reader accepts the whole
   // block; a half-filled record is never returned.
   Record record{};
   if (!read(std::span<const std::uint8_t>(*bytes), record)) {
      TARVO_WARN(can, "Pull {} from {}: block not read.", service::pull::GetText(id), node);
      return std::nullopt;
   }
   return record;
}

// A push that the unit takes into its sensors and then into its flash.
bool PushAndStore(std::uint8_t node, PushId id, std::span<const std::uint8_t> block)
{
   // Each step runs only if the one before succeeded, so a block the sensors did not take is not
   // saved. False does not mean nothing happened: when only the save fails, the block has already
   // been pushed and initialized.
   return blocks::Push(node, id, block) && blocks::Execute(node, ExecuteId::InitializeSensors, InitializeMs)
       && blocks::Execute(node, ExecuteId::SaveToFlash, SaveMs);
}

} // namespace

bool UnitInfoPemo::PushMountPosition(const flash::calibrate::RollPitchYaw& angles)
{
   // MakeSpan returns a view into this buffer, so it must live until the push has finished.
   std::array<std::uint8_t, 512> buffer{};
   return PushAndStore(m_node, PushId::AHRSMountEuler, flash::base::Maker::MakeSpan(buffer, angles));
}

std::optional<flash::calibrate::RollPitchYaw> UnitInfoPemo::PullMountCorrection()
{
   return PullInto<flash::calibrate::RollPitchYaw>(m_node, PullId::AHRSCorrectionEuler,
                                                   [](auto b, auto& r) { return flash::base::Parser::Parse(b, r); });
}

// With store false the correction is pushed and the sensors initialized, but no save to flash is
// requested; with store true the save follows as a third step.
bool UnitInfoPemo::PushMountCorrection(const flash::calibrate::RollPitchYaw& angles, bool store)
{
   std::array<std::uint8_t, 512> buffer{};
   const auto block = flash::base::Maker::MakeSpan(buffer, angles);
   if (store) {
      return PushAndStore(m_node, PushId::AHRSCorrectionEuler, block);
   }
   return blocks::Push(m_node, PushId::AHRSCorrectionEuler, block) && InitializeSensors();
}

bool UnitInfoPemo::InitializeSensors()
{
   return blocks::Execute(m_node, ExecuteId::InitializeSensors, InitializeMs);
}

std::optional<flash::CASCorrection> UnitInfoPemo::PullCASCorrection()
{
   return PullInto<flash::CASCorrection>(m_node, PullId::CASCorrection,
                                         [](auto b, auto& r) { return flash::base::Parser::Parse(b, r); });
}

bool UnitInfoPemo::PushCASCorrection(const flash::CASCorrection& table)
{
   std::array<std::uint8_t, 512> buffer{};
   return PushAndStore(m_node, PushId::CASCorrection, flash::base::Maker::MakeSpan(buffer, table));
}

std::optional<vazu::IsFlyingData::Data> UnitInfoPemo::PullIsFlying()
{
   return PullInto<vazu::IsFlyingData::Data>(m_node, PullId::IsFlying,
                                             [](auto b, auto& r) { return flash::base::Parser::Parse(b, r); });
}

bool UnitInfoPemo::PushIsFlying(const vazu::IsFlyingData::Data& data)
{
   std::array<std::uint8_t, 512> buffer{};
   // Unlike the mount and CAS blocks, this one is saved without initializing the sensors first.
   return blocks::Push(m_node, PushId::IsFlying, flash::base::Maker::MakeSpan(buffer, data))
       && blocks::Execute(m_node, ExecuteId::SaveToFlash, SaveMs);
}

std::optional<flash::pemo::Sampler> UnitInfoPemo::PullSampler()
{
   const auto bytes = blocks::Pull(m_node, PullId::AHRSSampler);
   if (!bytes) {
      return std::nullopt;
   }
   // The parser's result is returned as it is, which is why this pull does not go through
   // PullInto.
   return flash::pemo::Parser::ParseSampler(*bytes);
}

// As the most derived class, this one constructs the shared bases itself, and the initializers
// UnitInfoPemo has for them are skipped. The id 20 must therefore be given to UnitInfoBase here
// too.
UnitInfoZofa::UnitInfoZofa(std::uint8_t node, std::uint32_t serial, common::JulianDay date)
   : UnitInfoBase(node, 20, serial, date),
     UnitInfoAirDat(9999.0f, common::GetTime()),
     UnitInfoPemo(node, 20, serial, date)
{
}

UnitInfoTeso::UnitInfoTeso(std::uint8_t node, std::uint32_t serial, common::JulianDay date)
   : UnitInfoBase(node, 1, serial, date)
{
}

std::optional<flash::teso::UserCalibration> UnitInfoTeso::PullUserCalibration()
{
   return PullInto<flash::teso::UserCalibration>(m_node, PullId::Teso2DCalibrationUser,
                                                 [](auto b, auto& r) { return flash::teso::Parser::Parse(b, r); });
}

// True says that the push succeeded; the initialize command after it is not checked. Nothing is
// saved to flash until SaveToFlash is called, so values can be tried first.
bool UnitInfoTeso::PushUserCalibration(const flash::teso::UserCalibration& coefficients)
{
   std::array<std::uint8_t, 128> buffer{};
   if (!blocks::Push(m_node, PushId::Teso2DCalibrationUser, flash::teso::Maker::MakeSpan(buffer, coefficients))) {
      return false;
   }
   blocks::ExecuteNoReply(m_node, ExecuteId::InitializeSensors);
   return true;
}

bool UnitInfoTeso::SaveToFlash()
{
   return blocks::Execute(m_node, ExecuteId::SaveToFlash, SaveMs);
}

std::optional<flash::teso::Snapshot> UnitInfoTeso::TakeSnapshot()
{
   // The command has to come before the pull, which fetches the snapshot it makes. The return
   // value depends on the pull alone.
   blocks::Execute(m_node, ExecuteId::TesoTakeARCalibrationSnapshot, InitializeMs);
   return PullInto<flash::teso::Snapshot>(m_node, PullId::TesoARCalibrationSnapshot,
                                          [](auto b, auto& r) { return flash::teso::Parser::Parse(b, r); });
}

bool UnitInfoTeso::RestoreFactoryCalibration()
{
   const bool restored = blocks::Execute(m_node, ExecuteId::RestoreFactoryCalibration, InitializeMs);
   // SaveToFlash stands first so that it runs even when the restore reported failure; the result
   // is true only if both succeeded.
   return SaveToFlash() && restored;
}

UnitInfoCalibrate::UnitInfoCalibrate(std::uint8_t node, std::uint32_t serial, common::JulianDay date)
   : UnitInfoBase(node, 101, serial, date)
{
}

// Vuna ------------------------------------------------------------------------

UnitInfoVuna::UnitInfoVuna(std::uint8_t node, std::uint32_t serial, common::JulianDay date)
   : UnitInfoBase(node, 4, serial, date), m_value72(std::bit_cast<std::uint32_t>(9999.0f))
{
}

// A lost answer needs no timer of its own: the field keeps its marker and the next sign of life
// asks again. Once a value has arrived, its request stops.
void UnitInfoVuna::UpdateSignOfLife()
{
   UnitInfoBase::UpdateSignOfLife();
   if (m_value66 == Marker) {
      Request(66, 0);
   }
   if (m_lcdBrightness == Marker) {
      Request(71, 0);
   }
   if (m_value73 == -1) {
      Request(73, 0);
   }
   if (m_value74 == -1) {
      Request(74, 0);
   }
}

bool UnitInfoVuna::IsValid() const
{
   // Only the code 66 value decides validity; the brightness and the other values may still be
   // missing.
   return UnitInfoBase::IsValid() && m_value66 != Marker;
}

void UnitInfoVuna::ProcessModuleInfoResponse(const Message& message)
{
   const Register value = message.GetRegister();
   switch (message.GetMessageCode()) {
   case 66: m_value66 = value.AsI32(); break;
   case 69: m_value69 = value.AsI32(); break;
   case 68: m_value68 = value.AsI32(); break;
   case 70: m_value70 = value.AsI32(); break;
   case 71: m_lcdBrightness = value.AsI32(); break;
   // Kept as raw bits, not as a number: the constructor fills this field with the bit pattern of
   // the float 9999.
   case 72: m_value72 = value.AsU32(); break;
   case 79: m_value79 = value.AsI32(); break;
   case 75:
      m_loggerResetProgress = value.AsI32();
      TARVO_DEBUG(can, "Logger reset progress {}", m_loggerResetProgress);
      break;
   case 73: m_value73 = value.AsI32(); break;
   case 74: m_value74 = value.AsI32(); break;
   default: UnitInfoBase::ProcessModuleInfoResponse(message); break;
   }
}

bool UnitInfoVuna::LoadDownloadBuffer(std::uint32_t /*value*/)
{
   return false;
}

// The field number is not the message code: 2 gives the value of code 69 and 3 that of code 68. An
// unknown number gives 0, which looks the same as a real zero.
std::int32_t UnitInfoVuna::GetField(int n) const noexcept
{
   switch (n) {
   case 1: return m_value66;
   case 2: return m_value69;
   case 3: return m_value68;
   case 4: return m_value70;
   case 5: return m_lcdBrightness;
   // The bits are passed on unconverted; before any answer this returns 1176255488, the pattern of
   // 9999.0f, so a caller has to read it back as a float.
   case 6: return static_cast<std::int32_t>(m_value72);
   case 7: return m_value79;
   case 8: return m_loggerResetProgress;
   case 9: return m_value73;
   case 10: return m_value74;
   default: return 0;
   }
}

bool UnitInfoVuna::ConfigureLCDBrightness(std::uint32_t value)
{
   TARVO_DEBUG(can, "Set LCD brightness {}", value);
   // Configuration and information codes are numbered separately: brightness is set with 72 but
   // reported with 71, while information code 72 fills m_value72.
   const bool posted = ConfigureU(72, value, 0);
   if (posted) {
      // The new value is kept at once, without waiting for a code 71 answer, but only if the
      // command was posted.
      m_lcdBrightness = static_cast<std::int32_t>(value);
   }
   return posted;
}

bool UnitInfoVuna::ConfigureLoggerReset(bool reset)
{
   // Cleared before the command, so the final progress of an earlier reset is not taken for that
   // of the new one.
   m_loggerResetProgress = 0;
   return Configure(74, oldservice::DataType::NoData, Register::FromU32(reset ? 1 : 0), 0);
}

// Returns what the last code 75 answer stored, so a caller has to poll repeatedly to follow the
// reset.
std::int32_t UnitInfoVuna::RequestLoggerResetProgress()
{
   Request(75, 0);
   return m_loggerResetProgress;
}

bool UnitInfoVuna::ConfigureExternalTotals(bool enable)
{
   return ConfigureU(75, enable ? 1 : 0, 0);
}

// Ruze ------------------------------------------------------------------------

UnitInfoRuze::UnitInfoRuze(std::uint8_t node, std::uint32_t serial, common::JulianDay date)
   : UnitInfoBase(node, 15, serial, date)
{
   ResetValues();
}

// Restoring both markers makes IsValid false and lets the next sign of life request the two
// offsets again.
void UnitInfoRuze::ResetValues() noexcept
{
   m_deviceOffset = OffsetMarker;
   m_installOffset = OffsetMarker;
}

void UnitInfoRuze::UpdateSignOfLife()
{
   UnitInfoBase::UpdateSignOfLife();
   if (m_deviceOffset == OffsetMarker) {
      Request(242, 0);
   }
   if (m_installOffset == OffsetMarker) {
      Request(243, 0);
   }
}

bool UnitInfoRuze::IsValid() const
{
   return UnitInfoBase::IsValid() && m_deviceOffset != OffsetMarker && m_installOffset != OffsetMarker;
}

void UnitInfoRuze::ProcessModuleInfoResponse(const Message& message)
{
   switch (message.GetMessageCode()) {
   case 242:
      m_deviceOffset = message.GetRegister().AsFloat();
      TARVO_DEBUG(can, "Ruze device offset: {:g}", m_deviceOffset);
      break;
   case 243:
      m_installOffset = message.GetRegister().AsFloat();
      TARVO_DEBUG(can, "Ruze install offset: {:g}", m_installOffset);
      break;
   default: UnitInfoBase::ProcessModuleInfoResponse(message); break;
   }
}

// Leaves m_deviceOffset as it is; that field is filled from code 242 answers.
bool UnitInfoRuze::ConfigureDeviceOffset(float offset)
{
   return ConfigureF(242, offset, 0);
}

bool UnitInfoRuze::ConfigureInstallOffset(float offset)
{
   return ConfigureF(243, offset, 0);
}

bool UnitInfoRuze::ConfigureActivate(bool activate)
{
   return Configure(244, oldservice::DataType::Long, Register::FromI32(activate ? 1 : 0), 0);
}

bool UnitInfoRuze::UploadStepper()
{
   return Upload(StepperDataId, m_stepper.data(), StepperWords);
}

bool UnitInfoRuze::DownloadStepper()
{
   return Download(StepperDataId, m_stepper.data(), StepperWords, 0);
}

// Tavi ------------------------------------------------------------------------

UnitInfoTavi::UnitInfoTavi(std::uint8_t node, std::uint32_t serial, common::JulianDay date, std::uint8_t announced)
   : UnitInfoBase(node, 6, serial, date), m_announced(announced)
{
   ResetValues();
}

QString UnitInfoTavi::GetHardwareName() const
{
   const QString name = UnitInfoBase::GetHardwareName();
   // Version 31 keeps the plain name and 32 is the first to get the suffix.
   return m_hardwareVersion > 31 ? name + QStringLiteral(" II") : name;
}

void UnitInfoTavi::ProcessModuleInfoResponse(const Message& message)
{
   // These two codes end here and do not reach the base.
   if (message.GetMessageCode() == 96 || message.GetMessageCode() == 97) {
      return;
   }
   UnitInfoBase::ProcessModuleInfoResponse(message);
}

bool UnitInfoTavi::UploadStepper()
{
   return Upload(StepperDataId, m_stepper.data(), StepperWords);
}

bool UnitInfoTavi::DownloadStepper()
{
   return Download(StepperDataId, m_stepper.data(), StepperWords, 0);
}

// Tarvo -----------------------------------------------------------------------

UnitInfoTarvo::UnitInfoTarvo(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial, common::JulianDay date)
   : UnitInfoBase(node, hardwareId, serial, date)
{
}

QString UnitInfoTarvo::GetHardwareName() const
{
   const QString name = UnitInfoBase::GetHardwareName();
   // Must be tested before the shift: 0x1C has the high digit 1 and would otherwise be named " I".
   if (m_hardwareVersion == 0x1C) {
      return name;
   }
   // The high hex digit selects the suffix, so 0x23 gives 2 and thus " II".
   switch (m_hardwareVersion >> 4) {
   case 1: return name + QStringLiteral(" I");
   case 2: return name + QStringLiteral(" II");
   case 3: return name + QStringLiteral(" III");
   case 4: return name + QStringLiteral(" IV");
   default: return name + QStringLiteral(" ?");
   }
}

// Sets up the buffer StoreDownload fills and must run before it. Old registers are cleared, and a
// count of 0 leaves an empty buffer that refuses each frame.
bool UnitInfoTarvo::AcceptDownload(std::uint32_t dataId, std::uint8_t count)
{
   if (dataId != 65 && dataId != 128) {
      return false;
   }
   m_downloadBuffer.assign(count, Register{});
   return true;
}

int UnitInfoTarvo::StoreDownload(std::uint32_t dataId, const Message& message)
{
   if (dataId != 65 && dataId != 128) {
      return -1;
   }
   // Message codes count from 1, so code 1 fills index 0. Code 0 wraps to 255, which the next
   // check refuses, since a buffer sized by an 8-bit count holds at most 255 registers.
   const auto index = static_cast<std::uint8_t>(message.GetMessageCode() - 1u);
   if (index >= m_downloadBuffer.size()) {
      return -1;
   }
   m_downloadBuffer[index] = message.GetRegister();
   // 2 marks the last register and 1 an earlier one: with a count of 3, codes 1 and 2 return 1 and
   // code 3 returns 2. The index decides this; received frames are not counted.
   return index + 1u == m_downloadBuffer.size() ? 2 : 1;
}

// Ulvo ------------------------------------------------------------------------

UnitInfoUlvo::UnitInfoUlvo(std::uint8_t node, std::uint32_t serial, common::JulianDay date)
   : UnitInfoBase(node, 23, serial, date), m_rawMs(common::GetTime() - NeverReceivedAgeMs)
{
}

QString UnitInfoUlvo::GetHardwareName() const
{
   // From version 20 on the name is replaced as a whole, not extended as for Tavi and Tarvo.
   return m_hardwareVersion > 19 ? QStringLiteral("Ulvo II") : UnitInfoBase::GetHardwareName();
}

void UnitInfoUlvo::ProcessModuleInfoResponse(const Message& message)
{
   if (message.GetMessageCode() == 44) {
      m_raw = message.GetRegister().AsFloat();
      m_rawMs = common::GetTime();
      return;
   }
   UnitInfoBase::ProcessModuleInfoResponse(message);
}

bool UnitInfoUlvo::UploadConfig()
{
   return Upload(UlvoConfigUploadId, m_config.words.data(), ulvo::config::ConfigData::Words);
}

bool UnitInfoUlvo::DownloadConfig(const ulvo::config::ConfigData& config)
{
   // Copied first and sent from the member, so m_config holds the new configuration whatever
   // Download returns. Reading and writing use different data ids, 88 and 136.
   m_config = config;
   return Download(UlvoConfigDownloadId, m_config.words.data(), ulvo::config::ConfigData::Words, 0);
}

bool UnitInfoUlvo::UploadReport(ulvo::config::ReportData& report)
{
   return Upload(UlvoReportUploadId, report.words.data(), ulvo::config::ReportData::Words);
}

std::optional<flash::ulvo::Config> UnitInfoUlvo::PullConfigBlock()
{
   return PullInto<flash::ulvo::Config>(m_node, PullId::UlvoConfig,
                                        [](auto b, auto& r) { return flash::ulvo::Parser::Parse(b, r); });
}

// Only pushes the block; keeping it in flash takes a separate SaveConfigToFlash call.
bool UnitInfoUlvo::PushConfigBlock(const flash::ulvo::Config& config)
{
   std::array<std::uint8_t, 1024> buffer{};
   return blocks::Push(m_node, PushId::UlvoConfig, flash::ulvo::Maker::MakeSpan(buffer, config));
}

bool UnitInfoUlvo::SaveConfigToFlash()
{
   // No reply is awaited, unlike in UnitInfoTeso::SaveToFlash, so the result does not confirm that
   // the unit has finished saving.
   return blocks::ExecuteNoReply(m_node, ExecuteId::SaveToFlash);
}

std::optional<flash::ulvo::Status> UnitInfoUlvo::PullStatusBlock()
{
   return PullInto<flash::ulvo::Status>(m_node, PullId::UlvoStatus,
                                        [](auto b, auto& r) { return flash::ulvo::Parser::Parse(b, r); });
}

bool UnitInfoUlvo::RequestRaw(rilo::FunctionType function)
{
   // Here code 44 carries the function type, whereas UnitInfoChannels sends a channel index with
   // the same code. The answer ends up in m_raw with its arrival time.
   return Request(44, static_cast<std::uint32_t>(function));
}

} // namespace can
