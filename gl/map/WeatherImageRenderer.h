#pragma once

#include "foundation/time/DateTime.h"
#include "gl/Vertex.h"
#include "gl/map/MeshBuffers.h"
#include "gl/map/SphereTriangulator.h"
#include "mapdata/geo/BoundingRect.h"

#include <QImage>
#include <QMatrix4x4>
#include <QSize>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace opengl::weather {

class ShaderProgramWeather;

// The European radar composite: a PNG in Mercator projection over a fixed
// rectangle, drawn as a texture on the unit sphere. The image arrives on the
// GUI thread and is uploaded by the next Render on the GL thread.
class WeatherImageRenderer
{
public:
   // 30.968 to 72.620 degrees north, 14.618 degrees west to 45.315 east.
   static map::BoundingRect GetImageRect();
   // Larger images are scaled down to this side while they are decoded: a
   // texture past the GL limit would draw nothing.
   static constexpr int MaxImageSide = 2048;

   WeatherImageRenderer();
   // With the GL context current when Initialize ran.
   ~WeatherImageRenderer();
   WeatherImageRenderer(const WeatherImageRenderer&) = delete;
   WeatherImageRenderer& operator=(const WeatherImageRenderer&) = delete;

   // GL thread.
   void Initialize();
   // Bytes that do not decode as PNG change nothing; false then.
   bool Update(const unsigned char* data, unsigned int size, common::DateTime time);
   // GL thread. Nothing is drawn before the first image.
   void Render(ShaderProgramWeather* program, const QMatrix4x4& matrix);

   // (an image is present, its seconds of the day to the nearest second).
   std::pair<bool, std::uint32_t> GetDaySeconds() const;
   void SetAlpha(float alpha) noexcept { m_alpha.store(alpha); }
   float GetAlpha() const noexcept { return m_alpha.load(); }

   QSize GetImageSize() const;
   int GetIndexCount() const noexcept { return m_count.load(); }
   const std::vector<VertexTexture>& GetVertices() const noexcept { return m_vertices; }
   const std::vector<std::uint16_t>& GetIndices() const noexcept { return m_indices; }

private:
   MeshBuffers m_mesh;
   std::atomic<bool> m_newImage{false};
   mutable std::mutex m_mutex;
   std::vector<VertexTexture> m_vertices;
   std::vector<std::uint16_t> m_indices;
   std::atomic<int> m_count{0};
   QImage m_image; // guarded; RGBA8888, first row the southern edge
   common::DateTime m_time;
   std::atomic<float> m_alpha{0.5f};
   SphereTriangulator m_triangulator;
};

} // namespace opengl::weather
