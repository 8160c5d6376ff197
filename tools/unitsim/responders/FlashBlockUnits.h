#pragma once

#include "foundation/io/HalfFloat.h"
#include "options/flash/FlashBase.h"
#include "options/flash/FlashPemo.h"
#include "options/flash/FlashTeso.h"
#include "options/flash/FlashUlvo.h"
#include "tools/unitsim/responders/UnitResponders.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace unitsim {

// The flash blocks a simulated unit of a kind answers with, built by the
// options library as the display reads them: the air-data unit (hardware
// id 3) its mount correction, airspeed correction, flight detection and a
// vibration burst; the compass (1) its user calibration and, on each
// snapshot command, a new snapshot; the input/output box (23) its
// configuration and status. Pushed blocks are kept and answered from then on.
// Header-only, as the responders are.

namespace flashblocks {

using PullId = can::service::pull::DId;
using PushId = can::service::push::DId;
using PullDii = can::service::pull::Dii;
using PushDii = can::service::push::Dii;

template <std::size_t N, typename Make>
std::vector<std::uint8_t> Build(Make make)
{
   std::array<std::uint8_t, N> buffer{};
   const std::span<std::uint8_t> block = make(std::span<std::uint8_t>(buffer));
   return {block.begin(), block.end()};
}

inline void AddAirData(UnitResponders& unit)
{
   unit.SetPullData(PullDii{PullId::AHRSCorrectionEuler}, Build<512>([](auto b) {
                       return flash::base::Maker::MakeSpan(b, flash::calibrate::RollPitchYaw{0.01f, -0.02f, 0.0f});
                    }));
   unit.SetPullData(
      PullDii{PullId::CASCorrection}, Build<512>([](auto b) {
         return flash::base::Maker::MakeSpan(b, flash::CASCorrection{{20.0f, 40.0f, 60.0f}, {1.0f, 0.5f, -0.5f}});
      }));
   unit.SetPullData(PullDii{PullId::IsFlying},
                    Build<512>([](auto b) { return flash::base::Maker::MakeSpan(b, vazu::IsFlyingData::Data{}); }));
   // A 64-sample burst at 800 Hz: 50 Hz and 200 Hz vibrations.
   std::vector<std::uint16_t> samples;
   for (int i = 0; i < 64; ++i) {
      constexpr double TwoPi = 6.283185307179586;
      const double t = i / 800.0;
      samples.push_back(numeric::HalfFloat::FloatToHalf(
         static_cast<float>(std::sin(TwoPi * 50 * t) + 0.25 * std::sin(TwoPi * 200 * t))));
   }
   unit.SetPullData(PullDii{PullId::AHRSSampler},
                    Build<512>([&samples](auto b) { return flash::pemo::Maker::MakeSpanSampler(b, 800, samples); }));
   unit.KeepPushedAs(PushDii{PushId::AHRSCorrectionEuler}, PullDii{PullId::AHRSCorrectionEuler});
   unit.KeepPushedAs(PushDii{PushId::CASCorrection}, PullDii{PullId::CASCorrection});
   unit.KeepPushedAs(PushDii{PushId::IsFlying}, PullDii{PullId::IsFlying});
}

inline void AddCompass(UnitResponders& unit)
{
   unit.SetPullData(
      PullDii{PullId::Teso2DCalibrationUser}, Build<128>([](auto b) {
         return flash::teso::Maker::MakeSpan(b, flash::teso::UserCalibration{0.01f, -0.02f, 0.0f, 0.0f, 0.5f});
      }));
   unit.KeepPushedAs(PushDii{PushId::Teso2DCalibrationUser}, PullDii{PullId::Teso2DCalibrationUser});
   // Each snapshot command measures anew: the field turns by 10 degrees.
   auto count = std::make_shared<int>(0);
   unit.OnCommand(
      can::service::execute::DId::TesoTakeARCalibrationSnapshot,
      [count](std::map<std::uint16_t, std::vector<std::uint8_t>>& pullData) {
         const float heading = static_cast<float>(*count) * 0.17453292f;
         ++*count;
         const flash::teso::Snapshot s{{std::cos(heading), -std::sin(heading), 0.4f}, {0.0f, 0.0f, heading}};
         pullData[PullDii{PullId::TesoARCalibrationSnapshot}.GetRaw()] = Build<128>(
            [&s](auto b) { return flash::teso::Maker::MakeSpan(b, s); });
      });
}

inline void AddIoBox(UnitResponders& unit)
{
   flash::ulvo::Config config;
   config.SetDefault();
   unit.SetPullData(PullDii{PullId::UlvoConfig},
                    Build<1024>([&config](auto b) { return flash::ulvo::Maker::MakeSpan(b, config); }));
   unit.KeepPushedAs(PushDii{PushId::UlvoConfig}, PullDii{PullId::UlvoConfig});
   flash::ulvo::Status status;
   status.port = {flash::ulvo::PortStatus{1, 120}, flash::ulvo::PortStatus{1, 80}};
   status.motor = {flash::ulvo::MotorStatus{1, {150, 0}}, flash::ulvo::MotorStatus{1, {0, 75}}};
   status.inVoltage = {1650, 2400};
   status.refVoltage = 3300;
   status.ptt = {true, false};
   unit.SetPullData(PullDii{PullId::UlvoStatus},
                    Build<512>([&status](auto b) { return flash::ulvo::Maker::MakeSpan(b, status); }));
}

} // namespace flashblocks

inline void AddFlashBlocks(UnitResponders& unit, std::uint8_t hardwareId)
{
   switch (hardwareId) {
   case 3:
   case 20: flashblocks::AddAirData(unit); break;
   case 1: flashblocks::AddCompass(unit); break;
   case 23: flashblocks::AddIoBox(unit); break;
   default: break;
   }
}

} // namespace unitsim
