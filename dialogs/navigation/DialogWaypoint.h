#pragma once

#include <QColor>
#include <QPixmap>

#include <optional>

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/navigation/NavigationData.h"
#include "navigation/waypoint/HashContainer.h"
#include "ui/menu/MenuItemBase.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class QTimer;

namespace dialog {

// The name filter of the search list: the filter found in a name reduced to
// its base letters (an accented letter matches its plain one), any case.
class DecomposedNameFilterComparator final : public vazu::waypoint::AbstractNameFilterComparator
{
public:
   void SetFilter(std::string_view text) override;
   int CheckPos(std::string_view candidate) const override;
   bool IsValid() const override { return !m_filter.isEmpty(); }

private:
   QString m_filter;
};

// One waypoint row of the search list; empty (and hidden) without one.
class MenuItemWaypoint final : public menu::MenuItemBase
{
public:
   static constexpr menu::ItemType RowType = 0x350;

   static constexpr int ArrowSize = 28;
   // The room right of the texts of a live row, where its arrow stands, and
   // of a plain one, for the details marker (px).
   static constexpr int LiveMargin = 38;
   static constexpr int PlainMargin = 19;
   // The side of the details marker of an airfield with frequencies or
   // runways (px).
   static constexpr int MarkerSide = 13;

   // The arrow's pen and fill.
   struct ArrowColours
   {
      QColor pen;
      QColor fill;
      bool operator==(const ArrowColours&) const = default;
   };
   // Whether the aircraft glides to an airfield at the distance (m): green
   // with the reserve altitude kept, yellow without it, red beyond reach;
   // grey when the altitude is stale or invalid (nullopt), black and white
   // for other waypoints or with the glide ratio off.
   static ArrowColours GetArrowColours(const vazu::waypoint::AbstractWaypoint& waypoint, float distance,
                                       float glideRatio, float reserve, std::optional<float> altitude);

   explicit MenuItemWaypoint(bool live = false);

   void SetWaypoint(const vazu::waypoint::AbstractWaypoint* waypoint) noexcept { m_waypoint = waypoint; }
   const vazu::waypoint::AbstractWaypoint* GetWaypoint() const noexcept { return m_waypoint; }
   // Texts, icon and arrow of the waypoint seen from a point; nothing
   // without one.
   void Refresh(const map::Coordinate2D& from, const vazu::ModelVisible* model);
   const ArrowColours& GetArrow() const noexcept { return m_arrowColours; }

   // The details marker, and in the live list the arrow.
   void Paint(QPainter* painter, const QStyleOptionViewItem& option) const override;

private:
   const vazu::waypoint::AbstractWaypoint* m_waypoint = nullptr;
   bool m_live;
   ArrowColours m_arrowColours;
   QPixmap m_arrow;
};

// "Select waypoint": every waypoint of a class within a radius of a point,
// nearest first, or the 50 that fit a leg best; a name filter when there are
// more than 9. In live mode the rows' bearings and distances follow the
// aircraft.
class DialogWaypoint : public DialogMenuBase
{
public:
   using SearchResult = vazu::waypoint::HashContainer::SearchResult;
   using Ranking = std::function<float(const SearchResult&)>;

   static constexpr int MaxRows = 50;
   static constexpr int RefreshMs = 3500;
   // The ranked list drops waypoints this near the reference point (m).
   static constexpr float NearReference = 2000.0f;

   DialogWaypoint(const NavigationData& data, const map::Coordinate2D& point, vazu::waypoint::ClassType mask,
                  float radius, bool live, QWidget* parent = nullptr);
   DialogWaypoint(const NavigationData& data, const map::Coordinate2D& point, const map::Coordinate2D& reference,
                  vazu::waypoint::ClassType mask, float radius, bool live, Ranking ranking, QWidget* parent = nullptr);
   ~DialogWaypoint() override;

   // The only result at once; else the list placed at the screen point.
   const vazu::waypoint::AbstractWaypoint* Select(const QPoint& screen);
   const vazu::waypoint::AbstractWaypoint* GetSelected() const noexcept { return m_selected; }
   int GetCount() const noexcept { return m_count; }
   // The waypoints in the rows, in order.
   std::vector<const vazu::waypoint::AbstractWaypoint*> GetListed() const;
   bool IsSearchShown() const;

   void OnFilterChange(const QString& filter);
   void OnRefreshList();
   void OnUpdateList();

   static QIcon GetWaypointIcon(const vazu::waypoint::AbstractWaypoint* waypoint);

protected:
   void OnClick(menu::MenuItemBase* row) override;

private:
   void Construct(bool live);

   NavigationData m_data;
   map::Coordinate2D m_centre;
   map::Coordinate2D m_reference;
   vazu::waypoint::ClassType m_mask;
   float m_radius;
   Ranking m_ranking;
   QString m_filter;
   const vazu::waypoint::AbstractWaypoint* m_selected = nullptr;
   int m_count = 0;
   // Keeps the waypoints of the rows alive while the dialog lives.
   vazu::waypoint::HashContainer::SearchResults m_results;
   std::vector<SearchResult> m_list;
   menu::MenuItemBase* m_search = nullptr;
   menu::MenuItemBase* m_group = nullptr;
   std::vector<MenuItemWaypoint*> m_rows;
   QTimer* m_timer = nullptr;
};

} // namespace dialog
