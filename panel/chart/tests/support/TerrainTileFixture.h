#pragma once

// The profile tests' model: flat terrain of about 800 m over one level-8
// tile and nothing around it, airspace zones on demand, and the program's
// application for the text.

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/geo/MapBase.h"
#include "mapdata/tiles/TileId.h"
#include "navigation/airspace/Zone.h"
#include "panel/chart/profile/ProfileSources.h"
#include "tools/airgen/AirspaceGenerator.h"
#include "tools/terraingen/TerrainGenerator.h"
#include "ui/tests/support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QRgb>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

namespace profiletest {

// Stores and inputs given as they are, for the items that ask a source.
class FixedProfileSource : public map::path_profile::AbstractProfileSource
{
public:
   FixedProfileSource(const map::path_profile::ProfileStores& stores,
                      const map::path_profile::ProfileInputs& inputs)
      : m_stores(stores), m_inputs(inputs)
   {
   }
   map::path_profile::ProfileStores GetStores() const override { return m_stores; }
   map::path_profile::ProfileInputs TakeInputs() const override { return m_inputs; }
   bool IsPositionFresh() const override { return fresh; }

   bool fresh = true;

private:
   map::path_profile::ProfileStores m_stores;
   map::path_profile::ProfileInputs m_inputs;
};

// The stores of a model, and its inputs with the aircraft where given.
inline map::path_profile::ProfileStores StoresOf(const tarvo::Model& model)
{
   return {&model.GetAirspace(), &model.GetWaypoints(), &model.GetElevationWorld()};
}
inline map::path_profile::ProfileInputs InputsOf(const tarvo::Model& model, const map::Coordinate3D& aircraft)
{
   map::path_profile::ProfileInputs inputs;
   inputs.aircraft = aircraft;
   inputs.flying = model.IsFlying();
   inputs.groundSpeed = model.GetGroundSpeedOnMove();
   inputs.airspaceFilter = model.GetOptions().airspaceFilter;
   inputs.airspaceStyles = model.GetOptions().airspaceStyles;
   inputs.altitudeUnit = model.GetOptions().units.GetKey(parameter::UnitGroup::Altitude);
   return inputs;
}

// A source over a model's stores, with its aircraft.
inline std::unique_ptr<FixedProfileSource> MakeSource(const tarvo::Model& model)
{
   return std::make_unique<FixedProfileSource>(StoresOf(model), InputsOf(model, model.GetCoordinate().first));
}

inline map::Coordinate3D TerrainPoint(float lonDeg, float latDeg, float alt = 0)
{
   return {lonDeg * map::DegToRad, latDeg * map::DegToRad, alt};
}

// A model with flat terrain of a known height over one level-8 tile and
// nothing around it, and the given airspace zones.
class TerrainTileFixture : public ::testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication(); // text needs one
      qxz::Id::s_ssPath = m_root.Path();
      m_tile = qxz::Id(8, TerrainPoint(14.5f, 46.5f));
      ASSERT_TRUE(terraingen::WriteTile(m_root.Get(), m_tile,
                                        std::vector<std::uint16_t>(512 * 512, terraingen::MakeSample(800.0f, 12))));
      for (std::uint32_t level = 0; level <= 8; ++level) {
         ASSERT_TRUE(terraingen::WriteValidTiles(m_root.Get(), level,
                                                 level == 8 ? std::set<qxz::Id>{m_tile} : std::set<qxz::Id>{}));
      }
      m_model = std::make_unique<tarvo::Model>(77, m_store);
      ASSERT_TRUE(m_model->GetElevationWorld().Load());
   }
   void TearDown() override
   {
      m_model.reset();
      qxz::Id::s_ssPath.clear();
   }

   void LoadZones(const std::vector<vazu::airspace::Zone>& zones)
   {
      const std::filesystem::path air = m_root.Get() / "air";
      const std::filesystem::path wpt = m_root.Get() / "wpt";
      std::filesystem::create_directories(air);
      std::filesystem::create_directories(wpt);
      const std::vector<std::uint8_t> bytes = airgen::MakeFile(zones);
      std::ofstream(air / "All-V3.asp", std::ios::binary)
         .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      EXPECT_TRUE(m_model->GetNavigationStore().Load(air, wpt, [](const std::string&) {}).empty());
      ASSERT_EQ(m_model->GetAirspace().GetCount(), zones.size());
   }

   // A west-east path through the middle of the terrain tile, from the
   // longitudes (degrees) at its latitude.
   std::vector<map::Coordinate3D> TilePath(float fromLon, float toLon) const
   {
      return {TerrainPoint(fromLon, MidLatitude()), TerrainPoint(toLon, MidLatitude())};
   }
   // The tile's edges in degrees.
   float MidLatitude() const { return static_cast<float>(m_tile.GetRect()[1] + m_tile.GetRect()[3]) / 2e7f; }
   float EastLongitude() const { return static_cast<float>(m_tile.GetRect()[2]) / 1e7f; }
   float WestLongitude() const { return static_cast<float>(m_tile.GetRect()[0]) / 1e7f; }

   float GroundHeight() const
   {
      return m_model->GetElevationWorld().GetElevation(TerrainPoint(WestLongitude() + 0.1f, MidLatitude()), 8).value();
   }

   scratch::Folder m_root{"terrain-tile"};
   qxz::Id m_tile;
   can::DirectNOD m_store;
   std::unique_ptr<tarvo::Model> m_model;
};

inline bool IsGroundColour(QRgb c)
{
   // Between the two stops of the ground gradient: warm and opaque.
   return qAlpha(c) == 255 && qRed(c) >= 30 && qGreen(c) >= 100 && qBlue(c) < 20;
}

} // namespace profiletest
