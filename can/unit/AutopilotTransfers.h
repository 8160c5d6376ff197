#pragma once

#include "can/service/Error.h"
#include "can/service/DataIds.h"
#include "can/service/execute/ExecuteRequest.h"
#include "can/service/pull/PullRequest.h"
#include "can/service/push/PushRequest.h"
#include "options/flash/FlashAutopilot.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The autopilot's transfers that need no dialog: the store command, and the
// one-time move of the settings of servos with the old firmware into the
// air-data unit. Templates over the service handler (the display's, or a
// test's); every transfer goes straight to its services with the handler's
// wait and posts no message.
namespace vazu::autopilot::can {

enum class TaviTransitionError : std::uint8_t
{
   Done = 0,
   NoNode = 1,           // one of the three node ids is 0
   PullV1 = 2,           // a servo's old block did not arrive, or is short
   PushParameters = 4,
   PushLimits = 5,
   PushLoops = 6,
   SaveToFlash = 7,      // the store command was not sent
   MarkDone = 8,         // a servo did not confirm the transition
};

// The servo settings kept before the new firmware: 252 bytes, floats
// little-endian, the servo's role at byte 4.
namespace v1 {

inline constexpr std::size_t Size = 252;
inline constexpr std::uint8_t PitchMarker = 101;
inline constexpr std::uint8_t RollMarker = 102;
inline constexpr std::size_t Marker = 4;
inline constexpr std::size_t RollBacklash = 31; // thousandths of a radian
inline constexpr std::size_t P = 88, I = 92, D = 96;
inline constexpr std::size_t Rate = 108;        // max pitch rate, roll rate
inline constexpr std::size_t Gain = 120;        // turn compensation, roll rate gain
inline constexpr std::size_t TrackP = 128, TrackI = 132, TrackD = 136;
inline constexpr std::size_t Target = 144;      // pitch target, roll target
inline constexpr std::size_t MaxVSRate = 148;
inline constexpr std::size_t VSTarget = 160;
inline constexpr std::size_t IASLow = 208, IASHigh = 212, MaxRoll = 216, MaxPitch = 220, MaxVS = 224;

using Block = std::array<std::uint8_t, Size>;

inline float Float(const Block& b, std::size_t at) noexcept
{
   std::uint32_t bits = static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8)
                      | (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
   float f = 0.0f;
   std::memcpy(&f, &bits, sizeof f);
   return f;
}

// The three blocks the two old blocks make.
struct Converted
{
   flash::autopilot::Parameters parameters;
   flash::autopilot::Limits limits;
   flash::autopilot::Loops loops;
};

inline Converted Convert(const Block& pitch, const Block& roll)
{
   Converted c;
   flash::autopilot::Parameters& p = c.parameters;
   p.pitchTarget = Float(pitch, Target);
   p.maxPitchRate = Float(pitch, Rate);
   p.vsTarget = Float(pitch, VSTarget);
   p.maxVSRate = Float(pitch, MaxVSRate);
   p.turnCompensation = Float(pitch, Gain);
   p.rollBacklash = static_cast<float>(roll[RollBacklash]) / 1000.0f;
   p.rollTarget = Float(roll, Target);
   p.rollRate = Float(roll, Rate);
   p.rollRateGain = Float(roll, Gain);
   c.limits = flash::autopilot::Limits{Float(roll, IASLow), Float(roll, IASHigh), Float(roll, MaxVS),
                                       Float(roll, MaxPitch), Float(roll, MaxRoll)};
   c.loops[Loop::Pitch] = {Float(pitch, P), Float(pitch, I), Float(pitch, D)};
   c.loops[Loop::Roll] = {Float(roll, P), Float(roll, I), Float(roll, D)};
   c.loops[Loop::Track] = {Float(roll, TrackP), Float(roll, TrackI), Float(roll, TrackD)};
   return c;
}

} // namespace v1

namespace detail {

template <typename Handler>
auto* FindPull(Handler& handler)
{
   using Sender = std::remove_cvref_t<decltype(handler.GetSender())>;
   return dynamic_cast<::can::service::pull::PullRequest<Sender>*>(
      handler.GetServices().Find(::can::Id::PullRequest));
}

template <typename Handler>
auto* FindPush(Handler& handler)
{
   using Sender = std::remove_cvref_t<decltype(handler.GetSender())>;
   return dynamic_cast<::can::service::push::PushRequest<Sender>*>(
      handler.GetServices().Find(::can::Id::PushRequest));
}

} // namespace detail

// A block pulled through the handler; nothing on any failure.
template <typename Handler>
std::optional<std::vector<std::uint8_t>> PullBlock(Handler& handler, std::uint8_t node,
                                                   ::can::service::pull::DId id)
{
   auto* request = detail::FindPull(handler);
   if (request == nullptr) {
      return std::nullopt;
   }
   auto [result, bytes] = ::can::service::pull::Pull(request, node, ::can::service::pull::Dii{id},
                                                    handler.GetWait());
   if (result.error != ::can::service::Error::Success) {
      return std::nullopt;
   }
   return std::move(bytes);
}

// Pushes a block through the handler; an empty one (it did not build) fails.
template <typename Handler>
bool PushBlock(Handler& handler, std::uint8_t node, ::can::service::push::DId id, std::span<const std::uint8_t> block)
{
   auto* request = detail::FindPush(handler);
   if (request == nullptr || block.empty()) {
      return false;
   }
   return ::can::service::push::Push(request, node, ::can::service::push::Dii{id}, block,
                                     handler.GetWait())
             .error
       == ::can::service::Error::Success;
}

// Serialises a record of the autopilot into a buffer of N bytes and pushes it.
template <std::size_t N, typename Handler, typename Record>
bool PushRecord(Handler& handler, std::uint8_t node, ::can::service::push::DId id, const Record& record)
{
   std::array<std::uint8_t, N> buffer{};
   return PushBlock(handler, node, id, flash::autopilot::Maker::MakeSpan(buffer, record));
}

// The store command without a reply; true when it was sent.
template <typename Handler>
bool SaveToFlash(Handler& handler, std::uint8_t node)
{
   return handler.ExecuteNoReply(node, ::can::service::execute::Dii{::can::service::execute::DId::SaveToFlash},
                                 ::can::Register{}, 0)
       == ::can::service::Error::Success;
}

// Asks both servos (always both) whether they wait for the transition:
// a time-out when either did not answer, else whether both said so.
template <typename Handler>
std::pair<::can::service::Error, bool> IsTaviTransition40Required(Handler& handler, std::uint8_t first,
                                                                  std::uint8_t second)
{
   const ::can::service::execute::Dii dii{::can::service::execute::DId::TaviIsTransitionRequired};
   const auto a = handler.Execute(first, dii, 100, ::can::Register{}, 0);
   const auto b = handler.Execute(second, dii, 100, ::can::Register{}, 0);
   if (a.first != ::can::service::Error::Success || b.first != ::can::service::Error::Success) {
      return {::can::service::Error::Timeout, false};
   }
   return {::can::service::Error::Success, a.second.value.AsU32() != 0 && b.second.value.AsU32() != 0};
}

// Moves the settings of the two servos into the air-data unit, stores them
// there and marks both servos done. Steps done before a failure stay done.
template <typename Handler>
TaviTransitionError HandleTaviTransition(Handler& handler, std::uint8_t airData, std::uint8_t first,
                                         std::uint8_t second)
{
   using E = TaviTransitionError;
   if (airData == 0 || first == 0 || second == 0) {
      return E::NoNode;
   }
   // A block shorter than the layout would be read past its end.
   const auto pull = [&handler](std::uint8_t node) -> std::optional<v1::Block> {
      const auto bytes = PullBlock(handler, node, ::can::service::pull::DId::TaviObsoleteDataV1);
      if (!bytes || bytes->size() < v1::Size) {
         return std::nullopt;
      }
      v1::Block block{};
      std::copy_n(bytes->begin(), v1::Size, block.begin());
      return block;
   };
   const auto a = pull(first);
   if (!a) {
      return E::PullV1;
   }
   const auto b = pull(second);
   if (!b) {
      return E::PullV1;
   }
   const bool firstIsPitch = (*a)[v1::Marker] == v1::PitchMarker;
   const v1::Block& pitch = firstIsPitch ? *a : *b;
   const v1::Block& roll = firstIsPitch ? *b : *a;
   const ::can::service::execute::Dii done{::can::service::execute::DId::TaviMarkTransitionDone};
   const auto markBoth = [&handler, &done, first, second] {
      for (const std::uint8_t node : {first, second}) {
         if (handler.Execute(node, done, 350, ::can::Register{}, 0).first != ::can::service::Error::Success) {
            return E::MarkDone;
         }
      }
      return E::Done;
   };
   // Not one pitch and one roll servo: the old blocks hold no settings to
   // move. The servos are marked done all the same, else they would ask
   // for the transition at every opening and keep the set-up out of reach.
   if (pitch[v1::Marker] != v1::PitchMarker || roll[v1::Marker] != v1::RollMarker) {
      return markBoth();
   }
   const v1::Converted c = v1::Convert(pitch, roll);
   using PushId = ::can::service::push::DId;
   if (!PushRecord<512>(handler, airData, PushId::APParameters, c.parameters)) {
      return E::PushParameters;
   }
   if (!PushRecord<512>(handler, airData, PushId::APLimits, c.limits)) {
      return E::PushLimits;
   }
   if (!PushRecord<512>(handler, airData, PushId::APLoops, c.loops)) {
      return E::PushLoops;
   }
   if (!SaveToFlash(handler, airData)) {
      return E::SaveToFlash;
   }
   return markBoth();
}

} // namespace vazu::autopilot::can
