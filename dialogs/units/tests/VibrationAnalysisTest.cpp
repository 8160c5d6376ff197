// The vibration analysis against the simulated air-data unit (its recorder
// answers execute 71 per axis and hands out the burst by pull 72), and the
// spectrum plot: its scale, and what it draws with nothing or no x span.

#include "app/tests/support/UnitBusRig.h"
#include "can/unit/UnitInfoKinds.h"
#include "dialogs/units/DialogPemoVibrationAnalysis.h"
#include "dialogs/units/WidgetFFTMagnitude.h"
#include "options/flash/FlashPemo.h"
#include "tools/unitsim/responders/VibrationSampler.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using dialog::DialogPemoVibrationAnalysis;
using dialog::WidgetFFTMagnitude;

TEST(VibrationMagnitudes, ConstantAndSingleSample)
{
   flash::pemo::Sampler constant{800, std::vector<std::complex<float>>(8, {-0.75f, 0.0f})};
   const auto magnitudes = DialogPemoVibrationAnalysis::Magnitudes(constant);
   ASSERT_TRUE(magnitudes);
   ASSERT_EQ(magnitudes->size(), 4u);
   EXPECT_FLOAT_EQ((*magnitudes)[0], 1.5f);
   for (std::size_t k = 1; k < 4; ++k) {
      EXPECT_NEAR((*magnitudes)[k], 0.0f, 1e-6f) << k;
   }
   flash::pemo::Sampler one{800, {{3.0f, 0.0f}}};
   const auto none = DialogPemoVibrationAnalysis::Magnitudes(one);
   ASSERT_TRUE(none);
   EXPECT_TRUE(none->empty());
   // Lengths the transform cannot take are refused, not thrown.
   for (const std::size_t n : {0u, 3u, 100u}) {
      flash::pemo::Sampler odd{800, std::vector<std::complex<float>>(n, {1.0f, 0.0f})};
      EXPECT_FALSE(DialogPemoVibrationAnalysis::Magnitudes(odd)) << n;
   }
}

class FftPlot : public uitest::UiTest
{
protected:
   FftPlot() { plot.resize(500, 300); }
   QImage Grab()
   {
      return plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
   }
   // Columns with a pixel of the colour in the rows from y0 to y1.
   static std::vector<int> Columns(const QImage& image, QRgb colour, int y0, int y1)
   {
      std::vector<int> columns;
      for (int x = 0; x < image.width(); ++x) {
         for (int y = y0; y <= y1; ++y) {
            if (image.pixel(x, y) == colour) {
               columns.push_back(x);
               break;
            }
         }
      }
      return columns;
   }
   WidgetFFTMagnitude plot;
   // The plot's frame in a 500 x 300 widget.
   const int left = 40;
   const int bottom = 9 + 276 - 1;
};

TEST_F(FftPlot, ScaleTop)
{
   struct Case
   {
      std::vector<float> magnitudes;
      float maxY;
      float top;
   };
   const Case cases[] = {
      {{5, 5, 0.2f}, 2.0f, 2.0f},        // fixed: the accelerometers
      {{9, 9, 0.7f, 1.2f}, 0.0f, 1.5f},  // the two lowest bins left out
      {{9, 9, 1.0f}, 0.0f, 1.0f},        // a multiple of 0.5 stays
      {{9, 9, 1.000001f}, 0.0f, 1.0f},   // within 1e-5 of it too
      {{0, 0, 0, 0}, 0.0f, 0.0f},        // nothing to scale to
      {{4, 3}, 0.0f, 0.0f},              // fewer than three bins
      {{}, 2.0f, 0.0f},                  // nothing measured
   };
   for (const Case& c : cases) {
      plot.SetData(std::vector<float>(c.magnitudes), 400.0f, c.maxY);
      EXPECT_FLOAT_EQ(plot.GetScaleTop(), c.top) << c.magnitudes.size() << " " << c.maxY;
   }
}

TEST_F(FftPlot, NoSpanDrawsOnlyTheZeroTickAndNothingDrawsNoBars)
{
   plot.SetData({}, 0.0f, 0.0f);
   const QImage empty = Grab();
   const QRgb white = QColor(Qt::white).rgb();
   const QRgb red = QColor(Qt::red).rgb();
   // Below the axis only the tick at the left end.
   const std::vector<int> ticks = Columns(empty, white, bottom + 3, bottom + 6);
   ASSERT_FALSE(ticks.empty());
   for (const int x : ticks) {
      EXPECT_LE(std::abs(x - left), 1) << x;
   }
   EXPECT_TRUE(Columns(empty, red, 0, empty.height() - 1).empty());

   // An all-zero spectrum scaled to the data: flat bars, no division.
   plot.SetData(std::vector<float>(64, 0.0f), 400.0f, 0.0f);
   const QImage flat = Grab();
   EXPECT_TRUE(Columns(flat, red, 0, bottom - 3).empty());
   EXPECT_GT(Columns(flat, white, bottom + 5, bottom + 6).size(), 5u) << "ticks every 50 Hz";

   // A bar of the full scale reaches the top of the plot.
   std::vector<float> peak(64, 0.0f);
   peak[32] = 2.0f;
   plot.SetData(std::move(peak), 400.0f, 2.0f);
   const QImage bar = Grab();
   const std::vector<int> bars = Columns(bar, red, 9, 12);
   ASSERT_FALSE(bars.empty());
   EXPECT_NEAR(bars.front(), left + std::lround(0.5 * 445), 2);
}

TEST(FftPlotLabels, NumberBoxesStayInsideTheWidget)
{
   // The x axis runs from 8 % to 97 % of the width; a box centred on the
   // right end would pass the edge below about 667 pixels.
   for (const int w : {400, 500, 600, 666, 667, 700, 1024}) {
      const int left = std::lround(0.08 * w);
      const int right = left + static_cast<int>(std::lround(0.89 * w)) - 1;
      for (const int tick : {left, (left + right) / 2, right}) {
         const QRect box = WidgetFFTMagnitude::XLabelBox(tick, 200, w);
         EXPECT_EQ(box.size(), QSize(40, 20)) << w << " " << tick;
         EXPECT_EQ(box.top(), 200);
         EXPECT_GE(box.left(), 0) << w << " " << tick;
         EXPECT_LE(box.right(), w - 1) << w << " " << tick;
         if (tick + 20 <= w) {
            EXPECT_EQ(box.left(), tick - 20) << "centred: " << w << " " << tick;
         } else {
            EXPECT_EQ(box.right(), w - 1) << "ends at the edge: " << w;
         }
      }
   }
}

class VibrationAnalysis : public uitest::UiTest
{
protected:
   VibrationAnalysis()
   {
      host.model = &rig.model;
      host.units = [this] { return &rig.display.GetUnitList(); };
      can::UnitInfoBase::Connect(rig.handler);
      recorder = unitsim::AddVibrationSampler(unit);
      pemo = dynamic_cast<can::UnitInfoPemo*>(rig.display.GetUnitList().Find(210));
   }
   ~VibrationAnalysis() override { can::UnitInfoBase::Disconnect(); }

   void Choose(DialogPemoVibrationAnalysis& d, int axis)
   {
      d.GetTree()->ItemClicked(menu::MenuItemBase::FromItem(d.GetTree()->topLevelItem(axis - 1)));
   }
   static std::string Status(const DialogPemoVibrationAnalysis& d) { return d.GetStatus()->text().toStdString(); }
   // The recording time asked for is noted; the test does not wait it out.
   void Shorten(DialogPemoVibrationAnalysis& d)
   {
      d.SetWait([this](int ms) {
         waits.push_back(ms);
         can::UnitInfoBase::Wait(0);
      });
   }

   apptest::UnitBusRig rig;
   unitsim::UnitResponders& unit = rig.Add(210, 3, 30001);
   std::shared_ptr<unitsim::VibrationControl> recorder;
   can::UnitInfoPemo* pemo = nullptr;
   dialog::units::Host host;
   std::vector<int> waits;
};

TEST_F(VibrationAnalysis, MeasuresEachAxisKind)
{
   ASSERT_NE(pemo, nullptr);
   DialogPemoVibrationAnalysis d(host, pemo);
   Shorten(d);
   ASSERT_EQ(d.GetTree()->topLevelItemCount(), 6);
   // The rows as the pilot reads them, the axis each asks the unit for, and
   // its fixed scale (0: to the data).
   const std::tuple<const char*, int, float> rows[] = {
      {"Test Acc X", 1, 2.0f},  {"Test Acc Y", 2, 2.0f},  {"Test Acc Z", 3, 2.0f},
      {"Test Gryo X", 4, 0.0f}, {"Test Gyro Y", 5, 0.0f}, {"Test Gyro Z", 6, 0.0f},
   };
   for (int i = 0; i < 6; ++i) {
      const auto& [title, axis, maxY] = rows[i];
      const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(d.GetTree()->topLevelItem(i));
      EXPECT_EQ(row->GetTitle(), QString::fromLatin1(title));
      EXPECT_EQ(row->GetUserData().toInt(), axis);
      EXPECT_EQ(d.GetMaxY(axis), maxY) << title;
   }
   EXPECT_EQ(Status(d), "Please wait");

   Choose(d, 2);
   EXPECT_EQ(Status(d), "Success");
   EXPECT_EQ(recorder->lastAxis, 2);
   const WidgetFFTMagnitude& plot = *d.GetPlot();
   ASSERT_EQ(plot.GetMagnitudes().size(), 64u);
   EXPECT_EQ(plot.GetMaxX(), 400.0f);
   EXPECT_EQ(plot.GetMaxY(), 2.0f);
   EXPECT_EQ(plot.GetScaleTop(), 2.0f);
   // 50 Hz of amplitude 0.8 in 128 samples at 800 Hz: bin 8 (half floats).
   const auto& m = plot.GetMagnitudes();
   EXPECT_EQ(std::max_element(m.begin() + 2, m.end()) - m.begin(), 8);
   EXPECT_NEAR(m[8], 0.8f, 0.01f);
   EXPECT_NEAR(m[19] + m[20], 0.3f, 0.1f) << "120 Hz between bins 19 and 20";

   Choose(d, 5);
   EXPECT_EQ(Status(d), "Success");
   EXPECT_EQ(plot.GetMaxY(), 0.0f);
   EXPECT_EQ(plot.GetScaleTop(), 1.5f);
   const auto commands = unit.GetCommands();
   std::vector<int> axes;
   for (const unitsim::ReceivedCommand& c : commands) {
      if (c.dii.GetIdNumber() == static_cast<int>(can::service::execute::DId::SampleAHRSSensors)) {
         axes.push_back(c.argument.AsI32());
      }
   }
   EXPECT_EQ(axes, (std::vector<int>{2, 5}));
   // The unit records for 2.5 s before its samples are pulled.
   EXPECT_EQ(waits, (std::vector<int>{2500, 2500}));
}

TEST_F(VibrationAnalysis, FailuresKeepTheLastSpectrum)
{
   ASSERT_NE(pemo, nullptr);
   DialogPemoVibrationAnalysis d(host, pemo);
   Shorten(d);
   Choose(d, 1);
   ASSERT_EQ(Status(d), "Success");
   const std::vector<float> kept = d.GetPlot()->GetMagnitudes();

   recorder->refuse = true;
   Choose(d, 3);
   EXPECT_EQ(Status(d), "Failed to start.");
   recorder->refuse = false;
   // A burst that is no power of two long: refused, the program goes on.
   recorder->length = 100;
   Choose(d, 3);
   EXPECT_EQ(Status(d), "Failed to read samples.");
   EXPECT_EQ(d.GetPlot()->GetMagnitudes(), kept);
   EXPECT_EQ(d.GetPlot()->GetMaxY(), 2.0f);

   // A unit that left the list since the dialog opened is not asked.
   TarvoUnitInfoContainer empty(nullptr);
   bool left = false;
   host.units = [this, &empty, &left] { return left ? &empty : &rig.display.GetUnitList(); };
   DialogPemoVibrationAnalysis gone(host, pemo);
   Shorten(gone);
   left = true;
   const std::size_t commands = unit.GetCommands().size();
   Choose(gone, 4);
   EXPECT_EQ(Status(gone), "Failed to start.");
   EXPECT_EQ(unit.GetCommands().size(), commands);
}

} // namespace
