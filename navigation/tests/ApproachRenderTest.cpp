#include "foundation/tests/support/ScratchDir.h"
#include "gl/tests/support/GlContext.h"
#include "navigation/approach/ApproachChartRender.h"
#include "navigation/approach/HeaderPathList.h"
#include "options/OptionMaps.h"
#include "tools/chartgen/ChartGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ApproachMapType = option::Maps::Type;

constexpr double ChartLatitude = 0.86;
// 0.001 rad of longitude at this latitude, in metres.
constexpr float LongitudeStep = 0.001f * 6371000.0f * 0.6524f;

class ApproachLayer : public ::testing::Test
{
protected:
   // A chart centred 0.001 * steps rad east of longitude 0.29, drawn as a
   // square in the middle of the clip space, filled with the colour.
   std::string AddChart(const std::string& name, double steps, QRgb colour = qRgb(255, 0, 0), bool withIndices = true)
   {
      chartgen::ApproachChartFile chart;
      const double lon = 0.29 + 0.001 * steps;
      chart.west = lon - 0.0002;
      chart.east = lon + 0.0002;
      chart.south = ChartLatitude - 0.0002;
      chart.north = ChartLatitude + 0.0002;
      chart.title = QString::fromStdString(name);
      chart.image = QImage(8, 8, QImage::Format_RGB32);
      chart.image.fill(colour);
      chart.vertices = {{-0.5, 0.5, 0, 0, 0}, {-0.5, -0.5, 0, 0, 1}, {0.5, -0.5, 0, 1, 1}, {0.5, 0.5, 0, 1, 0}};
      if (withIndices)
         chart.indices = {0, 1, 2, 0, 2, 3};
      const std::string path = (m_dir.Get() / (name + ".nam")).string();
      EXPECT_TRUE(chartgen::WriteApproachChart(chart, path));
      return path;
   }

   void Index() { m_list.Set(vazu::approach::HeaderPathList::Load(QString::fromStdString(m_dir.Path()))); }

   vazu::approach::FileHeader HeaderOf(const std::string& path)
   {
      vazu::approach::FileHeader header;
      EXPECT_TRUE(vazu::approach::ApproachChart::LoadHeader(QString::fromStdString(path), header));
      return header;
   }

   // Whether the slot shows the chart of the file.
   bool Shows(const vazu::approach::ApproachChartRender& layer, unsigned slot, const std::string& path)
   {
      return !layer.GetSlot(slot).IsEmpty() && layer.GetSlot(slot).IsEqual(HeaderOf(path));
   }

   static map::Coordinate3D Eye(double steps, float height)
   {
      return map::Coordinate3D(static_cast<float>(0.29 + 0.001 * steps), static_cast<float>(ChartLatitude), height);
   }

   scratch::Folder m_dir{"approachlayer"};
   vazu::approach::HeaderPathList m_list;
   option::Maps m_maps;
};

TEST_F(ApproachLayer, LoadsTheTwoNearestChartsCloseToTheGround)
{
   const std::string near = AddChart("near", 1);
   const std::string second = AddChart("second", 3);
   const std::string far = AddChart("far", 20); // 130 km
   Index();
   vazu::approach::ApproachChartRender layer(m_list, m_maps);

   // High above: nothing is loaded.
   layer.Update(Eye(0, 0.0181f));
   EXPECT_TRUE(layer.GetSlot(0).IsEmpty());
   EXPECT_TRUE(layer.GetSlot(1).IsEmpty());

   layer.Update(Eye(0, 0.01f));
   EXPECT_TRUE(Shows(layer, 0, near));
   EXPECT_TRUE(Shows(layer, 1, second));
   EXPECT_TRUE(layer.GetSlot(0).IsUploadPending());

   // Up high again: the slots keep their charts.
   layer.Update(Eye(19, 0.02f));
   EXPECT_TRUE(Shows(layer, 0, near));

   // Nearer to the far chart than to either loaded one, but it lies beyond
   // 80 km of the eye: never loaded.
   layer.Update(Eye(8, 0.01f));
   EXPECT_TRUE(Shows(layer, 0, near));
   EXPECT_TRUE(Shows(layer, 1, second));
}

TEST_F(ApproachLayer, ANearerChartReplacesTheFartherSlot)
{
   const std::string a = AddChart("a", 0);
   const std::string b = AddChart("b", 2);
   Index();
   vazu::approach::ApproachChartRender layer(m_list, m_maps);
   layer.Update(Eye(0, 0.01f));
   ASSERT_TRUE(Shows(layer, 0, a));
   ASSERT_TRUE(Shows(layer, 1, b));

   // A new chart at 3.2 steps; from an eye at 4 steps it is nearer than a
   // (4 steps away), which it replaces; b (2 steps away) stays.
   const std::string c = AddChart("c", 3.2);
   Index();
   layer.Update(Eye(4, 0.01f));
   EXPECT_TRUE(Shows(layer, 0, c));
   EXPECT_TRUE(Shows(layer, 1, b));

   // Disabling a shown chart clears its slot at the next update.
   m_maps.ToggleDisabled(ApproachMapType::Approach, HeaderOf(b).crc);
   layer.Update(Eye(4, 0.01f));
   EXPECT_TRUE(Shows(layer, 0, c));
   EXPECT_FALSE(Shows(layer, 1, b));
   EXPECT_TRUE(Shows(layer, 1, a));
}

TEST_F(ApproachLayer, SetAlphaStoresTheOpacityInTheMapSettings)
{
   vazu::approach::ApproachChartRender layer(m_list, m_maps);
   m_maps.SetDirty(false);
   layer.SetAlpha(m_maps.approachAlpha);
   EXPECT_FALSE(m_maps.IsDirty());
   layer.SetAlpha(0.25f);
   EXPECT_TRUE(m_maps.IsDirty());
   EXPECT_FLOAT_EQ(m_maps.approachAlpha, 0.25f);
   EXPECT_FLOAT_EQ(layer.GetAlpha(), 0.25f);
}

// The map worker loads into a slot while the GL side asks it and the GUI
// thread sets the opacity: the slot's chart is guarded by its mutex, the
// counts and the opacity are atomics.
TEST_F(ApproachLayer, SlotsAreSharedBetweenThreads)
{
   const std::string a = AddChart("a", 0);
   const std::string b = AddChart("b", 1);
   const std::string c = AddChart("c", 2);
   Index();
   vazu::approach::ApproachChartRender layer(m_list, m_maps);
   std::atomic<bool> stop{false};
   std::atomic<int> passes{0};
   // Eyes beside a and beside c: each move replaces one slot.
   std::thread worker([&] {
      for (int i = 0; !stop.load(); ++i) {
         layer.Update(Eye(i % 2 == 0 ? -1.5 : 3.5, 0.01f));
         passes.fetch_add(1);
      }
   });
   const vazu::approach::FileHeader header = HeaderOf(a);
   for (int i = 0; i < 300 || passes.load() < 20; ++i) {
      layer.SetAlpha(i % 2 == 0 ? 0.5f : 0.75f);
      (void)layer.GetSlot(0).IsEqual(header);
      (void)layer.GetSlot(1).IsEmpty();
      (void)layer.GetSlot(0).GetDistance(map::Coordinate2D(0.29f, 0.86f));
      EXPECT_GE(layer.GetSlot(0).GetIndexCount(), 0);
      EXPECT_TRUE(layer.GetAlpha() == 0.5f || layer.GetAlpha() == 0.75f);
   }
   stop.store(true);
   worker.join();
   EXPECT_TRUE(Shows(layer, 0, a) || Shows(layer, 0, c));
   EXPECT_TRUE(Shows(layer, 1, b));
}

class ApproachLayerGl : public ApproachLayer
{
protected:
   static constexpr int Size = 64;

   void SetUp() override
   {
      if (std::getenv("DISPLAY") == nullptr)
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      m_gl = std::make_unique<gltest::GlContext>(Size, Size);
      ASSERT_TRUE(m_gl->IsValid());
      m_gl->Gl()->glEnable(GL_BLEND);
      m_gl->Gl()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   }

   void TearDown() override
   {
      // The layer's GL objects go while the context is current.
      m_layer.reset();
      m_gl.reset();
   }

   vazu::approach::ApproachChartRender& Layer(float opacity)
   {
      Index();
      m_layer = std::make_unique<vazu::approach::ApproachChartRender>(m_list, m_maps);
      m_layer->Initialize(opacity);
      return *m_layer;
   }

   // Premultiplied, as blended into the transparent framebuffer.
   QRgb Centre() const
   {
      return m_gl->Read().convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(Size / 2, Size / 2);
   }
   void ClearScreen()
   {
      m_gl->Gl()->glClearColor(0, 0, 0, 0);
      m_gl->Gl()->glClear(GL_COLOR_BUFFER_BIT);
   }

   std::unique_ptr<gltest::GlContext> m_gl;
   std::unique_ptr<vazu::approach::ApproachChartRender> m_layer;
};

TEST_F(ApproachLayerGl, DrawsTheChartWithItsOpacity)
{
   AddChart("red", 0, qRgb(255, 0, 0));
   auto& layer = Layer(0.5f);
   layer.Update(Eye(0, 0.01f));
   // Too high: nothing drawn, nothing uploaded.
   layer.Render(QMatrix4x4(), Eye(0, 0.02f));
   EXPECT_EQ(qAlpha(Centre()), 0);
   EXPECT_TRUE(layer.GetSlot(0).IsUploadPending());

   layer.Render(QMatrix4x4(), Eye(0, 0.01f));
   EXPECT_FALSE(layer.GetSlot(0).IsUploadPending());
   EXPECT_EQ(layer.GetSlot(0).GetIndexCount(), 6);
   const QRgb half = Centre();
   EXPECT_NEAR(qRed(half), 128, 4);
   EXPECT_EQ(qGreen(half), 0);
   // Outside the mesh nothing is drawn.
   EXPECT_EQ(m_gl->Read().pixelColor(2, 2).alpha(), 0);

   ClearScreen();
   layer.SetAlpha(1.0f);
   layer.Render(QMatrix4x4(), Eye(0, 0.01f));
   EXPECT_EQ(qRed(Centre()), 255);

   // A new context (initialised again): the loaded chart is uploaded again.
   ClearScreen();
   layer.Initialize(1.0f);
   EXPECT_EQ(layer.GetSlot(0).GetIndexCount(), 0);
   EXPECT_TRUE(layer.GetSlot(0).IsUploadPending());
   layer.Render(QMatrix4x4(), Eye(0, 0.01f));
   EXPECT_EQ(layer.GetSlot(0).GetIndexCount(), 6);
   EXPECT_EQ(qRed(Centre()), 255);
}

TEST_F(ApproachLayerGl, BrokenOrEmptyChartsDrawNothing)
{
   // One changed body byte: the CRC fails, the slot stays empty.
   const std::string damaged = AddChart("damaged", 0, qRgb(0, 255, 0));
   {
      auto bytes = scratch::ReadAll(damaged);
      bytes[bytes.size() - 3] ^= 1;
      scratch::WriteAll(damaged, bytes);
   }
   AddChart("noindices", 1, qRgb(0, 0, 255), false);
   auto& layer = Layer(1.0f);
   layer.Update(Eye(0, 0.01f));
   EXPECT_TRUE(layer.GetSlot(0).IsEmpty());
   layer.Render(QMatrix4x4(), Eye(0, 0.01f));
   EXPECT_EQ(layer.GetSlot(0).GetIndexCount(), 0);
   EXPECT_EQ(layer.GetSlot(1).GetIndexCount(), 0);
   EXPECT_EQ(qAlpha(Centre()), 0);
}

} // namespace
