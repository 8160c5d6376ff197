#pragma once

#include "foundation/time/DateTime.h"
#include "gl/map/WeatherImageRenderer.h"
#include "weather/gdl90/GBRProductsRender.h"

#include <QMatrix4x4>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace option {
class Maps;
}
namespace vazu {
class ModelBase;
}

namespace opengl::weather {
class ShaderProgramWeather;
}

namespace panel::chart::layers {

// What the map's weather title shows of the layer.
struct WeatherInfo
{
   enum Source : std::uint8_t
   {
      EuropeanImage = 0,
      FISB = 1,
   };

   std::uint32_t seconds = 0; // seconds of the day of the data shown
   std::int32_t age = 0;      // s; 0 without a valid clock
   bool valid = false;        // the source shown has data
   std::uint8_t source = EuropeanImage;
   std::uint8_t product = vazu::gdl90::Regional;
   bool clockValid = false;

   bool IsValid() const noexcept { return valid; }
   // (source title, time text).
   std::pair<std::string, std::string> GetTitleTime() const;
   // Seconds from the data's time of day to now, across midnight either way
   // (-43,200 to 43,200).
   static std::int32_t GetAge(std::int64_t nowSeconds, std::uint32_t dataSeconds) noexcept;
};

// The precipitation radar over the map: the European image while the
// aircraft is inside its rectangle, otherwise the selected FIS-B product.
// CheckForUpdate, GetInfo, SetAlpha, SetGBRProduct and UpdateEUPNG run on the
// GUI thread, Update on the map worker, Initialize and Render on the GL
// thread.
class WeatherRenderer
{
public:
   WeatherRenderer(const vazu::ModelBase& model, ::option::Maps& maps, vazu::gdl90::GBRProducts& products);
   ~WeatherRenderer();
   WeatherRenderer(const WeatherRenderer&) = delete;
   WeatherRenderer& operator=(const WeatherRenderer&) = delete;

   // GL thread, with the opacity stored in the map options.
   void Initialize(float alpha);
   // Both sources' opacity; stored in the map options (dirty when changed).
   void SetAlpha(float alpha);
   float GetAlpha() const noexcept { return m_image.GetAlpha(); }
   void SetGBRProduct(vazu::gdl90::GBRType type);
   // Chooses the source by the aircraft position and dates its data; true
   // when the FIS-B products changed since they were drawn.
   bool CheckForUpdate();
   WeatherInfo GetInfo() const;
   // A downloaded European image; false (the shown one stays) for bytes
   // that are no PNG.
   bool UpdateEUPNG(const unsigned char* data, unsigned int size, common::DateTime time);
   void Update();
   void Render(const QMatrix4x4& matrix);

   opengl::weather::WeatherImageRenderer& GetImageRenderer() noexcept { return m_image; }
   const opengl::weather::WeatherImageRenderer& GetImageRenderer() const noexcept { return m_image; }

private:
   const vazu::ModelBase& m_model;
   ::option::Maps& m_maps;
   std::unique_ptr<opengl::weather::ShaderProgramWeather> m_program;
   opengl::weather::WeatherImageRenderer m_image;
   vazu::gdl90::GBRProductsRender m_products;
   std::atomic<std::uint8_t> m_product{vazu::gdl90::Regional};
   mutable std::mutex m_mutex;
   WeatherInfo m_info;
};

} // namespace panel::chart::layers
