#pragma once

#include "foundation/time/DateTime.h"

#include <QImage>
#include <QMatrix4x4>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace option {
class Maps;
}

namespace opengl::weather {

// What the weather layer shows.
struct WeatherInfo
{
   common::DateTime time; // of the image
   bool valid = false;
   std::uint8_t source = 0; // 0 the European radar image, 1 a FIS-B product
   std::uint8_t product = 0;

   bool IsValid() const noexcept { return valid; }
};

// The weather layer of the moving map, shared by every map item: the
// European radar image handed over by the downloads, with the layer's
// opacity. It keeps the newest image and tells the map when the shown
// weather changed; drawing the image on the globe and the FIS-B products
// come with the weather layer's own work.
class WeatherRenderer
{
public:
   explicit WeatherRenderer(option::Maps& maps) : m_maps(maps) {}

   // GL thread.
   void Initialize(float opacity);
   // GUI thread: whether the shown weather changed since the last call.
   bool CheckForUpdate();
   // Map worker.
   void Update() {}
   // GL thread.
   void Render(const QMatrix4x4&) {}
   // Any thread: a downloaded European radar image (PNG bytes) and its time;
   // bytes that do not decode leave the shown image.
   bool UpdateEUPNG(const unsigned char* data, unsigned size, const common::DateTime& time);

   float GetAlpha() const noexcept { return m_opacity.load(); }
   // Also stored in the map settings (GUI thread).
   void SetAlpha(float opacity);
   WeatherInfo GetInfo() const;
   QImage GetEUImage() const;

private:
   option::Maps& m_maps;
   mutable std::mutex m_mutex;
   QImage m_image;
   WeatherInfo m_info;
   bool m_changed = false;
   std::atomic<float> m_opacity{0.5f};
};

} // namespace opengl::weather
