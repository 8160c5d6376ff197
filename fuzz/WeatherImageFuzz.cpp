// The downloaded European radar image: WeatherImageRenderer::Update on the
// bytes as they came (a PNG), then what the map reads of it. Input: the
// bytes of the download.

#include "fuzz/support/Check.h"
#include "gl/map/WeatherImageRenderer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   opengl::weather::WeatherImageRenderer renderer;
   const bool taken = renderer.Update(data, static_cast<unsigned int>(size), common::DateTime{{}, 3600500});
   const QSize image = renderer.GetImageSize();
   const auto [valid, seconds] = renderer.GetDaySeconds();
   FUZZ_CHECK(valid == taken);
   if (taken) {
      using R = opengl::weather::WeatherImageRenderer;
      FUZZ_CHECK(image.width() >= 1 && image.width() <= R::MaxImageSide);
      FUZZ_CHECK(image.height() >= 1 && image.height() <= R::MaxImageSide);
      FUZZ_CHECK(seconds == 3601u);
   }
   return 0;
}
