#pragma once

#include "foundation/math/SmallMatrix.h"

#include <array>
#include <cstdint>

// Sensor calibration models: raw readings become calibrated values through a
// polynomial in normalised inputs. Each model checks itself and falls back to
// a harmless one (evaluating to nothing) when a stored record is unusable.
namespace flash::calibrate {

// normalised = offset + scale * raw
struct Norm
{
   float offset = 0.0f;
   float scale = 1.0f;

   float Apply(float raw) const noexcept { return offset + scale * raw; }
   friend bool operator==(const Norm&, const Norm&) = default;
};

// c0 + c1 x + c2 y + c3 x y, and with quadratic also + c4 x² + c5 y².
float CalcOld(const float* c, float x, float y, bool quadratic) noexcept;

// One value x compensated by a second variable y.
struct Scalar
{
   // From this type on the model is c0 + c1 x + bias on the raw x.
   static constexpr std::uint32_t RawLinear = 0x10000;
   static constexpr std::uint32_t RawLinear2 = 0x10001;
   static constexpr std::uint32_t Neutral = 7;

   std::uint32_t type = 0;
   Norm normY;
   Norm normX;
   std::array<float, 10> coefficients{};
   float bias = 0.0f;

   float Evaluate(float x, float y) const noexcept;
   // Type RawLinear only: c0 = a, c1 = b, the rest 0 (bias and norms kept).
   bool ForceCoefficientsForInternalOnly(float a, float b) noexcept;
   // A known type and no NaN or infinity anywhere.
   bool IsValid() const noexcept;
   // An invalid record becomes type 7 with neutral norms and all zeros.
   void ResetIfNotValid() noexcept;

   friend bool operator==(const Scalar&, const Scalar&) = default;
};

// A three-axis reading compensated by a fourth variable t.
struct Vector
{
   static constexpr std::uint32_t MaxType = 4;
   static constexpr int Terms = 20;

   std::uint32_t type = 2;
   Norm normT;
   Norm normX;
   Norm normY;
   Norm normZ;
   std::array<std::array<float, Terms>, 3> coefficients{};

   // Types 0 and 1 overwrite out; types 2 to 4 add to what out holds.
   void Evaluate(smx::VectorBase<float>& out, const smx::VectorBase<float>& in,
                 const smx::VectorBase<float>& t) const noexcept;
   // The stored 3 x 3 orthogonalisation (types 0 and 1), else the identity.
   void GetOrthoMatrix(smx::MatrixBase<float>& m) const noexcept;
   bool IsValid() const noexcept;
   void ResetIfNotValid() noexcept;
   // Type 2, neutral norms, all coefficients 0: adds nothing.
   void Reset() noexcept;

   // The 60 coefficients as one array, row 0 first (the older types).
   float Flat(int i) const noexcept
   {
      return coefficients[static_cast<std::size_t>(i / Terms)][static_cast<std::size_t>(i % Terms)];
   }

   friend bool operator==(const Vector&, const Vector&) = default;
};

// Mounting angles of a unit in the aircraft, radians.
struct RollPitchYaw
{
   float roll = 0.0f;
   float pitch = 0.0f;
   float yaw = 0.0f;
   friend bool operator==(const RollPitchYaw&, const RollPitchYaw&) = default;
};

} // namespace flash::calibrate
