/*
 * Draws an artificial horizon: coloured sky and ground, optional 3D terrain, a pitch ladder,
 * autopilot marks and a fixed aircraft symbol. The preparing methods store geometry on or near a
 * unit sphere around the eye in four layers, once per size; RenderLocal then only turns those
 * layers by the current roll and pitch. Draw adds the flat parts and keeps the item's matrix,
 * which RenderLocal needs for its viewport. Initialize has to run first, as it makes the layers
 * and cameras. Terrain comes from a quad tree shared under a mutex, which RenderTerrain holds
 * while it reads the mesh.
 */
#include "panel/items/attitude/AHRS.h"

#include "foundation/text/Format.h"
#include "foundation/units/Unit.h"
#include "gl/GlError.h"
#include "gl/terrain/Map3DImage.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "panel/items/attitude/ShaderProgramTerrain.h"
#include "state/flight/Autopilot.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QVector3D>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace panel::item {

namespace {

const QVector3D g_vRollAxis(0, 0, -1);
const QVector3D g_vPitchAxis(1, 0, 0);
// Half length of a ladder line by step modulo 4 (10, 2.5, 5, 2.5 degrees).
constexpr std::array<float, 4> g_aLineLen = {0.15f, 0.0375f, 0.075f, 0.0375f};

const QColor colSteelBlue(70, 130, 180);
const QColor colDeepSkyBlue(0, 191, 255);
const QColor colSaddleBrown(139, 69, 19);
const QColor colChocolate(210, 105, 30);

// The ids the id table does not name.
constexpr auto DesiredPitchId = can::Id::AutopilotDesiredPitch;
constexpr auto DesiredRollId = can::Id::AutopilotDesiredRoll;

// The ladder's near plane: cos 14 degrees clips what lies further out.
constexpr float LadderNear = 0.9702957f;

// The terrain camera: metres from 1 m to 27 km ahead; the eye never below
// 20 m over the ground under it; the detail refreshed every 32 frames.
constexpr float TerrainNear = 1.0f;
constexpr float TerrainFar = 27000.0f;
constexpr float TerrainClearance = 20.0f;
constexpr float TerrainDetail = 90.0f;

// The shift stands left of the perspective and so moves the finished picture, not the eye: the
// centre of turning stays at the shifted point. Looking along +z with y up puts -x on the right of
// the screen, which is why the ladder's "along" axis is (-1, 0, 0).
QMatrix4x4 MakeCamera(float shift, float fov, float aspect, float nearPlane)
{
   QMatrix4x4 m;
   m.translate(0, shift, 0);
   m.perspective(fov, aspect, nearPlane, 1.1f);
   m.lookAt(QVector3D(0, 0, 0), QVector3D(0, 0, 1), QVector3D(0, 1, 0));
   return m;
}

// A vertex is pitched first and rolled second, so the ladder slides along the aircraft's own
// vertical. With pitch 10 the point 10 degrees above the horizon lands exactly in the centre.
QMatrix4x4 Attitude(float roll, float pitch)
{
   QMatrix4x4 m;
   m.rotate(roll, g_vRollAxis);
   m.rotate(pitch, g_vPitchAxis);
   return m;
}

} // namespace

// Without a terrain source no Map3DImage is made, and the null pointer switches off every terrain
// path; without a flight source only the pitch limit marks are left out. The parameter pointers
// are used without a null test, so the container needs an entry for each id and has to outlive the
// item.
AHRS::AHRS(float position, const parameter::ParameterContainer& parameters, const AbstractFlightSource* flight,
           const AbstractTerrainSource* terrain)
   : AbstractItem(QStringLiteral("ahrs"), QRect()),
     m_fPosition(position),
     m_pRoll(parameters.Find(can::Id::Roll)),
     m_pPitch(parameters.Find(can::Id::Pitch)),
     m_pTrack(parameters.Find(can::Id::YawTrackAngle)),
     m_pDesiredRoll(parameters.Find(DesiredRollId)),
     m_pDesiredPitch(parameters.Find(DesiredPitchId)),
     m_flight(flight),
     m_terrain(terrain),
     m_upTerrain(terrain != nullptr ? std::make_unique<map::Map3DImage>(TerrainTextureSize) : nullptr)
{
}

AHRS::~AHRS()
{
   // The GL names go with the context, when it is still current.
   if (QOpenGLContext::currentContext() != nullptr) {
      QOpenGLFunctions* gl = opengl::Gl();
      if (m_uTexture != 0) {
         GLuint t = m_uTexture;
         gl->glDeleteTextures(1, &t);
      }
      if (m_uBuffer != 0) {
         GLuint b = m_uBuffer;
         gl->glDeleteBuffers(1, &b);
      }
   }
}

// Mixes a and b, f = 0 giving a and f = 1 giving b, and packs red into the lowest byte and full
// alpha into the highest. Halfway from (70, 130, 180) to (0, 191, 255) the fractions are cut to
// 35, 160 and 217, which gives 0xFFD9A023. f has to stay within 0 to 1, or a channel could spill
// into its neighbour.
unsigned int AHRS::GetColor(QColor a, QColor b, float f)
{
   const auto mix = [f](int x, int y) {
      return static_cast<unsigned>(static_cast<int>((1.0f - f) * static_cast<float>(x) + f * static_cast<float>(y)));
   };
   return mix(a.red(), b.red()) | (mix(a.green(), b.green()) << 8) | (mix(a.blue(), b.blue()) << 16) | (255u << 24);
}

// Falls linearly between the two widths, so narrow displays get relatively larger labels: 560
// pixels give 0.042 - 0.012 * 240 / 480 = 0.036.
float AHRS::GetLabelHeight(int width)
{
   if (width <= 320) {
      return 0.042f;
   }
   if (width >= 800) {
      return 0.03f;
   }
   return 0.042f - 0.012f * static_cast<float>(width - 320) / 480.0f;
}

// Needs a current GL context when there is terrain, since MakeCameras goes on to create the
// terrain's program, buffer and texture.
void AHRS::Initialize(PainterGL* painter)
{
   m_iLayerBands = painter->CreateNewLayer();
   m_iLayerLadder = painter->CreateNewLayer();
   m_iLayerDesired = painter->CreateNewLayer();
   m_iLayerLimit = painter->CreateNewLayer();
   MakeCameras();
}

// Records the geometry it worked with, which Draw compares to notice a new size. The lower bound
// of 1 keeps an empty item from dividing by zero.
void AHRS::MakeCameras()
{
   m_rcGeometry = GetGeometry();
   const float w = static_cast<float>(std::max(1, m_rcGeometry.width()));
   const float h = static_cast<float>(std::max(1, m_rcGeometry.height()));
   // The vertical field of view grows with the root of the height: 450 pixels give 54 degrees, 200
   // pixels give 36.
   const float fov = 54.0f * std::sqrt(h / 450.0f);
   // The position counts from the top as a fraction of the height, while the picture's y runs from
   // -1 to 1 upwards: 0.5 gives no shift and 0.4 gives +0.2, a tenth of the height up.
   const float shift = (m_fPosition - 0.5f) * -2.0f;
   m_mBands = MakeCamera(shift, fov, w / h, 0.1f);
   m_mLadder = MakeCamera(shift, fov, w / h, LadderNear);
   InitTerrain(fov);
}

// Runs again after each change of size, so the GL objects are made only once, while the projection
// and the clipping planes are computed anew.
void AHRS::InitTerrain(float fov)
{
   if (m_upTerrain == nullptr) {
      return;
   }
   if (m_pProgram == nullptr) {
      m_pProgram = std::make_unique<ShaderProgramTerrain>(nullptr);
      QOpenGLFunctions* gl = opengl::Gl();
      GLuint names[2] = {0, 0};
      gl->glGenBuffers(1, &names[0]);
      gl->glGenTextures(1, &names[1]);
      m_uBuffer = names[0];
      m_uTexture = names[1];
   }
   const float w = static_cast<float>(std::max(1, m_rcGeometry.width()));
   const float h = static_cast<float>(std::max(1, m_rcGeometry.height()));
   const float aspect = w / h;
   const float hv = qDegreesToRadians(fov) / 2.0f;
   // The aspect ratio scales the tangent, not the angle: a half height of 27 degrees at 4:3 gives
   // a half width of about 34.2 degrees, not 36.
   const float hh = std::atan(aspect * std::tan(hv));
   m_mTerrain.setToIdentity();
   m_mTerrain.translate(0, -0.1f, 0);
   m_mTerrain.perspective(fov, aspect, TerrainNear, TerrainFar);
   m_mTerrain.lookAt(QVector3D(0, 0, 0), QVector3D(0, 0, 1), QVector3D(0, 1, 0));
   // Mirrors x so that mesh +x lies to the right on the screen. It also reverses the winding of
   // triangles and the sense of roll, which RenderTerrain has to match.
   m_mTerrain.scale(-1, 1, 1);
   // Each plane is a unit normal n and a distance w, and a point p is inside when n * p >= w. The
   // first two keep z between near and far; the four sides pass through the eye, so their distance
   // is 0.
   m_aPlane = {QVector4D(0, 0, 1, TerrainNear),
               QVector4D(0, 0, -1, -TerrainFar),
               QVector4D(-std::cos(hh), 0, std::sin(hh), 0),
               QVector4D(std::cos(hh), 0, std::sin(hh), 0),
               QVector4D(0, -std::cos(hv), std::sin(hv), 0),
               QVector4D(0, std::cos(hv), std::sin(hv), 0)};
}

bool AHRS::HasTerrainPosition() const
{
   if (m_terrain == nullptr || m_upTerrain == nullptr) {
      return false;
   }
   // A position flagged invalid (the last known one) shows no terrain.
   const auto [position, valid] = m_terrain->GetCoordinate();
   return valid && map::IsValid(position) && std::isfinite(position.altitude);
}

// Draws the mesh over the sky and ground bands, and leaves them as they are when the program, the
// position or the mesh is not ready. It changes culling, winding, depth and blending, and sets
// them back at the end for the layers that follow.
void AHRS::RenderTerrain(float roll, float pitch)
{
   if (m_pProgram == nullptr || !m_pProgram->isLinked() || !HasTerrainPosition()) {
      return;
   }
   const map::Coordinate3D position = m_terrain->GetCoordinate().first;
   if (!m_bHeights) {
      // Taken when the terrain is first drawn: the source may be made after
      // the instruments.
      m_upTerrain->SetHeightSource(m_terrain->GetHeights());
      m_bHeights = true;
   }
   QPointF viewer;
   map::QuadTree* tree = m_upTerrain->AcuireTerrain(position, viewer);
   // adopt_lock takes over a mutex that AcuireTerrain has to leave locked, also when it returns
   // null; the guard then releases it on the early return too.
   std::unique_lock lock(m_upTerrain->GetMutex(), std::adopt_lock);
   if (tree == nullptr) {
      return; // not built yet: "Loading Terrain"
   }
   QOpenGLFunctions* gl = opengl::Gl();
   m_pProgram->bind();
   gl->glFrontFace(GL_CW);
   gl->glEnable(GL_CULL_FACE);
   gl->glDepthFunc(GL_LEQUAL);
   gl->glEnable(GL_DEPTH_TEST);
   gl->glDisable(GL_BLEND);
   gl->glActiveTexture(GL_TEXTURE0);
   gl->glBindTexture(GL_TEXTURE_2D, m_uTexture);
   opengl::SetTextureSampling(GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR);
   // The exchange clears the flag as it reads it, so a finished texture is uploaded once and not
   // on every frame.
   if (m_upTerrain->TextureReady().exchange(false)) {
      const QImage& texture = m_upTerrain->GetTexture();
      // The pixels are two bytes each. With this alignment GL expects no padding after a row,
      // which fits QImage's four-byte rows as long as the width is even; afterwards the GL default
      // of 4 is restored for other uploads.
      gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
      gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, texture.width(), texture.height(), 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                       texture.constBits());
      gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
   }
   map::QuadSquare& root = tree->GetRoot();
   const map::QuadCornerData& rootData = tree->GetRootData();
   const auto x = static_cast<float>(viewer.x());
   const auto z = static_cast<float>(viewer.y());
   // Adding 0.5 before the floor takes the height at the grid point nearest to the aircraft.
   const float ground = root.GetHeight(rootData, std::floor(x + 0.5f), std::floor(z + 0.5f));
   // Keeps the eye out of the ground when altitude and terrain data disagree: at 310 m over ground
   // of 300 m the eye is put at 320 m.
   const float eye = std::max(position.altitude, ground + TerrainClearance);
   QMatrix4x4 view;
   // The axis is opposite to g_vRollAxis because the mirrored x in m_mTerrain reverses a turn
   // about z; a turn about x is not affected, so pitch keeps its axis. The translation comes last
   // in the code and so acts first on a vertex, which makes the eye the centre of all three turns.
   view.rotate(roll, QVector3D(0, 0, 1));
   view.rotate(pitch, QVector3D(1, 0, 0));
   view.rotate(parameter::IsSpecial(m_pTrack->GetValue(unit::key::deg, 0)) ? 0.0f
                                                                           : m_pTrack->GetValue(unit::key::deg, 0),
               QVector3D(0, -1, 0));
   view.translate(-x, -eye, -z);
   // The camera's planes into mesh space: n' = R^T n, p' = R^T (w n - t).
   const QVector3D t = view.column(3).toVector3D();
   const auto transposedTimes = [&view](const QVector3D& v) {
      return QVector3D(view(0, 0) * v.x() + view(1, 0) * v.y() + view(2, 0) * v.z(),
                       view(0, 1) * v.x() + view(1, 1) * v.y() + view(2, 1) * v.z(),
                       view(0, 2) * v.x() + view(1, 2) * v.y() + view(2, 2) * v.z());
   };
   for (std::size_t i = 0; i < m_aPlane.size(); ++i) {
      const QVector3D n = m_aPlane[i].toVector3D();
      const float w = m_aPlane[i].w();
      const QVector3D normal = transposedTimes(n);
      // For a unit normal the dot product below becomes w - n * t. Level and heading along +z from
      // mesh z = 100, t.z is -100, so the near plane lies at 1 + 100 = 101.
      const QVector3D point = transposedTimes(w * n - t);
      tree->SetClippingPlane(static_cast<int>(i), normal, QVector3D::dotProduct(normal, point));
   }
   m_pProgram->SetMatrix(m_mTerrain * view);
   m_pProgram->setUniformValue(m_pProgram->m_samplerTex, 0);
   // The mask passes one frame in 32, so the mesh refinement is spread out, while the planes and
   // the matrix follow the attitude on every frame.
   if ((++m_iFrame & 31) == 0) {
      root.Update(rootData, QVector3D(x, eye, z), TerrainDetail);
   }
   m_iTriangles = root.Render(rootData, *tree, m_pProgram.get());
   m_pProgram->release();
   // Held until here because the height lookup, the update and the rendering all read the tree.
   lock.unlock();
   // The ladder and the batches draw as without terrain.
   gl->glDisable(GL_CULL_FACE);
   gl->glFrontFace(GL_CCW);
   gl->glEnable(GL_BLEND);
   gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   gl->glDisable(GL_DEPTH_TEST);
}

// Clears the four layers before filling them, so a second run after a change of size does not add
// to the old geometry.
void AHRS::PrepareDraw(PainterGL* painter)
{
   PrepareReference(painter);
   for (const int layer : {m_iLayerBands, m_iLayerLadder, m_iLayerDesired, m_iLayerLimit}) {
      painter->SetLayer(layer);
      painter->Clear();
   }
   painter->PushMatrix();
   // The layers hold sphere coordinates, so the item's own matrix must not act on them; PopMatrix
   // brings it back, and the base layer is selected again for what is drawn next.
   painter->GetMatrix().setToIdentity();
   PrepareBackgroundAndMarkings(painter, m_iLayerBands, m_iLayerLadder);
   PrepareAPDesired(painter, m_iLayerDesired);
   PrepareAPPitchLimit(painter, m_iLayerLimit);
   painter->PopMatrix();
   painter->SetBaseLayer();
}

// Both halves go into the same two layers, so Done is called for each layer only after the second
// half.
void AHRS::PrepareBackgroundAndMarkings(PainterGL* painter, int bandLayer, int ladderLayer)
{
   const int pen = painter->GetAtlas().AddImage(16, {{0.0f, QColor(Qt::white)}}, std::string());
   const QRectF penRect = painter->GetAtlas().GetRect(pen);
   PrepareHemisphere(painter, bandLayer, ladderLayer, 1.0f, penRect, colSteelBlue, colDeepSkyBlue);
   PrepareHemisphere(painter, bandLayer, ladderLayer, -1.0f, penRect, colSaddleBrown, colChocolate);
   painter->SetLayer(bandLayer);
   painter->Done();
   painter->SetLayer(ladderLayer);
   painter->Done();
}

// Builds one half of the sphere, sky for sign 1 and ground for -1, as an arc from the horizon
// ahead over the pole to the horizon behind. Lines and labels go to the ladder layer at once; the
// band vertices are collected and added as one area at the end.
void AHRS::PrepareHemisphere(PainterGL* painter, int bandLayer, int ladderLayer, float sign, const QRectF& pen,
                             QColor nearColour, QColor farColour)
{
   painter->SetFont(Commons::GetPixel(GetLabelHeight(GetWidth())), Qt::white, 1.0f, Qt::black, -1.0f);
   painter->SetLayer(ladderLayer);
   const QVector3D a(-1, 0, 0);
   std::vector<opengl::VertexColor> vertices;
   // Steps of 2.5 degrees: 36 is the pole at 90 degrees and 72 the horizon behind.
   for (int i = 0; i <= 72; ++i) {
      const float angle = qDegreesToRadians(2.5f * static_cast<float>(i));
      const QVector3D b(0, sign * std::sin(angle), std::cos(angle));
      const float length = (i == 0 || i == 72) ? 1.0f : g_aLineLen[static_cast<std::size_t>(i % 4)];
      const QVector3D along = length * a;
      if (i % 4 == 0) {
         // The colour is the near one at both horizons and reaches the far one 45 degrees above or
         // below: step 4 gives 4 / 72 * 4 = 0.22, step 18 gives 1.
         const float t = std::min(1.0f, (0.5f - std::fabs(static_cast<float>(i) / 72.0f - 0.5f)) * 4.0f);
         const unsigned colour = GetColor(nearColour, farColour, t);
         for (const QVector3D& v : {b + 2 * a, b - 2 * a}) {
            opengl::VertexColor vertex{v.x(), v.y(), v.z()};
            vertex.SetColor(colour);
            vertices.push_back(vertex);
         }
      }
      // Labels end at the pole: step 4 reads 10 and step 36 reads 90. The same text stands just
      // outside both ends of the line.
      if (i % 4 == 0 && i > 0 && i <= 36) {
         const std::string label = common::FormatInt(10 * i / 4);
         painter->AddText(label, b + 1.07f * along, b, a, 0.0f, 0.5f);
         painter->AddText(label, b - 1.07f * along, b, a, 1.0f, 0.5f);
      }
      // Tested after the vertices are stored, so the sky band still reaches down to the horizon
      // although its line is skipped.
      const bool horizon = i == 0 || i == 72;
      if (horizon && sign > 0) {
         continue; // the horizon line belongs to the ground pass
      }
      std::vector<QVector3D> line = {b + along, b - along};
      if (i % 4 == 0 && !horizon) {
         // The sign makes the end ticks point back to the horizon ahead, down on sky lines and up
         // on ground lines.
         const QVector3D d = 0.016f * sign * QVector3D::crossProduct(b, a).normalized();
         line = {b + along + d, b + along, b - along, b - along + d};
      }
      painter->AddLine(line, 0.007f, pen, true);
   }
   painter->SetLayer(bandLayer);
   std::vector<unsigned short> indices;
   // Two neighbouring vertex pairs make a band of two triangles. The 19 pairs give 18 bands, and
   // the loop stops while a following pair still exists.
   for (std::size_t n = 0; n + 2 < vertices.size(); n += 2) {
      const auto i = static_cast<unsigned short>(n);
      indices.insert(indices.end(), {i, static_cast<unsigned short>(i + 1), static_cast<unsigned short>(i + 2),
                                     static_cast<unsigned short>(i + 1), static_cast<unsigned short>(i + 3),
                                     static_cast<unsigned short>(i + 2)});
   }
   painter->AddArea(vertices, indices);
}

// Places a dot, two wings and a fin around the image centre. For a width of 480 the unit d is 6,
// the left wing spans -238 to -19 and the right one 18 to 237; QRect includes both corners, so the
// two are equally long.
QImage AHRS::CreateReferenceImage(QSize size) const
{
   const int w = size.width();
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, size, Qt::transparent);
   p.setRenderHint(QPainter::Antialiasing);
   p.setPen(QPen(Qt::black, 1.0));
   p.setBrush(GetStdColor(Color::Orange));
   const int d = w < 400 ? 4 : w / 80;
   p.translate(QRectF(image.rect()).center());
   p.drawEllipse(QPointF(0, 0), d, d);
   const int c = w / 2 - 2;
   const auto box = [&p](int x1, int y1, int x2, int y2) { p.drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2))); };
   box(-c, -d, -3 * d - 1, d - 1);
   box(3 * d, -d, w / 2 - 3, d - 1);
   box(-d, -9 * d, d - 1, -3 * d - 1);
   // A QPainter has to end before its image goes away; p is declared first and would outlive it.
   p.end();
   return image;
}

// Centres the symbol on the same height fraction that shifts the cameras, so it marks their centre
// of turning. An 800 by 480 item with position 0.5 gets a 400 by 192 image at (200, 144). An item
// too small for an image gets the index -1.
void AHRS::PrepareReference(PainterGL* painter)
{
   const int width = GetWidth();
   const int height = GetHeight();
   const int w = std::min(width / 2, height);
   const int h = static_cast<int>(0.4f * static_cast<float>(height));
   m_rcRef = QRectF(width / 2 - std::floor(w / 2.0), height * m_fPosition - std::floor(h / 2.0), w, h);
   m_iRefImage = w > 0 && h > 0 ? painter->GetAtlas().AddImage(CreateReferenceImage(QSize(w, h)), std::string()) : -1;
}

// Three dashes stored level and in the centre; RenderLocal moves them by the difference between
// actual and desired attitude.
void AHRS::PrepareAPDesired(PainterGL* painter, int layer)
{
   painter->SetLayer(layer);
   const int pen = painter->GetAtlas().AddImage(16, {{0.5f, QColor(Qt::magenta)}, {0.7f, QColor(Qt::black)}},
                                                std::string());
   painter->AddLine(-0.3f, 0, -0.2f, 0, pen, 0.02f, 0.99f);
   painter->AddLine(-0.1f, 0, 0.1f, 0, pen, 0.02f, 0.99f);
   painter->AddLine(0.2f, 0, 0.3f, 0, pen, 0.02f, 0.99f);
   painter->Done();
}

// One bar serves for both limits, as RenderLocal renders this layer twice.
void AHRS::PrepareAPPitchLimit(PainterGL* painter, int layer)
{
   painter->SetLayer(layer);
   const int pen = painter->GetAtlas().AddImage(16, {{0.0f, QColor(Qt::cyan)}}, std::string());
   painter->AddLine(-0.15f, 0, 0.15f, 0, pen, 0.01f, 0.99f);
   painter->Done();
}

void AHRS::Draw(PainterGL* painter)
{
   // A group that lays the item out again after its first frame: the
   // cameras and the geometry follow the new size.
   if (m_iLayerBands >= 0 && GetSize() != m_rcGeometry.size()) {
      MakeCameras();
      Unprepare();
   }
   AbstractItem::Draw(painter);
   m_mItem = painter->GetMatrix();
   const auto w = static_cast<float>(GetWidth());
   const auto h = static_cast<float>(GetHeight());
   if (m_bReference) {
      painter->AddImage(m_rcRef, m_iRefImage);
   }
   if (m_bTerrain && HasTerrainPosition() && !m_upTerrain->HasMesh()) {
      painter->SetFont(20, Qt::white, 1.1f, Qt::black, 0.2f);
      painter->AddText("Loading Terrain", QRectF(0, 0, w, h), 0.5f, 0.6f);
   }
   // A marker ("NC", "Lo", "Hi") is no attitude either.
   if (!m_pRoll->IsFresh(0) || !m_pPitch->IsFresh(0) || parameter::IsSpecial(m_pRoll->GetValueSystem(0))
       || parameter::IsSpecial(m_pPitch->GetValueSystem(0))) {
      painter->AddCross(QRectF(0, 0, w, h));
   }
}

// Nothing here tests depth except the terrain, so the order decides what covers what: bands,
// terrain, ladder, then the autopilot marks. The base layer is selected again at the end.
void AHRS::RenderLocal(PainterGL* painter, PainterGL::Local local)
{
   if (local != PainterGL::Local::BeforeGlobal || m_iLayerBands < 0) {
      return;
   }
   QOpenGLFunctions* gl = opengl::Gl();
   gl->glDisable(GL_DEPTH_TEST);
   gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   gl->glEnable(GL_BLEND);
   painter->SetViewport(QRect(0, 0, GetWidth(), GetHeight()), m_mItem);
   // Under the cross a marker value turns nothing: the horizon stays level.
   const auto degrees = [](const parameter::Parameter* p) {
      const float v = p->GetValue(unit::key::deg, 0);
      return parameter::IsSpecial(v) || !std::isfinite(v) ? 0.0f : v;
   };
   const float roll = degrees(m_pRoll);
   const float pitch = degrees(m_pPitch);
   const QMatrix4x4 attitude = Attitude(roll, pitch);
   painter->SetLayer(m_iLayerBands);
   painter->RenderLayer(m_mBands * attitude);
   if (m_bTerrain) {
      RenderTerrain(roll, pitch);
   }
   painter->SetLayer(m_iLayerLadder);
   painter->RenderLayer(m_mLadder * attitude);
   const float dr = m_pDesiredRoll->GetValue(unit::key::deg, 0);
   const float dp = m_pDesiredPitch->GetValue(unit::key::deg, 0);
   if (m_pDesiredRoll->IsFresh(0) && m_pDesiredPitch->IsFresh(0) && !parameter::IsSpecial(dr)
       && !parameter::IsSpecial(dp)) {
      painter->SetLayer(m_iLayerDesired);
      // The difference turns the level bar to its place: with pitch 2 and a desired pitch of 5,
      // the -3 lifts it 3 degrees above the centre, and it meets the centre when both agree.
      painter->RenderLayer(m_mLadder * Attitude(roll - dr, pitch - dp));
   }
   if (m_flight != nullptr) {
      const vazu::autopilot::DisplayData& ap = m_flight->GetAutopilotDisplay();
      if (ap.IsActive() && ap.IsLimitsLoaded()) {
         const float limit = qRadiansToDegrees(ap.GetLimits().maxPitch);
         // The upper bar comes first. The later turn by twice the limit about the same axis gives
         // pitch + limit, the lower bar: pitch 5 and limit 15 give -10, then +20.
         QMatrix4x4 m = Attitude(roll, pitch - limit);
         painter->SetLayer(m_iLayerLimit);
         painter->RenderLayer(m_mLadder * m);
         m.rotate(2.0f * limit, g_vPitchAxis);
         painter->RenderLayer(m_mLadder * m);
      }
   }
   painter->SetBaseLayer();
}

// Codes other than 1, 4 and 5 have no effect here. Code 1 only raises a flag, so no mesh is built
// in this call.
void AHRS::Notify(unsigned int code)
{
   if (code == 4) {
      m_bReference = false;
   } else if (code == 5) {
      m_bReference = true;
   }
   // The terrain data changed: rebuilt at the next terrain frame.
   if (code == 1 && m_upTerrain != nullptr) {
      m_upTerrain->FullUpdateRequested() = true;
   }
}

// A touch anywhere on the item switches the terrain. While it is off the bands remain as
// background, and the loading text is left out as well.
bool AHRS::OnTouch(const QPoint&)
{
   m_bTerrain = !m_bTerrain;
   return true;
}

} // namespace panel::item
