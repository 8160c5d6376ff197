#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace common {

// A polynomial in two inputs (u, v) up to the fourth degree. Coefficient k
// multiplies term k of
//   1, u, v, u*v, u^2, v^2, u^2*v, u*v^2, u^3, v^3, u^3*v, u^2*v^2, u*v^3, u^4, v^4
// and the degree code says how many terms are used.
enum class Polynomial2DDegree : std::int32_t
{
   Linear = 0,    // 3 terms
   Bilinear = 1,  // 4 terms
   Quadratic = 2, // 6 terms
   Cubic = 3,     // 10 terms
   Quartic = 4,   // 15 terms
};

inline constexpr std::size_t Polynomial2DTerms = 15;
using Polynomial2DCoefficients = std::array<double, Polynomial2DTerms>;

// The degree code of a stored value, or nullopt outside 0..4.
std::optional<Polynomial2DDegree> ToPolynomial2DDegree(std::int32_t code) noexcept;
// The number of terms the degree uses (3, 4, 6, 10 or 15).
std::size_t GetPolynomial2DTermCount(Polynomial2DDegree degree) noexcept;
// The total degree of term k (0 for k = 0, 1 for 1-2, 2 for 3-5, 3 for
// 6-9, 4 for 10-14).
int GetPolynomial2DTermDegree(std::size_t k) noexcept;

// The value at (u, v) in double precision.
double CalcPolynomial2D(Polynomial2DDegree degree, const Polynomial2DCoefficients& c, double u, double v) noexcept;

} // namespace common
