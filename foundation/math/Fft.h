#pragma once

#include <complex>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace numeric::fft {

// Whether n is a length the radix-2 transform takes (1, 2, 4, ...).
constexpr bool IsPowerOfTwo(std::size_t n) noexcept
{
   return n != 0 && (n & (n - 1)) == 0;
}

// In-place forward transform, decimation in time: unnormalised, sign -i,
// result in natural order. Allocates only the n/2 exponent table. Throws
// std::domain_error for a length that is not a power of two (0 included).
template <typename T>
void transformRadix2(std::vector<std::complex<T>>& x)
{
   const std::size_t n = x.size();
   if (!IsPowerOfTwo(n)) {
      throw std::domain_error("Length is not a power of 2");
   }
   if (n == 1) {
      return;
   }
   int levels = 0;
   for (std::size_t m = n; m > 1; m >>= 1) {
      ++levels;
   }
   // The angles in double so that large tables keep float precision.
   std::vector<std::complex<T>> table(n / 2);
   for (std::size_t j = 0; j < n / 2; ++j) {
      const auto theta = static_cast<T>(static_cast<double>(j) * -6.283185307179586 / static_cast<double>(n));
      table[j] = std::polar(T(1), theta);
   }
   for (std::size_t j = 0; j < n; ++j) {
      std::size_t r = 0;
      std::size_t v = j;
      for (int b = 0; b < levels; ++b, v >>= 1) {
         r = (r << 1) | (v & 1);
      }
      if (j < r) {
         std::swap(x[j], x[r]);
      }
   }
   for (std::size_t size = 2; size <= n; size *= 2) {
      const std::size_t half = size / 2;
      const std::size_t step = n / size;
      for (std::size_t i = 0; i < n; i += size) {
         for (std::size_t j = i, k = 0; j < i + half; ++j, k += step) {
            const std::complex<T> t = x[j + half] * table[k];
            x[j + half] = x[j] - t;
            x[j] += t;
         }
      }
   }
}

} // namespace numeric::fft
