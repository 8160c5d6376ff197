#pragma once

#include <array>
#include <bit>
#include <cstdint>

// Fuel tanks of the engine unit: the calibration and shape block as the unit
// stores and exchanges it, and the volume computed from a sender reading.
namespace tank {

static_assert(std::endian::native == std::endian::little, "the block is kept in the unit's byte order");

// One fuel tank's block, 71 little-endian words (284 bytes), all zero when new:
//   0   6 floats c0..c5: calibration polynomial c0..c3, c4/c5 the sensor
//       values that normalise to 0 and 20000
//   24  shape count (16 bits; 1 or 2 valid, 3 slots), 26 reserved
//   28  3 shape slots of 84 bytes
//   280 reserved (travels only with the two-tank transfer)
// The words travel to and from the unit unchanged; the fields are read and
// written through the bytes so that the words stay the one storage.
class TankBase
{
public:
   static constexpr int CalibrationWords = 6;
   static constexpr int ShapeWords = 64;
   static constexpr int Words = 71;
   static constexpr int Bytes = Words * 4;
   static constexpr int SlotCount = 3;
   static constexpr int FullScale = 20000; // normalised sensor value of c5

   // One shape slot, 84 bytes: point count (2..19 valid), pitch angle in
   // 1/100 degree, 20 normalised sensor values (signed) and 20 volumes in
   // 1/100 litre.
   struct Shape
   {
      static constexpr int MaxPoints = 20;
      static constexpr int MaxValidPoints = 19;

      std::uint16_t count = 0;
      std::uint16_t pitch = 0;
      std::array<std::int16_t, MaxPoints> sensor{};
      std::array<std::uint16_t, MaxPoints> volume{};

      // Volume in litres at a normalised sensor value; -1 for a slot without
      // points. A count beyond the slot reads only the slot's 20 points.
      float GetVolume(int s) const noexcept;
      int GetPointCount() const noexcept { return count < MaxPoints ? count : MaxPoints; }

      friend bool operator==(const Shape&, const Shape&) = default;
   };
   static_assert(sizeof(Shape) == 84);

   static constexpr int GetCalibrationDataCount() noexcept { return CalibrationWords; }
   static constexpr int GetShapeDataCount() noexcept { return ShapeWords; }

   float GetCoefficient(int i) const noexcept { return std::bit_cast<float>(m_words[static_cast<std::size_t>(i)]); }
   void SetCoefficient(int i, float v) noexcept
   {
      m_words[static_cast<std::size_t>(i)] = std::bit_cast<std::uint32_t>(v);
   }

   std::uint16_t GetShapeCount() const noexcept;
   void SetShapeCount(std::uint16_t count) noexcept;
   // Slot 0..2 (others are clamped into the block's three slots).
   Shape GetShape(int slot) const noexcept;
   void SetShape(int slot, const Shape& shape) noexcept;

   // c0 = 0, c1 = 1, c2 = c3 = 0; c4 and c5 stay.
   void SetDefaultCalibrationCoefficients() noexcept;
   // One linear shape of 2 points from empty to the volume (1/100 litre);
   // slot 0's pitch and every other byte stay.
   void SetDefaultShape(unsigned int volume) noexcept;

   // Coefficient 1 is not 0 and coefficients 4 and 5 (the sensor values of
   // empty and full) differ: otherwise the calibration divides by zero.
   bool IsValidCoefficient() const noexcept
   {
      return GetCoefficient(1) != 0.0f && GetCoefficient(4) != GetCoefficient(5);
   }
   // 1 or 2 shapes of 2..19 points without two equal neighbouring sensor
   // values; a second shape at a higher pitch than the first.
   bool IsValidShape() const noexcept;
   bool IsValid() const noexcept { return IsValidCoefficient() && IsValidShape(); }

   // Calibrated sensor value of a raw reading x and a second input y.
   float GetCP(float x, float y) const noexcept;
   // Normalised sensor value (0 at c4, 20000 at c5); 0 when c4 equals c5,
   // where no normalisation exists.
   int GetUP(float e) const noexcept;
   // Volume in litres at a pitch (radians) for a raw reading and a second
   // input; -1 when no shape brackets the pitch, the block has no shape or
   // its calibration cannot normalise (c4 equal to c5).
   float GetVolume(float pitch, float raw, int y) const noexcept;

   std::uint32_t* GetCalibrationData() noexcept { return m_words.data(); }
   const std::uint32_t* GetCalibrationData() const noexcept { return m_words.data(); }
   std::uint32_t* GetShapeData() noexcept { return m_words.data() + CalibrationWords; }
   const std::uint32_t* GetShapeData() const noexcept { return m_words.data() + CalibrationWords; }
   std::uint32_t* GetWords() noexcept { return m_words.data(); }
   const std::uint32_t* GetWords() const noexcept { return m_words.data(); }

   friend bool operator==(const TankBase&, const TankBase&) = default;

private:
   static constexpr std::size_t ShapeCountOffset = 24;
   static constexpr std::size_t SlotOffset = 28;

   std::array<std::uint32_t, Words> m_words{};
};

static_assert(sizeof(TankBase) == TankBase::Bytes);

} // namespace tank
