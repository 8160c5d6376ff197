#pragma once

#include "mapdata/geo/FlatEarth.h"
#include "mapdata/geo/MapBase.h"
#include "panel/AbstractItem.h"
#include "panel/chart/profile/ProfileSources.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace parameter {
class Parameter;
}
namespace parallel {
class TaskPool;
}

namespace panel::chart::lookahead {

// What the last look-ahead image was asked for: a new one is due after a
// 1 % zoom change, 2 degrees of track, 330 m of movement or 50 m of
// altitude, and never sooner than 500 ms after the last.
class CriteriaNewImage
{
public:
   static constexpr std::uint32_t MinIntervalMs = 500;

   // The stored time lies a second back, so the first test passes at once.
   CriteriaNewImage();

   // now: monotonic milliseconds.
   bool Test(const map::Coordinate3D& position, float track, float range, std::uint32_t now) const;
   // When Test passes, takes the position as origin with the track, range,
   // altitude and time; returns the test's answer.
   bool Update(const map::Coordinate3D& position, float track, float range);
   bool Update(const map::Coordinate3D& position, float track, float range, std::uint32_t now);
   // Behind the origin, the origin, ahead of it along the stored track
   // (altitude 0).
   std::vector<map::Coordinate3D> GetFlightLineCoordinates(float behind, float ahead) const;
   // The next test that the rate allows passes (the image was lost).
   void Invalidate() noexcept { m_range = 0; }

private:
   map::FlatEarth m_origin;
   float m_track = 0;
   float m_range = 0;
   float m_altitude = 512;
   std::uint32_t m_time;
};

// Metres behind and ahead of the aircraft that the image spans for a zoom
// distance: ahead follows the zoom within 12 to 120 km, behind is a tenth
// of it, so the aircraft stands at 1/11 of the width.
std::pair<float, float> GetSpan(float zoomDistance) noexcept;

// The vertical profile along the aircraft's track under the map: terrain,
// airspace, waypoints and the aircraft with its time marks, drawn on the
// task pool and shown as one texture, with the height above ground at its
// bottom left. A touch toggles it between its two rectangles. The job owns
// a share of the image it draws, so an item destroyed meanwhile leaves it
// nothing that is gone.
class LookAhead : public AbstractItem
{
public:
   // Beyond this zoom distance (m) the strip shows nothing.
   static constexpr float MaxZoomDistance = 200000.0f;

   // zoom: metres per pixel of the map; agl: the height above ground shown
   // at the bottom left (none without). Without a source or a pool no image
   // is asked for.
   LookAhead(const QRect& first, const QRect& second, std::function<float()> zoom,
             std::unique_ptr<const map::path_profile::AbstractProfileSource> source, const parameter::Parameter* agl,
             parallel::TaskPool* pool);
   ~LookAhead() override;

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   bool OnTouchStart(const QPoint& p) override;
   bool OnLongTouch(const QPoint& p) override;
   bool OnPinch(const QPoint& p, float scale) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   void PrepareDraw(PainterGL* painter) override;

   // Metres the strip's width shows at the map's metres per pixel.
   float GetZoomDistance(float metresPerPixel) const noexcept;
   // Starts a job when the criteria ask for a new image.
   void RequestNewImage(float zoomDistance);

   bool IsJobPending() const noexcept { return m_job.valid(); }
   const QRect& GetFirstRect() const noexcept { return m_first; }
   const QRect& GetSecondRect() const noexcept { return m_second; }
   // The path of the last request (empty before the first).
   const std::vector<map::Coordinate3D>& GetRequestedPath() const noexcept { return m_requestedPath; }

private:
   QRect m_first;
   QRect m_second;
   std::function<float()> m_zoom;
   std::unique_ptr<const map::path_profile::AbstractProfileSource> m_source;
   const parameter::Parameter* m_agl;
   parallel::TaskPool* m_pool;
   int m_textureId = -1; // the atlas entry; none until prepared (or the atlas is full)
   // Each item its own atlas entry: images with equal pixels would share one.
   std::string m_atlasKey;
   CriteriaNewImage m_criteria;
   std::future<std::shared_ptr<QImage>> m_job;
   std::shared_ptr<QImage> m_image;
   std::vector<map::Coordinate3D> m_requestedPath;
};

// The job: the profile along the path with the aircraft, 1000 m below and
// above its altitude at least, into the image (cleared first).
void DrawLookAhead(QImage& image, const map::path_profile::ProfileStores& stores, const map::path_profile::ProfileInputs& inputs,
                   std::vector<map::Coordinate3D> path);

} // namespace panel::chart::lookahead
