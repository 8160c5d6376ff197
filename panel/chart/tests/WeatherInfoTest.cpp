// The weather box over the chart: when it shows (European image with data,
// FIS-B only while a GDL 90 receiver reports), what it names, and what a
// touch opens: the transparency editor or the FIS-B product list.

#include "panel/chart/items/WeatherInfo.h"

#include "app/base/Icons.h"
#include "can/receiver/TrafficReceiver.h"
#include "devices/model/tests/support/TrafficFeed.h"
#include "devices/model/traffic/Model.h"
#include "dialogs/base/DialogListSelect.h"
#include "options/OptionMaps.h"
#include "panel/chart/layers/WeatherRenderer.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/tests/support/TestModel.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/ListWidget.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float WeatherBoxDeg = map::Pi / 180.0f;
constexpr std::uint16_t Gdl90Status = 1u << 8 | 1u << 15;
constexpr std::uint16_t FlarmStatus = 1u << 2 | 1u << 3;

// The weather layer of the maps with the model it reads the position and
// clock of, and the traffic receiver whose status tells a GDL 90 is there.
struct WeatherBoxBench
{
   WeatherBoxBench()
   {
      traffic.SetReceiver(&receiver);
      EXPECT_TRUE(model.GetClock().Adjust(common::JulianDay(2026, 6, 1), 47109.0f, 0.5f));
   }
   void Place(float lonDeg, float latDeg)
   {
      model.GetLastKnownCoordinate().Initialize({lonDeg * WeatherBoxDeg, latDeg * WeatherBoxDeg, 500});
   }
   // A European radar image of 13:05:00 UTC.
   void FeedImage()
   {
      QImage image(16, 16, QImage::Format_ARGB32);
      image.fill(Qt::red);
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      weather.UpdateEUPNG(reinterpret_cast<const unsigned char*>(png.constData()), static_cast<unsigned>(png.size()),
                          common::DateTime{common::JulianDay(2026, 6, 1), 47100u * 1000u});
   }
   void Status(std::uint16_t word) { receiver.UpdateStatus(trafficfeed::TrafficStatusFrame(word, 10)); }

   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
   option::Maps maps;
   vazu::gdl90::GBRProducts products;
   panel::chart::layers::WeatherRenderer weather{model, maps, products};
   can::TrafficReceiver receiver;
   vazu::traffic::Model traffic;
   panel::chart::items::WeatherInfo box{[this] { return &weather; }, traffic, nullptr};
};

TEST(WeatherBox, ShowsTheEuropeanImageWithDataAndFisBOnlyFromARecentGdl90)
{
   WeatherBoxBench b;
   EXPECT_EQ(b.box.GetName(), QStringLiteral("weatherInfo"));
   b.Place(10, 50);
   b.weather.CheckForUpdate();
   EXPECT_FALSE(b.box.IsVisible()) << "no European image yet";

   b.FeedImage();
   b.weather.CheckForUpdate();
   b.box.SetVisible(false); // its own flag does not count
   ASSERT_TRUE(b.box.IsVisible());
   EXPECT_EQ(b.box.GetTitle(), "EU radar");
   EXPECT_EQ(b.box.GetTime(), "ET 0:00:09");

   // Outside the European image: the FIS-B product.
   b.Place(-100, 40);
   b.weather.CheckForUpdate();
   EXPECT_FALSE(b.box.IsVisible()) << "no traffic receiver heard";
   b.Status(FlarmStatus);
   EXPECT_FALSE(b.box.IsVisible()) << "a FLARM sends no FIS-B";
   b.Status(Gdl90Status);
   ASSERT_TRUE(b.box.IsVisible());
   EXPECT_EQ(b.box.GetTitle(), "Regional");
   EXPECT_EQ(b.box.GetTime(), "N/A");
   b.bench.clock.Advance(5000);
   EXPECT_TRUE(b.box.IsVisible());
   b.bench.clock.Advance(1000);
   EXPECT_FALSE(b.box.IsVisible()) << "the receiver silent for 6 s";
}

class WeatherBoxTouch : public uitest::UiTest
{
protected:
   WeatherBoxBench b;
   uitest::ScriptedDialogs dialogs;
   // The transparency rows opened: title, start value, time-out.
   struct Opened
   {
      QString title;
      float value;
      QString lowest;
      QString highest;
      int timeoutMs;
   };
   std::vector<Opened> opened;

   // The spin dialog turns to percent (or is left alone when negative) and
   // ends with code.
   void SpinTo(float percent, int code)
   {
      dialogs.spinBox = [this, percent, code](menu::MenuItemSpinBase& row, menu::Dialogs::Spin, int ms, QWidget*) {
         opened.push_back({row.GetTitle(), row.value, row.minimumText, row.maximumText, ms});
         if (percent >= 0) {
            row.ValueChanged(percent);
         }
         return code;
      };
   }
};

TEST_F(WeatherBoxTouch, OnTheEuropeanImageATouchEditsTheTransparencyLive)
{
   b.Place(10, 50);
   b.FeedImage();
   b.weather.CheckForUpdate();
   b.weather.SetAlpha(0.7f);
   ASSERT_TRUE(b.box.IsVisible());

   // Left alone, the dialog times out and nothing changes.
   SpinTo(-1, QDialog::Rejected);
   EXPECT_TRUE(b.box.OnTouch(QPoint(5, 5)));
   ASSERT_EQ(opened.size(), 1u);
   EXPECT_EQ(opened[0].title, QStringLiteral("Transparency"));
   EXPECT_FLOAT_EQ(opened[0].value, 0.7f);
   EXPECT_EQ(opened[0].lowest, QStringLiteral("Hidden"));
   EXPECT_EQ(opened[0].highest, QStringLiteral("Opaque"));
   EXPECT_EQ(opened[0].timeoutMs, 5000);
   EXPECT_FLOAT_EQ(b.weather.GetAlpha(), 0.7f);

   // Turned to 30 %: the layer follows at once and keeps it in the options.
   SpinTo(30, QDialog::Rejected);
   b.box.OnTouch(QPoint(5, 5));
   EXPECT_FLOAT_EQ(b.weather.GetAlpha(), 0.3f);
   EXPECT_FLOAT_EQ(b.maps.weatherAlpha, 0.3f);
   EXPECT_TRUE(b.box.OnLongTouch(QPoint(5, 5)));
}

TEST_F(WeatherBoxTouch, OnAFisBProductATouchOffersTheProductsAndTheTransparency)
{
   b.Place(-100, 40);
   b.Status(Gdl90Status);
   b.weather.CheckForUpdate();
   ASSERT_TRUE(b.box.IsVisible());
   ASSERT_EQ(b.box.GetTitle(), "Regional");

   const auto choose = [this](const QString& row) {
      QStringList rows;
      uitest::WhenDialogOpens([&rows, row](QWidget* modal) {
         auto* list = dynamic_cast<dialog::DialogListSelect*>(modal);
         ASSERT_NE(list, nullptr);
         EXPECT_EQ(list->GetTitle(), QStringLiteral("Product"));
         for (int i = 0; i < list->GetList()->count(); ++i) {
            rows << list->GetList()->item(i)->text();
         }
         list->Select(row);
         list->accept();
      });
      EXPECT_TRUE(b.box.OnTouch(QPoint(5, 5)));
      return rows;
   };
   EXPECT_EQ(choose(QStringLiteral("CONUS")),
             (QStringList{QStringLiteral("Regional"), QStringLiteral("CONUS"), QStringLiteral("Transparency")}));
   b.weather.CheckForUpdate();
   EXPECT_EQ(b.weather.GetInfo().product, vazu::gdl90::CONUS);
   ASSERT_TRUE(b.box.IsVisible());
   EXPECT_EQ(b.box.GetTitle(), "CONUS");

   SpinTo(100, QDialog::Accepted);
   choose(QStringLiteral("Transparency"));
   ASSERT_EQ(opened.size(), 1u);
   EXPECT_FLOAT_EQ(b.weather.GetAlpha(), 1.0f);

   choose(QStringLiteral("Regional"));
   b.weather.CheckForUpdate();
   EXPECT_EQ(b.weather.GetInfo().product, vazu::gdl90::Regional);
}

class WeatherBoxPixels : public itemtest::PixelProbe
{
protected:
   WeatherBoxPixels()
   {
      Width = 160;
      Height = 60;
   }
};

TEST_F(WeatherBoxPixels, NamesTheSourceAndTheTimeOverAShade)
{
   icon::Icons::SetPath(TARVO_BINARY_DIR "/images");
   WeatherBoxBench b;
   b.Place(10, 50);
   b.FeedImage();
   b.weather.CheckForUpdate();
   ASSERT_TRUE(b.box.IsVisible());
   b.box.SetGeometry(QRect(0, 0, Width, Height));
   const QImage frame = Draw(b.box);
   // The icon at the top left, the title right of it, the time below.
   EXPECT_GT(Count(frame, QRect(3, 3, 18, 18), itemtest::Shade::Any), 20);
   EXPECT_GT(Count(frame, QRect(40, 0, Width - 40, Height / 3), itemtest::Shade::White), 10);
   EXPECT_GT(Count(frame, QRect(0, Height * 2 / 3, Width, Height / 3), itemtest::Shade::White), 10);
}

} // namespace
