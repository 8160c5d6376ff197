#pragma once

#include "mapdata/geo/MapBase.h"
#include "panel/chart/profile/HorizontalMapping.h"
#include "panel/chart/profile/ProfileSources.h"
#include "panel/chart/profile/TerrainProfile.h"

#include <QPointF>
#include <QString>
#include <QVector>

#include <vector>

class QFontMetrics;
class QPainter;

namespace option {
struct AirspaceStyle;
}
namespace vazu::airspace {
class Zone;
}

namespace map::path_profile {

// The vertical cross-section along a path drawn into the painter's image:
// terrain, crossed airspace, altitude lines, waypoints near the path and,
// for the look-ahead, the aircraft with its time marks. Lives for one
// drawing on a task-pool worker: it reads the stores and the copies the
// GUI thread took for it, never the model.
class PathProfileImage
{
public:
   // altBottom and altTop (m) are the range the caller wants to see at
   // least; the terrain widens it. The path holds at least one point.
   PathProfileImage(QPainter& painter, const ProfileStores& stores, const ProfileInputs& inputs,
                    std::vector<map::Coordinate3D> path, float altBottom, float altTop);

   // In this order, each over the earlier ones.
   void DrawProfile(QPainter& painter) const;
   void DrawAirspace(QPainter& painter, bool useAircraft) const;
   void DrawAltitudeLines(QPainter& painter) const;
   void DrawPOI(QPainter& painter) const;
   void DrawAircraftAndPrediction(QPainter& painter) const;

   const HorizontalMapping& GetHorizontalMapping() const noexcept { return m_horizontal; }
   const AltitudeMapping& GetAltitudeMapping() const noexcept { return m_altitude; }
   const TerrainProfile& GetTerrain() const noexcept { return m_terrain; }

private:
   // A waypoint's name over its line at x.
   struct NameMark
   {
      float x;
      QString name;
   };

   void ConstructTerrain(float altBottom, float altTop);
   // The names along the path that get a line, one to a column a text
   // line wide in that font.
   std::vector<NameMark> PlaceNames(const QFontMetrics& font) const;
   // The outline of a crossing from x0 to x1 and the floor's y at its middle.
   std::pair<QVector<QPointF>, float> MakeZonePolygon(const vazu::airspace::Zone* zone, float x0, float x1) const;
   static void DrawZone(QPainter& painter, const QVector<QPointF>& outline, const ::option::AirspaceStyle& style);

   ProfileStores m_stores;
   ProfileInputs m_inputs;
   map::Coordinate3D m_aircraft;
   float m_width;
   float m_height;
   HorizontalMapping m_horizontal;
   AltitudeMapping m_altitude;
   TerrainProfile m_terrain;
};

} // namespace map::path_profile
