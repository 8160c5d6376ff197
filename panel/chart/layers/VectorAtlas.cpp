/*
 * Packs the line pens, airspace pens and waypoint symbols of the vector map into one texture and
 * finds the rectangle of each. Initialize sets up the base atlas and then adds the images; the add
 * methods keep the id from AddImage in one of three maps, and the lookups turn that id back into a
 * rectangle through GetRect. An image that fails to load or to fit gets no map entry, so its
 * lookup yields the null rectangle instead of an error.
 */
#include "panel/chart/layers/VectorAtlas.h"

#include "foundation/log/Log.h"
#include "navigation/waypoint/AbstractWaypoint.h"
#include "options/OptionMaps.h"

#include <QPainter>

#include <array>

namespace panel::chart::layers {

namespace {

QColor Named(const char* name)
{
   QColor c;
   c.setNamedColor(QLatin1String(name));
   return c;
}

// The line styles keep opaque 24-bit colours.
QColor StyleColor(const ::option::Maps& maps, std::size_t i)
{
   // This QColor constructor ignores the alpha byte, so a stored 0x00FF0000 still gives an opaque
   // red.
   return QColor(static_cast<QRgb>(maps.layers[i].pen.color));
}

// With a file, the two from fields are not read; without one, they name the entry whose image is
// shared.
struct SymbolRow
{
   int classType;
   int subKind;
   const char* file; // null: an alias of (fromClass, fromSubKind)
   int fromClass;
   int fromSubKind;
};

// In the order they are added; an alias follows the image it shares.
constexpr std::array<SymbolRow, 43> Symbols = {{
   {32, 0, "Simple.png", 0, 0},
   {16, 0, "User.png", 0, 0},
   {16, 1, "User.png", 0, 0},
   {16, 2, nullptr, 16, 1},
   {16, 3, nullptr, 16, 1},
   {16, 4, nullptr, 16, 1},
   {16, 5, nullptr, 16, 1},
   {16, 6, nullptr, 16, 1},
   {16, 7, nullptr, 16, 1},
   {16, 8, nullptr, 16, 1},
   {16, 9, nullptr, 16, 1},
   {16, 10, nullptr, 16, 1},
   {16, 11, nullptr, 16, 1},
   {16, 12, nullptr, 16, 1},
   {16, 13, nullptr, 16, 1},
   {16, 14, nullptr, 16, 1},
   {16, 15, nullptr, 16, 1},
   {16, 16, nullptr, 16, 1},
   {16, 17, nullptr, 16, 1},
   {16, 18, nullptr, 16, 1},
   {16, 19, nullptr, 16, 1},
   {2, 1, "NavAid/VOR.png", 0, 0},
   {2, 2, "NavAid/DME.png", 0, 0},
   {2, 3, "NavAid/VORDME.png", 0, 0},
   {2, 4, "NavAid/NDB.png", 0, 0},
   {2, 5, "NavAid/TACAN.png", 0, 0},
   {2, 6, "NavAid/VORTAC.png", 0, 0},
   {4, 1, "VFR/NonCumpolsory.png", 0, 0},
   {4, 2, "VFR/Cumpolsory.png", 0, 0},
   {4, 3, "VFR/HeliNonCumpolsory.png", 0, 0},
   {4, 4, "VFR/HeliCumpolsory.png", 0, 0},
   {4, 5, nullptr, 4, 2},
   {1, 0, "Airfield/Closed.png", 0, 0},
   {1, 1, "Airfield/Civil.png", 0, 0},
   {1, 2, nullptr, 1, 1},
   {1, 3, nullptr, 1, 1},
   {1, 4, "Airfield/Glider.png", 0, 0},
   {1, 5, "Airfield/Water.png", 0, 0},
   {1, 6, "Airfield/Military.png", 0, 0},
   {1, 7, nullptr, 1, 1},
   {1, 8, "Airfield/Heliport.png", 0, 0},
   {1, 9, nullptr, 1, 8},
   {1, 10, nullptr, 1, 1},
}};

} // namespace

VectorAtlas::VectorAtlas(const QSize& size, const QString& imageFolder) : opengl::TextureAtlas(size, imageFolder) {}

void VectorAtlas::Initialize(const ::option::Maps& maps, const ::option::AirspaceStyles& styles)
{
   opengl::TextureAtlas::Initialize();

   const QColor black(Qt::black);
   // The result of AddPixmap is dropped on purpose of the flow: a pen that finds no room stays out
   // of the map and the others are still added.
   const auto pen = [this](Pixmap p, int size, Stops stops) { AddPixmap(p, CreateRadial(size, std::move(stops))); };
   pen(Pixmap::Kind2Main, 32, {{0.0f, Named("orangered")}, {0.2f, Named("orange")}});
   pen(Pixmap::Kind2Minor, 32, {{0.0f, Named("orange")}});
   pen(Pixmap::Kind2Other, 32, {{0.0f, Named("orangered")}});
   pen(Pixmap::Kind0, 32, {{0.0f, Named("darkturquoise")}});
   pen(Pixmap::KindOther, 32, {{0.0f, QColor(Qt::blue)}});
   pen(Pixmap::Kind1, 32, {{0.0f, black}});
   pen(Pixmap::Kind3, 32, {{0.0f, QColor(Qt::magenta)}});
   // Two stops of one colour keep the pen solid out to 0.8 of the radius, where a single stop at 0
   // starts to fade at the centre.
   pen(Pixmap::RunwayPaved, 16, {{0.0f, black}, {0.8f, black}});
   pen(Pixmap::RunwayUnpaved, 16, {{0.0f, QColor(Qt::green)}, {0.8f, QColor(Qt::green)}});
   pen(Pixmap::RunwayCentre, 16, {{0.0f, QColor(Qt::white)}, {0.9f, QColor(Qt::white)}});
   // The style index does not rise with the pen: 37, 38, 39 and 40 take styles 2, 1, 3 and 4.
   // VectorRenderer::AddDrawings uses the same mapping for width and visibility, so change both
   // together.
   pen(Pixmap::Detail37, 16, {{0.0f, StyleColor(maps, 2)}});
   pen(Pixmap::Detail38, 16, {{0.0f, StyleColor(maps, 1)}});
   pen(Pixmap::Detail39, 16, {{0.0f, StyleColor(maps, 3)}});
   pen(Pixmap::Detail40, 16, {{0.0f, StyleColor(maps, 4)}});
   pen(Pixmap::TransitVFR, 16, {{0.0f, StyleColor(maps, 0)}});

   for (std::size_t c = 0; c < ::option::AirspaceStyles::CategoryCount; ++c) {
      AddAirspace(styles, static_cast<::option::AirspaceStyles::Category>(c), 32);
   }

   for (const SymbolRow& row : Symbols) {
      if (row.file != nullptr) {
         AddWaypoint(row.classType, row.subKind, row.file);
      } else {
         // If the shared image failed to load, its aliases are left out as well.
         AddWaypointAlias(row.classType, row.subKind, row.fromClass, row.fromSubKind);
      }
   }

   // Adding 0.5 rounds the percentage: an occupancy of 0.736 becomes 74.1 and is logged as 74.
   TARVO_LOG(gl, "Atlas used {}%", static_cast<unsigned int>(GetOccupancy() * 100.0f + 0.5f));
}

bool VectorAtlas::AddPixmap(Pixmap pen, const QImage& image)
{
   const int id = AddImage(image, std::string());
   if (id < 0) {
      return false;
   }
   // A pen that is already in the map keeps its first id, and the call returns false.
   return m_pens.emplace(static_cast<int>(pen), id).second;
}

VectorAtlas::Stops VectorAtlas::GetAirspaceStops(const ::option::AirspaceStyle& style)
{
   const bool border = style.outline.color != ::option::NoColor;
   if (!border && style.band == ::option::NoColor) {
      return {};
   }
   Stops stops;
   float p = 0.0f;
   if (border) {
      const QColor c = QColor::fromRgba(style.outline.color);
      // The width counts tenths of the radius. A width of 3 puts the outline at 0.0 to 0.3 and the
      // band at 0.31; the small step keeps the edge sharp instead of blending the two colours.
      const float w = style.outline.width / 10.0f;
      stops.emplace_back(0.0f, c);
      stops.emplace_back(w, c);
      p = w + 0.01f;
   }
   // A band of none is the transparent colour the none value stands for.
   stops.emplace_back(p, QColor::fromRgba(style.band));
   return stops;
}

QImage VectorAtlas::CreateAirspaceColumn(const ::option::AirspaceStyle& style, int size)
{
   Stops stops = GetAirspaceStops(style);
   // Below two pixels the copy at the end would start at column -1.
   if (stops.empty() || size < 2) {
      return {};
   }
   QImage disc = CreateRadial(size, std::move(stops));
   {
      // The inner block ends the painter before the disc is copied.
      QPainter painter(&disc);
      // Source mode overwrites the pixels; with the default blending, a transparent brush would
      // leave the disc as it was.
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.setPen(Qt::NoPen);
      painter.setBrush(Qt::transparent);
      painter.drawRect(QRect(0, 0, size, size / 2));
   }
   // For a size of 32 this takes columns 15 and 16 over all 32 rows, of which the upper 16 are now
   // transparent.
   return disc.copy(size / 2 - 1, 0, 2, size);
}

bool VectorAtlas::AddAirspace(const ::option::AirspaceStyles& styles, ::option::AirspaceStyles::Category category,
                              int size)
{
   if (category >= ::option::AirspaceStyles::CategoryCount) {
      return false;
   }
   const ::option::AirspaceStyle& style = styles.styles[category];
   const QImage column = CreateAirspaceColumn(style, size);
   // A style with neither outline nor band ends here, so its fill is not stored either and
   // FindAirspace reports 0 for it.
   if (column.isNull()) {
      return false;
   }
   const int id = AddImage(column, std::string());
   if (id < 0) {
      return false;
   }
   // The fill is stored in vertex byte order, ready for the area layer: 0x80FF0000 becomes
   // 0x800000FF.
   m_airspaces.emplace(static_cast<int>(category), std::make_pair(id, ToVertexColor(style.fill)));
   return true;
}

bool VectorAtlas::AddWaypoint(int classType, int subKind, const char* file)
{
   const QImage image = LoadImage(QStringLiteral("Waypoint/") + QLatin1String(file));
   if (image.isNull()) {
      return false;
   }
   const int id = AddImage(image, std::string());
   if (id < 0) {
      return false;
   }
   // The key holds the sub-kind in its low eight bits, so (16, 2) becomes 4098; a sub-kind past
   // 255 would run into the class bits.
   return m_waypoints.emplace(WaypointKey(classType, subKind), id).second;
}

// Shares the id of an entry already in the map, so no second image takes up texture space. An
// unknown source adds nothing.
void VectorAtlas::AddWaypointAlias(int classType, int subKind, int fromClass, int fromSubKind)
{
   const auto from = m_waypoints.find(WaypointKey(fromClass, fromSubKind));
   if (from != m_waypoints.end()) {
      m_waypoints.emplace(WaypointKey(classType, subKind), from->second);
   }
}

QRectF VectorAtlas::FindPixmap(Pixmap pen) const
{
   const auto it = m_pens.find(static_cast<int>(pen));
   return it == m_pens.end() ? NullRect() : GetRect(it->second);
}

QRectF VectorAtlas::FindWaypoint(int classType, int subKind) const
{
   const auto it = m_waypoints.find(WaypointKey(classType, subKind));
   return it == m_waypoints.end() ? NullRect() : GetRect(it->second);
}

QRectF VectorAtlas::FindWaypoint(const vazu::waypoint::AbstractWaypoint* waypoint) const
{
   if (waypoint == nullptr) {
      return NullRect();
   }
   return FindWaypoint(waypoint->GetClassType(), waypoint->GetSubType());
}

std::pair<QRectF, std::uint32_t> VectorAtlas::FindAirspace(::option::AirspaceStyles::Category category) const
{
   const auto it = m_airspaces.find(static_cast<int>(category));
   if (it == m_airspaces.end()) {
      return {NullRect(), 0};
   }
   return {GetRect(it->second.first), it->second.second};
}

} // namespace panel::chart::layers
