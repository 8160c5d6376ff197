/*
 * Shows the two nearest airfields in two stacked boxes and turns touches into a selection. Draw
 * hands each half to DrawOne, which measures from the own position, asks GetReachColor for the dot
 * and falls back to dashes when there is no airfield. PrepareDraw has to run first, since it
 * registers the dot images that GetDotId picks from. Touches give the window the index of the
 * half, or -1 for a long touch.
 */
#include "panel/chart/items/NearestAirfield.h"

#include "gl/TextureAtlas.h"
#include "mapdata/geo/MapBase.h"
#include "navigation/waypoint/AbstractWaypoint.h"
#include "navigation/waypoint/NearestAirfields.h"
#include "panel/ChartSources.h"
#include "panel/Commons.h"
#include "panel/PanelHost.h"
#include "panel/gauges/modern/ModernCommon.h"

namespace panel::chart::items {

namespace {

constexpr int NearestNameLength = 5;

int AddNearestDot(PainterGL* painter, parameter::Color color)
{
   const QColor& c = Commons::GetColor(color);
   return painter->GetAtlas().AddImage(16, {{0.0f, c}, {0.8f, c}, {0.9f, QColor(Qt::black)}}, {});
}

} // namespace

NearestAirfield::NearestAirfield(const ChartSources& model, AbstractPanelWindow* window)
   : AbstractItem(QStringLiteral("Nearest airfield"), QRect(0, 0, 100, 100)), m_model(model), m_window(window)
{
}

parameter::Color NearestAirfield::GetReachColor(float distance, float heightAboveField, float glideRatio,
                                                float reserveAltitude) noexcept
{
   // Written as a negation so that a NaN ratio is red too, like zero or a negative one.
   if (!(glideRatio > 0)) {
      return parameter::Color::Red;
   }
   // With ratio 10, 1000 m above the field and a reserve of 300 m, the full reach is 10000 m and
   // the reserved one 7000 m: 6000 m away is green, 8000 m yellow and 10000 m red. At or below the
   // field's height the full reach is 0.
   const float full = heightAboveField > 0 ? glideRatio * heightAboveField : 0.0f;
   const float reserve = heightAboveField > reserveAltitude ? glideRatio * (heightAboveField - reserveAltitude) : 0.0f;
   if (distance < reserve) {
      return parameter::Color::Green;
   }
   return distance < full ? parameter::Color::Yellow : parameter::Color::Red;
}

QString NearestAirfield::ShortenName(const std::string& name)
{
   const QString text = QString::fromStdString(name);
   // ABCDE stays as it is, while ABCDEF becomes "ABCDE..", so a cut text has seven characters.
   return text.size() > NearestNameLength ? text.left(NearestNameLength) + QStringLiteral("..") : text;
}

int NearestAirfield::GetDotId(parameter::Color color) const noexcept
{
   switch (color) {
   case parameter::Color::Green: return m_green;
   case parameter::Color::Yellow: return m_yellow;
   // Colours other than green and yellow share the red dot.
   default: return m_red;
   }
}

void NearestAirfield::PrepareDraw(PainterGL* painter)
{
   m_red = AddNearestDot(painter, parameter::Color::Red);
   m_yellow = AddNearestDot(painter, parameter::Color::Yellow);
   m_green = AddNearestDot(painter, parameter::Color::Green);
}

void NearestAirfield::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const vazu::waypoint::NearestAirfields& nearest = m_model.GetNearestAirfields();
   const int w = GetWidth();
   // Each box is 2 px short of half the height: at 100 px they cover 0 to 48 and 52 to 100, which
   // leaves a gap of 4.
   const int h = GetHeight() / 2 - 2;
   DrawOne(painter, QRectF(0, 0, w, h), nearest.GetAirfield(0));
   DrawOne(painter, QRectF(0, GetHeight() - h, w, h), nearest.GetAirfield(1));
}

void NearestAirfield::DrawOne(PainterGL* painter, const QRectF& rect, const vazu::waypoint::AbstractWaypoint* airfield)
{
   std::string name = "--";
   std::string bearing = "--";
   std::string distance = "--";
   parameter::Color dot = parameter::Color::Red;
   if (airfield != nullptr) {
      name = ShortenName(airfield->GetKeyName()).toStdString();
      const map::Coordinate3D own = m_model.GetVisible().GetCoordinate().first;
      const map::Coordinate3D& field = airfield->GetCoordinate();
      const auto [azimuth, metres] = map::GetAzimuthDistanceSphere(own, field);
      distance = m_model.GetVisible().GetFormattedDistance(metres, unit::FormatType::SpaceText);
      bearing = m_model.GetVisible().GetFormattedAzimuth(azimuth);
      const ::option::Aircraft& aircraft = m_model.GetOptions().aircraft;
      // The glide is judged by the height above this field, not by the aircraft's own altitude.
      dot = GetReachColor(metres, own.altitude - field.altitude, aircraft.glideRatio, aircraft.reserveAltitude);
   }

   painter->AddArea(rect, modern::Pack(GetStdColor(Color::Shade)));
   Commons::UseFont(painter, FontSize::Normal, Color::White, 1.05f, Color::Black, -1);
   painter->AddText(name, rect, 0.1f, 0.07f);
   Commons::UseFont(painter, FontSize::Medium, Color::White, 1.0f, Color::Black, -1);
   painter->AddText(bearing, rect, 0.5f, 0.55f);
   painter->AddText(distance, rect, 0.5f, 1.0f);

   if (airfield != nullptr) {
      painter->SetTopLayer();
      const qreal side = 0.18 * rect.width();
      painter->AddImage(QRectF(0.8 * rect.width(), rect.top() + 0.02 * rect.height(), side, side), GetDotId(dot));
      // The figures rest on the own position, so the box is crossed out when GNSS is not
      // available.
      if (!m_model.GetVisible().IsGNSSAvailable()) {
         painter->AddCross(rect);
      }
   }
   painter->SetBaseLayer();
}

bool NearestAirfield::OnTouch(const QPoint& p)
{
   if (!GetLocalRect().contains(p)) {
      return false;
   }
   if (m_window != nullptr) {
      // The halves match the order in Draw: at a height of 100, y 49 selects airfield 0 and y 50
      // selects airfield 1.
      m_window->SelectNearestAirfield(p.y() >= GetHeight() / 2 ? 1 : 0);
   }
   return true;
}

bool NearestAirfield::OnLongTouch(const QPoint&)
{
   if (m_window != nullptr) {
      m_window->SelectNearestAirfield(-1);
   }
   return true;
}

} // namespace panel::chart::items
