#pragma once

// Drawing tests of the map layers on the unit sphere: a fixture with a real
// context of Size x Size pixels (skipped without the X server of
// scripts/test) and the camera that looks down on a point of the globe.

#include "gl/tests/support/GlContext.h"
#include "mapdata/geo/Sphere.h"

#include <QMatrix4x4>
#include <QVector3D>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace gltest {

inline constexpr float Degree = map::Pi / 180.0f;

template <int Size>
class GlobeTest : public testing::Test
{
protected:
   static constexpr int S = Size;

   void SetUp() override
   {
      if (std::getenv("DISPLAY") == nullptr) {
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      }
      m_gl = std::make_unique<GlContext>(S, S);
      ASSERT_TRUE(m_gl->IsValid());
   }

   // The pixel under the view's centre.
   QColor Centre() const { return m_gl->Read().pixelColor(S / 2, S / 2); }

   std::unique_ptr<GlContext> m_gl;
};

// From the given height (earth radii) above the point towards the sphere's
// centre, north up (east up near the poles).
inline QMatrix4x4 LookDown(float lonDeg, float latDeg, float height, float fieldOfViewDeg)
{
   const QVector3D eye = map::Sphere().GetCartesianCoordinate(lonDeg * Degree, latDeg * Degree, height);
   QMatrix4x4 m;
   m.perspective(fieldOfViewDeg, 1.0f, 0.1f, 10.0f);
   m.lookAt(eye, QVector3D(0, 0, 0), std::abs(latDeg) > 80 ? QVector3D(1, 0, 0) : QVector3D(0, 0, 1));
   return m;
}

} // namespace gltest
