#pragma once

#include "foundation/math/BestFit.h"

#include <array>
#include <cstdint>
#include <vector>

// The compass unit's heading-error calibration from a full turn: the rate of
// change of the magnetic heading is compared with that of the attitude
// source's heading, and a five-coefficient error model
// E(t) = c0 sin t + c1 cos t + c2 sin 2t + c3 cos 2t + c4 is fitted.
namespace teso {

// A compass snapshot: field vector (unit-relative, any scale) and attitude in
// radians; yaw is the heading of the attitude source.
struct Snapshot
{
   float mx = 0.0f;
   float my = 0.0f;
   float mz = 0.0f;
   float roll = 0.0f;
   float pitch = 0.0f;
   float yaw = 0.0f;
};

struct Vec3
{
   float x = 0.0f;
   float y = 0.0f;
   float z = 0.0f;
};

struct Vec2
{
   float x = 0.0f;
   float y = 0.0f;
};

using Coefficients = std::array<float, 5>;

struct Solution
{
   Coefficients c{};
   bool valid = false;
};

constexpr float TwoPi = 6.283185307179586f;
// 365 degrees: a full turn and a little more.
constexpr float FullTurn = 6.370452f;
constexpr int MinSnapshots = 20;
constexpr int RunIn = 4;

// atan2(-y, x) in [0, 2π).
float CalculateAzimuth(float x, float y) noexcept;
// Tilt compensation of the field vector.
Vec2 ConvertLocal3DToGlobal2D(float roll, float pitch, Vec3 m) noexcept;
float GetAzimuth(const Snapshot& s) noexcept;
float CalculateError(float t, const Coefficients& c) noexcept;
// E at the once-corrected angle; the corrected heading is t minus this.
float CalculateCorrection(float t, const Coefficients& c) noexcept;
// Into [-π, π).
float WrapPi(float d) noexcept;

// The linear fit of the error model's derivative: samples (t, m, a) with t
// the corrected azimuth, m and a the changes of magnetic and attitude heading.
class BestFitMagAR2D : public bestfit::AbstractBestFitLinear
{
public:
   BestFitMagAR2D() : AbstractBestFitLinear(4, 3) {}

   double CalcFunction(const smx::VectorHeap<double>& parameters, const std::vector<double>& sample) const override;
   void CalcX(const std::vector<double>& sample, smx::VectorBase<double>& row) const override;
   double CalcY(const std::vector<double>& sample) const override;
};

class AngularRateCalibration
{
public:
   static constexpr float StartRate = 0.05235988f; // 3°/s
   static constexpr float KeepRate = 0.017453292f; // 1°/s
   static constexpr float MinStep = 0.08726647f;   // 5°

   AngularRateCalibration();

   void Reset();
   // turnRate in rad/s, either sign; true once there is enough data.
   bool AddItem(const Snapshot& s, float turnRate);
   // Azimuth of the fifth snapshot, -1 while there are 4 or fewer.
   float GetStartAzimuth() const;
   static float CalcMagDifference(const Snapshot& a, const Snapshot& b) noexcept;
   static float CalcAHRSDifference(const Snapshot& a, const Snapshot& b) noexcept;
   Solution Solve() const;

   int GetProgress() const noexcept { return m_progress; }
   std::size_t GetCount() const noexcept { return m_snapshots.size(); }
   const std::vector<Snapshot>& GetSnapshots() const noexcept { return m_snapshots; }

private:
   std::vector<Snapshot> m_snapshots;
   int m_progress = 0;
};

} // namespace teso
