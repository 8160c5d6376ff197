/*
 * Keeps the map's camera and direction and converts between ground and screen. The aircraft's
 * position and the setters write m_targetCamera; UpdateGeometry eases m_camera, the vertical
 * offset and the direction towards their targets and builds m_viewProjection, so it must run
 * before GetScreenCoordinate can answer for the new frame. The easing steps depend on the time
 * since m_geometryTime and m_directionTime. NeedsFrame works out the same steps without storing
 * them, and UpdateView passes the target on to the decision about rebuilding layers.
 */
#include "foundation/time/Freshness.h"
#include "panel/chart/map/PanelItemMap.h"

#include "foundation/time/MonotonicClock.h"
#include "mapdata/geo/FlatEarth.h"
#include "panel/ChartSources.h"
#include "panel/chart/map/MapLayers.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QVector3D>

#include <algorithm>
#include <cmath>

namespace panel::chart {

namespace {

// The easing factor of a step of dt ms towards a value with time constant t.
float MapEase(std::uint32_t dt, float t)
{
   // Gives 0 for no elapsed time and stays below 1, so a late frame cannot overshoot: with t =
   // 200, 50 ms gives 0.2 and 200 ms gives 0.5.
   const float d = static_cast<float>(dt);
   return d / (d + t);
}

} // namespace

map::Coordinate3D PanelItemMap::GetAircraft() const
{
   return m_sources.IsSet() ? m_sources.GetVisible().GetCoordinate().first : map::Coordinate3D();
}

void PanelItemMap::UpdateGeometry()
{
   const bool panning = m_pan.IsActive();
   if (!panning) {
      const map::Coordinate3D aircraft = GetAircraft();
      m_targetCamera.longitude = aircraft.longitude;
      m_targetCamera.latitude = aircraft.latitude;
      // First frame after a pan: the items hidden by StartPan return and the height goes back to
      // the one saved there. Latitude and longitude have just been taken from the aircraft.
      if (m_panWasActive) {
         for (AbstractItem* item : m_hiddenWhilePanning) {
            item->SetVisible(true);
         }
         SetAltitude(m_pan.GetSavedHeight());
      }
      // Measured from the camera of the last decision, not the last frame, so slow movement adds
      // up until it passes 100 m.
      if (map::GetDistanceFlat(m_targetCamera, m_update.GetDecision().camera) > FollowDistance) {
         RequestUpdateView(0);
      }
   }
   m_panWasActive = panning;

   const std::uint32_t now = common::GetTime();
   const float k = MapEase(common::MsSince(m_geometryTime, now), CameraEaseMs);
   const float offsetTarget = GetOrientation() == MapOrientation::NorthUp ? 0.0f : HeadingUpOffset;
   m_verticalOffset += k * (offsetTarget - m_verticalOffset);
   m_camera.altitude += k * (m_targetCamera.altitude - m_camera.altitude);
   // Wrapping the difference takes the short way over the date line: from 3.1 to -3.1 the raw -6.2
   // becomes about +0.08. The outer wrap brings the sum back into range.
   m_camera.longitude = map::SignedWrap(m_camera.longitude
                                        + k * map::SignedWrap(m_targetCamera.longitude - m_camera.longitude));
   m_camera.latitude = map::SignedWrap(m_camera.latitude
                                       + k * map::SignedWrap(m_targetCamera.latitude - m_camera.latitude));
   m_geometryTime = now;

   const float h = m_camera.altitude;
   const int height = GetHeight();
   // The layout may resize the map without preparing it again.
   if (height > 0 && GetWidth() > 0) {
      m_aspect = static_cast<float>(GetWidth()) / static_cast<float>(height);
   }
   const float aspect = m_aspect;
   const QVector3D eye = m_sphere.GetCartesianCoordinate(m_camera.longitude, m_camera.latitude, h);
   // This call also advances the direction smoothing, and the matrix below needs its result.
   m_mapDirection = GetMapAircraftDirection().first;

   QMatrix4x4 m;
   // Each call multiplies on the right, so a point is turned about the eye's axis first and
   // shifted last. Being applied after the projection, the shift is a fixed part of the screen:
   // -0.3 puts the centre at 0.65 of the height from the top.
   m.translate(0, m_verticalOffset, 0);
   // In earth radii, h + h / (1 + h) is the depth of the horizon circle as seen from 1 + h, so the
   // far plane lies a tenth beyond it. At h = 1 that is 1.5, giving planes at 0.9 and 1.65.
   m.perspective(45.0f, aspect, 0.9f * h, 1.1f * (h + h / (1.0f + h)));
   m.lookAt(eye, QVector3D(0, 0, 0), QVector3D(0, 0, 1));
   m.rotate(m_mapDirection * map::RadToDeg, eye.normalized());
   m_viewProjection = m;
}

QPointF PanelItemMap::GetScreenCoordinate(const map::Coordinate2D& c) const
{
   const QVector3D p = m_viewProjection.map(m_sphere.GetCartesianCoordinate(c.longitude, c.latitude, 0.0f));
   const double w = GetWidth();
   const double h = GetHeight();
   return {w * (0.5 + 0.5 * p.x()), h * (0.5 - 0.5 * p.y())};
}

map::Coordinate3D PanelItemMap::GetGeodeticCoordinate(const QPointF& s) const
{
   const float w = static_cast<float>(GetWidth());
   const float h = static_cast<float>(GetHeight());
   if (w <= 0 || h <= 0) {
      return {};
   }
   // Undoes the screen mapping, the vertical offset and the map's turn, in that order. With an
   // offset of -0.3, a pixel at 0.65 of the height gives y = 0, the view's centre. The ray then
   // starts from the target camera, not the eased one, so OnPan measures against the position it
   // has already set.
   const float x = (2.0f * static_cast<float>(s.x()) / w - 1.0f) * m_aspect;
   const float y = 1.0f - 2.0f * static_cast<float>(s.y()) / h - m_verticalOffset;
   const float d = m_mapDirection;
   const QPointF turned(x * std::cos(d) + y * std::sin(d), y * std::cos(d) - x * std::sin(d));
   return m_sphere.GetGeodeticCoordinate(m_targetCamera, turned, FieldOfView);
}

QVector<QPointF> PanelItemMap::GetScreenPolyline(const map::Coordinate2D& a, const map::Coordinate2D& b,
                                                 float step) const
{
   QVector<QPointF> points;
   // Written as a negation so that a NaN step is refused too.
   if (!(step > 0)) {
      return points;
   }
   const std::vector<map::Coordinate3D> arc = m_sphere.GetArcPoints(a, b, step);
   points.reserve(static_cast<int>(arc.size()));
   for (const map::Coordinate3D& c : arc) {
      points.push_back(GetScreenCoordinate(c));
   }
   return points;
}

std::pair<float, float> PanelItemMap::GetDirectionTargets() const
{
   const ChartSources* model = GetSources();
   if (model == nullptr) {
      return {0.0f, 0.0f};
   }
   // Looked up each time: the container may be rebuilt with new settings.
   const parameter::ParameterContainer& parameters = model->GetVisible().GetParameters();
   const parameter::Parameter* headingParameter = parameters.Find(can::Id::MagneticHeading);
   const parameter::Parameter* trackParameter = parameters.Find(can::Id::YawTrackAngle);
   const std::uint32_t now = common::GetTime();
   // A marker (not connected, out of range) is no heading.
   const float magnetic = headingParameter != nullptr ? headingParameter->GetValueSystem() : parameter::NotConnected;
   // The age test applies to the heading alone; the track is judged by its marker value.
   const bool fresh = !parameter::IsSpecial(magnetic) && common::IsFreshStamp(headingParameter->GetTimeStamp(), now);
   const float heading = fresh ? map::PositiveWrap(model->GetVisible().GetMagneticDeclination() + magnetic) : 0.0f;
   const float trackValue = trackParameter != nullptr ? trackParameter->GetValueSystem() : parameter::NotConnected;
   const float track = parameter::IsSpecial(trackValue) ? 0.0f : map::PositiveWrap(trackValue);
   const bool moving = model->GetVisible().IsMoving();
   switch (GetOrientation()) {
   case MapOrientation::HeadingUp:
      if (fresh) {
         return {heading, heading};
      }
      // Without a fresh heading the track stands in, but just while moving; at rest the map turns
      // to north.
      return moving ? std::pair{track, track} : std::pair{0.0f, 0.0f};
   case MapOrientation::NorthUp: return {0.0f, fresh ? heading : track};
   case MapOrientation::TrackingUp:
   case MapOrientation::Course:
   default:
      if (moving) {
         return {track, fresh ? heading : track};
      }
      return {0.0f, fresh ? heading : 0.0f};
   }
}

std::pair<float, float> PanelItemMap::GetMapAircraftDirection()
{
   const auto [mapTarget, aircraftTarget] = GetDirectionTargets();
   const std::uint32_t now = common::GetTime();
   const float k = MapEase(common::MsSince(m_directionTime, now), DirectionEaseMs);
   m_directionTime = now;
   // Kept in the positive range while the step is signed, so a turn through north goes the short
   // way: from 6.2 to 0.1 is about +0.18, not -6.1.
   m_smoothMap = map::PositiveWrap(m_smoothMap + k * map::SignedWrap(mapTarget - m_smoothMap));
   m_smoothAircraft = map::PositiveWrap(m_smoothAircraft + k * map::SignedWrap(aircraftTarget - m_smoothAircraft));
   return {m_smoothMap, m_smoothAircraft};
}

MapOrientation PanelItemMap::GetOrientation() const
{
   if (m_orientationOverrideActive) {
      return m_orientationOverride;
   }
   if (m_sources.IsSet()) {
      return static_cast<MapOrientation>(m_sources.GetOptions().maps.orientation);
   }
   return MapOrientation::TrackingUp;
}

void PanelItemMap::SetOrientationOverride(MapOrientation orientation) noexcept
{
   m_orientationOverride = orientation;
   m_orientationOverrideActive = true;
}

float PanelItemMap::GetPixelLength() const
{
   const int h = GetHeight();
   // The map's height spans 2 tan(22.5 degrees) times the camera height on the ground: at 0.012
   // and 600 pixels about 63335 m, or 106 m a pixel. A map without height gives 0, which
   // NeedsFrame tests for.
   return h > 0 ? m_targetCamera.altitude * PixelLengthFactor / static_cast<float>(h) : 0.0f;
}

bool PanelItemMap::IsRasterAvailable() const
{
   return m_renderers != nullptr && m_renderers->IsRasterAvailable();
}

void PanelItemMap::ClampHeight()
{
   m_targetCamera.altitude = std::clamp(m_targetCamera.altitude, MinHeight, MaxHeight);
}

void PanelItemMap::SetAltitude(float height)
{
   m_targetCamera.altitude = height;
   RequestUpdateView(GestureDelayMs);
}

void PanelItemMap::MoveView(const geometry::Vector2D<float>& delta)
{
   // Outside a pan the next UpdateGeometry puts the aircraft's position back over this one.
   m_targetCamera.longitude = map::SignedWrap(m_targetCamera.longitude + delta.x);
   m_targetCamera.latitude = std::clamp(m_targetCamera.latitude + delta.y, -map::MaxLatitude, map::MaxLatitude);
   RequestUpdateView(GestureDelayMs);
}

void PanelItemMap::SetView(const map::BoundingRect& rect)
{
   if (rect.IsEmpty()) {
      return;
   }
   m_targetCamera = m_sphere.GetEyeCoordinate(rect, FieldOfView, m_aspect);
   RequestUpdateView(GestureDelayMs);
}

void PanelItemMap::SetTargetCamera(const map::Coordinate3D& camera)
{
   m_targetCamera = camera;
   RequestUpdateView(GestureDelayMs);
}

ViewInput PanelItemMap::MakeViewInput() const
{
   return ViewInput{m_targetCamera, GetAircraft(), m_aspect, GetPixelLength()};
}

bool PanelItemMap::UpdateView()
{
   if (m_mapLayers == nullptr) {
      // Nothing to build with yet: the request waits for the renderers.
      return !m_update.IsPending();
   }
   return m_update.Decide(MakeViewInput(), *m_mapLayers, [this] { StartPass(); });
}

bool PanelItemMap::NeedsFrame() const
{
   if (AbstractItemGroup::NeedsFrame() || m_update.IsDue() || m_update.IsRunning()) {
      return true;
   }
   // While the view eases, a frame is worth drawing once the step it would
   // take now (the easing factor of the time since the last frame times
   // what is left) moves the map by half a pixel: a sub-pixel step draws
   // the same picture again at full cost. The main window's tick asks
   // again until then.
   constexpr float HalfPixel = 0.5f;
   constexpr float EarthRadius = 6371000.0f;
   const std::uint32_t now = common::GetTime();
   // The stored times are left alone, so the factor grows with the wait and small steps add up to
   // a visible one.
   const float kCamera = MapEase(common::MsSince(m_geometryTime, now), CameraEaseMs);
   const float kDirection = MapEase(common::MsSince(m_directionTime, now), DirectionEaseMs);
   const float pixel = GetPixelLength();
   const float h = static_cast<float>(std::max(GetHeight(), 1));
   // Meridians draw together towards the poles; the cosine turns the longitude difference into
   // ground distance.
   const float dLon = std::abs(map::SignedWrap(m_targetCamera.longitude - m_camera.longitude))
                    * std::cos(m_camera.latitude);
   const float dLat = std::abs(map::SignedWrap(m_targetCamera.latitude - m_camera.latitude));
   if (pixel > 0.0f && kCamera * std::max(dLon, dLat) * EarthRadius > HalfPixel * pixel) {
      return true;
   }
   // A change of a thousandth in height moves the edge of a map 1000 pixels high by about half a
   // pixel.
   if (kCamera * std::abs(m_targetCamera.altitude - m_camera.altitude) > 1e-3f * m_camera.altitude) {
      return true;
   }
   const float offsetTarget = GetOrientation() == MapOrientation::NorthUp ? 0.0f : HeadingUpOffset;
   if (kCamera * std::abs(offsetTarget - m_verticalOffset) * h > HalfPixel) {
      return true;
   }
   // Half a pixel at the map's edge, half its height from the centre.
   const float turn = 2.0f * HalfPixel / h;
   // The raw targets are read here because GetMapAircraftDirection would advance the smoothing. On
   // a map 600 pixels high the limit is 1/600 radian, half a pixel at 300 from the centre.
   const auto [mapTarget, aircraftTarget] = GetDirectionTargets();
   return kDirection * std::abs(map::SignedWrap(mapTarget - m_smoothMap)) > turn
       || kDirection * std::abs(map::SignedWrap(aircraftTarget - m_smoothAircraft)) > turn;
}

} // namespace panel::chart
