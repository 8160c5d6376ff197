// The value editors the numeric rows open: the general box with its
// slider, the baro correction's QFE line, and the sectioned frequency,
// squawk and degree boxes.

#include "dialogs/base/DialogDegreeSpinBox.h"
#include "dialogs/base/DialogSpinBox.h"
#include "dialogs/base/DialogSpinBoxRadio.h"
#include "dialogs/base/DialogSpinBoxSquawk.h"
#include "dialogs/base/MenuDialogs.h"
#include "dialogs/base/SpinBoxSection.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/StampedValue.h"
#include "foundation/units/Unit.h"
#include "panel/Commons.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/DoubleSpinBox.h"
#include "ui/widget/EditBox.h"
#include "ui/widget/SpinBoxBase.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <vector>

namespace {

using uitest::Knob;

class ValueEditors : public uitest::UiTest
{
protected:
   ValueEditors() { dialog::InstallMenuDialogs(); }
   ~ValueEditors() override
   {
      menu::Dialogs::Install(nullptr);
      core::InstallQuestion(nullptr);
      dialog::DialogSpinBoxQNH::SetParameters(nullptr);
   }
};

// Runs script on the dialog once it is up, focused as the pilot has it.
template <typename F>
void Script(F&& script)
{
   uitest::WhenDialogOpens([script = std::forward<F>(script)](QWidget* dialog) mutable {
      ASSERT_NE(dialog, nullptr);
      dialog->activateWindow();
      QApplication::processEvents();
      script(dialog);
   });
}

QPushButton* Button(QWidget* dialog, const QString& text)
{
   for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
      if (b->text() == text)
         return b;
   }
   ADD_FAILURE() << "no button " << text.toStdString();
   return nullptr;
}

TEST_F(ValueEditors, BoxAndSliderSnapToTheStep)
{
   menu::MenuItemSpin<float> row(QStringLiteral("Value"));
   row.SetRange(0, 100, 1, 0);
   row.SetValue(42.4f);
   std::vector<float> seen;
   row.callback = [&seen](float v) { seen.push_back(v); };
   {
      dialog::DialogSpinBox d(&row, 0);
      EXPECT_EQ(d.GetSpinBox()->value(), 42.0);
      EXPECT_EQ(d.GetSlider()->value(), 42000);
      EXPECT_EQ(d.GetSlider()->minimum(), 0);
      EXPECT_EQ(d.GetSlider()->maximum(), 100000);
      EXPECT_EQ(d.GetSlider()->singleStep(), 1000);
   }
   EXPECT_TRUE(seen.empty()); // opening and closing passes nothing

   menu::MenuItemSpin<float> half(QStringLiteral("Half"));
   half.SetRange(0, 50, 0.5f, 1);
   half.SetValue(3.0f);
   half.callback = [&seen](float v) { seen.push_back(v); };
   dialog::DialogSpinBox d(&half, 0);
   d.GetSlider()->setValue(12345);
   EXPECT_EQ(d.GetSpinBox()->value(), 12.5);
   EXPECT_EQ(seen, std::vector<float>{12.5f});
   EXPECT_EQ(d.GetSlider()->value(), 12500); // the slider follows the snapped box
}

// The tail size editor at every screen: its value ("11 min" ran into the
// select mark) and its longest value stay left of the mark.
TEST_F(ValueEditors, TheValueStaysOffTheSelectMarkOnEveryScreen)
{
   menu::MenuItemSpin<float> row(QStringLiteral("Tail size"));
   row.SetUnits(unit::key::s, unit::key::min);
   row.SetRange(0, 1800, 60, 0);
   row.SetValue(660);
   for (const QSize screen : {QSize(1024, 600), QSize(1280, 800), QSize(800, 600), QSize(600, 1024)}) {
      SCOPED_TRACE(screen.width());
      const dialogtest::BoardScreen board(screen);
      dialog::DialogSpinBox d(&row, 0);
      uitest::ShowAndFocus(d, d.GetSpinBox());
      widget::DoubleSpinBox* box = d.GetSpinBox();
      EXPECT_EQ(box->GetEditBox()->text(), QStringLiteral("11 min"));
      const QRect text = box->GetTextRect();
      ASSERT_FALSE(box->GetMarkRect().isEmpty());
      EXPECT_LT(text.right(), box->GetMarkRect().left());
      const QFontMetrics fm(box->GetEditBox()->font());
      for (const QString& shown : {QStringLiteral("11 min"), QStringLiteral("30 min")})
         EXPECT_LE(fm.horizontalAdvance(shown), text.width()) << shown.toStdString();
      d.hide();
   }
}

TEST_F(ValueEditors, InactivityRejectsAndKeepsWhatWasPassed)
{
   menu::MenuItemSpin<float> row(QStringLiteral("Value"));
   row.SetRange(0, 100, 1, 0);
   row.SetValue(10);
   std::vector<float> seen;
   row.callback = [&seen](float v) { seen.push_back(v); };
   int finished = -1;
   row.finish = [&finished](float, QDialog::DialogCode code) { finished = code; };
   // Turned as the editor gets the keys, where its idle time starts: the
   // time then runs from the last turn, whatever the machine's pace.
   bool turned = false;
   const QMetaObject::Connection turning =
      QObject::connect(qApp, &QApplication::focusChanged, [&turned](QWidget*, QWidget* now) {
         if (!turned && now != nullptr && dynamic_cast<dialog::DialogSpinBox*>(now->window()) != nullptr) {
            turned = true;
            Knob::Turn(true, 3);
         }
      });
   Script([](QWidget*) {});
   EXPECT_EQ(row.Edit(300), QDialog::Rejected);
   QObject::disconnect(turning);
   EXPECT_EQ(seen, (std::vector<float>{11, 12, 13}));
   EXPECT_EQ(row.value, 13.0f);
   EXPECT_EQ(finished, QDialog::Rejected);
}

TEST_F(ValueEditors, ReadbackShowsTheSensorInTheBoxUnit)
{
   menu::MenuItemSpinReadback row(QStringLiteral("Offset"));
   row.SetRange(-10, 10, 0.5f, 1);
   row.SetValue(0);
   float sensor = 3.26f;
   row.readback = [&sensor] { return sensor; };
   dialog::DialogSpinBoxReadback d(&row, 0);
   ASSERT_NE(d.GetReadback(), nullptr);
   EXPECT_EQ(d.GetReadback()->text(), QStringLiteral("3.5 "));
   sensor = -1.2f;
   d.OnRefresh();
   EXPECT_EQ(d.GetReadback()->text(), QStringLiteral("-1.0 "));

   menu::MenuItemSpinReadback bare(QStringLiteral("Offset"));
   bare.SetValue(0);
   dialog::DialogSpinBoxReadback plain(&bare, 0);
   EXPECT_EQ(plain.GetReadback(), nullptr);
}

TEST(PressureAltitude, StandardAtmosphere)
{
   // The rational fits of the standard atmosphere below the tropopause (from
   // 600 hPa up and from 226.321 hPa up), the logarithm above it, computed in
   // double precision; the fits depart from the exact formula by up to 0.2 m.
   const struct
   {
      float hPa;
      float metres;
   } table[] = {{1013.25f, 0.0f},      {1000.0f, 110.8845f},  {900.0f, 988.5005f},     {700.0f, 3012.1979f},
                {650.0f, 3590.7182f},  {550.0f, 4865.1612f},  {500.0f, 5574.4354f},    {350.0f, 8117.2026f},
                {250.0f, 10363.1135f}, {200.0f, 11784.0583f}, {226.321f, 10999.9859f}, {60.0f, 19419.1924f}};
   for (const auto& row : table) {
      EXPECT_NEAR(dialog::DialogSpinBoxQNH::PressureAltitude(row.hPa), row.metres, 0.02f) << row.hPa;
   }
   EXPECT_EQ(dialog::DialogSpinBoxQNH::PressureAltitude(50.0f), 20000.0f);
   EXPECT_EQ(dialog::DialogSpinBoxQNH::PressureAltitude(-1.0f), 20000.0f);
}

// The air-data unit's parameters in hPa and metres, with the static
// pressure measured now, or ageMs before each read; and the baro row in hPa
// set to 1013.25.
struct AirData
{
   AirData()
   {
      row.SetUnits(unit::key::hPa, unit::key::hPa);
      row.SetRange(850, 1080, 0.25f, 2);
      row.SetValue(1013.25f);
      auto add = [this](can::Id id, unit::Key unit, const float* v) {
         parameters.Insert(parameter::Parameter(id, parameter::Function{}, unit, 1, [this, v](can::Id, std::uint8_t) {
            return common::StampedValue<float>(*v, common::GetTime() - ageMs);
         }));
         parameters.Find(id)->SetUserUnit(unit);
      };
      add(can::Id::BaroCorrection, unit::key::hPa, &qnh);
      add(can::Id::BaroCorrectedAltitude, unit::key::m, &altitude);
      add(can::Id::StaticPressure, unit::key::hPa, &pressure);
      dialog::DialogSpinBoxQNH::SetParameters(&parameters);
   }
   float qnh = 1013.25f;
   float altitude = 0;
   float pressure = 1013.25f;
   std::uint32_t ageMs = 0;
   parameter::ParameterContainer parameters;
   menu::MenuItemSpinQNH row{QStringLiteral("QNH")};
};

float QFE(const QLabel* label)
{
   const QString text = label->text();
   EXPECT_TRUE(text.startsWith(QStringLiteral("QFE "))) << text.toStdString();
   bool ok = false;
   const float v = text.mid(4).section(QLatin1Char(' '), 0, 0).toFloat(&ok);
   EXPECT_TRUE(ok) << text.toStdString();
   return v;
}

TEST_F(ValueEditors, QfeLineFollowsTheSetting)
{
   AirData air;
   std::vector<float> sent;
   air.row.callback = [&sent](float v) { sent.push_back(v); };
   dialog::DialogSpinBoxQNH d(&air.row, 0);
   // Standard pressure set and measured: the field lies at 0.
   EXPECT_NEAR(QFE(d.GetQFE()), 0.0f, 0.5f);
   EXPECT_TRUE(sent.empty()); // opening sends nothing
   air.pressure = 1000.0f;
   d.GetSpinBox()->setValue(1013.0);
   EXPECT_NEAR(QFE(d.GetQFE()), 108.8f, 1.0f);
   d.GetSpinBox()->setValue(1013.25);
   EXPECT_NEAR(QFE(d.GetQFE()), 110.9f, 1.0f);
   ASSERT_EQ(sent.size(), 2u);
   EXPECT_NEAR(sent[0], 1013.0f, 1e-3f);
   EXPECT_NEAR(sent[1], 1013.25f, 1e-3f);
   // The pressure measured set: the field's own height, 0.
   d.GetSpinBox()->setValue(1000.0);
   EXPECT_NEAR(QFE(d.GetQFE()), 0.0f, 0.5f);
}

// No static pressure measured now, no QFE: the field's height from a
// pressure never sent (the store's 0), a stale one or a marker would be a
// made-up number (0 hPa gave "QFE 60840 ft").
TEST_F(ValueEditors, QfeLineOnlyFromAStaticPressureMeasuredNow)
{
   AirData air;
   const struct
   {
      const char* what;
      float hPa;
      std::uint32_t ageMs;
   } cases[] = {
      {"never sent", 0.0f, common::StampedValue<float>::NeverReceivedAgeMs},
      {"stale", 1000.0f, common::FreshMs},
      {"not connected", parameter::NotConnected, 0},
   };
   for (const auto& c : cases) {
      air.pressure = c.hPa;
      air.ageMs = c.ageMs;
      dialog::DialogSpinBoxQNH d(&air.row, 0);
      EXPECT_EQ(d.GetQFE()->text().toStdString(), "") << c.what;
      d.GetSpinBox()->setValue(1012.0);
      EXPECT_EQ(d.GetQFE()->text().toStdString(), "") << c.what;
      // Measured again while the editor is open: the next turn shows it.
      air.pressure = 1000.0f;
      air.ageMs = 0;
      d.GetSpinBox()->setValue(1000.0);
      EXPECT_NEAR(QFE(d.GetQFE()), 0.0f, 0.5f) << c.what;
   }
}

TEST_F(ValueEditors, RadioAcceptsEveryWayAndTheEmergencyPresetTunes)
{
   menu::MenuItemRadio row("COM standby", 0, 123.45f);
   std::vector<float> tuned;
   row.callback = [&tuned](float v) { tuned.push_back(v); };
   Script([](QWidget*) { Knob::Cancel(); });
   EXPECT_EQ(row.Edit(5000), QDialog::Accepted);
   Script([](QWidget*) {
      Knob::Ok();
      Knob::Ok();
      Knob::Ok();
   });
   EXPECT_EQ(row.Edit(5000), QDialog::Accepted);
   EXPECT_TRUE(tuned.empty());
   Script([](QWidget* dialog) { Button(dialog, QStringLiteral("Emergency (121.500)"))->click(); });
   EXPECT_EQ(row.Edit(5000), QDialog::Accepted);
   EXPECT_EQ(tuned, std::vector<float>{121.5f});
   EXPECT_EQ(row.value, 121.5f);
}

// A squawk row as the transponder menu has it: every code passed on goes
// to the transponder at once.
struct SquawkRow
{
   SquawkRow() : row("Squawk", 0, 1234) { row.callback = [this](float v) { sent.push_back(v); }; }
   menu::MenuItemSquawk row;
   std::vector<float> sent;
};

TEST_F(ValueEditors, SquawkPassesItsCodeOnlyOnOkOrAPreset)
{
   SquawkRow s;
   // The first digit turned from 1 to 7 passes 7234: nothing may go out
   // while turning, nor on cancel.
   Script([](QWidget*) {
      Knob::Turn(true, 6);
      Knob::Cancel();
   });
   EXPECT_EQ(s.row.Edit(0), QDialog::Rejected);
   EXPECT_TRUE(s.sent.empty());
   EXPECT_EQ(s.row.value, 1234.0f);

   Script([](QWidget*) {
      Knob::Turn(true);
      for (int i = 0; i < 4; ++i)
         Knob::Ok();
   });
   EXPECT_EQ(s.row.Edit(0), QDialog::Accepted);
   EXPECT_EQ(s.sent, std::vector<float>{2234});

   for (const auto& [text, code] : {std::pair{"Emergency (7700)", 7700.0f}, std::pair{"VFR (7000)", 7000.0f},
                                    std::pair{"Radio failure (7600)", 7600.0f}}) {
      s.sent.clear();
      Script([text = QString::fromLatin1(text)](QWidget* dialog) {
         Knob::Turn(false);
         Button(dialog, text)->click();
      });
      EXPECT_EQ(s.row.Edit(0), QDialog::Accepted) << text;
      EXPECT_EQ(s.sent, std::vector<float>{code}) << text;
      EXPECT_EQ(s.row.value, code);
   }
}

TEST_F(ValueEditors, SquawkTimeOutLeavesTheCode)
{
   SquawkRow s;
   dialog::DialogSpinBoxSquawk d(&s.row);
   EXPECT_EQ(d.GetIdleInterval(), dialog::SectionIdleMs);
   d.show();
   for (int i = 0; i < 6; ++i)
      d.GetSpinBox()->HandleKnob(true);
   EXPECT_EQ(d.GetSpinBox()->GetValue(), 7234.0);
   d.SetIdleTime(1);
   EXPECT_TRUE(uitest::WaitUntil([&d] { return !d.isVisible(); }));
   EXPECT_EQ(d.result(), QDialog::Rejected);
   EXPECT_TRUE(s.sent.empty());
   EXPECT_EQ(s.row.value, 1234.0f);
}

TEST_F(ValueEditors, SectionedBoxesAcceptOnIdle)
{
   menu::MenuItemRadio radio("COM standby", 0, 123.45f);
   dialog::DialogSpinBoxRadio r(&radio);
   EXPECT_EQ(r.GetIdleInterval(), dialog::SectionIdleMs);
   r.show();
   r.SetIdleTime(1);
   EXPECT_TRUE(uitest::WaitUntil([&r] { return !r.isVisible(); }));
   EXPECT_EQ(r.result(), QDialog::Accepted);

   menu::MenuItemDegree lat(QStringLiteral("Latitude"), menu::MenuItemDegree::Latitude);
   lat.SetValue(0.5f);
   dialog::DialogDegreeSpinBox g(&lat);
   EXPECT_EQ(g.GetIdleInterval(), dialog::SectionIdleMs);
   EXPECT_GE(g.minimumWidth(), 240);
   g.show();
   g.SetIdleTime(1);
   EXPECT_TRUE(uitest::WaitUntil([&g] { return !g.isVisible(); }));
   EXPECT_EQ(g.result(), QDialog::Accepted);
   EXPECT_EQ(lat.GetValue(), 0.5f);
}

} // namespace
