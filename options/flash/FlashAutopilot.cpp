/*
 * Converts the four autopilot records to and from FlatBuffers blocks and fits the servo mixer to
 * the servos present. Each Maker::MakeSpan hands BuildBlock a lambda that creates the root table;
 * each Parser::Parse gets its root from VerifiedRoot and touches the record only once that has
 * succeeded. Absent fields are treated differently by record: limits become 0, a PID takes its
 * defaults, while two gains, reserve2 and the mixer list keep what the record held.
 */
#include "options/flash/FlashAutopilot.h"

#include "foundation/log/Log.h"
#include "options/flash/FlashBlock.h"

#include "FlashAutopilot_generated.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace flash::autopilot {

using vazu::autopilot::Axis;

namespace {

// The block's value at a vtable offset, or nothing when the field is absent.
template <typename T>
bool GetPresent(const flatbuffers::Table* table, flatbuffers::voffset_t field, T& value)
{
   // GetField alone would give T() both for an absent field and for a stored 0; this check tells
   // them apart and leaves value untouched when the field is absent.
   if (!table->CheckField(field)) {
      return false;
   }
   value = table->GetField<T>(field, T());
   return true;
}

} // namespace

fbs::PID MakePID(const PID& pid)
{
   return fbs::PID(pid.p, pid.i, pid.d);
}

PID ParsePID(const fbs::PID* pid)
{
   if (pid == nullptr) {
      // The defaults of the struct apply here (0.5, 5 and 0.1), not zeros, so a loop absent from
      // the block still replaces the gains the record had.
      return PID{};
   }
   return PID{pid->p(), pid->i(), pid->d()};
}

flatbuffers::Offset<fbs::MixerItem> MakeMixerItem(flatbuffers::FlatBufferBuilder& builder, const MixerItem& item)
{
   return fbs::CreateMixerItem(builder, item.serial, item.ratio, static_cast<std::uint8_t>(item.axis));
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Limits& l)
{
   return BuildBlock(buffer, "autopilot limits", [&](Builder& b) {
      return fbs::CreateLimits(b, l.iasLow, l.iasHigh, l.maxVS, l.maxPitch, l.maxRoll);
   });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Parameters& p)
{
   // The whole number is cut towards zero, then to 16 bits.
   const auto reserve2 = static_cast<std::int16_t>(static_cast<std::int32_t>(p.reserve2));
   return BuildBlock(buffer, "autopilot parameters", [&](Builder& b) {
      return fbs::CreateParameters(b, p.pitchBacklash, p.pitchTarget, p.maxPitchRate, p.vsTarget, p.maxVSRate,
                                   p.altitudeGain, p.rollBacklash, p.rollTarget, p.rollRate, p.rollRateGain,
                                   p.turnCompensation, p.lnavGain, reserve2, p.reserve1);
   });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Loops& loops)
{
   return BuildBlock(buffer, "autopilot loops", [&](Builder& b) {
      // The array order is that of the Loop enum, and the loops parser must keep the same one. The
      // PIDs are FlatBuffers structs, copied into the table while it is built, so locals are
      // enough.
      const fbs::PID pitch = MakePID(loops.loops[0]);
      const fbs::PID roll = MakePID(loops.loops[1]);
      const fbs::PID track = MakePID(loops.loops[2]);
      return fbs::CreateLoops(b, &pitch, &roll, &track);
   });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Mixer& mixer)
{
   return BuildBlock(buffer, "autopilot mixer", [&](Builder& b) {
      // FlatBuffers does not allow one object to be started inside another, so the items are
      // finished first, then the vector of their offsets, and the Mixer table last.
      std::vector<flatbuffers::Offset<fbs::MixerItem>> offsets;
      offsets.reserve(mixer.items.size());
      for (const MixerItem& item : mixer.items) {
         offsets.push_back(MakeMixerItem(b, item));
      }
      return fbs::CreateMixer(b, b.CreateVector(offsets));
   });
}

bool Parser::Parse(std::span<const std::uint8_t> block, Limits& limits)
{
   const fbs::Limits* t = VerifiedRoot<fbs::Limits>(block, "autopilot limits");
   if (t == nullptr) {
      return false;
   }
   // An absent field is 0, not the value of a new record.
   limits = Limits{t->ias_low(), t->ias_high(), t->max_vs(), t->max_pitch(), t->max_roll()};
   return true;
}

bool Parser::Parse(std::span<const std::uint8_t> block, Parameters& p)
{
   const fbs::Parameters* t = VerifiedRoot<fbs::Parameters>(block, "autopilot parameters");
   if (t == nullptr) {
      return false;
   }
   p.pitchBacklash = t->pitch_backlash();
   p.pitchTarget = t->pitch_target();
   p.maxPitchRate = t->max_pitch_rate();
   p.vsTarget = t->vs_target();
   p.maxVSRate = t->max_vs_rate();
   p.rollBacklash = t->roll_backlash();
   p.rollTarget = t->roll_target();
   p.rollRate = t->roll_rate();
   p.rollRateGain = t->roll_rate_gain();
   p.turnCompensation = t->turn_compensation();
   p.reserve1 = t->reserve1();
   // The gains and the whole number are taken only when plausible; otherwise
   // the record keeps what it had.
   const auto* table = reinterpret_cast<const flatbuffers::Table*>(t);
   float gain = 0.0f;
   // The bound is exclusive and a NaN fails it: a stored 1.0 leaves altitudeGain as it was, a
   // stored 1.5 replaces it.
   if (GetPresent(table, fbs::Parameters::VT_ALTITUDE_GAIN, gain) && gain > 1.0f) {
      p.altitudeGain = gain;
   }
   if (GetPresent(table, fbs::Parameters::VT_LNAV_GAIN, gain) && gain > 1.0f) {
      p.lnavGain = gain;
   }
   std::int16_t whole = 0;
   // Zero and negative numbers keep the old value. A reserve2 of 2.7 is written as 2 and comes
   // back as 2.0.
   if (GetPresent(table, fbs::Parameters::VT_RESERVE2, whole) && whole > 0) {
      p.reserve2 = static_cast<float>(whole);
   }
   return true;
}

bool Parser::Parse(std::span<const std::uint8_t> block, Loops& loops)
{
   const fbs::Loops* t = VerifiedRoot<fbs::Loops>(block, "autopilot loops");
   if (t == nullptr) {
      return false;
   }
   loops.loops[0] = ParsePID(t->pitch());
   loops.loops[1] = ParsePID(t->roll());
   loops.loops[2] = ParsePID(t->track());
   return true;
}

bool Parser::Parse(std::span<const std::uint8_t> block, Mixer& mixer)
{
   const fbs::Mixer* t = VerifiedRoot<fbs::Mixer>(block, "autopilot mixer");
   if (t == nullptr) {
      return false;
   }
   const auto* items = t->items();
   if (items == nullptr) {
      return true; // no list: the mixer keeps its items
   }
   // The list is built aside and then replaces the old items as a whole. A list that is present
   // but empty therefore empties the mixer, unlike an absent one. The axis byte is cast without a
   // range check, so an item may carry a value other than Pitch or Roll.
   std::vector<MixerItem> read(items->size());
   for (flatbuffers::uoffset_t i = 0; i < items->size(); ++i) {
      const fbs::MixerItem* item = items->Get(i);
      read[i] = MixerItem{item->serial(), item->ratio(), static_cast<Axis>(item->axis())};
   }
   mixer.items = std::move(read);
   return true;
}

bool Mixer::Reverse(Axis axis)
{
   for (MixerItem& item : items) {
      if (item.axis == axis) {
         item.ratio = -item.ratio;
         // Stops at the first match; further items on the same axis keep their direction.
         return true;
      }
   }
   return false;
}

void Mixer::SwapSerial()
{
   if (items.size() < 2) {
      return; // the dialogs open only with two servos; nothing to swap
   }
   // Ratio and axis stay with their position, so the two servos trade roles: with serial 11 on
   // pitch and 12 on roll, 12 then drives pitch with the ratio 11 had there.
   std::swap(items[0].serial, items[1].serial);
}

bool Mixer::Contains(Axis axis) const
{
   for (const MixerItem& item : items) {
      if (item.axis == axis) {
         return true;
      }
   }
   return false;
}

std::string Mixer::GetSerialString(Axis axis) const
{
   std::string text;
   for (const MixerItem& item : items) {
      if (item.axis != axis) {
         continue;
      }
      // An empty text means no serial has been added yet, which puts the separator only between
      // serials, as in "11, 12".
      if (!text.empty()) {
         text += ", ";
      }
      text += std::to_string(item.serial);
   }
   return text;
}

bool Mixer::AutoAssign(std::vector<std::uint32_t> serials)
{
   float sums[2] = {0.0f, 0.0f};
   for (const MixerItem& item : items) {
      TARVO_LOG(options, "Mixer::AutoAssign: Existing item: Serial={}, Axis={}, Ratio={:f}", item.serial,
                static_cast<int>(item.axis), static_cast<double>(item.ratio));
      const auto axis = static_cast<unsigned>(item.axis);
      // The axis can come unchecked from a block; this test keeps the index within sums. Items on
      // other axes add to neither sum.
      if (axis <= 1) {
         sums[axis] += std::fabs(item.ratio);
      }
   }
   // Ratios are summed by magnitude, so a reversed servo at -1 counts as 1. A sum of 0.95 fits,
   // 0.85 does not.
   const auto fits = [](float sum) { return std::fabs(sum - 1.0f) < 0.1f; }; // NaN does not fit
   bool changed = false;
   if (items.empty() || !fits(sums[0]) || !fits(sums[1])) {
      TARVO_LOG(options, "Mixer::AutoAssign: Invalid ratios: Aileron={:f}, Elevator={:f}", static_cast<double>(sums[1]),
                static_cast<double>(sums[0]));
      items.clear();
      changed = true;
   } else if (items.size() > 2) {
      TARVO_LOG(options, "Mixer::AutoAssign: Too many items {}", items.size());
      items.clear();
      changed = true;
   } else {
      // Both sums fit and there are at most two items, so here each axis has exactly one. Items
      // whose servo is present keep their ratio and direction; the others go.
      for (auto it = items.begin(); it != items.end();) {
         const auto found = std::find(serials.begin(), serials.end(), it->serial);
         if (found != serials.end()) {
            // Taking the matched serial out of the list leaves only unassigned servos for the step
            // below, and a second item with the same serial finds no match and is removed.
            serials.erase(found);
            ++it;
         } else {
            it = items.erase(it);
            changed = true;
         }
      }
   }
   // Fills the axes left without a servo, roll first, from the end of the list: an empty mixer
   // with serials 11 and 12 gets 12 on roll and 11 on pitch. With a single servo pitch stays
   // empty, so the next call finds its sum at 0 and assigns afresh. Serials left over are ignored.
   for (const Axis axis : {Axis::Roll, Axis::Pitch}) {
      if (!serials.empty() && !Contains(axis)) {
         items.push_back(MixerItem{serials.back(), 1.0f, axis});
         serials.pop_back();
         changed = true;
      }
   }
   return changed;
}

} // namespace flash::autopilot
