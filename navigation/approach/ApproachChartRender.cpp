/*
 * Keeps up to two approach charts loaded around the eye and draws them. Update takes candidates
 * from the header list and calls Load on a slot, which reads the file and raises an upload flag;
 * Render then copies that slot's mesh and image to the GPU and draws by the stored index count. A
 * slot's chart is guarded by its mutex, while the flag and the count are atomics, so a frame with
 * nothing new to upload takes no lock. Initialize has to run with a GL context before Render draws
 * anything.
 */
#include "navigation/approach/ApproachChartRender.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/approach/HeaderPathList.h"
#include "options/OptionMaps.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>

namespace vazu::approach {

using MapType = option::Maps::Type;

ApproachChartRender::Chart::~Chart()
{
   // GL names can be deleted only with a context current; without one they are left to go with
   // their context. The delete calls ignore a name of 0.
   if ((m_vertexBuffer != 0 || m_texture != 0) && QOpenGLContext::currentContext() != nullptr) {
      QOpenGLFunctions* gl = opengl::Gl();
      gl->glDeleteBuffers(1, &m_vertexBuffer);
      gl->glDeleteBuffers(1, &m_indexBuffer);
      gl->glDeleteTextures(1, &m_texture);
   }
}

void ApproachChartRender::Chart::Initialize()
{
   // Names of an earlier context went with it: a new context gets new ones,
   // and a chart already loaded is uploaded again.
   QOpenGLFunctions* gl = opengl::Gl();
   gl->glGenBuffers(1, &m_vertexBuffer);
   gl->glGenBuffers(1, &m_indexBuffer);
   gl->glGenTextures(1, &m_texture);
   {
      const std::lock_guard lock(m_mutex);
      // With the count at 0 nothing is drawn from the new, still empty buffers until CopyToVBO
      // fills them.
      m_indexCount.store(0);
      m_uploadPending.store(!m_chart.vertices.empty());
   }
   gl->glBindTexture(GL_TEXTURE_2D, m_texture);
   // Only level 0 of the texture is uploaded, while GL's default minifying filter expects mipmaps;
   // without a plain filter the texture would be incomplete.
   opengl::SetTextureSampling(GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR);
   gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void ApproachChartRender::Chart::Load(const QString& path)
{
   TARVO_LOG(navigation, "Loading approach chart: {}", path.toStdString());
   // The file is read outside the lock, so the GL thread never waits for it.
   ApproachChart chart;
   const bool loaded = chart.Load(path);
   const std::lock_guard lock(m_mutex);
   if (loaded) {
      // The index count is left alone here: until CopyToVBO runs, the buffers still hold the
      // previous chart, which goes on being drawn with its own count.
      m_chart = std::move(chart);
      m_uploadPending.store(true);
      return;
   }
   TARVO_LOG(navigation, "Load failed {}", path.toStdString());
   // A failed load also drops the chart the slot held before. The slot then counts as empty, and a
   // later Update may fill it.
   ClearLocked();
}

void ApproachChartRender::Chart::ClearLocked()
{
   // The caller already holds m_mutex, which is not recursive, so this must not lock it again. The
   // GL buffers keep their bytes, since this may run off the GL thread; the zero count is what
   // stops the drawing.
   m_chart.Clear();
   m_uploadPending.store(false);
   m_indexCount.store(0);
}

void ApproachChartRender::Chart::Clear()
{
   const std::lock_guard lock(m_mutex);
   ClearLocked();
}

void ApproachChartRender::Chart::ClearIfDisabled(const std::vector<std::uint32_t>& disabled)
{
   const std::lock_guard lock(m_mutex);
   if (std::find(disabled.begin(), disabled.end(), m_chart.header.crc) != disabled.end())
      ClearLocked();
}

bool ApproachChartRender::Chart::IsEqual(const FileHeader& header) const
{
   const std::lock_guard lock(m_mutex);
   // Compares the header's fields and not the path, so a copy of the same file elsewhere counts as
   // the chart already shown.
   return m_chart.header.data == header.data;
}

bool ApproachChartRender::Chart::IsEmpty() const
{
   const std::lock_guard lock(m_mutex);
   // A chart that loaded without a mesh or an image counts as empty too, which frees its slot for
   // another candidate.
   return !m_chart.IsValid();
}

float ApproachChartRender::Chart::GetDistance(const map::Coordinate2D& position) const
{
   const std::lock_guard lock(m_mutex);
   return map::GetDistanceFlat(m_chart.header.data.area.GetCenter(), position);
}

bool ApproachChartRender::Chart::CopyToVBO()
{
   // Tested without the lock, so the usual frame takes no mutex. If a clear slips in between the
   // test and the lock, an empty mesh is uploaded and the count becomes 0.
   if (m_uploadPending.load()) {
      const std::lock_guard lock(m_mutex);
      QOpenGLFunctions* gl = opengl::Gl();
      gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
      gl->glBufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(m_chart.vertices.size() * sizeof(opengl::VertexTexture)),
                       m_chart.vertices.data(), GL_STATIC_DRAW);
      gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
      gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
      gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_chart.indices.size() * sizeof(std::uint16_t)),
                       m_chart.indices.data(), GL_STATIC_DRAW);
      gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
      m_indexCount.store(static_cast<int>(m_chart.indices.size()));
      if (!m_chart.image.isNull()) {
         gl->glBindTexture(GL_TEXTURE_2D, m_texture);
         gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_chart.image.width(), m_chart.image.height(), 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, m_chart.image.constBits());
         gl->glBindTexture(GL_TEXTURE_2D, 0);
      }
      // Lowered while the lock is still held: a Load waiting for it raises the flag afterwards, so
      // its chart is not missed.
      m_uploadPending.store(false);
   }
   return m_indexCount.load() > 0;
}

void ApproachChartRender::Chart::Render(ShaderProgramApproach* program)
{
   const int count = m_indexCount.load();
   if (count == 0)
      return;
   QOpenGLFunctions* gl = opengl::Gl();
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
   const auto stride = static_cast<GLsizei>(sizeof(opengl::VertexTexture));
   // An attribute pointer takes the buffer bound to GL_ARRAY_BUFFER at the time of the call, so
   // the bind must come first. The texture coordinates start 12 bytes in, behind three four-byte
   // floats.
   gl->glVertexAttribPointer(static_cast<GLuint>(program->m_vPos), 3, GL_FLOAT, GL_FALSE, stride, nullptr);
   gl->glVertexAttribPointer(static_cast<GLuint>(program->m_vTex), 2, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(3 * sizeof(float)));
   gl->glActiveTexture(GL_TEXTURE0);
   gl->glBindTexture(GL_TEXTURE_2D, m_texture);
   program->SetSampler(0);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
   // With an index buffer bound, the null pointer means offset 0 in that buffer.
   gl->glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
   gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
   gl->glBindTexture(GL_TEXTURE_2D, 0);
}

ApproachChartRender::ApproachChartRender(const HeaderPathList& list, option::Maps& maps) : m_list(list), m_maps(maps) {}

ApproachChartRender::~ApproachChartRender() = default;

void ApproachChartRender::Initialize(float opacity)
{
   m_program = std::make_unique<ShaderProgramApproach>();
   for (Chart& slot : m_slots)
      slot.Initialize();
   SetAlpha(opacity);
}

void ApproachChartRender::Update(const map::Coordinate3D& eye)
{
   Update(eye, m_maps.GetDisVec(MapType::Approach));
}

void ApproachChartRender::Update(const map::Coordinate3D& eye, const std::vector<std::uint32_t>& disabled)
{
   // Leaving here keeps the slots filled, so coming down again over the same place needs no
   // reload.
   if (eye.altitude > MaxEyeHeight)
      return;
   const map::Coordinate2D position(eye.longitude, eye.latitude);
   const auto candidates = m_list.GetNearest(position, SlotCount, disabled);
   // Done before the search for a slot below, so that a slot freed here can take a candidate in
   // the same pass.
   for (Chart& slot : m_slots)
      slot.ClearIfDisabled(disabled);
   for (const HeaderPathList::Nearest& candidate : candidates) {
      // Candidates come nearest first, so the rest lie at least as far away.
      if (candidate.distance > MaxDistance)
         break;
      if (m_slots[0].IsEqual(candidate.header) || m_slots[1].IsEqual(candidate.header))
         continue;
      Chart* target = nullptr;
      for (Chart& slot : m_slots) {
         if (slot.IsEmpty()) {
            target = &slot;
            break;
         }
      }
      if (target == nullptr) {
         const float d0 = m_slots[0].GetDistance(position);
         const float d1 = m_slots[1].GetDistance(position);
         // With slots at 10 km and 40 km, a candidate at 25 km replaces the second, while one at
         // 50 km replaces neither.
         Chart& farther = d1 > d0 ? m_slots[1] : m_slots[0];
         if (std::max(d0, d1) > candidate.distance)
            target = &farther;
      }
      if (target != nullptr)
         target->Load(candidate.path);
   }
}

void ApproachChartRender::Render(const QMatrix4x4& matrix, const map::Coordinate3D& eye)
{
   if (eye.altitude > MaxEyeHeight || !m_program)
      return;
   // Both slots must get their upload before drawing. Joining the two calls with || would skip
   // slot 1 whenever slot 0 has something to draw.
   if (!m_slots[0].CopyToVBO()) {
      if (!m_slots[1].CopyToVBO())
         return;
   } else {
      m_slots[1].CopyToVBO();
   }
   m_program->bind();
   m_program->SetMatrix(matrix);
   m_program->EnableArrays(true);
   m_program->SetAlpha(m_opacity.load());
   for (Chart& slot : m_slots)
      slot.Render(m_program.get());
   m_program->EnableArrays(false);
   m_program->release();
}

void ApproachChartRender::SetAlpha(float opacity)
{
   m_opacity.store(opacity);
   m_maps.Set(m_maps.approachAlpha, opacity);
}

} // namespace vazu::approach
