/*
 * Checks how weather data is aged, labelled, chosen by position and drawn. The first two tests
 * work on plain WeatherInfo values. The others feed a renderer a PNG held in memory, place the
 * aircraft, call CheckForUpdate and then read the info or a pixel. That call has to follow the
 * feeding and placing, since it settles which source is shown and how old its data is.
 */
#include "panel/chart/layers/WeatherRenderer.h"
#include "gl/tests/support/GlobeView.h"
#include "options/OptionMaps.h"
#include "state/tests/support/TestModel.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using panel::chart::layers::WeatherInfo;
using panel::chart::layers::WeatherRenderer;

constexpr float WxDeg = map::Pi / 180.0f;

// The buffer writes straight into the byte array, so the array is declared first and outlives it.
QByteArray SolidPng(QColor colour)
{
   QImage image(16, 16, QImage::Format_ARGB32);
   image.fill(colour);
   QByteArray bytes;
   QBuffer buffer(&bytes);
   buffer.open(QIODevice::WriteOnly);
   image.save(&buffer, "PNG");
   return bytes;
}

// The renderer is declared last because it is built from the model, options and products. It is
// therefore destroyed before them.
class WeatherLayer : public testing::Test
{
protected:
   // Takes degrees and stores radians; the altitude stays at 500.
   void Place(float lonDeg, float latDeg)
   {
      m_model.GetLastKnownCoordinate().Initialize({lonDeg * WxDeg, latDeg * WxDeg, 500});
   }
   // A failed assertion here leaves only this helper, and the calling test runs on with the clock
   // as it was.
   void SetClock(std::uint32_t seconds)
   {
      ASSERT_TRUE(m_model.GetClock().Adjust(common::JulianDay(2026, 6, 1), static_cast<float>(seconds), 0.5f));
   }
   // The time of day goes in as milliseconds: 86340 s becomes 86,340,000, which fits 32 bits. The
   // PNG bytes live until the update call has returned.
   void FeedImage(std::uint32_t seconds, QColor colour = Qt::red)
   {
      const QByteArray png = SolidPng(colour);
      m_weather.UpdateEUPNG(reinterpret_cast<const unsigned char*>(png.constData()),
                            static_cast<unsigned int>(png.size()),
                            common::DateTime{common::JulianDay(2026, 6, 1), seconds * 1000});
   }

   testmodel::Bench m_bench;
   testmodel::TestModel m_model{m_bench.store, m_bench.feed};
   option::Maps m_maps;
   vazu::gdl90::GBRProducts m_products;
   WeatherRenderer m_weather{m_model, m_maps, m_products};
};

} // namespace

// The difference is wrapped by a day of 86400 s to the nearer side: 60 - 86340 = -86280, plus
// 86400 gives 120. Exactly half a day stays positive (43200), while one second more turns negative
// (43201 - 86400 = -43199).
TEST(WeatherInfo, AgeWrapsAcrossMidnight)
{
   struct Case
   {
      std::int64_t now;
      std::uint32_t data;
      std::int32_t age;
   };
   for (const Case& c : {Case{60, 86340, 120}, Case{86340, 60, -120}, Case{47109, 47000, 109}, Case{43200, 0, 43200},
                         Case{43201, 0, -43199}, Case{0, 43201, 43199}}) {
      EXPECT_EQ(WeatherInfo::GetAge(c.now, c.data), c.age) << c.now << " " << c.data;
   }
}

TEST(WeatherInfo, TitleAndTimeTexts)
{
   struct Case
   {
      WeatherInfo info;
      const char* title;
      const char* time;
   };
   // The first number is the data's time of day and the second its age, both in seconds: 47109
   // reads 13:05:09 and an age of 4000 reads 1:06:40. A negative age hides the title of the
   // European image, but a FIS-B product keeps its title and loses just the time.
   const Case cases[] = {
      {{86340, 120, true, WeatherInfo::EuropeanImage, 0, true}, "EU radar", "ET 0:02:00"},
      {{60, -120, true, WeatherInfo::EuropeanImage, 0, true}, "N/A", "--"},
      {{47109, 0, true, WeatherInfo::EuropeanImage, 0, false}, "EU radar", "UTC 13:05:09"},
      {{0, 0, false, WeatherInfo::EuropeanImage, 0, true}, "N/A", "--"},
      {{3600, 4000, true, WeatherInfo::FISB, vazu::gdl90::CONUS, true}, "CONUS", "ET 1:06:40"},
      {{3600, 0, false, WeatherInfo::FISB, vazu::gdl90::Regional, true}, "Regional", "N/A"},
      {{3600, -5, true, WeatherInfo::FISB, vazu::gdl90::CONUS, true}, "CONUS", "N/A"},
   };
   for (const Case& c : cases) {
      const auto [title, time] = c.info.GetTitleTime();
      EXPECT_EQ(title, c.title);
      EXPECT_EQ(time, c.time);
   }
}

TEST_F(WeatherLayer, SourceFollowsThePositionAndDatesItsData)
{
   SetClock(60);     // 00:01:00
   FeedImage(86340); // 23:59:00 the day before
   Place(10, 50);
   m_weather.CheckForUpdate();
   WeatherInfo info = m_weather.GetInfo();
   EXPECT_EQ(info.source, WeatherInfo::EuropeanImage);
   EXPECT_TRUE(info.IsValid());
   EXPECT_TRUE(info.clockValid);
   EXPECT_EQ(info.age, 120);
   EXPECT_EQ(info.GetTitleTime(), (std::pair<std::string, std::string>{"EU radar", "ET 0:02:00"}));

   // Stamped in the future: not available.
   FeedImage(120);
   // The age is now 60 - 120 = -60, and a negative age counts as no data.
   m_weather.CheckForUpdate();
   EXPECT_EQ(m_weather.GetInfo().GetTitleTime(), (std::pair<std::string, std::string>{"N/A", "--"}));

   Place(-20, 40);
   m_weather.SetGBRProduct(vazu::gdl90::CONUS);
   m_weather.CheckForUpdate();
   info = m_weather.GetInfo();
   EXPECT_EQ(info.source, WeatherInfo::FISB);
   EXPECT_EQ(info.product, vazu::gdl90::CONUS);
   EXPECT_FALSE(info.IsValid()); // no blocks received
   EXPECT_EQ(info.GetTitleTime(), (std::pair<std::string, std::string>{"CONUS", "N/A"}));
}

TEST_F(WeatherLayer, WithoutAClockTheDataShowsItsUtcTime)
{
   // With the clock unset there is nothing to subtract from, so the age stays 0 and the text falls
   // back to the data's own time.
   m_model.GetClock() = common::Clock(common::DateTime{}); // 2000-01-01: not set
   Place(10, 50);
   FeedImage(47109); // 13:05:09
   m_weather.CheckForUpdate();
   const WeatherInfo info = m_weather.GetInfo();
   EXPECT_FALSE(info.clockValid);
   EXPECT_EQ(info.age, 0);
   EXPECT_EQ(info.GetTitleTime(), (std::pair<std::string, std::string>{"EU radar", "UTC 13:05:09"}));
}

TEST_F(WeatherLayer, OpacityGoesToBothSourcesAndMarksTheOptionsOnlyWhenChanged)
{
   m_maps.SetDirty(false);
   // Passing the value already stored must leave the options unmarked. The next call needs a
   // starting opacity other than 0.8 to show a change.
   m_weather.SetAlpha(m_maps.weatherAlpha);
   EXPECT_FALSE(m_maps.IsDirty());
   m_weather.SetAlpha(0.8f);
   EXPECT_TRUE(m_maps.IsDirty());
   EXPECT_FLOAT_EQ(m_maps.weatherAlpha, 0.8f);
   EXPECT_FLOAT_EQ(m_weather.GetAlpha(), 0.8f);
   // Once marked, it stays marked.
   m_weather.SetAlpha(0.8f);
   EXPECT_TRUE(m_maps.IsDirty());
}

TEST_F(WeatherLayer, RendersTheEuropeanImageOnlyWhileItsDataIsShown)
{
   if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "no X server (scripts/test starts one)";
   }
   constexpr int S = 32;
   gltest::GlContext gl(S, S);
   ASSERT_TRUE(gl.IsValid());
   // Made and destroyed while the context is current.
   WeatherRenderer weather(m_model, m_maps, m_products);
   weather.Initialize(1.0f);
   // The view is fixed over the first position and doesn't follow the aircraft, so the last black
   // pixel comes from the change of source and not from a moved camera.
   const QMatrix4x4 m = gltest::LookDown(10, 50, 0.5f, 10.0f);
   // Each draw clears to opaque black first, so a black centre pixel means that the renderer left
   // it untouched.
   const auto draw = [&] {
      gl.Gl()->glClearColor(0, 0, 0, 1);
      gl.Gl()->glClear(GL_COLOR_BUFFER_BIT);
      weather.Render(m);
      return gl.Read().pixelColor(S / 2, S / 2);
   };
   Place(10, 50);
   const QByteArray png = SolidPng(Qt::green);
   weather.UpdateEUPNG(reinterpret_cast<const unsigned char*>(png.constData()), static_cast<unsigned int>(png.size()),
                       common::DateTime{common::JulianDay(2026, 6, 1), 100000});
   EXPECT_EQ(draw().rgb(), QColor(Qt::black).rgb()); // not checked yet: no data shown
   weather.CheckForUpdate();
   EXPECT_EQ(draw().rgb(), QColor(Qt::green).rgb());
   // Outside the rectangle the FIS-B product, which has no data, is shown.
   Place(-20, 40);
   weather.CheckForUpdate();
   EXPECT_EQ(draw().rgb(), QColor(Qt::black).rgb());
   EXPECT_EQ(gl.Gl()->glGetError(), 0u);
}
