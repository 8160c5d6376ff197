/*
 * Chooses between the European radar image and a FIS-B product, dates the chosen data against the
 * clock and draws it. CheckForUpdate writes the choice, its time and its age into m_info under the
 * mutex; GetInfo hands out a copy, which Render uses to pick the source to draw. Nothing is drawn
 * until Initialize has made the shader program and CheckForUpdate has found valid data.
 */
#include "panel/chart/layers/WeatherRenderer.h"

#include "foundation/text/Format.h"
#include "gl/ShaderProgramWeather.h"
#include "options/OptionMaps.h"
#include "state/model/ModelBase.h"

#include <cmath>

namespace panel::chart::layers {

namespace {

constexpr std::int32_t HalfDay = 43200;
constexpr std::int32_t Day = 86400;

const char* ProductTitle(std::uint8_t product)
{
   return product == vazu::gdl90::CONUS ? "CONUS" : "Regional";
}

} // namespace

std::int32_t WeatherInfo::GetAge(std::int64_t nowSeconds, std::uint32_t dataSeconds) noexcept
{
   // Both values must be seconds of a day, as at most one day is added or taken off. Data from
   // 86390 read at 10 gives -86380, then an age of 20; data from 10 read at 86390 gives 86380,
   // then -20.
   const std::int64_t d = nowSeconds - static_cast<std::int64_t>(dataSeconds);
   if (d < -HalfDay) {
      return static_cast<std::int32_t>(d + Day);
   }
   if (d > HalfDay) {
      return static_cast<std::int32_t>(d - Day);
   }
   return static_cast<std::int32_t>(d);
}

std::pair<std::string, std::string> WeatherInfo::GetTitleTime() const
{
   // A negative age, data dated ahead of the clock, gets no time text. Without a valid clock the
   // age is 0, so this passes and the data's own UTC time is shown.
   if (valid && age >= 0) {
      std::string title = source == FISB ? ProductTitle(product) : "EU radar";
      if (clockValid) {
         return {std::move(title), "ET " + common::FormatSecs(age, common::ShowSeconds::Yes, common::ShowLeadZero::No)};
      }
      return {std::move(title),
              "UTC "
                 + common::FormatSecs(static_cast<int>(seconds), common::ShowSeconds::Yes, common::ShowLeadZero::No)};
   }
   if (source == FISB) {
      return {ProductTitle(product), "N/A"};
   }
   return {"N/A", "--"};
}

WeatherRenderer::WeatherRenderer(const vazu::ModelBase& model, ::option::Maps& maps, vazu::gdl90::GBRProducts& products)
   : m_model(model), m_maps(maps), m_products(products)
{
}

WeatherRenderer::~WeatherRenderer() = default;

void WeatherRenderer::Initialize(float alpha)
{
   // Frees a program from an earlier call before the next is built; the assignment alone would
   // free it afterwards.
   m_program.reset();
   m_program = std::make_unique<opengl::weather::ShaderProgramWeather>(nullptr);
   m_image.Initialize();
   m_products.Initialize();
   SetAlpha(alpha);
}

void WeatherRenderer::SetAlpha(float alpha)
{
   m_image.SetAlpha(alpha);
   m_products.SetOpacity(alpha);
   m_maps.Set(m_maps.weatherAlpha, alpha);
}

void WeatherRenderer::SetGBRProduct(vazu::gdl90::GBRType type)
{
   // Takes effect at the next CheckForUpdate, since Render draws the product recorded in m_info.
   m_product = type;
}

bool WeatherRenderer::CheckForUpdate()
{
   const map::Coordinate2D position = m_model.GetCoordinate().first;
   const common::Clock& clock = m_model.GetClock();
   const auto product = static_cast<vazu::gdl90::GBRType>(m_product.load());
   std::lock_guard lock(m_mutex);
   m_info.age = 0;
   if (opengl::weather::WeatherImageRenderer::GetImageRect().IsInside(position)) {
      m_info.source = WeatherInfo::EuropeanImage;
      const auto [valid, seconds] = m_image.GetDaySeconds();
      m_info.valid = valid;
      m_info.seconds = seconds;
   } else {
      m_info.source = WeatherInfo::FISB;
      m_info.product = product;
      const auto [valid, seconds] = m_products.GetProduct(product).GetDaySeconds();
      m_info.valid = valid;
      // A negative time would turn into a huge unsigned number, so it becomes 0 first.
      m_info.seconds = static_cast<std::uint32_t>(std::max(seconds, 0));
   }
   m_info.clockValid = clock.IsValid();
   if (m_info.clockValid) {
      // Rounds to the nearest second: 59.6 counts as 60.
      const auto now = static_cast<std::int64_t>(std::floor(static_cast<double>(clock.GetSecondsUTC()) + 0.5));
      m_info.age = WeatherInfo::GetAge(now, m_info.seconds);
   }
   return m_products.HasChanged();
}

WeatherInfo WeatherRenderer::GetInfo() const
{
   std::lock_guard lock(m_mutex);
   return m_info;
}

bool WeatherRenderer::UpdateEUPNG(const unsigned char* data, unsigned int size, common::DateTime time)
{
   return m_image.Update(data, size, time);
}

void WeatherRenderer::Update()
{
   m_products.Update();
}

void WeatherRenderer::Render(const QMatrix4x4& matrix)
{
   // One copy keeps source, product and validity from the same CheckForUpdate, and the mutex is
   // not held while drawing.
   const WeatherInfo info = GetInfo();
   if (!info.valid || m_program == nullptr) {
      return;
   }
   if (info.source == WeatherInfo::FISB) {
      m_products.Render(static_cast<vazu::gdl90::GBRType>(info.product), m_program.get(), matrix);
   } else {
      m_image.Render(m_program.get(), matrix);
   }
}

} // namespace panel::chart::layers
