#include "panel/chart/map/PanelItemMap.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "gl/GlError.h"
#include "gl/map/FullSphereRenderer.h"
#include "panel/AbstractPanel.h"
#include "panel/ChartSources.h"
#include "panel/chart/layers/ChartItemGlobal.h"
#include "panel/chart/map/MapLayers.h"
#include "panel/chart/map/ModelMapSources.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QVector3D>

#include <sys/prctl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <system_error>

namespace panel::chart {

namespace {

map::Coordinate3D MapStartAircraft(const ChartSources& sources)
{
   return sources.IsSet() ? sources.GetVisible().GetCoordinate().first : map::Coordinate3D();
}

} // namespace

PanelItemMap::PanelItemMap(PanelHost host, layers::ChartItemGlobal* global)
   : AbstractItemGroup(QStringLiteral("mapBase")),
     m_host(host),
     m_sources(host.model),
     m_global(global),
     m_targetCamera(MapStartAircraft(m_sources), InitialTargetHeight),
     m_camera(MapStartAircraft(m_sources), InitialCameraHeight),
     m_directionTime(common::GetTime()),
     m_geometryTime(common::GetTime()),
     m_update(MapStartAircraft(m_sources))
{
   m_targetCamera.altitude = InitialTargetHeight;
   m_camera.altitude = InitialCameraHeight;
   SetGeometry(QRect(0, 0, 200, 200));
   if (const ChartSources* model = GetSources()) {
      m_orientationOverride = static_cast<MapOrientation>(model->GetOptions().maps.orientation);
   }
}

PanelItemMap::~PanelItemMap()
{
   TARVO_LOG(panel, "PanelItemMap destructor called.");
   m_update.SetClosing();
   if (m_update.IsRunning()) {
      TARVO_LOG(panel, "~PanelItemMap waiting for thread to finish.");
   }
   // The pass reads the renderers: they go only once it has ended.
   JoinPass();
   m_entries.clear();
   m_hiddenWhilePanning.clear();
   m_renderers = nullptr;
   m_mapLayers.reset();
}

void PanelItemMap::AddChartItem(AbstractItem* item, int lowerKey, int upperKey, bool hideWhilePanning)
{
   if (item == nullptr) {
      return;
   }
   item->SetGeometry(QRect(QPoint(0, 0), GetSize()));
   m_entries.push_back(ChartEntry{item, lowerKey, upperKey, -1, -1});
   AddItem(item);
   if (hideWhilePanning) {
      m_hiddenWhilePanning.push_back(item);
   }
}

void PanelItemMap::AddHiddenWhilePanning(AbstractItem* item)
{
   if (item != nullptr) {
      m_hiddenWhilePanning.push_back(item);
   }
}

void PanelItemMap::UseLayers(std::unique_ptr<AbstractMapLayers> layers)
{
   JoinPass();
   m_renderers = nullptr;
   m_mapLayers = std::move(layers);
}

void PanelItemMap::FindChartGlobal()
{
   if (m_global != nullptr) {
      return;
   }
   if (m_host.window != nullptr) {
      m_global = dynamic_cast<layers::ChartItemGlobal*>(m_host.window->GetChartGlobal());
   }
}

void PanelItemMap::AssignLayers(PainterGL* painter)
{
   std::map<int, int> byKey;
   byKey[m_vectorTextKey] = painter->CreateNewLayer();
   for (ChartEntry& e : m_entries) {
      for (const int key : {e.lowerKey, e.upperKey}) {
         if (byKey.find(key) == byKey.end()) {
            byKey[key] = painter->CreateNewLayer();
         }
      }
      e.lowerLayer = byKey[e.lowerKey];
      e.upperLayer = byKey[e.upperKey];
   }
   m_vectorTextLayer = byKey[m_vectorTextKey];
   m_layers.clear();
   for (const auto& [key, layer] : byKey) {
      TARVO_DEBUG(panel, "Adding Layer {} with Z-order {}", layer, key);
      m_layers.push_back(layer);
   }
}

void PanelItemMap::Initialize(PainterGL* painter)
{
   if (painter != nullptr) {
      AssignLayers(painter);
   }
   FindChartGlobal();
   if (m_mapLayers == nullptr && m_sources.IsSet() && QOpenGLContext::currentContext() != nullptr) {
      // The renderers own their GL programs: no Qt parent deletes them too.
      auto layers = std::make_unique<MapLayers>(
         MakeMapStores(m_sources), [sources = m_sources] { return TakeMapInputs(sources); }, m_global, nullptr);
      m_renderers = layers.get();
      m_mapLayers = std::move(layers);
   }
   UpdateView();
}

void PanelItemMap::Unprepare()
{
   AbstractItemGroup::Unprepare();
   m_image.MarkStale();
}

void PanelItemMap::PrepareDraw(PainterGL*)
{
   const int h = GetHeight();
   m_aspect = h > 0 ? static_cast<float>(GetWidth()) / static_cast<float>(h) : 1.0f;
   m_geometryTime = common::GetTime();
}

void PanelItemMap::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   m_painterMatrix = painter->GetMatrix();
   if (m_sources.IsSet()) {
      // The ground moves by less than the picture's least shift, and the
      // readouts of distances by less than their last digit.
      m_sources.GetVisible().ToleratePosition(
         std::min(MapImage::MaxShiftPixels * GetPixelLength(), MaxUnseenMoveMetres), m_camera.latitude);
   }
   for (const int layer : m_layers) {
      painter->SetLayer(layer);
      painter->Clear();
   }
   // The map's layers render in its own viewport: item pixels, y upwards.
   painter->PushMatrix();
   QMatrix4x4& m = painter->GetMatrix();
   m.setToIdentity();
   m.scale(1, -1, 1);
   m.translate(0, static_cast<float>(-GetHeight()), 0);
   for (const ChartEntry& e : m_entries) {
      if (!e.item->IsVisible()) {
         continue;
      }
      painter->PushLayer(e.lowerLayer, e.upperLayer);
      painter->SetLayer(e.lowerLayer);
      painter->PushMatrix();
      const QPoint at = e.item->GetGeometry().topLeft();
      painter->GetMatrix().translate(static_cast<float>(at.x()), static_cast<float>(at.y()), 0);
      e.item->Draw(painter);
      painter->PopMatrix();
      painter->PopLayer();
   }
   painter->PopMatrix();
   painter->SetBaseLayer();

   if (m_update.IsDue()) {
      UpdateView();
   }
   if (m_sources.IsSet() && !m_sources.GetVisible().IsFlying()) {
      // On the ground a pan lasts until the pilot ends it.
      m_pan.KeepActive();
   }
   if (m_global != nullptr && m_global->CheckForUpdate()) {
      // The check takes the news: the decision must not ask again.
      m_update.NoteGlobalNews();
      m_image.MarkStale();
      RequestUpdateView(0);
   }
}

void PanelItemMap::RenderLocal(PainterGL* painter, PainterGL::Local local)
{
   if (local != PainterGL::Local::BeforeGlobal) {
      return;
   }
   const int w = GetWidth();
   const int h = GetHeight();
   const QRect pixels = painter->SetViewport(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)), m_painterMatrix);
   const std::vector<QRect> overlays = GetOverlays();
   const bool masked = MaskOverlays(overlays, QPoint(0, 0));
   if (m_renderers != nullptr) {
      MapImage::View view;
      view.viewProjection = m_viewProjection;
      view.pixels = pixels.size();
      view.overlays = overlays;
      const bool rasterOn = m_sources.IsSet() && m_sources.GetOptions().maps.rasterCharts;
      view.raster = rasterOn && m_targetCamera.altitude < RasterHeight;
      view.rasterAvailable = m_renderers->IsRasterAvailable();
      view.size = QSize(w, h);
      view.direction = m_mapDirection;
      view.metresPerPixel = GetPixelLength();
      // What a running pass hands over shows in the frames it runs through
      // and in the first after it, also when it started and ended between
      // two looks (the GUI thread held up meanwhile). The count is read
      // first: a pass that ends in between is seen by the next frame.
      const std::uint64_t passes = m_update.GetEndedPasses();
      if (m_update.IsRunning() || passes != m_passesSeen) {
         m_image.MarkStale();
      }
      m_passesSeen = passes;
      const std::uint32_t now = common::GetTime();
      const bool moving = m_image.NoteFrame(view);
      if (m_image.Serves(view, now)) {
         m_image.Draw(pixels);
         AddKeptLabels(painter);
      } else if (!moving && m_image.Begin(pixels.size())) {
         if (masked) {
            MaskOverlays(overlays, pixels.topLeft());
         }
         RenderLayers(painter, view, masked);
         opengl::Gl()->glDisable(GL_STENCIL_TEST);
         m_image.End(view, now);
         if (m_update.IsRunning()) {
            m_image.MarkStale();
         }
         m_image.Draw(pixels);
      } else {
         RenderLayers(painter, view, masked);
         // The picture kept shows an older view than this frame.
         m_image.MarkStale();
      }
   }
   QMatrix4x4 ortho;
   ortho.ortho(0, static_cast<float>(w), 0, static_cast<float>(h), -1, 1);
   if (masked) {
      opengl::Gl()->glEnable(GL_STENCIL_TEST);
   }
   for (const int layer : m_layers) {
      painter->SetLayer(layer);
      painter->Done();
      painter->RenderLayer(ortho);
   }
   opengl::Gl()->glDisable(GL_STENCIL_TEST);
   painter->SetBaseLayer();
}

void PanelItemMap::RenderLayers(PainterGL* painter, const MapImage::View& view, bool masked)
{
   m_renderers->RenderSphere(view.viewProjection);
   // Over the terrain nothing of the map shows where an instrument lies
   // over it: labels and symbols under a translucent box make it
   // unreadable.
   if (masked) {
      opengl::Gl()->glEnable(GL_STENCIL_TEST);
   }
   if (m_vectorTextLayer >= 0) {
      painter->SetLayer(m_vectorTextLayer);
   }
   m_renderers->RenderVector(view.viewProjection, &painter->GetFontRenderer(), view.size, view.direction,
                             view.metresPerPixel);
   if (view.raster) {
      m_renderers->RenderRaster(view.viewProjection);
      if (view.rasterAvailable && m_vectorTextLayer >= 0) {
         // No map labels over a chart.
         painter->SetLayer(m_vectorTextLayer);
         painter->Clear();
      }
   }
   m_renderers->RenderGlobal(view.viewProjection, m_targetCamera);
}

void PanelItemMap::AddKeptLabels(PainterGL* painter)
{
   // The labels of the picture kept, where they were on it: the text layer
   // is drawn every frame, shared with chart items.
   const MapImage::View& kept = m_image.GetView();
   if (m_vectorTextLayer < 0) {
      return;
   }
   painter->SetLayer(m_vectorTextLayer);
   if (kept.raster && kept.rasterAvailable) {
      painter->Clear();
      return;
   }
   m_renderers->AddVectorLabels(kept.viewProjection, painter->GetFontRenderer(), kept.size, kept.direction,
                                kept.metresPerPixel);
}

std::vector<QRect> PanelItemMap::GetOverlays() const
{
   const AbstractPanel* panel = m_host.window != nullptr ? m_host.window->GetActivePanel() : nullptr;
   if (panel == nullptr) {
      return {};
   }
   std::vector<QRect> rects = panel->GetOverlayRects(this);
   const QPoint origin = panel->MapToScreen(GetGeometry().topLeft(), this);
   const QRect whole(QPoint(0, 0), GetSize());
   std::vector<QRect> overlays;
   overlays.reserve(rects.size());
   for (const QRect& r : rects) {
      const QRect local = r.translated(-origin).intersected(whole);
      // Something as large as the map (a notice over the whole screen) is
      // no instrument beside the map.
      if (!local.isEmpty() && local != whole) {
         overlays.push_back(local);
      }
   }
   return overlays;
}

bool PanelItemMap::MaskOverlays(const std::vector<QRect>& overlays, QPoint origin) const
{
   if (overlays.empty()) {
      return false;
   }
   // Stencil 1 under the instruments, 0 elsewhere; the map's layers pass
   // where it is 0. Cleared by rectangles through the scissor: no shader.
   QOpenGLFunctions* gl = opengl::Gl();
   gl->glClearStencil(0);
   gl->glClear(GL_STENCIL_BUFFER_BIT);
   gl->glEnable(GL_SCISSOR_TEST);
   gl->glClearStencil(1);
   const double r = PainterGL::s_fRetina;
   for (const QRect& rect : overlays) {
      const QVector3D a = m_painterMatrix.map(
         QVector3D(static_cast<float>(rect.left()), static_cast<float>(rect.top()), 0));
      const QVector3D b = m_painterMatrix.map(
         QVector3D(static_cast<float>(rect.right() + 1), static_cast<float>(rect.bottom() + 1), 0));
      const double x0 = std::min(a.x(), b.x());
      const double y0 = std::min(a.y(), b.y());
      gl->glScissor(static_cast<GLint>(std::lround(x0 * r)) - origin.x(),
                    static_cast<GLint>(std::lround(y0 * r)) - origin.y(),
                    static_cast<GLsizei>(std::lround(std::abs(b.x() - a.x()) * r)),
                    static_cast<GLsizei>(std::lround(std::abs(b.y() - a.y()) * r)));
      gl->glClear(GL_STENCIL_BUFFER_BIT);
   }
   gl->glDisable(GL_SCISSOR_TEST);
   gl->glClearStencil(0);
   gl->glStencilFunc(GL_EQUAL, 0, 0xFF);
   gl->glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
   return true;
}

void PanelItemMap::Notify(unsigned int code)
{
   AbstractItemGroup::Notify(code);
   // What the layers show changes with these; the geometry's comes every
   // frame and moves the view, which the picture follows by itself.
   if (code != NotifyGeometry) {
      m_image.MarkStale();
   }
   switch (code) {
   case NotifyTerrainChange:
      m_update.SetRebuildTerrain();
      FindChartGlobal();
      if (m_global != nullptr) {
         m_global->GetFullSphere().MarkReload();
      }
      RequestUpdateView(GestureDelayMs);
      break;
   case NotifyVectorRepaint:
      m_update.SetRebuildVector();
      RequestUpdateView(GestureDelayMs);
      break;
   case NotifyLaidOut:
      for (const ChartEntry& e : m_entries) {
         e.item->SetGeometry(QRect(e.item->GetGeometry().topLeft(), GetSize()));
      }
      break;
   case NotifyGeometry: UpdateGeometry(); break;
   case NotifyMapFormatted:
      if (m_renderers != nullptr) {
         m_renderers->ClearRaster();
      }
      break;
   default: break;
   }
}

void PanelItemMap::StartPass()
{
   JoinPass();
   try {
      m_pass = std::thread([this] {
         prctl(PR_SET_NAME, "map", 0, 0, 0);
         if (m_mapLayers != nullptr) {
            m_update.RunPass(*m_mapLayers);
         }
      });
   } catch (const std::system_error& e) {
      // No thread to be had: this pass runs here, so that the map is not
      // left waiting for a pass that never ends.
      TARVO_WARN(panel, "Map: no thread for the pass ({}); it runs on the GUI thread.", e.what());
      if (m_mapLayers != nullptr) {
         m_update.RunPass(*m_mapLayers);
      }
   }
}

void PanelItemMap::JoinPass()
{
   if (m_pass.joinable()) {
      m_pass.join();
   }
}

bool PanelItemMapRound::OnTouch(const QPoint&)
{
   AbstractPanelWindow* window = GetHost().window;
   return window != nullptr && window->ActivatePanel(Role::Chart) != nullptr;
}

} // namespace panel::chart
