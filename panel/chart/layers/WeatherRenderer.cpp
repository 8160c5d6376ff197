#include "panel/chart/layers/WeatherRenderer.h"

#include "options/OptionMaps.h"

namespace opengl::weather {

void WeatherRenderer::Initialize(float opacity)
{
   SetAlpha(opacity);
}

bool WeatherRenderer::CheckForUpdate()
{
   const std::lock_guard lock(m_mutex);
   const bool changed = m_changed;
   m_changed = false;
   return changed;
}

bool WeatherRenderer::UpdateEUPNG(const unsigned char* data, unsigned size, const common::DateTime& time)
{
   QImage image;
   if (data == nullptr || size == 0 || size > static_cast<unsigned>(INT32_MAX)
       || !image.loadFromData(data, static_cast<int>(size), "PNG"))
      return false;
   const std::lock_guard lock(m_mutex);
   m_image = std::move(image);
   m_info.time = time;
   m_info.valid = true;
   m_info.source = 0;
   m_changed = true;
   return true;
}

void WeatherRenderer::SetAlpha(float opacity)
{
   m_opacity.store(opacity);
   m_maps.Set(m_maps.weatherAlpha, opacity);
}

WeatherInfo WeatherRenderer::GetInfo() const
{
   const std::lock_guard lock(m_mutex);
   return m_info;
}

QImage WeatherRenderer::GetEUImage() const
{
   const std::lock_guard lock(m_mutex);
   return m_image;
}

} // namespace opengl::weather
