/*
 * Evaluates a polynomial in two variables by computing all fifteen terms and summing the leading
 * ones that the degree selects, which works because the terms are ordered by total degree.
 */
#include "foundation/math/Polynomial2D.h"

namespace common {

std::optional<Polynomial2DDegree> ToPolynomial2DDegree(std::int32_t code) noexcept
{
   if (code < 0 || code > 4)
      return std::nullopt;
   return static_cast<Polynomial2DDegree>(code);
}

std::size_t GetPolynomial2DTermCount(Polynomial2DDegree degree) noexcept
{
   switch (degree) {
   case Polynomial2DDegree::Linear: return 3;
   case Polynomial2DDegree::Bilinear: return 4;
   case Polynomial2DDegree::Quadratic: return 6;
   case Polynomial2DDegree::Cubic: return 10;
   case Polynomial2DDegree::Quartic: return 15;
   }
   // Reached only by a value cast into the enum from outside its names; it counts as linear.
   return 3;
}

int GetPolynomial2DTermDegree(std::size_t k) noexcept
{
   if (k == 0)
      return 0;
   if (k < 3)
      return 1;
   if (k < 6)
      return 2;
   if (k < 10)
      return 3;
   return 4;
}

double CalcPolynomial2D(Polynomial2DDegree degree, const Polynomial2DCoefficients& c, double u, double v) noexcept
{
   const double uu = u * u;
   const double vv = v * v;
   const std::array<double, Polynomial2DTerms> term{
      1.0, u, v, u * v, uu, vv, uu * v, u * vv, uu * u, vv * v, uu * u * v, uu * vv, u * vv * v, uu * uu, vv * vv};
   // Coefficients from n on are ignored. Bilinear at u = 2, v = 3 uses the terms 1, 2, 3 and 6.
   const std::size_t n = GetPolynomial2DTermCount(degree);
   double sum = 0.0;
   for (std::size_t k = 0; k < n; ++k)
      sum += c[k] * term[k];
   return sum;
}

} // namespace common
