/*
 * Puts touch buttons on the map that act on it through a plain pointer, apart from the route
 * button, which only notifies its panel. A touch changes the map's pan, orientation or height, or
 * opens a dialog, and the next Draw reads the result back from the map. The icons keep no copy of
 * that state, only atlas ids. PrepareDraw fetches these ids, so it has to run before Draw uses
 * them.
 */
#include "panel/chart/items/ChartIcons.h"

#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "gl/TextureAtlas.h"
#include "panel/AbstractPanel.h"
#include "panel/ChartSources.h"
#include "panel/Commons.h"
#include "panel/PanelHost.h"
#include "panel/chart/items/DistanceScale.h"
#include "panel/chart/map/PanelItemMap.h"

#include <QtMath>

namespace panel::chart::items {

ChartPanIcon::ChartPanIcon(PanelItemMap* map, int margin) : Icon(pixmap::Id::ChartHome, margin), m_map(map) {}

bool ChartPanIcon::IsVisible() const
{
   return Icon::IsVisible() && m_map->GetPan().IsActive();
}

bool ChartPanIcon::OnTouch(const QPoint&)
{
   PanelItemMap::Pan& pan = m_map->GetPan();
   // The pan can end by its time-out as well, so a touch may find nothing to stop and is then
   // reported as not handled.
   if (!pan.IsActive()) {
      return false;
   }
   pan.SetInactive();
   return true;
}

void ChartPanIcon::PrepareDraw(PainterGL* painter)
{
   Icon::PrepareDraw(painter);
   m_ringPen = painter->GetAtlas().AddImage(16, {{0.0f, QColor(Qt::yellow)}, {0.4f, QColor(Qt::yellow)}}, {});
}

void ChartPanIcon::Draw(PainterGL* painter)
{
   Icon::Draw(painter);
   // Both radii come from the width, which keeps the ring round on an icon that is not square. At
   // a time-out factor of 0.25 the arc spans 90 degrees.
   const float w = static_cast<float>(GetWidth());
   // From the top, clockwise over the time left.
   painter->AddArc(QPointF(w / 2, GetHeight() / 2.0), 0.3f * w, 0.3f * w, -90.0f,
                   m_map->GetPan().GetTimeoutFactor() * 360.0f, m_ringPen, 6.0f, false, 0.0f);
}

ChartOrientIcon::ChartOrientIcon(PanelItemMap* map, int margin) : Icon(pixmap::Id::ChartButton, margin), m_map(map) {}

// Counts on the enumerators' numbers: adding one modulo 3 takes 2 back to 0, so reordering
// MapOrientation would change the cycle. The result is always one of the first three values,
// whatever current is.
MapOrientation ChartOrientIcon::GetNext(MapOrientation current, bool headingFresh) noexcept
{
   const auto next = static_cast<MapOrientation>((static_cast<int>(current) + 1) % 3);
   return next == MapOrientation::HeadingUp && !headingFresh ? MapOrientation::TrackingUp : next;
}

const char* ChartOrientIcon::GetLetter(MapOrientation orientation) noexcept
{
   // Without a default label the compiler can warn about a new enumerator. The return after the
   // switch serves values outside the enumeration.
   switch (orientation) {
   case MapOrientation::HeadingUp: return "H";
   case MapOrientation::TrackingUp: return "T";
   case MapOrientation::NorthUp: return "N";
   case MapOrientation::Course: return "C";
   }
   return "";
}

// False without a model, without a heading parameter or with a stale one. GetNext then passes over
// heading up.
bool ChartOrientIcon::IsHeadingFresh() const
{
   const ChartSources* model = m_map->GetSources();
   const parameter::Parameter* heading = model != nullptr
                                          ? model->GetVisible().GetParameters().Find(can::Id::MagneticHeading)
                                          : nullptr;
   // A heading older than the freshness limit cannot turn the map.
   return heading != nullptr && common::IsFreshStamp(heading->GetTimeStamp(), common::GetTime());
}

bool ChartOrientIcon::OnTouch(const QPoint&)
{
   // For the life of the map only; the stored option stays.
   m_map->SetOrientationOverride(GetNext(m_map->GetOrientation(), IsHeadingFresh()));
   return true;
}

void ChartOrientIcon::PrepareDraw(PainterGL* painter)
{
   Icon::PrepareDraw(painter);
   m_arrowId = painter->GetAtlas().AddImage(pixmap::Pixmaps::GetImage(pixmap::Id::ChartMapOrient), {});
}

void ChartOrientIcon::Draw(PainterGL* painter)
{
   Icon::Draw(painter);
   const QRectF item(0, 0, GetWidth(), GetHeight());
   const QColor outline = GetStdColor(Color::LightGrey);
   painter->SetFont(30, Qt::black, 1.1f, outline, 0.2f);
   painter->AddText(GetLetter(m_map->GetOrientation()), item, 0.5f, 0.45f);

   const ChartSources* model = m_map->GetSources();
   // Without a model the arrow falls back to the map's own direction, and no reference text is
   // drawn.
   float direction = m_map->GetMapDirection();
   if (model != nullptr) {
      painter->SetFont(16, Qt::black, 1.1f, outline, 0.2f);
      painter->AddText(model->GetVisible().GetAzimuthData().FormatReference(), item, 0.5f, 0.73f);
      direction = model->GetVisible().ConvertAzimuth(direction);
   }

   // The arrow points to the north of the display's reference.
   const QPointF centre = item.center();
   // The origin moves to the icon's centre and the picture is shifted back by as much, so the
   // arrow turns about its middle. The minus sign turns it against the map: with east up, 90
   // degrees, it points left, where north lies.
   painter->PushMatrix();
   painter->GetMatrix().translate(static_cast<float>(centre.x()), static_cast<float>(centre.y()));
   painter->GetMatrix().rotate(-qRadiansToDegrees(direction), 0.0f, 0.0f, 1.0f);
   painter->AddImage(GetIconRect().translated(-centre), m_arrowId);
   painter->PopMatrix();
}

ChartLayerIcon::ChartLayerIcon(PanelItemMap* map, int margin) : Icon(pixmap::Id::ChartLayers, margin), m_map(map) {}

bool ChartLayerIcon::OnTouch(const QPoint&)
{
   // A host without a window opens nothing, yet the touch still counts as handled.
   if (AbstractPanelWindow* window = m_map->GetHost().window) {
      window->ShowChartLayersDialog();
   }
   return true;
}

ChartDistanceIcon::ChartDistanceIcon(PanelItemMap* map, int margin) : Icon(pixmap::Id::ChartZoom, margin), m_map(map) {}

bool ChartDistanceIcon::OnTouch(const QPoint&)
{
   // Sets an absolute height, about 38 km above the Earth, whatever the zoom was before.
   m_map->SetAltitude(DefaultHeight);
   return true;
}

void ChartDistanceIcon::PrepareDraw(PainterGL* painter)
{
   Icon::PrepareDraw(painter);
   m_scalePen = painter->GetAtlas().AddImage(
      16, {{0.0f, QColor(Qt::white)}, {0.4f, QColor(Qt::white)}, {0.5f, QColor(Qt::black)}, {0.7f, QColor(Qt::black)}},
      {});
}

void ChartDistanceIcon::Draw(PainterGL* painter)
{
   Icon::Draw(painter);
   const float w = static_cast<float>(GetWidth());
   const float h = static_cast<float>(GetHeight());
   const ChartSources* model = m_map->GetSources();
   // Kilometres stand in when there is no model to give the pilot's distance unit.
   const unit::Key unit = model != nullptr ? model->GetOptions().units.GetKey(parameter::UnitGroup::Distance)
                                           : unit::key::km;
   painter->PushMatrix();
   // DrawDistanceSymbol centres on the origin and sets no font of its own, so both are prepared
   // here. On an icon 100 px wide the bar gets at most 80 px.
   painter->GetMatrix().translate(0.5f * w, 0.65f * h);
   Commons::UseFont(painter, FontSize::Small, Color::White, 1.05f, Color::Black, 0.4f);
   DrawDistanceSymbol(painter, 0.8f * w, h / 22, m_map->GetPixelLength(), unit, m_scalePen);
   painter->PopMatrix();
}

ChartRouteActivateIcon::ChartRouteActivateIcon(AbstractPanel* panel, int margin)
   : Icon(pixmap::Id::ChartButtonFly, margin), m_panel(panel)
{
}

bool ChartRouteActivateIcon::OnTouch(const QPoint&)
{
   m_panel->Notify(NotifyActivateRoute);
   return true;
}

} // namespace panel::chart::items
