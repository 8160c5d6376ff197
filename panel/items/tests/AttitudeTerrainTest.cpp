// The synthetic terrain of the attitude display drawn and read back:
// "Loading Terrain" until the worker's first mesh, then the mesh without
// another tap; the GL state after the pass; none from an invalid position.

#include "gl/terrain/Map3DImage.h"
#include "gl/terrain/SyntheticHeights.h"
#include "panel/items/Sources.h"
#include "panel/items/attitude/AHRS.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {

using itemtest::Shade;
using panel::item::AHRS;

constexpr float TerrainDeg = 3.1415927f / 180.0f;

class FixedTerrain : public panel::item::AbstractTerrainSource
{
public:
   std::pair<map::Coordinate3D, bool> GetCoordinate() const override { return position; }
   map::HeightSource GetHeights() const override
   {
      return map::MakeFieldHeights([](const map::Coordinate2D&) { return std::optional<float>(300.0f); });
   }

   std::pair<map::Coordinate3D, bool> position{{14.5f * TerrainDeg, 46.0f * TerrainDeg, 1500.0f}, true};
};

class AttitudeTerrain : public itemtest::PixelProbe
{
protected:
   AttitudeTerrain()
   {
      Width = 300;
      Height = 200;
   }

   void Make()
   {
      m_parameters.Insert(testsupport::MakeParameter(can::Id::Roll, parameter::Function::Angle, m_roll));
      m_parameters.Insert(testsupport::MakeParameter(can::Id::Pitch, parameter::Function::Angle, m_pitch));
      m_parameters.Insert(testsupport::MakeParameter(can::Id::YawTrackAngle, parameter::Function::Angle, m_track));
      m_roll.Set(0.0f);
      m_pitch.Set(0.0f);
      m_track.Set(0.0f);
      m_item = std::make_unique<AHRS>(0.5f, m_parameters, nullptr, &m_source);
      m_item->SetGeometry(QRect(0, 0, Width, Height));
      // The tests wait for the rebuild: at the display's idle priority a
      // machine shared with busy processes would hold it for minutes.
      if (map::Map3DImage* worker = m_item->GetTerrainWorker()) {
         worker->SetRebuildPriority(QThread::NormalPriority);
      }
   }

   // White of the notice, left of the ladder and below the aircraft symbol.
   int Notice(const QImage& frame) { return Count(frame, QRect(82, 108, 40, 24), Shade::White); }

   testsupport::Feed m_roll;
   testsupport::Feed m_pitch;
   testsupport::Feed m_track;
   parameter::ParameterContainer m_parameters;
   FixedTerrain m_source;
   std::unique_ptr<AHRS> m_item;
};

TEST_F(AttitudeTerrain, LoadingUntilTheFirstMeshThenTheMeshWithoutAnotherTap)
{
   Make();
   EXPECT_TRUE(m_item->OnTouch(QPoint(10, 10)));
   const QImage loading = Draw(*m_item);
   EXPECT_GT(Notice(loading), 10);
   map::Map3DImage* worker = m_item->GetTerrainWorker();
   ASSERT_NE(worker, nullptr);
   ASSERT_TRUE(worker->wait(QDeadlineTimer(QDeadlineTimer::Forever)));
   ASSERT_TRUE(worker->HasMesh());

   const QImage terrain = Draw(*m_item);
   EXPECT_EQ(Notice(terrain), 0);
   EXPECT_GT(m_item->GetTerrainTriangles(), 0);
   EXPECT_FALSE(worker->TextureReady().load()) << "uploaded";
   // Below the horizon the green of 300 m ground, not the brown band.
   const QColor ground = terrain.pixelColor(30, 170);
   EXPECT_GT(ground.green(), ground.red() + 15) << ground.name().toStdString();
   EXPECT_GT(loading.pixelColor(30, 170).red(), loading.pixelColor(30, 170).green());
   // Above it the sky stays.
   EXPECT_GT(terrain.pixelColor(30, 40).blue(), 150);
}

TEST_F(AttitudeTerrain, AfterThePassBlendingIsOnAndDepthTestOff)
{
   Make();
   m_item->SetTerrain(true);
   Draw(*m_item);
   ASSERT_TRUE(m_item->GetTerrainWorker()->wait(QDeadlineTimer(QDeadlineTimer::Forever)));
   QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
   Painter().Begin();
   m_item->Draw(&Painter());
   gl->glDisable(GL_BLEND);
   gl->glEnable(GL_DEPTH_TEST);
   m_item->RenderLocal(&Painter(), panel::PainterGL::Local::BeforeGlobal);
   EXPECT_GT(m_item->GetTerrainTriangles(), 0);
   EXPECT_TRUE(gl->glIsEnabled(GL_BLEND));
   EXPECT_FALSE(gl->glIsEnabled(GL_DEPTH_TEST));
   EXPECT_FALSE(gl->glIsEnabled(GL_CULL_FACE));
}

TEST_F(AttitudeTerrain, InvalidPositionShowsNoTerrainAndStartsNoRebuild)
{
   m_source.position.second = false;
   Make();
   m_item->OnTouch(QPoint());
   const QImage frame = Draw(*m_item);
   EXPECT_EQ(Notice(frame), 0);
   EXPECT_FALSE(m_item->GetTerrainWorker()->isRunning());
   EXPECT_FALSE(m_item->GetTerrainWorker()->HasMesh());
   EXPECT_EQ(m_item->GetTerrainTriangles(), 0);
   // The horizon as without terrain.
   EXPECT_GT(frame.pixelColor(30, 170).red(), frame.pixelColor(30, 170).green());
}

TEST(AttitudeTerrainNotice, CodeOneAsksForAFullRebuild)
{
   parameter::ParameterContainer parameters;
   FixedTerrain source;
   AHRS item(0.5f, parameters, nullptr, &source);
   ASSERT_NE(item.GetTerrainWorker(), nullptr);
   EXPECT_FALSE(item.GetTerrainWorker()->FullUpdateRequested().load());
   item.Notify(1);
   EXPECT_TRUE(item.GetTerrainWorker()->FullUpdateRequested().load());
   AHRS plain(0.5f, parameters, nullptr);
   EXPECT_EQ(plain.GetTerrainWorker(), nullptr);
   plain.Notify(1);
}

} // namespace
