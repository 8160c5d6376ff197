// The service settings' own dialogs on an option set: the flap stops and
// travel time, the propeller limits, the serial ports with their speed
// question, the CO calibration with its live rows. What closing stores and
// whether it restarts.

#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "dialogs/service/DialogCOLevel.h"
#include "dialogs/service/DialogSettingsFlap.h"
#include "dialogs/service/DialogSettingsPropPitch.h"
#include "dialogs/service/DialogSettingsSerial.h"
#include "options/OptionCO.h"
#include "options/OptionTarvoMisc.h"
#include "options/Options.h"
#include "ui/widget/ListWidget.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using dialog::DialogListSelect;

// Owns the option set, the dialog host and records of what the dialogs did. The dialogs work
// through the host alone, so a test edits rows, closes the dialog and then reads options, saved
// and restarts.
class ServiceSettings : public dialogtest::DialogTest
{
protected:
   // The host keeps a pointer to the options member and its callbacks capture this, so a dialog
   // must be gone before the fixture is.
   ServiceSettings()
   {
      host.options = &options;
      // Counts a save only when one of the four blocks is dirty, then clears the flags, so a
      // second close without edits leaves saved as it was.
      host.save = [this] {
         const bool any = options.flap.IsDirty() || options.prop.IsDirty() || options.serialPort.IsDirty()
                       || options.co.IsDirty();
         saved += any ? 1 : 0;
         options.flap.SetDirty(false);
         options.prop.SetDirty(false);
         options.serialPort.SetDirty(false);
         options.co.SetDirty(false);
         return any;
      };
      host.restart = [this](const QString& text) { restarts.push_back(text.toStdString()); };
   }

   // The rows of the list in order, children after their group.
   static std::vector<menu::MenuItemBase*> Rows(const menu::TreeMenu& tree)
   {
      // Goes two levels deep, which covers a group and its direct children; a row nested deeper
      // would not be found by Titles or Spin.
      std::vector<menu::MenuItemBase*> rows;
      for (int i = 0; i < tree.topLevelItemCount(); ++i) {
         rows.push_back(menu::MenuItemBase::FromItem(tree.topLevelItem(i)));
         for (int c = 0; c < tree.topLevelItem(i)->childCount(); ++c) {
            rows.push_back(menu::MenuItemBase::FromItem(tree.topLevelItem(i)->child(c)));
         }
      }
      return rows;
   }
   static std::vector<std::string> Titles(const menu::TreeMenu& tree)
   {
      std::vector<std::string> titles;
      for (menu::MenuItemBase* row : Rows(tree)) {
         titles.push_back(row->GetTitle().toStdString());
      }
      return titles;
   }
   // Returns the first row with this title, or nullptr when no row has it or the row is not a
   // float spin. Callers that dereference the result at once rely on the title being present.
   static menu::MenuItemSpin<float>* Spin(const menu::TreeMenu& tree, const std::string& title)
   {
      for (menu::MenuItemBase* row : Rows(tree)) {
         if (row->GetTitle().toStdString() == title) {
            return dynamic_cast<menu::MenuItemSpin<float>*>(row);
         }
      }
      return nullptr;
   }

   tarvo::Options options;
   dialog::settings::Host host;
   int saved = 0;
   // Texts passed to host.restart, in call order; nothing is really restarted.
   std::vector<std::string> restarts;
};

TEST_F(ServiceSettings, FlapStopsAreSortedWithoutDuplicatesWhenClosed)
{
   {
      // The inner scope matters: the destructor closes the dialog, and only after it are the
      // stored stops checked.
      dialog::DialogSettingsFlap d(host);
      d.AddStop();
      // Stops are kept as fractions of full travel, and a new one lies 0.2 above the last: 0.0
      // gives 0.2.
      EXPECT_EQ(d.GetStops(), (std::vector<float>{0.0f, 0.2f}));
      ASSERT_EQ(d.GetStopsGroup()->childCount(), 2);
      auto* second = Spin(*d.GetTree(), "Flap stop 1");
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(second->userUnit, unit::key::percent);
      EXPECT_EQ(second->decimals, 1);
      // The row holds the fraction 0.2 and shows it as 20, so the conversion to percent belongs to
      // the row.
      EXPECT_NEAR(second->ConvertToUser(second->value), 20.0f, 1e-4);
      // Edited to 60 % and 20 % in that order.
      Spin(*d.GetTree(), "Flap stop 0")->ValueChanged(QVariant(60.0f));
      // ValueChanged takes the user's unit, so 20.0 here means 20 % and is kept as 0.2.
      second->ValueChanged(QVariant(20.0f));
      d.AddStop(); // after the last in list order (20 %): 40 %
      EXPECT_EQ(d.GetStops().size(), 3u);
      Spin(*d.GetTree(), "Flap stop 1")->ValueChanged(QVariant(60.0f)); // a duplicate
   }
   // The dialog held three stops, so a size of two means the repeated 60 % was dropped, and the
   // lower value in front shows the sorting.
   ASSERT_EQ(options.flap.stops.size(), 2u);
   EXPECT_NEAR(options.flap.stops[0], 0.2f, 1e-6);
   EXPECT_NEAR(options.flap.stops[1], 0.6f, 1e-6);
   // Several edits and two added stops still make one save, as storing happens at the close.
   EXPECT_EQ(saved, 1);
   EXPECT_TRUE(restarts.empty());

   // The last stop at 100 % adds nothing; "Remove all" stores an empty list.
   {
      // Opens on the list just stored, so Flap stop 1 is the 60 % one and the last.
      dialog::DialogSettingsFlap d(host);
      Spin(*d.GetTree(), "Flap stop 1")->ValueChanged(QVariant(100.0f));
      d.AddStop();
      // Still two stops: another step of 0.2 above 1.0 would pass full travel.
      ASSERT_EQ(d.GetStops().size(), 2u);
      EXPECT_NEAR(d.GetStops()[1], 1.0f, 1e-6);
      d.EraseAllStops();
      EXPECT_EQ(d.GetStopsGroup()->childCount(), 0);
   }
   EXPECT_TRUE(options.flap.stops.empty());
}

// The service menu's list rows: every choice with the value it stores, in
// the order offered.
TEST_F(ServiceSettings, ServiceListChoicesAndTheValuesTheyStore)
{
   using Choices = std::vector<std::pair<std::string, double>>;
   // The field name must exist in the block, because the result of Find is dereferenced without a
   // check.
   const auto choices = [](const option::field::Block& block, std::string_view field) {
      Choices out;
      for (const option::field::Choice& c : block.Find(field)->choices) {
         out.emplace_back(std::string(c.text), c.value);
      }
      return out;
   };
   // The order on screen is not the order of the values: Kalman comes last but stores 1. Comparing
   // whole vectors pins both the order and the numbers.
   EXPECT_EQ(choices(option::TarvoMisc::Fields(), "recorder"),
             (Choices{{"Disabled", 0}, {"GDL90", 2}, {"CAN NOD data", 3}, {"Kalman", 1}}));
   // PAL is offered first yet stores 2, so the position in the list must not be used as the value.
   EXPECT_EQ(choices(option::TarvoMisc::Fields(), "videoInput"), (Choices{{"PAL", 2}, {"NTSC", 1}}));
   EXPECT_EQ(choices(option::CO::Fields(), "internalSensor"),
             (Choices{{"Not present", 0}, {"Internal CO v1.0", 1}, {"Internal CO v1.1", 2}}));
   EXPECT_EQ(choices(option::TarvoMisc::Fields(), "internalBattery"),
             (Choices{{"Unknown", 0}, {"Not present", 1}, {"Present", 2}}));
}

// The flap dialog's rows as the pilot reads them.
TEST_F(ServiceSettings, FlapRowsAsThePilotReadsThem)
{
   dialog::DialogSettingsFlap d(host);
   d.AddStop();
   std::vector<std::string> titles;
   // The iterator visits a parent before its children, so the expected titles read from top to
   // bottom as on the screen.
   for (QTreeWidgetItemIterator it(d.GetTree()); *it != nullptr; ++it) {
      const QString title = menu::MenuItemBase::FromItem(*it)->GetTitle();
      // A row without a title of its own falls back to the text in the tree item's first column.
      titles.push_back((title.isEmpty() ? (*it)->text(0) : title).toStdString());
   }
   EXPECT_EQ(titles, (std::vector<std::string>{"Time of travel", "Remove all", "Flap stops", "Flap stop 0",
                                               "Flap stop 1", "Add stop"}));
   EXPECT_EQ(d.GetTitle(), QStringLiteral("Flap settings"));
}

TEST_F(ServiceSettings, FlapTravelTimeIsStoredAsRate)
{
   options.flap.rate = 0.005f; // too slow to show: opens at the row's 60 s
   {
      dialog::DialogSettingsFlap d(host);
      auto* time = Spin(*d.GetTree(), "Time of travel");
      ASSERT_NE(time, nullptr);
      EXPECT_NEAR(time->value, 60.0f, 1e-3);
      time->ValueChanged(QVariant(10.0f));
   }
   // 10 s is stored as 1/15, which is two thirds divided by the time. By the same proportion the
   // 0.005 above stands for about 133 s, beyond the 60 s the row opens at.
   EXPECT_FLOAT_EQ(options.flap.rate, 1.0f / 15.0f);
   // A second dialog reads the rate back, which proves that the two conversions are inverse: 1/15
   // shows as 10 s again.
   dialog::DialogSettingsFlap d(host);
   EXPECT_NEAR(Spin(*d.GetTree(), "Time of travel")->value, 10.0f, 1e-4);
}

TEST_F(ServiceSettings, PropellerLimitsInDegreesKeptInRadians)
{
   // This dialog has no class of its own here; Make builds it from the PropPitch declaration and
   // the host.
   auto d = dialog::DialogSettingsTable::Make(dialog::service::PropPitch(), host);
   EXPECT_EQ(d->GetTitle(), QStringLiteral("Propeller pitch limits"));
   EXPECT_EQ(Titles(*d->GetTree()), (std::vector<std::string>{"Min angle", "Max angle"}));
   auto* min = Spin(*d->GetTree(), "Min angle");
   EXPECT_EQ(min->userUnit, unit::key::deg);
   EXPECT_EQ(min->decimals, 1);
   // The limit is held in the row's internal unit, so it is converted before it is compared with
   // 45 degrees.
   EXPECT_NEAR(min->ConvertToUser(min->upper), 45.0f, 0.01f);
   // A step is a difference between two values, hence the difference conversion and not the one
   // for a value.
   EXPECT_NEAR(min->ConvertDifferenceToUser(min->step), 0.1f, 1e-4);
   // A minimum above the maximum is stored as entered.
   min->ValueChanged(QVariant(30.0f));
   Spin(*d->GetTree(), "Max angle")->ValueChanged(QVariant(12.5f));
   // Destroying the dialog closes it, which must come before the checks of the stored limits.
   d.reset();
   // 30 degrees is about 0.5236 rad and 12.5 degrees about 0.2182 rad, so the minimum stays above
   // the maximum and neither is swapped or clamped.
   EXPECT_NEAR(options.prop.minAngle, 30.0 * M_PI / 180.0, 1e-5);
   EXPECT_NEAR(options.prop.maxAngle, 12.5 * M_PI / 180.0, 1e-5);
   EXPECT_EQ(saved, 1);
}

// One choice on port 1: the kind, then (when asked) the speed or a cancel.
struct SerialCase
{
   const char* name;
   // Written straight into the options before the dialog opens, so it is also the kind the list
   // must preselect.
   std::uint16_t initialKind;
   int kind;
   std::vector<int> speeds; // what the speed question offers; empty: not asked
   // Has no effect when speeds is empty, as the question that would use it is not expected; those
   // cases put 0.
   int speed;               // chosen; -1 cancels the question
   std::uint16_t storedKind;
   std::uint32_t storedSpeed;
   // Upper info text of the port's row after the choice; empty while the kind is still None.
   const char* top;
   bool restarts;
};

TEST_F(ServiceSettings, SerialPortKindAndSpeedQuestion)
{
   const std::vector<int> six{4800, 9600, 19200, 38400, 57600, 115200};
   // The cases cover a kind with a fixed speed (1 gives 9600), one that asks (100), one with
   // automatic speed (50 stores 0), a cancel that must keep the old kind too, and a repeated
   // choice that must not restart.
   const SerialCase cases[] = {
      {"TQ KRT2 without a question", 0, 1, {}, 0, 1, 9600, "9600 baud", true},
      {"NMEA out asks", 0, 100, six, 38400, 100, 38400, "38400 baud", true},
      {"Flarm family is automatic", 0, 50, {}, 0, 50, 0, "Automatic", true},
      {"a cancelled speed changes nothing", 0, 100, six, -1, 0, 9600, "", false},
      {"the same kind and speed again is no change", 1, 1, {}, 0, 1, 9600, "9600 baud", false},
   };
   for (const SerialCase& c : cases) {
      SCOPED_TRACE(c.name);
      // Each case starts from default port options, so a kind or speed stored by the case before
      // cannot leak in.
      options.serialPort = option::SerialPort();
      options.serialPort.devices[0] = c.initialKind;
      restarts.clear();
      {
         dialog::DialogSettingsSerial d(host);
         EXPECT_EQ(Titles(*d.GetTree()), (std::vector<std::string>{"Port 1 (Service)", "Port 2 (ADSB)",
                                                                   "Port 3 (Radio)", "Port 4 (Transponder)"}));
         menu::MenuItemBase* row = d.GetPortRow(0);
         if (c.initialKind == 0) { // "None" shows no speed
            EXPECT_EQ(row->GetInfoBottom(), QStringLiteral("None"));
            EXPECT_TRUE(row->GetInfoTop().isEmpty());
         }
         std::vector<int> offered;
         bool asked = false;
         // Must be set up before the row is clicked: the click runs the list dialog and returns
         // only when it has been answered.
         uitest::WhenDialogOfTypeOpens<DialogListSelect>([&](DialogListSelect* kinds) {
            EXPECT_EQ(kinds->GetTitle(), QStringLiteral("Select device"));
            EXPECT_EQ(kinds->GetList()->count(), 16);
            EXPECT_EQ(kinds->GetSelectedData().toInt(), c.initialKind); // the port's kind
            if (!c.speeds.empty()) {
               // Set up from inside the first handler, before its Ok, because accepting the kind
               // is what brings up the speed question.
               uitest::WhenDialogOfTypeOpens<DialogListSelect>([&](DialogListSelect* speeds) {
                  asked = true;
                  EXPECT_EQ(speeds->GetTitle(), QStringLiteral("Select baudrate"));
                  for (int i = 0; i < speeds->GetList()->count(); ++i) {
                     offered.push_back(speeds->GetList()->item(i)->text().toInt());
                  }
                  EXPECT_EQ(speeds->GetSelectedData().toInt(), 9600); // the stored speed
                  if (c.speed < 0) {
                     // A cancelled speed cancels the whole choice: the kind stays 0 and the speed
                     // 9600, although the kind was already accepted.
                     uitest::Knob::Cancel();
                  } else {
                     speeds->SelectData(QVariant(c.speed));
                     uitest::Knob::Ok();
                  }
               });
            }
            kinds->SelectData(QVariant(c.kind));
            uitest::Knob::Ok();
         });
         d.GetTree()->ItemClicked(row);
         // Catches both faults: a question that should have come and did not, and one that came
         // for a kind with a fixed or automatic speed.
         EXPECT_EQ(asked, !c.speeds.empty());
         EXPECT_EQ(offered, c.speeds);
         EXPECT_EQ(options.serialPort.devices[0], c.storedKind);
         EXPECT_EQ(options.serialPort.baudRates[0], c.storedSpeed);
         EXPECT_EQ(row->GetInfoTop().toStdString(), c.top);
      }
      // Checked after the scope has closed the dialog; a changed port gives exactly one restart
      // text, an unchanged one gives none.
      EXPECT_EQ(restarts, c.restarts ? std::vector<std::string>{"Settings changed"} : std::vector<std::string>{});
   }
}

TEST_F(ServiceSettings, COCalibrationRowsByModelAndLiveLevel)
{
   struct Case
   {
      std::int32_t model;
      std::vector<std::string> titles;
   };
   // Captured by reference in the readings, so a later assignment is what the open dialog reads at
   // its next update.
   float level = 2.5f;
   const dialog::DialogCOLevel::Readings readings{[&level] { return level; }, [] { return 21.0f; }};
   for (const Case& c : {Case{0, {"CO Level", "Internal temp."}},
                         Case{1, {"CO offset", "CO Level", "Internal temp."}},
                         Case{2, {"CO offset", "C1", "C2", "CO Level", "Internal temp."}}}) {
      // The model is set before the dialog is built, since the rows depend on it: none adds no
      // coefficients, 1 adds the offset, 2 also C1 and C2.
      options.co.internalSensor = c.model;
      dialog::DialogCOLevel d(host, readings);
      EXPECT_EQ(Titles(*d.GetTree()), c.titles);
      // The reading is already 2.5, but the row shows its initial 1 until OnUpdateMenu runs for
      // the first time.
      EXPECT_EQ(d.GetLevelRow()->GetInfoBottom(), QStringLiteral("1"));
   }
   // The sensor model is still 2 from the last loop case, which is why the C2 row can be edited
   // below.
   dialog::DialogCOLevel d(host, readings);
   EXPECT_EQ(d.GetTitle(), QStringLiteral("Carbon Calibration"));
   d.OnUpdateMenu();
   // Halves round upwards: 2.5 shows as 3, and -2.5 further down as -2, not -3.
   EXPECT_EQ(d.GetLevelRow()->GetInfoBottom(), QStringLiteral("3"));
   EXPECT_EQ(d.GetTemperatureRow()->GetInfoBottom(), QStringLiteral("21.0 C"));
   level = -2.5f;
   d.OnUpdateMenu();
   EXPECT_EQ(d.GetLevelRow()->GetInfoBottom(), QStringLiteral("-2"));
   // Not a number stands for a missing reading and must show dashes instead of a figure.
   level = std::nanf("");
   d.OnUpdateMenu();
   EXPECT_EQ(d.GetLevelRow()->GetInfoBottom(), QStringLiteral("--"));

   // The offset shows the level it gives while turned; C2 extends the
   // two-entry default list.
   level = 7.0f;
   auto* offset = dynamic_cast<menu::MenuItemSpinReadback*>(Spin(*d.GetTree(), "CO offset"));
   ASSERT_NE(offset, nullptr);
   // With the offset not yet turned, the readback equals the plain level of 7.
   EXPECT_FLOAT_EQ(offset->readback(), 7.0f);
   offset->ValueChanged(QVariant(-3.0f));
   Spin(*d.GetTree(), "C2")->ValueChanged(QVariant(0.05f));
   // The offset is entry 0 and C2 entry 2; the untouched C1 between them keeps its 0.0.
   EXPECT_EQ(options.co.coefficients, (std::vector<float>{-3.0f, 0.0f, 0.05f}));
   // The dialog is still open here, so edits reach the options at once and the block waits, dirty,
   // for the save at the close.
   EXPECT_TRUE(options.co.IsDirty());
}

} // namespace
