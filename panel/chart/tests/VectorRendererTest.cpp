// The vector map drawn into a real context: tiles written to a map folder,
// read through the tile cache, drawn and read back where the projection puts
// their features.

#include "panel/chart/layers/VectorRenderer.h"
#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "gl/FontRenderer.h"
#include "gl/TextureAtlas.h"
#include "gl/tests/support/GlContext.h"
#include "mapdata/geo/Sphere.h"
#include "mapdata/tiles/TileId.h"
#include "mapdata/vector/Airfield.h"
#include "mapdata/vector/TileArea4x4.h"
#include "mapdata/vector/TileCache.h"
#include "navigation/airspace/Airspace.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/HashContainer.h"
#include "options/OptionAirspaceStyles.h"
#include "options/OptionMaps.h"
#include "panel/chart/layers/VectorAtlas.h"
#include "panel/chart/tests/support/PlainVectorSymbols.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Width and height must stay equal: the projection is set up with an aspect of 1, and the metres
// per pixel are worked out from the width alone.
constexpr int VecW = 200;
constexpr int VecH = 200;
constexpr float VecDeg = 3.14159265f / 180.0f;
// The window and the tile files use the same level; a tile written at another one would not be
// among the ids the window asks for.
constexpr unsigned int Level = 8;

// Sets up a scratch map folder, a GL context and a camera over m_centre. A test writes its tiles
// with Write, lets the window, Update and Render run in that order, as Draw does, and samples the
// picture with At, which uses the same matrix as the drawing.
class VectorMap : public testing::Test
{
protected:
   void SetUp() override
   {
      if (std::getenv("DISPLAY") == nullptr) {
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      }
      // The folder is static state of qxz::Id, from which tile file names are built, so it has to
      // be set before a test writes or reads a tile.
      qxz::Id::s_ssPath = m_root.Path();
      m_gl = std::make_unique<gltest::GlContext>(VecW, VecH);
      ASSERT_TRUE(m_gl->IsValid());
      // Pen 5 (polyline kind 0) is missing.
      m_symbols = std::make_unique<vectortest::PlainVectorSymbols>(5);
      // The renderer gets a bare pointer to the symbols, which m_symbols must keep alive for as
      // long as the renderer is used.
      m_renderer = std::make_unique<panel::chart::layers::VectorRenderer>(m_cache, m_symbols.get());
      m_renderer->Initialize(nullptr);

      // Looking straight down on the centre from 0.01 earth radii.
      const map::Sphere sphere(1.0f);
      const QVector3D centre = sphere.GetCartesianCoordinate(m_centre.longitude, m_centre.latitude, 0.0f);
      // This is the derivative of the position by latitude, a unit vector along the ground towards
      // the pole. As the up vector of lookAt it puts north at the top of the picture.
      const QVector3D north(-std::sin(m_centre.latitude) * std::cos(m_centre.longitude),
                            -std::sin(m_centre.latitude) * std::sin(m_centre.longitude), std::cos(m_centre.latitude));
      m_matrix.perspective(30.0f, 1.0f, 0.001f, 3.0f);
      // The sphere has radius 1, so the eye at 1.01 times the centre is 0.01 above the ground,
      // well beyond the near plane at 0.001.
      m_matrix.lookAt(centre * 1.01f, centre, north);
      // The view is 2 * 0.01 * tan(15°) = 0.00536 radii wide, about 0.307 degrees over 200 pixels.
      // An offset of 0.1 degrees north is therefore some 65 pixels; the same offset east is only
      // about 45, because a degree of longitude shrinks by cos(46.3°) = 0.69.
      m_metresPerPixel = 2.0f * 0.01f * std::tan(15.0f * VecDeg) * panel::chart::layers::VectorRenderer::EarthRadius
                       / VecW;
      m_window.Set(qxz::Level(Level), m_centre);
   }

   // Takes degrees and returns radians, longitude first. Offsets beyond about 0.15 degrees north
   // or 0.22 degrees east of the centre fall outside the picture.
   map::Coordinate2D Offset(float eastDeg, float northDeg) const
   {
      return {m_centre.longitude + eastDeg * VecDeg, m_centre.latitude + northDeg * VecDeg};
   }
   void Write(const qxz::Id& id, const qvz::Tile& tile)
   {
      const std::filesystem::path file = id.GetTileFileName(qxz::TileType::Vector, true);
      // The tile's folders do not exist in a fresh scratch folder, so they are made before saving.
      std::filesystem::create_directories(file.parent_path());
      ASSERT_TRUE(tile.Save(file.string()));
   }
   // Draws the window and returns the pixel at a coordinate.
   QImage Draw()
   {
      // The order matters: the window settles which tiles it covers, Update builds the geometry
      // from them, and Render draws what Update built.
      m_window.GenerateIds(m_cache);
      m_renderer->Update(m_window, {m_centre, 0.01f}, m_metresPerPixel);
      m_renderer->Render(m_matrix, nullptr, QSize(VecW, VecH), 0.0f, m_metresPerPixel);
      return m_gl->Read();
   }
   // GetScreenCoordinate counts y from the bottom, while image rows count from the top, so y = 0
   // is read from row 199. The check on the viewport catches a sample point chosen outside the
   // picture.
   QColor At(const QImage& image, const map::Coordinate2D& c) const
   {
      const QPointF p = m_renderer->GetScreenCoordinate({c, 0.0f}, m_matrix, QSize(VecW, VecH));
      EXPECT_TRUE(QRectF(0, 0, VecW, VecH).contains(p));
      return image.pixelColor(static_cast<int>(p.x()), VecH - 1 - static_cast<int>(p.y()));
   }
   // The colour in which areas of kind 5, sub-kind 0 are drawn, with up to 7 steps of leeway in
   // each channel.
   static bool IsLake(const QColor& c)
   {
      return std::abs(c.red() - 64) < 8 && std::abs(c.green() - 192) < 8 && std::abs(c.blue() - 193) < 8;
   }

   scratch::Folder m_root{"vecmap"};
   qvz::TileCache m_cache{100};
   // Members are destroyed in reverse order, so the renderer goes first, then the symbols it
   // points to, and the context last, while GL objects can still be released.
   std::unique_ptr<gltest::GlContext> m_gl;
   std::unique_ptr<vectortest::PlainVectorSymbols> m_symbols;
   std::unique_ptr<panel::chart::layers::VectorRenderer> m_renderer;
   map::Coordinate2D m_centre{14.7f * VecDeg, 46.3f * VecDeg};
   QMatrix4x4 m_matrix;
   float m_metresPerPixel = 0;
   qvz::TileArea4x4 m_window;
};

} // namespace

TEST_F(VectorMap, ALakeAndARoadShowInTheirColoursWhereTheyLie)
{
   qvz::Tile tile;
   qvz::Area lake(5, 0);
   // Four corners and two triangles that share the diagonal from corner 0 to corner 2.
   lake.Set({Offset(-0.08f, -0.03f), Offset(-0.02f, -0.03f), Offset(-0.02f, 0.03f), Offset(-0.08f, 0.03f)},
            {0, 1, 2, 0, 2, 3});
   tile.GetAreas().Add(lake);
   qvz::Polyline road(2, 0);
   road.AddLine({Offset(0.03f, -0.06f), Offset(0.03f, 0.06f)});
   tile.GetPolylines().Add(road);
   // A kind whose pen the atlas lacks draws nothing (not a texel of another
   // image).
   qvz::Polyline penless(0, 0);
   penless.AddLine({Offset(0.06f, -0.06f), Offset(0.06f, 0.06f)});
   tile.GetPolylines().Add(penless);
   Write(qxz::Id(Level, m_centre), tile);

   const QImage image = Draw();
   EXPECT_TRUE(IsLake(At(image, Offset(-0.05f, 0.0f)))) << At(image, Offset(-0.05f, 0.0f)).name().toStdString();
   // The middle of the road, about 14 pixels right of the picture's centre.
   const QColor road1 = At(image, Offset(0.03f, 0.0f));
   EXPECT_GT(road1.red(), 200);
   EXPECT_LT(road1.green(), 60);
   // Beside both: nothing drawn.
   EXPECT_EQ(At(image, Offset(0.0f, 0.0f)).alpha(), 0);
   EXPECT_EQ(At(image, Offset(0.06f, 0.0f)).alpha(), 0);
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);
}

TEST_F(VectorMap, AreasMergedPastSixteenBitIndicesStillFill)
{
   // Two tiles of one lake kind, 40,000 vertices each: merged they are one
   // area of 80,000 vertices, past what 16-bit indices address.
   const qxz::Id here(Level, m_centre);
   qxz::Id there;
   // Takes the first id of the window that is not the centre tile's. The break leaves only the
   // inner loop; the outer one ends because its condition sees that an id has been found.
   for (int j = 0; j < m_window.GetRowCount() && there == qxz::Id(); ++j) {
      for (int i = 0; i < 4; ++i) {
         if (m_window.GetId(i, j) != here) {
            there = m_window.GetId(i, j);
            break;
         }
      }
   }
   ASSERT_NE(there, qxz::Id());
   // 200 * 200 gives the 40,000 vertices of each tile. If indices wrapped at 65,536, vertex 79,999
   // of the merged area would become 14,463 and the upper part of one half would be torn.
   constexpr int Side = 200;
   for (int half = 0; half < 2; ++half) {
      std::vector<map::Coordinate2D> vertices;
      std::vector<std::uint32_t> indices;
      const float west = half == 0 ? -0.1f : 0.0f;
      for (int r = 0; r < Side; ++r) {
         for (int c = 0; c < Side; ++c) {
            // Dividing by Side - 1 puts the last column and row exactly on the edge, so both
            // halves meet at offset 0. The product with 0.1f is already a float, so no integer
            // division creeps in.
            vertices.push_back(Offset(west + 0.1f * c / (Side - 1), -0.1f + 0.2f * r / (Side - 1)));
         }
      }
      for (int r = 0; r + 1 < Side; ++r) {
         for (int c = 0; c + 1 < Side; ++c) {
            // Index of the cell's first corner, with rows of Side vertices. Cell (0, 0) gives the
            // triangles 0, 1, 201 and 0, 201, 200; stopping one short of Side keeps a + Side + 1
            // within the grid.
            const std::uint32_t a = r * Side + c;
            indices.insert(indices.end(), {a, a + 1, a + Side + 1, a, a + Side + 1, a + Side});
         }
      }
      qvz::Tile tile;
      qvz::Area lake(5, 0);
      lake.Set(std::move(vertices), std::move(indices));
      tile.GetAreas().Add(lake);
      // The eastern half goes into the other tile's file wherever that tile lies: its features are
      // drawn at their own coordinates.
      Write(half == 0 ? here : there, tile);
   }
   const QImage image = Draw();
   // Two points lie in the western half and three in the eastern, so the fill of either tile going
   // wrong shows.
   for (const auto& c : {Offset(-0.09f, -0.09f), Offset(-0.05f, 0.0f), Offset(0.05f, 0.05f), Offset(0.09f, 0.09f),
                         Offset(0.02f, -0.08f)}) {
      EXPECT_TRUE(IsLake(At(image, c))) << At(image, c).name().toStdString() << " at " << c.longitude / VecDeg << " "
                                        << c.latitude / VecDeg;
   }
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);
}

TEST_F(VectorMap, AZoneFillKeepsItsFirstColour)
{
   const std::vector<map::Coordinate2D> ring = {Offset(-0.05f, -0.05f), Offset(0.05f, -0.05f), Offset(0.05f, 0.05f),
                                                Offset(-0.05f, 0.05f)};
   // Fill colours have red in the low byte, so 0xFF0000FF is opaque red.
   m_renderer->AddArea(0xFFFF0001u, ring, 0.0f, 0xFF0000FFu); // red
   // Clear empties the area renderer, yet the second AddArea with the same id still draws red: the
   // fill is remembered by id elsewhere. A test that wants another colour needs an id of its own.
   m_renderer->GetAreaRenderer().Clear();
   m_renderer->AddArea(0xFFFF0001u, ring, 0.0f, 0xFF00FF00u); // green asked, red kept
   // The area was added by hand and not through Update, so the layer is marked as changed before
   // it is drawn.
   m_renderer->GetAreaRenderer().GetLayer()->SetDirty();
   m_renderer->Render(m_matrix, nullptr, QSize(VecW, VecH), 0.0f, m_metresPerPixel);
   const QColor c = At(m_gl->Read(), m_centre);
   EXPECT_GT(c.red(), 200);
   EXPECT_LT(c.green(), 60);
}

namespace {

// The same view over a product model with one zone, three airfields and a
// tile with a town label.
class VectorMapOfModel : public VectorMap
{
protected:
   void SetUp() override
   {
      VectorMap::SetUp();
      // A skip or failed assertion in the base SetUp returns from that method only. Without this
      // test the code below would go on with no context or renderer.
      if (IsSkipped() || HasFatalFailure()) {
         return;
      }
      tarvo::Model::DataFolders folders;
      folders.airspace = m_root.Get() / "airspace";
      folders.waypoint = m_root.Get() / "waypoint";
      std::filesystem::create_directories(folders.airspace);
      std::filesystem::create_directories(folders.waypoint);

      vazu::airspace::Airspace zones;
      // Zone 77 covers 0.02 to 0.08 degrees east of the centre, clear of the airfields to the west
      // and of the town label to the north.
      zones.Add(vazu::airspace::Zone(
         77, "Zone", {Offset(0.02f, -0.04f), Offset(0.08f, -0.04f), Offset(0.08f, 0.04f), Offset(0.02f, 0.04f)},
         vazu::airspace::Type::CTR, vazu::airspace::Class::D, vazu::airspace::AltAttr::MeanSeaLevel, 0,
         vazu::airspace::AltAttr::MeanSeaLevel, 1500, 0));
      ASSERT_TRUE(zones.Save(folders.airspace / "All-V3.asp", vazu::airspace::Airspace::Version));

      vazu::waypoint::HashContainer waypoints;
      // The three fields differ in what decides their labels: one has an identifier and a drawing
      // (42), one is of sub-kind 8 with an identifier, and one has a name only.
      waypoints.Add(MakeAirfield("Town field", "LJTT", 0, Offset(-0.05f, 0.0f), true, 42));
      waypoints.Add(MakeAirfield("Pad", "LJHP", 8, Offset(-0.05f, 0.05f), true));
      waypoints.Add(MakeAirfield("Farm", "", 0, Offset(-0.05f, -0.05f), true));
      ASSERT_TRUE(waypoints.Save(folders.waypoint / "Test-V3.wpt", 2));

      qvz::Tile tile;
      tile.GetPlaces().Add(qvz::Place("Town", 1, Offset(0.0f, 0.07f)));
      Write(qxz::Id(Level, m_centre), tile);

      m_model = std::make_unique<tarvo::Model>(111, m_nod);
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      // The waypoint files load through the program's scratch memory file.
      file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
      // GoogleTest allows one capture per stream at a time, so the running one is ended before
      // stderr is captured anew. The text is thrown away; capturing only keeps the load's messages
      // out of the test output.
      testing::internal::GetCapturedStderr();
      testing::internal::CaptureStderr();
      // The zone and waypoint files have to be on disk by now, as this call loads them.
      m_model->Initialize(nullptr, folders);
      testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStderr();

      // The town field's drawing: an apron label and a yellow area.
      std::filesystem::create_directories(folders.waypoint / "AfDetails");
      qvz::Airfield drawing;
      drawing.GetPlaces().Add(qvz::Place("Apron", 2, Offset(-0.05f, 0.005f)));
      qvz::Area apron(100, 15);
      apron.Set({Offset(-0.052f, 0.002f), Offset(-0.048f, 0.002f), Offset(-0.048f, 0.008f), Offset(-0.052f, 0.008f)},
                {0, 1, 2, 0, 2, 3});
      drawing.GetAreas().Add(apron);
      // The file name is made from 42, the detail number given to the town field, which ties this
      // drawing to that airfield.
      ASSERT_TRUE(drawing.Save(qvz::Airfield::GetFileName(42)));
      // Replaces the renderer of the base fixture, which knew tiles only. This one also gets the
      // model's zones, waypoints, transits and airfield drawings, as pointers into m_model.
      m_renderer = std::make_unique<panel::chart::layers::VectorRenderer>(
         m_cache, m_symbols.get(),
         panel::chart::layers::VectorStores{&m_model->GetAirspace(), &m_model->GetWaypoints(), &m_model->GetTransits(),
                                            &m_model->GetAirfieldCache()});
      m_renderer->Initialize(nullptr);
   }

   static std::unique_ptr<vazu::waypoint::AbstractWaypoint> MakeAirfield(const char* name, const char* icao,
                                                                         std::uint8_t sub, const map::Coordinate2D& at,
                                                                         bool runway, std::uint32_t detail = 0)
   {
      auto field = std::make_unique<vazu::waypoint::airfield::Airfield>();
      // A detail of 0, the default, means no drawing. The height is 300 for all fields.
      field->Set(detail, name, icao, sub, {at, 300.0f}, 0);
      if (runway) {
         vazu::waypoint::airfield::Runway::Direction d1;
         // Courses are in radians: a quarter turn for 09 and three quarters for 27, which come
         // back as label rotations of 90 and 270 degrees.
         d1.SetDCA("09", {}, 3.14159265f / 2);
         vazu::waypoint::airfield::Runway::Direction d2;
         d2.SetDCA("27", {}, 3.0f * 3.14159265f / 2);
         field->GetRunways().emplace_back("09/27", 800.0f, 30.0f, vazu::waypoint::airfield::Runway::Surface::Asphalt,
                                          vazu::waypoint::airfield::Runway::Operation::Active, d1, d2);
      }
      return field;
   }

   // Rebuilds the map for a camera height h in earth radii and returns the label texts in order.
   // Only Update is told the height: m_matrix and the metres per pixel stay as SetUp left them,
   // and nothing is drawn.
   std::vector<std::string> LabelsAt(float h)
   {
      m_window.GenerateIds(m_cache);
      m_renderer->Update(m_window, {m_centre, h}, m_metresPerPixel, m_inputs);
      std::vector<std::string> names;
      for (const qvz::Place& p : m_renderer->GetLabels()) {
         names.push_back(p.GetName());
      }
      return names;
   }

   can::DirectNOD m_nod;
   std::unique_ptr<tarvo::Model> m_model;
   // What the GUI thread hands each rebuild.
   panel::chart::layers::VectorInputs m_inputs;
};

} // namespace

TEST_F(VectorMapOfModel, ZoneFillsComeFromTheAirspaceAndLabelsThinOutWithAltitude)
{
   using Names = std::vector<std::string>;
   // An airfield is labelled with its identifier, and with its name if it has none, as the farm.
   // The pad is missing until the heliport option is set. Waypoints come before the tile's places.
   EXPECT_EQ(LabelsAt(0.01f), (Names{"LJTT", "Farm", "Town"}));
   m_inputs.maps.heliports = 2;
   EXPECT_EQ(LabelsAt(0.01f), (Names{"LJTT", "LJHP", "Farm", "Town"}));
   // Zoomed out: airfields with a runway and an identifier only.
   EXPECT_EQ(LabelsAt(0.02f), (Names{"LJTT", "LJHP", "Town"}));
   // Past the waypoint altitude: the tile's labels alone.
   EXPECT_EQ(LabelsAt(0.04f), (Names{"Town"}));

   // Close in, a near airfield with a drawing adds the drawing's labels and
   // its runways' designators after the waypoints: turned by their courses,
   // white on black, scaled. The farm has no drawing.
   m_inputs.maps.heliports = 0;
   EXPECT_EQ(LabelsAt(0.0005f), (Names{"LJTT", "Farm", "Apron", "09", "27", "Town"}));
   // A copy, so that the checks do not depend on the renderer's list, which the next Update
   // rebuilds.
   const std::vector<qvz::Place> labels = m_renderer->GetLabels();
   ASSERT_EQ(labels.size(), 6u);
   EXPECT_EQ(labels[3].GetRotation(), 90);
   EXPECT_EQ(labels[4].GetRotation(), 270);
   EXPECT_EQ(labels[3].GetPixelHeight(1.0f), 30);
   EXPECT_TRUE(labels[3].IsScaled());
   EXPECT_EQ(labels[3].GetGlyphColor(), 0xFFFFFFFFu);
   EXPECT_EQ(labels[3].GetType(), -1);
   // The drawing's area is drawn too (sub-kind 15: yellow), and the airfield
   // symbols these symbols lack draw nothing over it.
   m_renderer->Render(m_matrix, nullptr, QSize(VecW, VecH), 0.0f, m_metresPerPixel);
   // The matrix still looks from 0.01 radii, where the apron covers only about 2 by 4 pixels, so
   // the sample has to lie well inside it.
   const QColor apron = At(m_gl->Read(), Offset(-0.05f, 0.006f));
   EXPECT_GT(apron.red(), 200);
   EXPECT_GT(apron.green(), 200) << apron.name(QColor::HexArgb).toStdString();
   EXPECT_LT(apron.blue(), 60);

   // The zone's fill (red in the plain symbols) where the zone lies.
   LabelsAt(0.01f);
   // LabelsAt was called for its Update alone, which rebuilds the geometry for the usual height;
   // the names it returns are not needed.
   m_renderer->Render(m_matrix, nullptr, QSize(VecW, VecH), 0.0f, m_metresPerPixel);
   const QImage image = m_gl->Read();
   const QColor inside = At(image, Offset(0.05f, 0.0f));
   EXPECT_GT(inside.red(), 200);
   EXPECT_LT(inside.green(), 60);
   // South of the centre, outside the zone and away from the airfields, the background stays
   // clear.
   EXPECT_EQ(At(image, Offset(0.0f, -0.06f)).alpha(), 0);
   // The fill is kept under the zone's own id in a static cache, which outlives this renderer.
   EXPECT_NE(panel::chart::layers::VectorRenderer::s_areaCache.Find(77), nullptr);
}

TEST_F(VectorMap, LabelsAreWrittenBelowTheirPlaceInsideTheFrameOnly)
{
   opengl::FontRenderer font;
   font.Initialize(nullptr);
   // The map's Render writes its labels into this layer; they reach the screen only when the font
   // renderer itself is run below.
   font.SetLayer(font.CreateNewLayer());
   qvz::Tile tile;
   // Tile files carry no label colours: black glyphs with a light grey
   // outline.
   tile.GetPlaces().Add(qvz::Place("HH", 0, Offset(-0.03f, 0.0f)));
   // A place just off the frame, which stays ten pixels inside the viewport.
   tile.GetPlaces().Add(qvz::Place("HH", 0, Offset(0.205f, 0.0f)));
   Write(qxz::Id(Level, m_centre), tile);
   m_window.GenerateIds(m_cache);
   m_renderer->Update(m_window, {m_centre, 0.01f}, m_metresPerPixel);

   const QPointF at = m_renderer->GetScreenCoordinate({Offset(-0.03f, 0.0f), 0.0f}, m_matrix, QSize(VecW, VecH));
   // The second place lies between the frame and the viewport's edge.
   const QPointF off = m_renderer->GetScreenCoordinate({Offset(0.205f, 0.0f), 0.0f}, m_matrix, QSize(VecW, VecH));
   // 0.205 degrees east is about 92 pixels from the middle, so x is near 192: past the frame at
   // 190 but still in the viewport. The two checks make sure the label is dropped by the frame and
   // not merely cut off by the viewport.
   ASSERT_GT(off.x(), VecW - 10);
   ASSERT_LT(off.x(), VecW);
   const QSize viewport(VecW, VecH);
   m_renderer->Render(m_matrix, &font, viewport, 0.0f, m_metresPerPixel);
   font.GetLayer()->SetDirty();
   QMatrix4x4 projection;
   // One unit per pixel over the whole viewport, so the text keeps the positions Render gave it.
   projection.ortho(0, VecW, 0, VecH, -1, 1);
   font.Render(projection);

   const QImage image = m_gl->Read(); // rows from the top, as the text lays out
   // Turns the height above the bottom into a row from the top and goes 5 rows below the place:
   // for y = 100 that is row 105, and rows 103 to 129 count as inside.
   const int top = VecH - static_cast<int>(at.y()) + 5;
   int inside = 0;
   int outside = 0;
   int black = 0;
   int grey = 0;
   for (int y = 0; y < VecH; ++y) {
      for (int x = 0; x < VecW; ++x) {
         const QColor c = image.pixelColor(x, y);
         // Faint pixels at the smoothed edges of the glyphs are left out of all four counts.
         if (c.alpha() < 128) {
            continue;
         }
         const bool in = std::abs(x - at.x()) < 30 && y >= top - 2 && y <= top + 24;
         (in ? inside : outside) += 1;
         black += in && c.red() < 60 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
         grey += in && std::abs(c.red() - 192) < 30 && std::abs(c.blue() - 192) < 30 ? 1 : 0;
      }
   }
   EXPECT_GT(inside, 20);
   EXPECT_GT(black, 5);
   EXPECT_GT(grey, 5);
   // Any solid pixel elsewhere would mean that the second label was written, or the first one
   // misplaced.
   EXPECT_EQ(outside, 0);
}

TEST_F(VectorMap, OnTheSymbolAtlasAMainRoadTakesItsOrangePen)
{
   panel::chart::layers::VectorAtlas atlas(QSize(256, 256), QStringLiteral(TARVO_BINARY_DIR "/images/"));
   atlas.Initialize(option::Maps(), option::AirspaceStyles());
   // A renderer of its own, using the real atlas. At still goes through m_renderer, but only to
   // project the coordinate, which depends on the matrix and the viewport passed in.
   panel::chart::layers::VectorRenderer renderer(m_cache, &atlas);
   renderer.Initialize(nullptr);
   qvz::Tile tile;
   qvz::Polyline road(2, 0);
   road.AddLine({Offset(0.03f, -0.06f), Offset(0.03f, 0.06f)});
   tile.GetPolylines().Add(road);
   Write(qxz::Id(Level, m_centre), tile);
   m_window.GenerateIds(m_cache);
   renderer.Update(m_window, {m_centre, 0.01f}, m_metresPerPixel);
   renderer.Render(m_matrix, nullptr, QSize(VecW, VecH), 0.0f, m_metresPerPixel);
   const QColor c = At(m_gl->Read(), Offset(0.03f, 0.0f));
   EXPECT_GT(c.red(), 200) << c.name().toStdString();
   // Some green tells the atlas's pen from a pure red: X11 orange-red has 69 and orange 165.
   EXPECT_GT(c.green(), 40) << c.name().toStdString();
   EXPECT_LT(c.blue(), 60) << c.name().toStdString();
   EXPECT_EQ(At(m_gl->Read(), Offset(0.0f, 0.0f)).alpha(), 0);
}
