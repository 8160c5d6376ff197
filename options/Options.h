#pragma once

#include "options/OptionUnits.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

// The option blocks that the aircraft-state model reads, under the names of
// the options library, which owns the full set, their serializers and their
// storage in the settings database.
namespace option {

using Key = std::uint16_t;

namespace key {
inline constexpr Key Units = 0;
inline constexpr Key Azimuth = 1;
inline constexpr Key Aircraft = 2;
inline constexpr Key EngineCoolDown = 22;
inline constexpr Key Prop = 25;
inline constexpr Key Traffic = 28;
inline constexpr Key Fiko = 29;
inline constexpr Key FuelComputer = 31;
} // namespace key

// Every block begins with its dirty flag; a dirty block is saved by the product.
class Base
{
public:
   virtual ~Base() = default;
   bool IsDirty() const noexcept { return m_dirty != 0; }
   void SetDirty(bool dirty) noexcept { m_dirty = dirty ? 1 : 0; }
   // Decodes a serialized block (BLOB envelope) into this one. False, and the
   // block unchanged, when the bytes are not a whole, well-formed block.
   virtual bool Unpack(std::span<const std::uint8_t> blob);

private:
   std::uint8_t m_dirty = 0;
};

struct Azimuth : Base
{
   float declination = 0;                 // default magnetic declination, rad
   std::uint8_t magneticReference = 1;    // 1 show magnetic, 0 true
   std::uint8_t headingSource = 1;        // 0 prefers the heading over the track
};

struct Aircraft : Base
{
   float cruisingSpeed = 50.0f; // default cruising speed, m/s
};

struct FuelComputer : Base
{
   enum class Mode : std::uint8_t
   {
      Fixed = 0,
      Integral = 1,
      MovingAverage = 2,
      Instant = 3,
   };
   float averageConsumption = 20.0f;   // l/h
   float enduranceReserve = 1800.0f;   // s
   std::int32_t movingAveragePeriod = 600; // s
   Mode mode = Mode::Fixed;
};

struct EngineCoolDown : Base
{
   float rpmThreshold = 2000.0f;
   float speedThreshold = 10.0f;   // m/s
   std::int16_t countdown = 120;   // s
   std::int16_t exceedTime = 20;   // s
   std::uint8_t enable = 0;
};

struct Traffic : Base
{
   std::uint8_t enable = 1;
};

// The propeller's pitch angles at positions 0 and 1.
struct Prop : Base
{
   float minAngle = 0; // rad
   float maxAngle = 0; // rad
};

// The stick-grip key map.
class Fiko : public Base
{
public:
   struct KeyAction
   {
      std::uint8_t key = 0;
      std::uint8_t event = 0;
      std::uint16_t action = 0;
      friend bool operator==(const KeyAction&, const KeyAction&) = default;
   };

   static constexpr std::size_t MaxKeys = 64;   // entries in one map
   static constexpr std::uint8_t KeyCount = 32; // keys of a stick grip
   static constexpr std::uint8_t EventCount = 4; // press, release, long, double

   const std::vector<KeyAction>& GetKeys() const noexcept { return m_keys; }
   // False for a map beyond the limits above.
   bool SetKeys(std::vector<KeyAction> keys);

   // The block as a FlatBuffers table in the BLOB envelope.
   std::vector<std::uint8_t> Pack() const;
   bool Unpack(std::span<const std::uint8_t> blob) override;

private:
   std::vector<KeyAction> m_keys;
};

// Holds the registered blocks by key.
class Container
{
public:
   virtual ~Container() = default;
   Container() = default;
   Container(const Container&) = delete;
   Container& operator=(const Container&) = delete;

   // Decodes a serialized block into the registered block of that key; the
   // caller sets the dirty flag when it is to be saved. False for an unknown
   // key or bytes that do not decode (the block is then unchanged).
   bool SetBLOB(Key key, std::span<const std::uint8_t> blob);
   Base* Find(Key key) const;

protected:
   void Register(Key key, Base& block);

private:
   std::map<Key, Base*> m_blocks;
};

// The option set of vazu::ModelBase.
class ModelBase : public Container
{
public:
   ModelBase();

   Units units;
   Azimuth azimuth;
   Aircraft aircraft;
};

// The blocks the visible model reads besides.
class ModelVisible : public ModelBase
{
public:
   ModelVisible();

   FuelComputer fuelComputer;
   EngineCoolDown engineCoolDown;
   Traffic traffic;
   Prop prop;
   Fiko fiko;
};

} // namespace option
