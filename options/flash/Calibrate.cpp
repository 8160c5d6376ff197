/*
 * Turns raw sensor readings into calibrated values with polynomials whose type number picks the
 * terms. Scalar::Evaluate corrects one reading by a second variable; Vector::Evaluate corrects
 * three axes, and GetOrthoMatrix reads its matrix from the same coefficient store. Neither
 * Evaluate tests its record: type range and finiteness are checked in IsValid alone, so
 * ResetIfNotValid belongs between loading a record and evaluating it.
 */
#include "options/flash/Calibrate.h"

#include <algorithm>
#include <cmath>

namespace flash::calibrate {

namespace {

bool Finite(const Norm& n) noexcept
{
   return std::isfinite(n.offset) && std::isfinite(n.scale);
}

template <typename Range>
bool AllFinite(const Range& values) noexcept
{
   return std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
}

} // namespace

// c must hold four values, or six when quadratic is set; c[4] and c[5] are read only then.
float CalcOld(const float* c, float x, float y, bool quadratic) noexcept
{
   float r = c[0] + c[1] * x + c[2] * y + c[3] * x * y;
   if (quadratic) {
      r += c[4] * x * x + c[5] * y * y;
   }
   return r;
}

float Scalar::Evaluate(float x, float y) const noexcept
{
   const auto& c = coefficients;
   // The raw types leave before the norms are applied, so y, normX and normY have no effect on
   // them.
   if (type >= RawLinear) {
      return c[0] + c[1] * x + bias;
   }
   const float X = normX.Apply(x);
   float Y = normY.Apply(y);
   // Holding Y to -1..1 keeps its square and cube bounded: with offset -1 and scale 0.04 a raw 60
   // gives 1.4, which becomes 1. X is not clamped.
   if (type >= 2) {
      Y = std::clamp(Y, -1.0f, 1.0f);
   }
   const float Y2 = Y * Y;
   const float Y3 = Y2 * Y;
   float higher = 0.0f;
   switch (type) {
   case 0: break;
   case 1: higher = c[4] * X * X + c[5] * Y2; break;
   case 6: higher = c[4] * Y2 + c[5] * X * Y2; break;
   case 7: higher = c[6] * Y3 + c[7] * X * Y3 + c[4] * Y2 + c[5] * X * Y2; break;
   default: return bias; // types without a polynomial
   }
   return higher + (c[0] + c[1] * X + c[2] * Y + c[3] * X * Y) + bias;
}

bool Scalar::ForceCoefficientsForInternalOnly(float a, float b) noexcept
{
   if (type != RawLinear) {
      return false;
   }
   coefficients.fill(0.0f);
   coefficients[0] = a;
   coefficients[1] = b;
   return true;
}

bool Scalar::IsValid() const noexcept
{
   // Types 2 to 5 and 8 count as known, yet Evaluate returns just the bias for them.
   const bool knownType = type <= 8 || type == RawLinear || type == RawLinear2;
   return knownType && Finite(normX) && Finite(normY) && AllFinite(coefficients) && std::isfinite(bias);
}

void Scalar::ResetIfNotValid() noexcept
{
   if (IsValid()) {
      return;
   }
   type = Neutral;
   normX = Norm{};
   normY = Norm{};
   coefficients.fill(0.0f);
   bias = 0.0f;
}

void Vector::Evaluate(smx::VectorBase<float>& out, const smx::VectorBase<float>& in,
                      const smx::VectorBase<float>& t) const noexcept
{
   if (type <= 1) {
      // The older types pack their values without regard to the rows of 20: for type 1, axis 2
      // reads Flat(12) to Flat(17). Each axis is paired with its own t[k].
      const int stride = type == 0 ? 4 : 6;
      for (std::uint32_t k = 0; k < 3; ++k) {
         std::array<float, 6> c{};
         for (int i = 0; i < stride; ++i) {
            c[static_cast<std::size_t>(i)] = Flat(stride * static_cast<int>(k) + i);
         }
         out[k] = CalcOld(c.data(), in[k], t[k], type == 1);
      }
      return;
   }
   const float X = normX.Apply(in[0]);
   const float Y = normY.Apply(in[1]);
   const float Z = normZ.Apply(in[2]);
   const float T = std::clamp(normT.Apply(t[0]), -1.0f, 1.0f);
   const float T2 = T * T;
   const std::array<float, 5> powers{1.0f, T, T2, T2 * T, T2 * T2};
   std::array<float, Terms> basis{};
   for (std::size_t p = 0; p < powers.size(); ++p) {
      basis[4 * p + 0] = powers[p];
      basis[4 * p + 1] = X * powers[p];
      basis[4 * p + 2] = Y * powers[p];
      basis[4 * p + 3] = Z * powers[p];
   }
   // The basis is ordered by power of T, so a shorter sum drops the highest powers: type 2 uses 20
   // terms, type 3 uses 16 and type 4 uses 12, ending at T2.
   const int n = type < 7 ? 4 * (7 - static_cast<int>(type)) : 0;
   for (std::uint32_t k = 0; k < 3; ++k) {
      float sum = 0.0f;
      for (int i = 0; i < n; ++i) {
         sum += basis[static_cast<std::size_t>(i)] * coefficients[k][static_cast<std::size_t>(i)];
      }
      out[k] += sum;
   }
}

void Vector::GetOrthoMatrix(smx::MatrixBase<float>& m) const noexcept
{
   if (type <= 1) {
      for (std::uint32_t r = 0; r < 3 && r < m.GetRowCount(); ++r) {
         for (std::uint32_t c = 0; c < 3 && c < m.GetColCount(); ++c) {
            // The matrix starts at 20, past the 12 or 18 values Evaluate reads. Cells beyond 3 x 3
            // keep their content.
            m[r][c] = Flat(20 + 3 * static_cast<int>(r) + static_cast<int>(c));
         }
      }
      return;
   }
   for (std::uint32_t r = 0; r < m.GetRowCount(); ++r) {
      for (std::uint32_t c = 0; c < m.GetColCount(); ++c) {
         m[r][c] = r == c ? 1.0f : 0.0f;
      }
   }
}

bool Vector::IsValid() const noexcept
{
   if (!Finite(normT) || !Finite(normX) || !Finite(normY) || !Finite(normZ) || type > MaxType) {
      return false;
   }
   return std::all_of(coefficients.begin(), coefficients.end(), [](const auto& row) { return AllFinite(row); });
}

void Vector::ResetIfNotValid() noexcept
{
   if (!IsValid()) {
      Reset();
   }
}

void Vector::Reset() noexcept
{
   type = 2;
   normT = normX = normY = normZ = Norm{};
   for (auto& row : coefficients) {
      row.fill(0.0f);
   }
}

} // namespace flash::calibrate
