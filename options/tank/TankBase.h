#pragma once

#include <array>
#include <bit>
#include <cstdint>

// Stand-in for the tank model of the options layer: only the block as the
// unit stores and exchanges it.
namespace tank {

// One fuel tank's block, 71 little-endian words (284 bytes): 6 calibration
// coefficients (floats), 64 shape words, one reserved word. All zero when new.
class TankBase
{
public:
   static constexpr int CalibrationWords = 6;
   static constexpr int ShapeWords = 64;
   static constexpr int Words = 71;
   static constexpr int Bytes = Words * 4;

   static constexpr int GetCalibrationDataCount() noexcept { return CalibrationWords; }
   static constexpr int GetShapeDataCount() noexcept { return ShapeWords; }

   float GetCoefficient(int i) const noexcept { return std::bit_cast<float>(m_words[static_cast<std::size_t>(i)]); }
   void SetCoefficient(int i, float v) noexcept { m_words[static_cast<std::size_t>(i)] = std::bit_cast<std::uint32_t>(v); }
   // Coefficient 1 is not 0 and coefficients 4 and 5 (the sensor values of
   // empty and full) differ: otherwise the calibration divides by zero.
   bool IsValidCoefficient() const noexcept { return GetCoefficient(1) != 0.0f && GetCoefficient(4) != GetCoefficient(5); }

   std::uint32_t* GetCalibrationData() noexcept { return m_words.data(); }
   const std::uint32_t* GetCalibrationData() const noexcept { return m_words.data(); }
   std::uint32_t* GetShapeData() noexcept { return m_words.data() + CalibrationWords; }
   const std::uint32_t* GetShapeData() const noexcept { return m_words.data() + CalibrationWords; }
   std::uint32_t* GetWords() noexcept { return m_words.data(); }
   const std::uint32_t* GetWords() const noexcept { return m_words.data(); }

   friend bool operator==(const TankBase&, const TankBase&) = default;

private:
   std::array<std::uint32_t, Words> m_words{};
};

static_assert(sizeof(TankBase) == TankBase::Bytes);

} // namespace tank
