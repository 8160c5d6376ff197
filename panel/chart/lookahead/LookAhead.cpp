/*
 * Shows a vertical profile along the aircraft's track as a texture that a worker redraws when the
 * flight or the zoom has changed enough. Each Draw either polls the pending job or asks
 * RequestNewImage for one, then paints the last texture. CriteriaNewImage remembers what the last
 * image was asked for and decides when the next is due. The worker and the item share the QImage,
 * so its pixels are read only once the job's future is ready. PrepareDraw has to supply the atlas
 * entry before the strip can appear.
 */
#include "panel/chart/lookahead/LookAhead.h"

#include "foundation/log/Log.h"
#include "foundation/parallel/TaskPool.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/chart/profile/PathProfileImage.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

namespace panel::chart::lookahead {

namespace {

constexpr float LookAheadMinAhead = 12000.0f;      // m
constexpr float LookAheadMaxAhead = 120000.0f;     // m
constexpr float LookAheadTrackStep = 0.034906585f; // 2 degrees
// Squared, to compare with a squared distance without taking a root.
constexpr float LookAheadMoveSquared = 108900.0f;  // (330 m)^2
constexpr float LookAheadAltitudeStep = 50.0f;     // m
constexpr float LookAheadRangeStep = 0.01f;        // of the range

} // namespace

CriteriaNewImage::CriteriaNewImage() : m_time(common::GetTime() - 1000) {}

bool CriteriaNewImage::Test(const map::Coordinate3D& position, float track, float range, std::uint32_t now) const
{
   // Comes before the other tests, so even after Invalidate the interval has to pass.
   if (common::MsSince(m_time, now) < MinIntervalMs) {
      return false;
   }
   // After Invalidate the stored range is 0, and the difference, the whole range, exceeds 1 % of
   // any positive range. At 50000 m a change of more than 500 m passes.
   if (std::fabs(m_range - range) > LookAheadRangeStep * range) {
      return true;
   }
   // The remainder folds the difference across north: tracks of 359.5 and 0.5 degrees are 1 degree
   // apart, not 359.
   if (std::fabs(std::remainder(m_track - track, 2 * std::numbers::pi_v<float>)) > LookAheadTrackStep) {
      return true;
   }
   if (m_origin.GetDistanceSquaredFromWGS({position.longitude, position.latitude}) > LookAheadMoveSquared) {
      return true;
   }
   return std::fabs(position.altitude - m_altitude) > LookAheadAltitudeStep;
}

bool CriteriaNewImage::Update(const map::Coordinate3D& position, float track, float range)
{
   return Update(position, track, range, common::GetTime());
}

bool CriteriaNewImage::Update(const map::Coordinate3D& position, float track, float range, std::uint32_t now)
{
   if (!Test(position, track, range, now)) {
      return false;
   }
   // The stored values move only when a test passes, so slow drift adds up. With nothing else
   // changing, steps of 40 m along a line pass at the ninth, 360 m from the origin.
   m_origin.SetOrigin(position.longitude, position.latitude);
   m_track = track;
   m_range = range;
   m_time = now;
   m_altitude = position.altitude;
   return true;
}

std::vector<map::Coordinate3D> CriteriaNewImage::GetFlightLineCoordinates(float behind, float ahead) const
{
   // A negative distance along the track gives the point behind the aircraft.
   const map::Coordinate2D back = m_origin.GetWGSFromPhiR(m_track, -behind);
   const map::Coordinate2D front = m_origin.GetWGSFromPhiR(m_track, ahead);
   const map::Coordinate2D origin = m_origin.GetOrigin();
   return {
      {back.longitude, back.latitude, 0}, {origin.longitude, origin.latitude, 0}, {front.longitude, front.latitude, 0}};
}

std::pair<float, float> GetSpan(float zoomDistance) noexcept
{
   // 60000 m gives 6000 behind and 60000 ahead; 5000 m is raised to 1200 and 12000; 150000 m is
   // cut to 12000 and 120000.
   const float ahead = std::clamp(zoomDistance, LookAheadMinAhead, LookAheadMaxAhead);
   return {ahead / 10, ahead};
}

void DrawLookAhead(QImage& image, const map::path_profile::ProfileStores& stores, const map::path_profile::ProfileInputs& inputs,
                   std::vector<map::Coordinate3D> path)
{
   // The same image serves one job after another, so the previous profile must be cleared. The
   // painter is declared before the profile that uses it and so outlives it; both are gone before
   // the image is returned to Draw.
   image.fill(Qt::transparent);
   QPainter painter(&image);
   const float altitude = inputs.aircraft.altitude;
   map::path_profile::PathProfileImage profile(painter, stores, inputs, std::move(path), altitude - 1000.0f, altitude + 1000.0f);
   profile.DrawProfile(painter);
   profile.DrawAirspace(painter, true);
   profile.DrawAltitudeLines(painter);
   profile.DrawPOI(painter);
   profile.DrawAircraftAndPrediction(painter);
}

// The image has the size of the second rectangle, and Draw stretches it when the strip is in the
// first. Each side is at least 1 pixel, because a QImage with a zero side is null.
LookAhead::LookAhead(const QRect& first, const QRect& second, std::function<float()> zoom,
                     std::unique_ptr<const map::path_profile::AbstractProfileSource> source, const parameter::Parameter* agl,
                     parallel::TaskPool* pool)
   : AbstractItem(QStringLiteral("LookAhead"), first),
     m_first(first),
     m_second(second),
     m_zoom(std::move(zoom)),
     m_source(std::move(source)),
     m_agl(agl),
     m_pool(pool),
     m_image(
        std::make_shared<QImage>(std::max(1, second.width()), std::max(1, second.height()), QImage::Format_RGBA8888))
{
   static unsigned s_items = 0;
   m_atlasKey = "look-ahead " + std::to_string(++s_items);
   m_image->fill(Qt::transparent);
}

// A running job keeps its own share of the image and is not waited for.
LookAhead::~LookAhead() = default;

void LookAhead::PrepareDraw(PainterGL* painter)
{
   // A job may still draw into the old image: the atlas gets a new one.
   m_image = std::make_shared<QImage>(std::max(1, m_second.width()), std::max(1, m_second.height()),
                                      QImage::Format_RGBA8888);
   // A new QImage has uninitialised pixels, which must not reach the atlas.
   m_image->fill(Qt::transparent);
   m_textureId = painter->GetAtlas().AddImage(*m_image, m_atlasKey);
   // The entry may hold an image drawn for elsewhere: draw a new one.
   m_criteria.Invalidate();
}

float LookAhead::GetZoomDistance(float metresPerPixel) const noexcept
{
   // Uses the second rectangle's width wherever the strip is, so a touch that toggles it does not
   // change the distance and ask for a new image. 1000 pixels at 50 m per pixel give 45000 m.
   return static_cast<float>(m_second.width()) * 0.9f * metresPerPixel;
}

void LookAhead::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   // Without a zoom function the distance is not a number, which stops both new requests and the
   // drawing below.
   const float d = GetZoomDistance(m_zoom ? m_zoom() : std::numeric_limits<float>::quiet_NaN());
   if (m_job.valid()) {
      // A zero wait only polls, so drawing never blocks on the worker.
      if (m_job.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
         try {
            // get() empties the future even when it rethrows the job's exception, so a failed job
            // does not block later requests.
            const std::shared_ptr<QImage> drawn = m_job.get();
            // The pointer differs when PrepareDraw has replaced the image while the job ran.
            if (drawn != m_image || m_textureId < 0
                || !painter->GetAtlas().ReplaceImageIfSameSize(m_textureId, *drawn)) {
               m_criteria.Invalidate(); // drawn for an image since replaced
            }
         } catch (const std::exception& e) {
            TARVO_WARN(panel, "Look-ahead profile failed: {}", e.what());
         }
      }
   } else if (!std::isnan(d)) {
      RequestNewImage(d);
   }
   // Written as a negation so that a distance that is not a number also returns here. A finished
   // job has been collected above even when the strip stays hidden.
   if (!(d <= MaxZoomDistance) || m_textureId < 0) {
      return;
   }
   painter->SetTopLayer();
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_textureId);
   if (m_agl != nullptr) {
      // On a plate of its own inside the strip: over the profile's bright
      // zones and marks the bare text could not be read.
      Commons::UseFont(painter, FontSize::Small, GetStdColor(Color::White), 1.0f, QColor(), -1.0f);
      const std::string text = "AGL " + vazu::format::ToString(*m_agl, 0, unit::FormatType::Glyph1);
      const QSizeF size = painter->GetFontRenderer().GetStringSize(text);
      // Keeps 1 % of the height free below the plate, but at least one pixel: a height of 200
      // gives 198, a height of 50 gives 49.
      const double bottom = std::min(0.99 * GetHeight(), GetHeight() - 1.0);
      const QRectF plate(0.01 * GetWidth(), bottom - size.height() - 2.0, size.width() + 6.0, size.height() + 2.0);
      painter->AddArea(plate, modern::Pack(GetStdColor(Color::Shade)));
      painter->AddText(text, plate, 0.5f, 0.5f);
   }
   // The last image stays visible under the cross.
   if (m_source != nullptr && !m_source->IsPositionFresh()) {
      painter->AddCross(QRectF(0, 0, GetWidth(), GetHeight()));
   }
}

void LookAhead::RequestNewImage(float zoomDistance)
{
   // A second job would draw into the same image as the one still running.
   if (m_source == nullptr || m_pool == nullptr || m_job.valid()) {
      return;
   }
   // The job draws on a worker: it takes copies of what the GUI thread owns.
   map::path_profile::ProfileInputs inputs = m_source->TakeInputs();
   // Must remain the last check: passing it stores the new state, so returning afterwards without
   // a job would lose the request until the next change.
   if (!m_criteria.Update(inputs.aircraft, inputs.track, zoomDistance)) {
      return;
   }
   const auto [behind, ahead] = GetSpan(zoomDistance);
   m_requestedPath = m_criteria.GetFlightLineCoordinates(behind, ahead);
   // The lambda captures nothing of the item and works through its parameters alone. It returns
   // the image so that Draw can tell which one was drawn.
   m_job = m_pool->Execute(
      [](std::shared_ptr<QImage> image, map::path_profile::ProfileStores stores, map::path_profile::ProfileInputs in,
         std::vector<map::Coordinate3D> path) {
         DrawLookAhead(*image, stores, in, std::move(path));
         return image;
      },
      m_image, m_source->GetStores(), std::move(inputs), m_requestedPath);
}

bool LookAhead::OnTouch(const QPoint& /*p*/)
{
   // One rectangle: a layout may have placed the strip elsewhere, and a
   // touch must not pull it out of there.
   if (m_first != m_second) {
      // From a geometry that is neither of the two, a touch leads to the first rectangle.
      Resize(GetGeometry() == m_first ? m_second : m_first);
   }
   return true;
}

// Like the long touch, pinch and pan below, this changes nothing and returns true.
bool LookAhead::OnTouchStart(const QPoint& /*p*/)
{
   return true;
}

bool LookAhead::OnLongTouch(const QPoint& /*p*/)
{
   return true;
}

bool LookAhead::OnPinch(const QPoint& /*p*/, float /*scale*/)
{
   return true;
}

bool LookAhead::OnPan(const QPoint& /*start*/, const QPoint& /*now*/)
{
   return true;
}

} // namespace panel::chart::lookahead
