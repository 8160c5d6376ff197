#pragma once

// Chart items over a real map item of a model on a frozen clock: the map's
// projection and directions place them, the items are drawn into a real
// context and read back.

#include "app/TarvoModel.h"
#include "app/base/Icons.h"
#include "can/DirectNOD.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/tests/support/ChartItemSupport.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace charttest {

using itemtest::Shade;

inline constexpr float OwnDeg = 3.14159265f / 180.0f;
inline constexpr int MapSide = 600;

// Map symbols of a test icon folder: "Test-Arrow" is yellow in its upper
// (nose) half and green in its lower half, "Broken" is no picture.
inline void WriteSymbols(const std::filesystem::path& folder)
{
   std::filesystem::create_directories(folder / "MapIcon");
   QImage arrow(30, 30, QImage::Format_ARGB32);
   arrow.fill(Qt::transparent);
   QPainter p(&arrow);
   p.fillRect(QRect(5, 0, 20, 15), QColor(255, 220, 0));
   p.fillRect(QRect(5, 15, 20, 15), QColor(40, 200, 40));
   p.end();
   ASSERT_TRUE(arrow.save(QString::fromStdString((folder / "MapIcon" / "Test-Arrow.png").string())));
   std::ofstream(folder / "MapIcon" / "Broken.png") << "no picture";
}

class MapItemProbe : public itemtest::PixelProbe
{
protected:
   MapItemProbe()
   {
      Width = MapSide;
      Height = MapSide;
   }

   void SetUp() override
   {
      PixelProbe::SetUp();
      if (IsSkipped()) {
         return;
      }
      WriteSymbols(m_icons.Path());
      icon::Icons::SetPath(m_icons.Path());
      m_model.GetOptions().maps.aircraftSymbol = "Test-Arrow";
      m_map = MakeMap();
      m_map->SetGeometry(QRect(0, 0, MapSide, MapSide));
   }
   void TearDown() override
   {
      m_map.reset();
      PixelProbe::TearDown();
   }

   std::unique_ptr<panel::chart::PanelItemMap> MakeMap()
   {
      panel::PanelHost host;
      host.model = &m_model;
      auto map = std::make_unique<panel::chart::PanelItemMap>(host);
      map->SetGeometry(QRect(0, 0, MapSide, MapSide));
      return map;
   }
   template <class Item>
   Item& Add(int lower, int upper)
   {
      auto* item = new Item(*m_map);
      m_map->AddChartItem(item, lower, upper, false);
      return *item;
   }
   void Put(can::Id id, float value) { m_item.Put(id, can::Register::FromFloat(value)); }
   void PutWord(can::Id id, std::uint32_t value) { m_item.Put(id, can::Register::FromU32(value)); }
   // A fresh GNSS fix, flying (so moving) at the ground speed and track;
   // Settle keeps it fresh.
   void Fly(float lonDeg, float latDeg, float groundSpeed, float trackDeg)
   {
      m_fix = {lonDeg * OwnDeg, latDeg * OwnDeg, groundSpeed, trackDeg * OwnDeg};
      m_flying = true;
      PutFix();
      for (int i = 0; i < 1000; ++i) {
         m_model.GetGNSS().Update(m_store);
      }
   }
   // No fix from now on: the last one goes stale.
   void StopFix()
   {
      m_flying = false;
      m_clock.Advance(60000);
      m_model.GetGNSS().Update(m_store);
   }
   // The map's camera and directions eased to where they go (15 s), with
   // what a step puts into the store before the map's update.
   void Settle(const std::function<void()>& step = {})
   {
      for (int i = 0; i < 300; ++i) {
         m_clock.Advance(50);
         if (m_flying) {
            PutFix();
            for (int k = 0; k < 5; ++k) {
               m_model.GetGNSS().Update(m_store);
            }
         }
         if (step) {
            step();
         }
         m_map->UpdateGeometry();
      }
   }
   QPointF AircraftPoint() const
   {
      const auto position = m_model.GetCoordinate().first;
      return m_map->GetScreenCoordinate({position.longitude, position.latitude});
   }
   static QRect Around(const QPointF& p, int dx, int dy, int half)
   {
      return {static_cast<int>(std::lround(p.x())) + dx - half, static_cast<int>(std::lround(p.y())) + dy - half,
              2 * half + 1, 2 * half + 1};
   }

   struct Fix
   {
      float lon, lat, groundSpeed, track;
   };
   void PutFix()
   {
      Put(can::Id::GnssLongitude, m_fix.lon);
      Put(can::Id::GnssLatitude, m_fix.lat);
      Put(can::Id::GnssAltitudeMSL, 900.0f);
      Put(can::Id::GnssGroundSpeed, m_fix.groundSpeed);
      Put(can::Id::GnssTrueTrack, m_fix.track);
      Put(can::Id::YawTrackAngle, m_fix.track);
      PutWord(can::Id::GnssStatus, 3);
      PutWord(can::Id::UtcDate, 2460311);
      Put(can::Id::UtcTime, 43200.0f);
      PutWord(can::Id::FlyingStatus, 1);
   }

   scratch::Folder m_icons{"map-item-icons"};
   Fix m_fix{};
   bool m_flying = false;
   common::FakeMonotonicClock m_clock{0x100000};
   ItemModel m_item; // on the frozen clock
   can::DirectNOD& m_store = m_item.store;
   tarvo::Model& m_model = *m_item.model;
   std::unique_ptr<panel::chart::PanelItemMap> m_map;
};

} // namespace charttest
