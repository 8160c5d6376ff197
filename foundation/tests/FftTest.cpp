// The radix-2 transform: its exact small cases, the lengths it refuses, and
// numpy's double-precision spectra of random and tone inputs as reference.

#include "foundation/math/Fft.h"
#include "foundation/tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Signal = std::vector<std::complex<float>>;
using numeric::fft::transformRadix2;

// One input per line ("re im re im ..."); numpy answers each with its
// unnormalised forward transform in the same form.
constexpr const char* NumpyFft = R"(import sys, numpy as np
for line in sys.stdin:
    v = np.array(line.split(), dtype=np.float64)
    z = np.fft.fft(v[0::2] + 1j * v[1::2])
    sys.stdout.write(' '.join('%.17g %.17g' % (c.real, c.imag) for c in z) + '\n')
)";

std::vector<Signal> NumpySpectra(const std::vector<Signal>& inputs)
{
   std::ostringstream in;
   in.precision(9);
   for (const Signal& s : inputs) {
      for (const auto& c : s) {
         in << c.real() << ' ' << c.imag() << ' ';
      }
      in << '\n';
   }
   const auto out = peer::Run("/usr/bin/python3", {"-c", NumpyFft}, QByteArray::fromStdString(in.str()));
   std::vector<Signal> spectra;
   if (!out) {
      return spectra;
   }
   std::istringstream lines(out->toStdString());
   std::string line;
   while (std::getline(lines, line)) {
      std::istringstream values(line);
      Signal spectrum;
      double re = 0;
      double im = 0;
      while (values >> re >> im) {
         spectrum.emplace_back(static_cast<float>(re), static_cast<float>(im));
      }
      spectra.push_back(std::move(spectrum));
   }
   return spectra;
}

TEST(Fft, SmallExactCases)
{
   const float c = -1.5f;
   Signal constant(8, {c, 0.0f});
   transformRadix2(constant);
   EXPECT_EQ(constant[0], std::complex<float>(8 * c, 0.0f));
   for (std::size_t k = 1; k < constant.size(); ++k) {
      EXPECT_NEAR(std::abs(constant[k]), 0.0f, 1e-6f) << k;
   }
   Signal one{{2.5f, -1.0f}};
   transformRadix2(one);
   EXPECT_EQ(one[0], std::complex<float>(2.5f, -1.0f));
   // A unit impulse at 1 of 4: bin k is e^{-i 2 pi k / 4}, the sign -i.
   Signal impulse{{0, 0}, {1, 0}, {0, 0}, {0, 0}};
   transformRadix2(impulse);
   const Signal expected{{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
   for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(std::abs(impulse[k] - expected[k]), 0.0f, 1e-6f) << k;
   }
}

TEST(Fft, RefusesLengthsThatAreNoPowerOfTwo)
{
   for (const std::size_t n : {0u, 3u, 6u, 12u, 100u, 1000u}) {
      Signal x(n, {1.0f, 0.0f});
      try {
         transformRadix2(x);
         ADD_FAILURE() << n << " taken";
      } catch (const std::domain_error& e) {
         EXPECT_STREQ(e.what(), "Length is not a power of 2") << n;
      }
      EXPECT_EQ(x, Signal(n, {1.0f, 0.0f})) << n << ": the input was touched";
   }
}

TEST(Fft, AgreesWithNumpyToFloatPrecision)
{
   std::mt19937 rng(74);
   std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
   std::vector<Signal> inputs;
   std::vector<std::size_t> sizes;
   for (std::size_t n = 256; n <= 65536; n *= 2) {
      Signal random(n);
      for (auto& v : random) {
         v = {uniform(rng), uniform(rng)};
      }
      // Real tones on a bin and between bins, as the sensors give them.
      Signal tone(n);
      for (std::size_t i = 0; i < n; ++i) {
         const double t = static_cast<double>(i) / static_cast<double>(n);
         tone[i] = {static_cast<float>(std::sin(6.283185307179586 * 17 * t) + 0.25 * std::cos(6.283185307179586 * 40.5 * t)),
                    0.0f};
      }
      inputs.push_back(std::move(random));
      inputs.push_back(std::move(tone));
      sizes.push_back(n);
      sizes.push_back(n);
   }
   const std::vector<Signal> reference = NumpySpectra(inputs);
   if (reference.empty()) {
      GTEST_SKIP() << "numpy not available to /usr/bin/python3";
   }
   ASSERT_EQ(reference.size(), inputs.size());
   for (std::size_t s = 0; s < inputs.size(); ++s) {
      Signal x = inputs[s];
      transformRadix2(x);
      ASSERT_EQ(reference[s].size(), x.size());
      // Error against the spectrum's energy: float rounding grows with
      // log2 n, and stays a few float epsilons per level.
      double error = 0;
      double energy = 0;
      for (std::size_t k = 0; k < x.size(); ++k) {
         error += std::norm(std::complex<double>(x[k]) - std::complex<double>(reference[s][k]));
         energy += std::norm(std::complex<double>(reference[s][k]));
      }
      const double levels = std::log2(static_cast<double>(sizes[s]));
      EXPECT_LT(std::sqrt(error / energy), levels * 2e-7) << "n " << sizes[s] << (s % 2 == 0 ? " random" : " tone");
   }
}

} // namespace
