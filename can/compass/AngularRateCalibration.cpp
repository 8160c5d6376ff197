/*
 * Turns snapshots taken during one full turn into the coefficients of a heading-error model.
 * AddItem gathers them while the unit turns fast enough and reports when the turn is complete;
 * Solve then compares how far the magnetic and the attitude headings moved around the stored
 * snapshots. Solve fits four times, each pass placing its samples at azimuths corrected by the
 * pass before. It leaves the snapshots in place, so Reset is needed before a new turn.
 */
#include "can/compass/AngularRateCalibration.h"

#include "foundation/log/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace teso {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float ToDeg = 180.0f / Pi;

// trunc leaves a remainder with the sign of u, hence the first test. The second one is for
// rounding: -1e-9 plus TwoPi gives TwoPi itself in a float, which has to become 0.
float ReduceTurn(float u) noexcept
{
   u -= std::trunc(u / TwoPi) * TwoPi;
   if (u < 0.0f) {
      u += TwoPi;
   }
   if (u >= TwoPi) {
      u -= TwoPi;
   }
   return u;
}

} // namespace

float CalculateAzimuth(float x, float y) noexcept
{
   float a = std::atan2(-y, x);
   if (a < 0.0f) {
      a += TwoPi;
   }
   return a;
}

// Turns the vector back by roll and pitch and drops the vertical part; with both angles at 0 it
// returns m.x and m.y unchanged.
Vec2 ConvertLocal3DToGlobal2D(float roll, float pitch, Vec3 m) noexcept
{
   const float cr = std::cos(roll);
   const float sr = std::sin(roll);
   const float cp = std::cos(pitch);
   const float sp = std::sin(pitch);
   return Vec2{m.x * cp + m.y * sr * sp + m.z * cr * sp, m.y * cr - m.z * sr};
}

float GetAzimuth(const Snapshot& s) noexcept
{
   const Vec2 g = ConvertLocal3DToGlobal2D(s.roll, s.pitch, Vec3{s.mx, s.my, s.mz});
   return CalculateAzimuth(g.x, g.y);
}

float CalculateError(float t, const Coefficients& c) noexcept
{
   return c[0] * std::sin(t) + c[1] * std::cos(t) + c[2] * std::sin(2.0f * t) + c[3] * std::cos(2.0f * t) + c[4];
}

float CalculateCorrection(float t, const Coefficients& c) noexcept
{
   return CalculateError(ReduceTurn(t - CalculateError(t, c)), c);
}

// 350° becomes -10°, and 180° becomes -180° because the upper bound is excluded.
float WrapPi(float d) noexcept
{
   float w = d / TwoPi;
   w -= std::trunc(w);
   w *= TwoPi;
   if (w < -Pi) {
      w += TwoPi;
   }
   if (w >= Pi) {
      w -= TwoPi;
   }
   return w;
}

double BestFitMagAR2D::CalcFunction(const smx::VectorHeap<double>& parameters, const std::vector<double>& sample) const
{
   smx::Vector<double, 4> x;
   CalcX(sample, x);
   double sum = 0.0;
   for (std::uint32_t i = 0; i < 4 && i < parameters.GetSize(); ++i) {
      sum += parameters[i] * x[i];
   }
   return sum;
}

// Each entry is the derivative of one term of the error model. The constant c4 has derivative 0,
// so rates of change cannot reveal it and the fit has four parameters.
void BestFitMagAR2D::CalcX(const std::vector<double>& sample, smx::VectorBase<double>& row) const
{
   const double t = sample.empty() ? 0.0 : sample[0];
   row[0] = std::cos(t);
   row[1] = -std::sin(t);
   row[2] = 2.0 * std::cos(2.0 * t);
   row[3] = -2.0 * std::sin(2.0 * t);
}

// The magnetic heading is the true heading plus E, so its change divided by the attitude's change
// is 1 + E'; subtracting 1 leaves E'. For m = 0.22 and a = 0.20 the result is 0.1.
double BestFitMagAR2D::CalcY(const std::vector<double>& sample) const
{
   if (sample.size() < 3) {
      return 0.0;
   }
   return sample[1] / sample[2] - 1.0;
}

AngularRateCalibration::AngularRateCalibration()
{
   m_snapshots.reserve(84);
}

void AngularRateCalibration::Reset()
{
   m_snapshots.clear();
   m_progress = 0;
}

float AngularRateCalibration::CalcMagDifference(const Snapshot& a, const Snapshot& b) noexcept
{
   return WrapPi(GetAzimuth(a) - GetAzimuth(b));
}

float AngularRateCalibration::CalcAHRSDifference(const Snapshot& a, const Snapshot& b) noexcept
{
   return WrapPi(a.yaw - b.yaw);
}

bool AngularRateCalibration::AddItem(const Snapshot& s, float turnRate)
{
   const float rate = std::fabs(turnRate);
   if (m_snapshots.empty()) {
      // The comparison is negated so that a NaN rate fails it too. A run starts at 3°/s but
      // survives down to 1°/s: 2°/s continues a run without being able to start one.
      if (!(rate >= StartRate)) {
         return false;
      }
      m_snapshots.push_back(s);
   } else {
      if (!(rate >= KeepRate)) {
         Reset();
         return false;
      }
      // Wrapped, so that a step across north counts as the small step it is.
      const float difference = CalcMagDifference(s, m_snapshots.back());
      // A rejected snapshot leaves the last stored one as the reference, so small steps add up: of
      // snapshots 2°, 4° and 6° away from it, the third is stored.
      if (!(std::fabs(difference) >= MinStep)) {
         return false;
      }
      TARVO_LOG(can, "#{}: Mag dir {:f}, dif {:f}, yaw {:f}", static_cast<int>(m_snapshots.size()),
                static_cast<double>(GetAzimuth(s) * ToDeg), static_cast<double>(difference * ToDeg),
                static_cast<double>(s.yaw * ToDeg));
      m_snapshots.push_back(s);
   }
   if (m_snapshots.size() <= static_cast<std::size_t>(RunIn)) {
      m_progress = 0;
      return false;
   }
   // The sum is signed, so turning back undoes progress. It begins with the step from the fourth
   // snapshot to the fifth.
   float turned = 0.0f;
   for (std::size_t i = RunIn; i < m_snapshots.size(); ++i) {
      turned += CalcMagDifference(m_snapshots[i], m_snapshots[i - 1]);
   }
   const double progress = std::floor(static_cast<double>(turned) * 100.0 / static_cast<double>(FullTurn) + 0.5);
   m_progress = static_cast<int>(std::clamp(progress, -100.0, 100.0));
   // Wide steps can finish the turn with too few samples for Solve: at 30° each, 365° is passed
   // with 17 snapshots, and collecting goes on to 20.
   return std::fabs(turned) >= FullTurn && m_snapshots.size() >= static_cast<std::size_t>(MinSnapshots);
}

float AngularRateCalibration::GetStartAzimuth() const
{
   return m_snapshots.size() > static_cast<std::size_t>(RunIn) ? GetAzimuth(m_snapshots[RunIn]) : -1.0f;
}

Solution AngularRateCalibration::Solve() const
{
   const int n = static_cast<int>(m_snapshots.size());
   Solution result;
   if (n < MinSnapshots) {
      TARVO_WARN(can, "Not enough samples ({}). Min {} required.", n, MinSnapshots);
      return result;
   }
   TARVO_LOG(can, "\n** Records **");
   for (int i = RunIn; i <= n - 2; ++i) {
      const Snapshot& s = m_snapshots[static_cast<std::size_t>(i)];
      // The field printed as a float: a bad reading may be beyond any int.
      TARVO_LOG(can, "{}: M({:.0f},{:.0f},{:.0f}), E({:f},{:f},{:f}) -> A{:f}", i, static_cast<double>(s.mx),
                static_cast<double>(s.my), static_cast<double>(s.mz), static_cast<double>(s.roll * ToDeg),
                static_cast<double>(s.pitch * ToDeg), static_cast<double>(s.yaw * ToDeg),
                static_cast<double>(GetAzimuth(s) * ToDeg));
   }
   TARVO_LOG(can, "** --------- **\n");
   BestFitMagAR2D fit;
   Coefficients c{};
   for (int k = 1; k <= 4; ++k) {
      TARVO_LOG(can, "Solving iteration {}", k - 1);
      fit.Clear();
      // Each sample needs both neighbours, so the loop ends at n - 2; 20 snapshots give 15
      // samples, i = 4 to 18.
      for (int i = RunIn; i <= n - 2; ++i) {
         const auto at = [this](int j) -> const Snapshot& { return m_snapshots[static_cast<std::size_t>(j)]; };
         const float azimuth = GetAzimuth(at(i));
         // On the first pass c is all zero and t is the raw azimuth.
         const float t = ReduceTurn(azimuth - CalculateCorrection(azimuth, c));
         const float m = CalcMagDifference(at(i + 1), at(i - 1));
         const float a = CalcAHRSDifference(at(i + 1), at(i - 1));
         TARVO_LOG(can, "{}: {:f}, {:f}, {:f}", i, static_cast<double>(t * ToDeg), static_cast<double>(m * ToDeg),
                   static_cast<double>(a * ToDeg));
         fit.AddData(std::vector<double>{t, m, a});
      }
      // A frozen attitude heading (a = 0) makes the ratio infinite: such a
      // fit is no solution, whatever the decomposition says.
      bool finite = fit.Solve(nullptr);
      for (std::uint32_t i = 0; finite && i < 4; ++i) {
         finite = std::isfinite(fit.GetParameters()[i]);
      }
      if (!finite) {
         TARVO_WARN(can, "ARC Solver failed in step {}.", k);
         return Solution{};
      }
      const auto& p = fit.GetParameters();
      TARVO_LOG(can, "ARC solution {}: sin(x)={:f}, cos(x)={:f}, sin(2x)={:f}, cos(2x)={:f}\n", k, p[0], p[1], p[2],
                p[3]);
      c = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), static_cast<float>(p[3]),
           0.0f};
   }
   result.c = c;
   result.valid = true;
   return result;
}

} // namespace teso
