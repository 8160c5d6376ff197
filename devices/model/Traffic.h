#pragma once

#include "mapdata/geo/MapBase.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace option {
struct Traffic;
}

// The traffic model as the aircraft-state model drives it. The external-device
// library owns the full types (targets, alerts, voice).
namespace vazu::traffic {

// Blocks of FLARM data received from another unit, kept as they came.
class BlockStore
{
public:
   // Larger blocks are refused.
   static constexpr std::size_t MaxBytes = 1024;

   // False (nothing kept) for an oversized block.
   bool Update(std::span<const std::uint8_t> data);
   const std::vector<std::uint8_t>& GetBytes() const noexcept { return m_bytes; }
   std::uint32_t GetUpdateCount() const noexcept { return m_updates; }

private:
   std::vector<std::uint8_t> m_bytes;
   std::uint32_t m_updates = 0;
};

// FLARM alarm zones.
class Zones : public BlockStore
{
};

// FLARM errors.
class ErrorContainer : public BlockStore
{
};

class Module
{
public:
   Module(const std::function<void(std::string_view)>& play, std::string&& alertSound, int alertRepeatMs,
          std::string&& newTargetSound, int newTargetRepeatMs);

   // Once a second.
   void Update(const map::Coordinate3D& own, const option::Traffic& options, bool flying);

   Zones& GetZones() noexcept { return m_zones; }
   const Zones& GetZones() const noexcept { return m_zones; }
   ErrorContainer& GetErrors() noexcept { return m_errors; }
   const ErrorContainer& GetErrors() const noexcept { return m_errors; }
   const std::string& GetAlertSound() const noexcept { return m_alertSound; }
   const std::string& GetNewTargetSound() const noexcept { return m_newTargetSound; }
   int GetAlertRepeatMs() const noexcept { return m_alertRepeatMs; }
   int GetNewTargetRepeatMs() const noexcept { return m_newTargetRepeatMs; }
   std::uint32_t GetUpdateCount() const noexcept { return m_updates; }
   const map::Coordinate3D& GetOwnPosition() const noexcept { return m_own; }

private:
   std::function<void(std::string_view)> m_play;
   std::string m_alertSound;
   std::string m_newTargetSound;
   int m_alertRepeatMs;
   int m_newTargetRepeatMs;
   Zones m_zones;
   ErrorContainer m_errors;
   map::Coordinate3D m_own;
   bool m_flying = false;
   std::uint32_t m_updates = 0;
};

} // namespace vazu::traffic
