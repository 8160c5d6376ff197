#pragma once

#include "foundation/geometry/Vector2D.h"
#include "mapdata/geo/BoundingRect.h"
#include "mapdata/geo/MapBase.h"
#include "mapdata/geo/Sphere.h"
#include "panel/AbstractItemGroup.h"
#include "panel/ChartSources.h"
#include "panel/PanelHost.h"
#include "panel/chart/map/MapImage.h"
#include "panel/chart/map/MapOrientation.h"
#include "panel/chart/map/Pan.h"
#include "panel/chart/map/ViewUpdate.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QVector>

#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace panel::chart::layers {
class ChartItemGlobal;
}

namespace panel::chart {

class MapLayers;

// The moving map: the earth as a globe seen by a camera above the aircraft,
// with the terrain, vector, raster and shared layers drawn straight into GL
// and the chart items (its children) drawn over them in layer pairs chosen
// by their z keys. The heavy layers are rebuilt on the item's own thread
// "map" (one pass per thread, joined before the next starts and before the
// item goes) when a view update decides so.
//
// Frame: the owning panel calls UpdateGeometry (or Notify 11), the item
// tree Draw, the panel's local pass RenderLocal. GUI thread throughout,
// except the pass.
class PanelItemMap : public AbstractItemGroup
{
public:
   using Pan = chart::Pan;

   // Notification codes.
   static constexpr unsigned int NotifyTerrainChange = 1;
   static constexpr unsigned int NotifyVectorRepaint = 6;
   static constexpr unsigned int NotifyLaidOut = 8;
   static constexpr unsigned int NotifyGeometry = 11;
   static constexpr unsigned int NotifyMapFormatted = 17;

   static constexpr float FieldOfView = ViewUpdate::FieldOfView; // pi / 4
   static constexpr float InitialTargetHeight = 0.012f;
   static constexpr float InitialCameraHeight = 5.0f;
   static constexpr float MinHeight = 0.0005f;
   static constexpr float MaxHeight = 3.3f;
   // A move of the aircraft the chart may leave undrawn until the next
   // keep-alive frame: below the last digit of the distances it shows.
   static constexpr float MaxUnseenMoveMetres = 10.0f;
   // Above this height a touch looks nothing up.
   static constexpr float QueryHeight = 0.038f;
   // Above this height no raster chart is drawn.
   static constexpr float RasterHeight = 0.15f;
   static constexpr float KnobZoom = 1.1f;
   static constexpr float HeadingUpOffset = -0.3f;
   static constexpr float CameraEaseMs = 200.0f;
   static constexpr float DirectionEaseMs = 350.0f;
   static constexpr float FollowDistance = 100.0f; // m of target movement
   static constexpr int GestureDelayMs = 1500;
   // 2 tan(22.5 degrees) earth radii in metres.
   static constexpr float PixelLengthFactor = 5277909.5f;

   // One chart item with its z keys and the layers they were given.
   struct ChartEntry
   {
      AbstractItem* item = nullptr;
      int lowerKey = 0;
      int upperKey = 0;
      int lowerLayer = -1;
      int upperLayer = -1;
   };

   // global: the shared layers; null to take the main window's at the first
   // draw. A null model leaves the aircraft at (0, 0).
   explicit PanelItemMap(PanelHost host, layers::ChartItemGlobal* global = nullptr);
   ~PanelItemMap() override;

   // Item slots.
   void Draw(PainterGL* painter) override;
   void RenderLocal(PainterGL* painter, PainterGL::Local local) override;
   void Notify(unsigned int code) override;
   bool OnTouch(const QPoint& p) override;
   bool OnLongTouch(const QPoint& p) override;
   bool OnPinch(const QPoint& p, float scale) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   bool OnKnob(const QPoint& p, int steps) override;
   bool OnCancel() override;
   void Initialize(PainterGL* painter) override;
   void Unprepare() override;
   void PrepareDraw(PainterGL* painter) override;
   // While a view update is due or a pass of the map thread is under way,
   // and while the camera or the map direction eases by at least half a
   // pixel in the time since the last frame.
   bool NeedsFrame() const override;

   // Set-up, before the first draw. The map owns the item; its rectangle
   // becomes the map's size at (0, 0).
   void AddChartItem(AbstractItem* item, int lowerKey, int upperKey, bool hideWhilePanning = false);
   // An overlay of the building panel (not a chart item) hidden while the
   // map pans; not owned.
   void AddHiddenWhilePanning(AbstractItem* item);
   void SetVectorTextOrder(int key) noexcept { m_vectorTextKey = key; }

   // Camera easing and the view-projection matrix; once per frame.
   void UpdateGeometry();

   // Queries.
   QPointF GetScreenCoordinate(const map::Coordinate2D& c) const;
   // The ground under the point; the zero coordinate off the globe.
   map::Coordinate3D GetGeodeticCoordinate(const QPointF& p) const;
   // The great-circle arc from a to b on the screen, a point every step
   // radians; empty for equal or antipodal ends.
   QVector<QPointF> GetScreenPolyline(const map::Coordinate2D& a, const map::Coordinate2D& b, float step) const;
   // {map direction, aircraft direction}, smoothed, radians from true north.
   std::pair<float, float> GetMapAircraftDirection();
   MapOrientation GetOrientation() const;
   // The orientation icon's choice, kept for the item's life.
   void SetOrientationOverride(MapOrientation orientation) noexcept;
   bool HasOrientationOverride() const noexcept { return m_orientationOverrideActive; }
   // Metres per screen pixel.
   float GetPixelLength() const;
   bool IsRasterAvailable() const;

   // Camera setters; each asks for a view update in 1500 ms.
   void SetAltitude(float height);
   void MoveView(const geometry::Vector2D<float>& delta);
   void SetView(const map::BoundingRect& rect);
   // The whole target camera at once (the route editor centres its plan).
   void SetTargetCamera(const map::Coordinate3D& camera);

   const map::Coordinate3D& GetTargetCamera() const noexcept { return m_targetCamera; }
   const map::Coordinate3D& GetCurrentCamera() const noexcept { return m_camera; }
   float GetVerticalOffset() const noexcept { return m_verticalOffset; }
   float GetMapDirection() const noexcept { return m_mapDirection; }
   const QMatrix4x4& GetViewProjection() const noexcept { return m_viewProjection; }
   float GetMapAspectRatio() const noexcept { return m_aspect; }
   Pan& GetPan() noexcept { return m_pan; }
   const Pan& GetPan() const noexcept { return m_pan; }
   void SetConfirmSelection(bool confirm) noexcept { m_confirmSelection = confirm; }
   // What the map reads of the product; null without a model.
   const ChartSources* GetSources() const noexcept { return m_sources.IsSet() ? &m_sources : nullptr; }
   const PanelHost& GetHost() const noexcept { return m_host; }
   layers::ChartItemGlobal* GetChartGlobal() const noexcept { return m_global; }

   // Layers.
   const std::vector<ChartEntry>& GetChartEntries() const noexcept { return m_entries; }
   // Painter layer ids in ascending key order (after the first draw).
   const std::vector<int>& GetLayers() const noexcept { return m_layers; }
   int GetVectorTextLayer() const noexcept { return m_vectorTextLayer; }
   const std::vector<AbstractItem*>& GetHiddenWhilePanning() const noexcept { return m_hiddenWhilePanning; }

   // View update.
   void RequestUpdateView(int delayMs) { m_update.Request(delayMs); }
   // Decides and starts a pass when one is due and none runs; false while a
   // pass runs (the request stays).
   bool UpdateView();
   const ViewUpdate& GetViewUpdate() const noexcept { return m_update; }
   // Whether a pass of the map thread is under way.
   bool IsPassRunning() const noexcept { return m_update.IsRunning(); }
   // The instruments over the map in its pixels (the visible items drawn
   // after it in the shown panel), as far as they lie on it.
   std::vector<QRect> GetOverlays() const;
   // Layers to use in place of the renderers (tests); before the first draw.
   void UseLayers(std::unique_ptr<AbstractMapLayers> layers);
   // The picture of the renderers' layers the frames copy.
   const MapImage& GetImage() const noexcept { return m_image; }

private:
   // Chart-item input first, then the map's own handling.
   bool HandleTouch(const QPoint& p);
   void StartPan();
   void StartPass();
   // Joins the last pass's thread (it may still be leaving after its end).
   void JoinPass();
   void FindChartGlobal();
   void AssignLayers(PainterGL* painter);
   // Marks the instruments' rectangles in the stencil of the bound
   // framebuffer, whose pixel (0, 0) lies at origin in the frame's, and
   // sets the test that keeps the map's layers off them; false when there
   // are none.
   bool MaskOverlays(const std::vector<QRect>& overlays, QPoint origin) const;
   // The layers for the view into the bound framebuffer, the vector map's
   // labels into the painter's text layer.
   void RenderLayers(PainterGL* painter, const MapImage::View& view, bool masked);
   // The labels of the kept picture, into the text layer.
   void AddKeptLabels(PainterGL* painter);
   map::Coordinate3D GetAircraft() const;
   ViewInput MakeViewInput() const;
   void ClampHeight();
   // Heading, track and their freshness; aircraft altitude.
   std::pair<float, float> GetDirectionTargets() const;

   PanelHost m_host;
   ChartSources m_sources;
   layers::ChartItemGlobal* m_global;
   map::Sphere m_sphere;
   // Geometry.
   map::Coordinate3D m_targetCamera;
   map::Coordinate3D m_camera;
   float m_aspect = 4.0f / 3.0f;
   float m_verticalOffset = 0;
   QMatrix4x4 m_viewProjection;
   QMatrix4x4 m_painterMatrix;
   float m_mapDirection = 0;
   // Direction smoothing.
   float m_smoothMap = 0;
   float m_smoothAircraft = 0;
   std::uint32_t m_directionTime;
   std::uint32_t m_geometryTime;
   // Layers.
   int m_vectorTextKey = 0;
   int m_vectorTextLayer = -1;
   std::vector<int> m_layers;
   std::vector<ChartEntry> m_entries;
   std::vector<AbstractItem*> m_hiddenWhilePanning;
   // Input and modes.
   MapOrientation m_orientationOverride = MapOrientation::TrackingUp;
   bool m_orientationOverrideActive = false;
   bool m_confirmSelection = true;
   Pan m_pan;
   map::Coordinate3D m_panAnchor;
   QPointF m_panStart{-1, -1};
   bool m_panWasActive = false;
   // View update and the renderers behind it.
   ViewUpdate m_update;
   std::unique_ptr<AbstractMapLayers> m_mapLayers;
   MapLayers* m_renderers = nullptr; // m_mapLayers when it holds the renderers
   // The renderers' last picture; drawn again while the view stays.
   MapImage m_image;
   // The passes ended when the last frame looked (ViewUpdate::GetEndedPasses).
   std::uint64_t m_passesSeen = 0;
   // The thread of the last pass; a std::thread, so that its join is a
   // join the race checks see.
   std::thread m_pass;
};

// The round map of the classic panel: a touch opens the chart panel.
class PanelItemMapRound : public PanelItemMap
{
public:
   using PanelItemMap::PanelItemMap;
   bool OnTouch(const QPoint& p) override;
};

} // namespace panel::chart
