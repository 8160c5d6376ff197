/*
 * Holds what the engine families share: reading a stamped status word, turning set bits into
 * texts, and mapping modes and lanes to words. A family's Read fills its words through ReadWord;
 * the getters then decode those copies without going back to the store.
 */
#include "state/engine/AbstractEngineStatus.h"

#include "can/DirectNOD.h"

namespace vazu::engine {

StatusWord ReadWord(const can::container::HashNOD& store, can::Id id) noexcept
{
   // Value and arrival time come from one Get, so the stamp belongs to the value it is stored
   // with.
   const can::StampedRegister r = store.Get(id);
   return StatusWord(r.value.AsU32(), r.ms);
}

std::vector<std::string> GetSetBitTexts(std::span<const BitText> table, std::uint32_t word)
{
   std::vector<std::string> items;
   // Set bits without a table entry are dropped silently. Every bit number must be below 32 for
   // the shift to be defined.
   for (const BitText& t : table)
      if (word & (1u << t.bit))
         items.emplace_back(t.text);
   return items;
}

AbstractEngineStatus::~AbstractEngineStatus() = default;

Mode AbstractEngineStatus::GetLaneMode(Lane lane) const
{
   // Freshness comes first, as an old word could still carry light 0 and would pass for OK. A
   // fresh lane with light 1 gives Caution; Invalid falls to the default and gives Inactive.
   if (!IsFresh(lane))
      return Mode::Inactive;
   switch (GetWarningLight(lane)) {
   case Light::None: return Mode::OK;
   case Light::Caution: return Mode::Caution;
   case Light::Warning: return Mode::Warning;
   default: return Mode::Inactive;
   }
}

std::string_view AbstractEngineStatus::GetText(Mode mode) noexcept
{
   switch (mode) {
   case Mode::Inactive: return "Inactive";
   case Mode::OK: return "OK";
   case Mode::Caution: return "CAUTION";
   case Mode::Warning: return "WARNING";
   }
   return "Inactive";
}

std::string_view AbstractEngineStatus::GetPlainStatusText(Mode mode, bool brief) noexcept
{
   switch (mode) {
   case Mode::Inactive: return brief ? "N/A" : "No communication.";
   case Mode::Caution: return brief ? "Caution" : "Caution is required.";
   case Mode::Warning: return brief ? "LAND!" : "Land aircraft!";
   default: return brief ? "OK" : "All is OK";
   }
}

std::string_view AbstractEngineStatus::ChooseLaneText(Lane lane, std::string_view a, std::string_view b) noexcept
{
   switch (lane) {
   case Lane::A: return a;
   case Lane::B: return b;
   default: return "Error";
   }
}

} // namespace vazu::engine
