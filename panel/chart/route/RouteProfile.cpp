#include "panel/chart/route/RouteProfile.h"

#include "foundation/log/Log.h"
#include "foundation/parallel/TaskPool.h"
#include "panel/PainterGL.h"
#include "panel/chart/profile/PathProfileImage.h"
#include "panel/chart/profile/ProfileSources.h"

#include <QPainter>

#include <algorithm>
#include <chrono>

namespace panel::chart::route {

bool CriteriaNewImage::Test(const ViewRoute& current) const
{
   return !(current.GetView() == view) || !IsSameRoute3D(current.GetRoute(), route);
}

bool CriteriaNewImage::Update(const ViewRoute& current)
{
   if (!Test(current)) {
      return false;
   }
   route.name = current.GetRoute().name;
   route.waypoints = current.GetRoute().waypoints;
   view = current.GetView();
   return true;
}

map::path_profile::HorizontalMapping DrawRouteProfile(QImage& image, const map::path_profile::ProfileStores& stores,
                                            const map::path_profile::ProfileInputs& inputs, std::vector<map::Coordinate3D> path)
{
   image.fill(Qt::transparent);
   if (path.size() < 2
       || (path.size() == 2 && path[0].longitude == path[1].longitude && path[0].latitude == path[1].latitude)) {
      return {};
   }
   QPainter painter(&image);
   // At least 1000 m below and above the aircraft, and up to 3000 m.
   const float a = inputs.aircraft.altitude;
   map::path_profile::PathProfileImage profile(painter, stores, inputs, std::move(path), a - 1000.0f,
                                     std::max(a + 1000.0f, 3000.0f));
   profile.DrawProfile(painter);
   profile.DrawAirspace(painter, false);
   profile.DrawAltitudeLines(painter);
   profile.DrawPOI(painter);
   return profile.GetHorizontalMapping();
}

RouteProfile::RouteProfile(ViewRoute& view, std::unique_ptr<const map::path_profile::AbstractProfileSource> source,
                           parallel::TaskPool& pool)
   : AbstractItem(QStringLiteral("RouteProfile"), QRect()), m_view(view), m_source(std::move(source)), m_pool(pool)
{
   // An entry of its own: an empty image's content name would be shared with
   // any other empty image of the same size, and the next profile drawn
   // into it would show there too.
   static unsigned s_items = 0;
   m_atlasKey = "route profile " + std::to_string(++s_items);
}

RouteProfile::~RouteProfile() = default;

void RouteProfile::PrepareDraw(PainterGL* painter)
{
   m_image = std::make_shared<QImage>(std::max(1, GetWidth()), std::max(1, GetHeight()), QImage::Format_RGBA8888);
   m_image->fill(Qt::transparent);
   m_atlasId = painter->GetAtlas().AddImage(*m_image, m_atlasKey);
   // A new atlas entry starts empty: draw it again even if nothing changed.
   m_criteria = CriteriaNewImage();
}

void RouteProfile::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   if (m_job.valid() && m_job.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      Drawn drawn = m_job.get();
      if (drawn.image == m_image && painter->GetAtlas().ReplaceImageIfSameSize(m_atlasId, *drawn.image)) {
         m_mapping = std::move(drawn.mapping);
      } else {
         // Drawn for an image since replaced: draw the new one.
         m_criteria = CriteriaNewImage();
      }
   }
   if (!m_job.valid()) {
      RequestNewImage();
   }
   if (m_atlasId >= 0) {
      painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_atlasId);
   }
}

void RouteProfile::RequestNewImage()
{
   if (m_job.valid() || m_image == nullptr || !m_criteria.Update(m_view)) {
      return;
   }
   // The job draws on a worker: it takes copies of what the GUI thread owns.
   map::path_profile::ProfileStores stores;
   map::path_profile::ProfileInputs inputs;
   if (m_source != nullptr) {
      stores = m_source->GetStores();
      inputs = m_source->TakeInputs();
   }
   m_job = m_pool.Execute(
      [](std::shared_ptr<QImage> image, map::path_profile::ProfileStores jobStores, map::path_profile::ProfileInputs jobInputs,
         std::vector<map::Coordinate3D> path) {
         map::path_profile::HorizontalMapping mapping = DrawRouteProfile(*image, jobStores, jobInputs, std::move(path));
         return Drawn{std::move(image), std::move(mapping)};
      },
      m_image, stores, std::move(inputs), m_view.GetViewPath());
}

bool RouteProfile::OnTouchStart(const QPoint& /*p*/)
{
   m_touchView = m_view.GetView();
   return true;
}

bool RouteProfile::OnPan(const QPoint& start, const QPoint& now)
{
   if (GetWidth() <= 0) {
      return true;
   }
   // The profile follows the finger: a drag to the right shows what lies
   // before.
   View moved = m_touchView;
   moved.Move(-(m_touchView.span * static_cast<float>(now.x() - start.x()) / static_cast<float>(GetWidth())));
   m_view.SetView(moved);
   return true;
}

bool RouteProfile::OnKnob(const QPoint& /*p*/, int steps)
{
   m_view.SetViewSpanCentered(m_view.GetView().span - static_cast<float>(steps) * 0.05f);
   return true;
}

bool RouteProfile::OnPinch(const QPoint& p, float factor)
{
   TARVO_LOG(panel, "Profile pinch: x {}, f {:f}", p.x(), factor);
   return true;
}

} // namespace panel::chart::route
