/*
 * Lists the weather reports of airfields near the edited route as cards that show text only. Each
 * Draw compares the route with a stored snapshot and, when they differ, searches along the path,
 * parses the report stored under each airfield's key and appends a card for each valid one. A card
 * formats its age and rows when it is built, so drawing only lays out finished text.
 */
#include "panel/chart/route/ListMetar.h"

#include "foundation/time/Clock.h"
#include "gl/FontRenderer.h"
#include "navigation/waypoint/HashContainer.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/chart/route/ViewRoute.h"
#include "weather/MetarContainer.h"

#include <cmath>
#include <memory>

namespace panel::chart::route {

namespace {

// 40 km between search points, 30 km around each: every airfield within
// about 22 km of the route line is found.
constexpr float MetarSearchSpacing = 20000.0f;
constexpr float MetarSearchRadius = 30000.0f;

std::string CutName(std::string_view name)
{
   return std::string(name.substr(0, MetarEntry::MaxName));
}

} // namespace

// Age and rows are worked out here from now and units. The card keeps neither the report nor the
// units, so both texts stay as they are until the list is rebuilt.
MetarEntry::MetarEntry(std::string_view name, int index, const vazu::metar::Metar& metar,
                       const vazu::metar::Units& units, const common::DateTime& now)
   : ListEntryBase(CutName(name), 0, index, false, 1.0f),
     m_age(vazu::metar::ReportAge(metar, now)),
     m_rows(vazu::metar::CreateReport(metar, units, vazu::metar::MetarSection(0),
                                      {vazu::metar::ElementType::Wind, vazu::metar::ElementType::QNH,
                                       vazu::metar::ElementType::Visibility, vazu::metar::ElementType::Clouds,
                                       vazu::metar::ElementType::Temperature},
                                      vazu::metar::Length::Short))
{
}

// Without an owner there is no list height to halve, and the card takes no room.
int MetarEntry::GetHeight() const
{
   return GetOwner() != nullptr ? GetOwner()->GetHeight() / 2 : 0;
}

void MetarEntry::Draw(PainterGL* painter) const
{
   const float w = GetOwner() != nullptr ? static_cast<float>(GetOwner()->GetWidth()) : 0.0f;
   const float h = static_cast<float>(GetHeight());
   painter->AddArea(QRectF(1, 1, w - 2, h - 2), 0xFFD2DCE6u);
   painter->AddArea(QRectF(1, 1, w - 2, static_cast<float>(Commons::GetFontHeight(FontSize::Small) + 4)), 0xFFC8C8C8u);
   const QRectF r(3, 3, w - 6, h - 6);
   painter->SetTopLayer();
   Commons::UseFont(painter, FontSize::Small, QColor(Qt::black), 1.1f, QColor(Qt::black), -1.0f);
   painter->AddText(GetText(), r, 0, 0);
   Commons::UseFont(painter, FontSize::Small, QColor(Qt::black), 1.0f, QColor(Qt::black), -1.0f);
   painter->AddText(m_age, r, 0.4f, 0);

   // Titles are set against x0 - 5 and values start at x0, so the wrapped lines of a long value
   // stay in one column. With r 200 wide and starting at 3, x0 is 45.
   const float x0 = static_cast<float>(r.x()) + 0.21f * static_cast<float>(r.width());
   float y = static_cast<float>(r.y()) + 1.3f * static_cast<float>(Commons::GetFontHeight(FontSize::Small));
   Commons::UseFont(painter, FontSize::Tiny, QColor(Qt::black), 1.1f, QColor(Qt::black), -1.0f);
   const float lineHeight = 1.1f * static_cast<float>(Commons::GetFontHeight(FontSize::Tiny));
   for (const auto& [title, value] : m_rows) {
      painter->AddText(title, QPointF(x0 - 5, y), 1, 0);
      for (const QString& line :
           painter->GetFontRenderer().Layout(QString::fromStdString(value), static_cast<float>(r.width()) - x0)) {
         painter->AddText(line.toStdString(), QPointF(x0, y), 0, 0);
         y += lineHeight;
         if (y > r.bottom()) {
            return; // the rest is cut
         }
      }
   }
}

// The arguments are kept as references and must outlive the list.
ListMetar::ListMetar(ViewRoute& view, const vazu::waypoint::HashContainer& waypoints,
                     const vazu::metar::Container& metars, const common::Clock& clock, const ::option::Units& units)
   : m_view(view), m_waypoints(waypoints), m_metars(metars), m_clock(clock), m_units(units)
{
   SetName(QStringLiteral("ListMetar"));
}

void ListMetar::Draw(PainterGL* painter)
{
   RebuildIfChanged();
   List::Draw(painter);
}

void ListMetar::Notify(unsigned int code)
{
   List::Notify(code);
}

bool ListMetar::RebuildIfChanged()
{
   // m_built forces the first build, as an empty route may equal the still empty snapshot.
   if (m_built && IsSameRoute3D(m_view.GetRoute(), m_snapshot)) {
      return false;
   }
   Rebuild();
   return true;
}

void ListMetar::Rebuild()
{
   Clear();
   // Stored before the early return, so a route with too short a path counts as built and is not
   // tried again at every Draw.
   m_snapshot.name = m_view.GetRoute().name;
   m_snapshot.waypoints = m_view.GetRoute().waypoints;
   m_built = true;
   const std::vector<map::Coordinate3D> path = m_view.GetRoutePath();
   // The search along the route needs a line; fewer points list nothing.
   if (path.size() < 2) {
      return;
   }
   static const unit::FormatterUtf8 formatter;
   const vazu::metar::Units units = vazu::metar::GetUnits(formatter, m_units);
   common::DateTime now = m_clock.GetDateTimeUTC();
   // Rounds to whole seconds: 12,345,678 ms becomes 12,346,000.
   now.ms = static_cast<std::uint32_t>(std::lround(now.ms / 1000.0)) * 1000u % 86400000u;
   int index = 0;
   for (const vazu::waypoint::AbstractWaypoint* w :
        m_waypoints.SearchAlong(path, MetarSearchSpacing, MetarSearchRadius, vazu::waypoint::class_type::Airfield)) {
      if (w->GetClassType() != vazu::waypoint::class_type::Airfield) {
         continue;
      }
      const std::string& name = w->GetKeyName();
      const std::string text = m_metars.Get(name);
      if (text.empty()) {
         continue;
      }
      const vazu::metar::Metar metar(text);
      if (metar.IsValid()) {
         // index grows only for cards that are appended, so they are numbered from 1 without gaps.
         Append(std::make_unique<MetarEntry>(name, ++index, metar, units, now));
      }
   }
}

} // namespace panel::chart::route
