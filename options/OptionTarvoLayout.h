#pragma once

#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace option {

namespace layout {

// A screen's role as the panels number it (16 bits); the stored form keeps
// its low 8 bits.
using Role = std::uint16_t;

// What the classic panel shows in its centre.
enum class ClassicCentre : std::uint8_t
{
   AhrsMap = 0, // "AHRS + Map"
   MapOnly = 1, // "Map only"
   AhrsHsi = 2, // "AHRS + HSI"
};

enum class ClassicMini : std::uint8_t
{
   FuelComputer = 0,         // "Fuel computer"
   OatFlightTimeFuel = 1,    // "OAT, flight time, fuel"
   OatFlightTime = 2,        // "OAT, flight time"
   FuelComputerElectric = 3, // "Fuel computer, electric"
   MiniEngine = 4,           // "Mini engine"
   Designation = 5,          // "Aircraft designation"
};

enum class ScreenSwipe : std::uint8_t
{
   No = 0,
   Yes = 1,
};

// Optional items of the engine panel, one bit each.
enum class EngineItemExtra : std::uint32_t
{
   YawTrim = 0,
   RollTrim = 1,
   PitchTrim = 2,
   Flaps = 3,
   EngineStatus = 4,
   LocalTime = 5,
   OutsideAirTemperature = 6,
   MetalParticles = 7,
   UserSwitches = 8,
};

// Keys of the layout texts.
inline constexpr std::uint32_t MiniEngineKey = 4;         // after the classic gauges 0 to 3
inline constexpr std::uint32_t EngineItemKey = 0x20000;   // + gauge position 0 to 5
inline constexpr std::uint32_t ModernEngineKey = 0x30000; // + arrangement

// The arrangement of a modern engine strip: 0 a column, 1 a row, 2 the
// portrait panels' strip.
using ModernEngineLayout = std::uint8_t;

} // namespace layout

namespace serialize {
class TarvoLayout;
}

// How the screens are arranged (option block 104). Single-value fields are
// read directly and changed with Set (dirty rule).
class TarvoLayout : public Base
{
public:
   // The text under the key, empty when there is none.
   std::string GetKeyString(std::uint32_t key) const;
   // Stores the text and marks the block dirty, also for the same text.
   void SetKeyString(std::uint32_t key, std::string text);
   const std::unordered_map<std::uint32_t, std::string>& GetKeyStrings() const noexcept { return m_texts; }

   void EnableEngineExtra(layout::EngineItemExtra item, bool enable) noexcept;
   bool IsEngineExtra(layout::EngineItemExtra item) const noexcept;

   // Hiding appends a role not yet hidden, showing removes one; both mark the
   // block dirty when they change the list.
   void HidePanelRole(layout::Role role, bool hide);
   bool IsPanelRoleHidden(layout::Role role) const noexcept;
   const std::vector<layout::Role>& GetHiddenRoles() const noexcept { return m_hidden; }

   std::uint8_t classicCentre = 0;
   std::uint8_t firstMini = static_cast<std::uint8_t>(layout::ClassicMini::MiniEngine);
   std::uint8_t secondMini = static_cast<std::uint8_t>(layout::ClassicMini::FuelComputer);
   std::uint8_t screenSwipe = static_cast<std::uint8_t>(layout::ScreenSwipe::Yes);
   std::uint32_t engineExtras = 0;
   std::uint32_t engineType = 100; // last reported by the engine unit
   layout::Role startScreen = 8;

private:
   friend class serialize::TarvoLayout;

   std::unordered_map<std::uint32_t, std::string> m_texts;
   std::vector<layout::Role> m_hidden;
};

namespace serialize {

class TarvoLayout : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
