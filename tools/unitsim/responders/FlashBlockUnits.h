#pragma once

#include "foundation/io/HalfFloat.h"
#include "options/flash/FlashAutopilot.h"
#include "options/flash/FlashBase.h"
#include "options/flash/FlashPemo.h"
#include "options/flash/FlashTeso.h"
#include "options/flash/FlashUlvo.h"
#include "tools/unitsim/responders/CalibrationUnits.h"
#include "tools/unitsim/responders/UnitResponders.h"
#include "tools/unitsim/responders/VibrationSampler.h"

#include <array>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>

namespace unitsim {

// The flash blocks a simulated unit of a kind answers with, built by the
// options library as the display reads them: the air-data unit (hardware
// id 3) its mount correction, airspeed correction, flight detection and a
// vibration burst; the compass (1) its user calibration and, on each
// snapshot command, a new snapshot; the input/output box (23) its
// configuration, status and raw input values. Pushed blocks are kept and
// answered from then on.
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
   // The static and dynamic pressure offsets (hPa): set by 72 and 74, read
   // by 73 and 75.
   using can::service::execute::DId;
   using can::service::execute::Reply;
   auto offsets = std::make_shared<std::array<float, 2>>(std::array<float, 2>{0.2f, -0.05f});
   const auto keep = [&unit, offsets](DId set, DId get, std::size_t i) {
      unit.ReplyTo(set, [offsets, i](can::Register a, std::uint32_t p) {
         (*offsets)[i] = a.AsFloat();
         return Reply{a, p};
      });
      unit.ReplyTo(get, [offsets, i](can::Register, std::uint32_t p) {
         return Reply{can::Register::FromFloat((*offsets)[i]), p};
      });
   };
   keep(DId::SetStaticPressureOffset, DId::GetStaticPressureOffset, 0);
   keep(DId::SetDynamicPressureOffset, DId::GetDynamicPressureOffset, 1);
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
   // The raw values of the default inputs' functions: the pitch trim (900)
   // at 2.00, the roll trim (901) at 3.00; no answer for another function.
   unit.ReplyTo(can::service::execute::DId::GetRawChannelValue,
                [](can::Register function, std::uint32_t p) -> std::optional<can::service::execute::Reply> {
                   switch (function.AsU32()) {
                   case 900: return can::service::execute::Reply{can::Register::FromFloat(2.0f), p};
                   case 901: return can::service::execute::Reply{can::Register::FromFloat(3.0f), p};
                   default: return std::nullopt;
                   }
                });
}

// The autopilot's four blocks in the air-data unit, there from the start
// and kept when pushed (pull and push ids are the same).
inline void AddAutopilot(UnitResponders& unit)
{
   flash::autopilot::Mixer mixer;
   unit.SetPullData(PullDii{PullId::APLimits}, Build<512>([](auto b) {
                       return flash::autopilot::Maker::MakeSpan(b, flash::autopilot::Limits{});
                    }));
   unit.SetPullData(PullDii{PullId::APParameters}, Build<512>([](auto b) {
                       return flash::autopilot::Maker::MakeSpan(b, flash::autopilot::Parameters{});
                    }));
   unit.SetPullData(PullDii{PullId::APLoops}, Build<512>([](auto b) {
                       return flash::autopilot::Maker::MakeSpan(b, flash::autopilot::Loops{});
                    }));
   unit.SetPullData(PullDii{PullId::APMixer},
                    Build<256>([&mixer](auto b) { return flash::autopilot::Maker::MakeSpan(b, mixer); }));
   for (const auto id : {PushId::APLimits, PushId::APParameters, PushId::APLoops, PushId::APMixer}) {
      unit.KeepPushedAs(PushDii{id}, PullDii{static_cast<PullId>(static_cast<int>(id))});
   }
   // A tuned loop follows its reference as a first-order lag, one step per
   // request.
   auto value = std::make_shared<std::array<float, 3>>();
   unit.ReplyTo(can::service::execute::DId::AutopilotSetTuneReference, [value](can::Register a, std::uint32_t loop) {
      if (loop > 2) {
         return std::optional<can::service::execute::Reply>{};
      }
      float& v = (*value)[loop];
      v += 0.3f * (a.AsFloat() - v);
      return std::optional(can::service::execute::Reply{can::Register::FromFloat(v), loop});
   });
}

// The autopilot's status report (id 250) with the modes of both axes, in
// data bytes 4 to 7.
inline can::Message MakeAutopilotStatus(std::uint8_t node, std::uint8_t lateral, std::uint8_t vertical)
{
   can::Message m = can::MakeMessage(can::Id::AutopilotStatusReport, node, 0);
   m.SetWord(1, (static_cast<std::uint32_t>(lateral & 0xF) << 8) | (static_cast<std::uint32_t>(vertical & 0xF) << 12));
   return m;
}

// A servo's settings in the layout of its old firmware (252 bytes, floats
// little-endian): its role (101 pitch, 102 roll) at byte 4 and a few
// settings of that role.
inline std::vector<std::uint8_t> MakeServoV1Block(std::uint8_t marker)
{
   std::vector<std::uint8_t> block(252, 0);
   const auto put = [&block](std::size_t at, float v) { std::memcpy(block.data() + at, &v, sizeof v); };
   block[4] = marker;
   put(88, 0.6f);
   put(92, 4.0f);
   put(96, 0.15f);
   put(144, marker == 101 ? 0.15f : 0.3f);
   if (marker == 102) {
      block[31] = 20;
      put(128, 0.7f);
      put(208, 30.0f);
      put(212, 60.0f);
      put(216, 0.5f);
      put(220, 0.25f);
      put(224, 5.0f);
   }
   return block;
}

// An autopilot servo: its old settings block, the transition query (true
// until it was marked done; false from the start for a servo transitioned
// already), the relative moves and, on hardware 1.x, power and reduction
// (read and set as one register).
inline void AddServo(UnitResponders& unit, std::uint8_t marker, bool awaitsTransition = true)
{
   using can::service::execute::DId;
   using can::service::execute::Reply;
   unit.SetPullData(PullDii{PullId::TaviObsoleteDataV1}, MakeServoV1Block(marker));
   auto transitioned = std::make_shared<bool>(!awaitsTransition);
   unit.ReplyTo(DId::TaviIsTransitionRequired, [transitioned](can::Register, std::uint32_t p) {
      return Reply{can::Register::FromU32(*transitioned ? 0 : 1), p};
   });
   unit.ReplyTo(DId::TaviMarkTransitionDone, [transitioned](can::Register a, std::uint32_t p) {
      *transitioned = true;
      return Reply{a, p};
   });
   // Power 40 %, hold power 60 %, reduction 2.5.
   auto power = std::make_shared<std::uint32_t>(40u | (60u << 8) | (25u << 16));
   unit.ReplyTo(DId::Tavi1GetPowerAndReduction,
                [power](can::Register, std::uint32_t p) { return Reply{can::Register::FromU32(*power), p}; });
   unit.ReplyTo(DId::Tavi1SetPowerAndReduction, [power](can::Register a, std::uint32_t p) {
      *power = a.AsU32();
      return Reply{a, p};
   });
}

} // namespace flashblocks

inline void AddFlashBlocks(UnitResponders& unit, std::uint8_t hardwareId)
{
   switch (hardwareId) {
   case 3:
   case 20:
      flashblocks::AddAirData(unit);
      flashblocks::AddAutopilot(unit);
      AddVibrationSampler(unit);
      calibration::AddUserPitch(unit);
      break;
   case 1:
      flashblocks::AddCompass(unit);
      calibration::AddCompassFactory(unit);
      break;
   case 23: flashblocks::AddIoBox(unit); break;
   default: break;
   }
}

} // namespace unitsim
