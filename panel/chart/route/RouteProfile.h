#pragma once

#include "navigation/core/Route.h"
#include "panel/AbstractItem.h"
#include "panel/chart/profile/HorizontalMapping.h"
#include "panel/chart/profile/ProfileSources.h"
#include "panel/chart/route/ViewRoute.h"

#include <QImage>

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace parallel {
class TaskPool;
}

namespace panel::chart::route {

class ViewRoute;

// What the last profile image was drawn for.
struct CriteriaNewImage
{
   vazu::navigation::Route route;
   View view;

   // The window, the route's name or any waypoint (3-D) differs.
   bool Test(const ViewRoute& current) const;
   // Takes the current route and window when they differ; true then.
   bool Update(const ViewRoute& current);
};

// The profile of the edited route's window: drawn on a task-pool worker into
// an image, shown as one texture. A horizontal drag moves the window, the
// knob changes its length. At most one drawing job at a time; the job owns
// a share of its image, so an item destroyed meanwhile leaves it nothing to
// write into that is gone.
class RouteProfile : public AbstractItem
{
public:
   // Without a source the profile shows no terrain, airspace or waypoints.
   RouteProfile(ViewRoute& view, std::unique_ptr<const map::path_profile::AbstractProfileSource> source,
                parallel::TaskPool& pool);
   ~RouteProfile() override;

   void Draw(PainterGL* painter) override;
   bool OnTouchStart(const QPoint& p) override;
   bool OnPinch(const QPoint& p, float factor) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   bool OnKnob(const QPoint& p, int steps) override;
   void PrepareDraw(PainterGL* painter) override;

   // Queues a drawing job when the route or the window changed.
   void RequestNewImage();
   bool IsJobPending() const noexcept { return m_job.valid(); }
   // The mapping of the last image shown.
   const map::path_profile::HorizontalMapping& GetMapping() const noexcept { return m_mapping; }

private:
   struct Drawn
   {
      std::shared_ptr<QImage> image;
      map::path_profile::HorizontalMapping mapping;
   };

   ViewRoute& m_view;
   std::unique_ptr<const map::path_profile::AbstractProfileSource> m_source;
   parallel::TaskPool& m_pool;
   int m_atlasId = -1;
   std::string m_atlasKey;
   CriteriaNewImage m_criteria;
   std::future<Drawn> m_job;
   std::shared_ptr<QImage> m_image;
   map::path_profile::HorizontalMapping m_mapping;
   View m_touchView;
};

// The drawing job: the profile of the path into the image (cleared first);
// a transparent image and an empty mapping for a path of fewer than two
// points or of two points at one place.
map::path_profile::HorizontalMapping DrawRouteProfile(QImage& image, const map::path_profile::ProfileStores& stores,
                                            const map::path_profile::ProfileInputs& inputs, std::vector<map::Coordinate3D> path);

} // namespace panel::chart::route
