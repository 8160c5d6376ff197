#pragma once

#include "can/Id.h"
#include "foundation/time/StampedValue.h"
#include "options/rilo/EngineType.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace can::container {
class HashNOD;
}
namespace vazu {
class ModelBase;
}

namespace vazu::engine {

// Status of the engine or of one lane.
enum class Mode : std::uint8_t
{
   Inactive = 0,
   OK = 1,
   Caution = 2,
   Warning = 3,
};

// The lanes of an engine control (for UL Power the two ignitions, for WMFly
// and EPA Power the two control units).
enum class Lane : std::uint8_t
{
   None = 0,
   A = 1,
   B = 2,
};

// Bit n of GetCapabilities stands for capability n.
enum class Capability : std::uint8_t
{
   General = 0,
   GeneratorEconomy = 1, // generator control and economy mode are reported
   Indicator = 2,
   DeviceList = 3, // GetList: device or state texts
   SensorList = 4, // GetList: sensor or diagnostic texts
   Extra = 5,
};

constexpr std::uint32_t CapabilityBit(Capability c) noexcept
{
   return 1u << static_cast<unsigned>(c);
}

// Warning light of a lane.
enum class Light : std::uint8_t
{
   None = 0,
   Caution = 1,
   Warning = 2,
   Invalid = 3,
};

// Start-throttle advice while the engine is stopped.
enum class StartThrottle : std::uint8_t
{
   None = 0,
   Green = 1,
   Yellow = 2,
   Red = 3,
};

struct TitledList
{
   std::string title;
   std::vector<std::string> items;
};

// One bit of a status word and its text.
struct BitText
{
   unsigned bit;
   const char* text;
};

// The texts of the bits of `word` that are set, in the order of the table.
std::vector<std::string> GetSetBitTexts(std::span<const BitText> table, std::uint32_t word);

// One status word of the engine with its arrival time. A word never received
// is 0 stamped 25000 ms in the past.
using StatusWord = common::StampedValue<std::uint32_t>;

inline bool IsWordFresh(const StatusWord& word, std::uint32_t now) noexcept
{
   return word.IsFresh(now);
}

// Reads one status word (element 0) from the live value store.
StatusWord ReadWord(const can::container::HashNOD& store, can::Id id) noexcept;

// Bits 0-1 of "Engine status 1".
constexpr Mode ModeOfWord(std::uint32_t status1) noexcept
{
   return static_cast<Mode>(status1 & 3u);
}

// Bits 2 and 3 of "Engine status 1": the unit of lane A, of lane B is alive.
constexpr bool IsLaneAliveInWord(std::uint32_t status1, Lane lane) noexcept
{
   return (status1 & (lane == Lane::A ? 4u : 8u)) != 0;
}

// Bits 20-31 of "Engine status 1": the engine that sends it.
constexpr rilo::EngineType EngineTypeOfWord(std::uint32_t status1) noexcept
{
   return static_cast<rilo::EngineType>(status1 >> 20);
}

// The state of an electronically controlled engine as its family decodes its
// status words. The model owns one and updates it once a second; the screens,
// the engine status dialog and the engine ECU alarms read it. GUI thread only.
class AbstractEngineStatus
{
public:
   virtual ~AbstractEngineStatus();

   // Copies the family's status words from the model's live value store,
   // given the model's engine-running state.
   virtual void Read(const can::container::HashNOD& store, bool engineRunning) = 0;

   virtual rilo::EngineType GetType() const = 0;
   // The family's reference word is fresh (younger than 2500 ms).
   virtual bool IsFresh() const = 0;
   virtual Mode GetStatusMode() const = 0;
   // Short form for the status item when brief, a sentence for the dialog
   // otherwise; withEconomy adds the economy state where the family has one.
   virtual std::string_view GetStatusText(bool brief, bool withEconomy) const = 0;
   virtual std::uint32_t GetCapabilities() const = 0;
   virtual bool IsEconomy() const = 0;
   virtual TitledList GetList(Capability capability) const = 0;
   virtual Lane GetGeneratorControl() const = 0;
   // 1 or 2, 0 when none.
   virtual std::uint8_t GetGeneratorInUse(Lane lane) const = 0;
   // Fresh lane with light 0, 1 or 2: light + 1; otherwise inactive.
   virtual Mode GetLaneMode(Lane lane) const;
   virtual Light GetWarningLight(Lane lane) const = 0;
   virtual bool IsFresh(Lane lane) const = 0;
   virtual std::string_view GetLaneText(Lane lane) const = 0;
   virtual std::string_view GetStatusLabel() const = 0;
   virtual StartThrottle GetStartThrottlePos() const = 0;

   // "Inactive", "OK", "CAUTION", "WARNING".
   static std::string_view GetText(Mode mode) noexcept;
   // The status texts shared by the families without economy mode.
   static std::string_view GetPlainStatusText(Mode mode, bool brief) noexcept;

protected:
   // A lane's text: `a` for lane A, `b` for lane B, "Error" for no lane.
   static std::string_view ChooseLaneText(Lane lane, std::string_view a, std::string_view b) noexcept;
};

// The families without economy mode, generator control or start-throttle
// advice (EPA Power, UL Power, WMFly): their status is the mode of "Engine
// status 1", told with the plain texts.
class AbstractPlainEngineStatus : public AbstractEngineStatus
{
public:
   Mode GetStatusMode() const override { return ModeOfWord(m_status1.value); }
   std::string_view GetStatusText(bool brief, bool /*withEconomy*/) const override
   {
      return GetPlainStatusText(GetStatusMode(), brief);
   }
   bool IsEconomy() const override { return false; }
   Lane GetGeneratorControl() const override { return Lane::None; }
   std::uint8_t GetGeneratorInUse(Lane) const override { return 0; }
   StartThrottle GetStartThrottlePos() const override { return StartThrottle::None; }

protected:
   StatusWord m_status1; // "Engine status 1", read by the family
};

} // namespace vazu::engine
