/*
 * Tests the startup notice at three levels: the static maintenance text for fixed hours and dates,
 * the page text built from the constructor arguments, and the result of running the notice
 * modally. The text tests need no notice object, as GetMaintenance takes its settings, hours and
 * date as arguments. Where a notice is run, the callback that answers it is queued before exec(),
 * because exec() blocks until the notice closes. RunLogged does this for the log tests and hands
 * back what was printed meanwhile.
 */
#include "app/tests/support/UnitBusRig.h"
#include "dialogs/service/DialogStartupTarvo.h"
#include "foundation/tests/support/ScratchDir.h"
#include "tools/chartgen/ChartGenerator.h"
#include "options/OptionMaintenance.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/tests/support/WidgetApp.h"

#include <QPushButton>
#include <QTimer>

#include <optional>
#include <string>

namespace {

using dialog::DialogStartupTarvo;

class StartupNotice : public uitest::UiTest
{
};

// Passing no date keeps the annual line out, so the expected strings hold the engine line alone.
TEST_F(StartupNotice, EngineCheckWarnings)
{
   option::Maintenance m;
   m.nextCheck = 500.0f;
   m.warnHours = 10.0f;
   struct Case
   {
      float hours;
      std::string text;
   };
   // With the check at 500 and a 10 hour warning span, 489 leaves 11 hours and gives no text,
   // while 495 leaves 5.0 and warns. Exactly 500 already counts as overdue, by 0.0 hours.
   const Case cases[] = {
      {489.0f, ""},
      {495.0f, "<b><font color=\"#FFA500\">Maintenance check in 5.0 hours.</font></b><br><br>"},
      {500.0f, "<b><font color=\"#FF0000\">Maintenance check OVERDUE by 0.0 hours.</font></b><br><br>"},
      {503.5f, "<b><font color=\"#FF0000\">Maintenance check OVERDUE by 3.5 hours.</font></b><br><br>"},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(DialogStartupTarvo::GetMaintenance(m, c.hours, std::nullopt), c.text) << c.hours;
   }
   // A warning span of zero switches the engine line off, even at 600 hours, 100 past the check.
   m.warnHours = 0.0f;
   EXPECT_EQ(DialogStartupTarvo::GetMaintenance(m, 600.0f, std::nullopt), "");
}

TEST_F(StartupNotice, AnnualServiceWarnings)
{
   option::Maintenance m;
   m.year = 2026;
   m.month = 2;
   m.day = 31; // taken as 28 February
   m.warnDays = 30;
   const common::JulianDay date(2026, 2, 28);
   struct Case
   {
      int daysBefore;
      std::string text;
   };
   // The span is exclusive: with 30 warning days, 30 days ahead is silent and 29 warns. Unlike the
   // engine check, the due day itself is still a warning and not overdue.
   const Case cases[] = {
      {30, ""},
      {29, "<b><font color=\"#FFA500\">Annual service in 29 days.</font></b><br><br>"},
      {0, "<b><font color=\"#FFA500\">Annual service in 0 days.</font></b><br><br>"},
      {-1, "<b><font color=\"#FF0000\">Annual service OVERDUE by 1 days.</font></b><br><br>"},
   };
   for (const Case& c : cases) {
      // Subtracting days moves the clock back from the due date, so 30 gives 29 January and -1
      // gives 1 March, one day late.
      EXPECT_EQ(DialogStartupTarvo::GetMaintenance(m, 0.0f, date - c.daysBefore), c.text) << c.daysBefore;
   }
   EXPECT_EQ(DialogStartupTarvo::GetMaintenance(m, 0.0f, std::nullopt), ""); // clock not valid
   // Month 13 is taken as December.
   m.month = 13;
   m.day = 1;
   EXPECT_EQ(DialogStartupTarvo::GetMaintenance(m, 0.0f, common::JulianDay(2026, 12, 1)),
             "<b><font color=\"#FFA500\">Annual service in 0 days.</font></b><br><br>");
   // Both due: the engine line first.
   m.nextCheck = 10.0f;
   // The check at 10 hours is passed by 2 at 12 hours, and 2 December is one day after the service
   // date. One break separates the two lines and two follow the last.
   m.warnHours = 5.0f;
   EXPECT_EQ(DialogStartupTarvo::GetMaintenance(m, 12.0f, common::JulianDay(2026, 12, 2)),
             "<b><font color=\"#FF0000\">Maintenance check OVERDUE by 2.0 hours.</font></b><br>"
             "<b><font color=\"#FF0000\">Annual service OVERDUE by 1 days.</font></b><br><br>");
}

TEST_F(StartupNotice, OkAcceptsCancelAndTheKnobLeaveItOpen)
{
   DialogStartupTarvo notice("slot A", nullptr, nullptr, 4242);
   EXPECT_TRUE(notice.GetPage().contains(QStringLiteral("<h2>Disclaimer</h2>")));
   EXPECT_TRUE(notice.GetPage().contains(QStringLiteral("Info: Serial 4242, Version 4.1, SVN 23296<br>")));
   EXPECT_TRUE(notice.GetPage().contains(QStringLiteral("Boot: slot A")));
   // An unset property would convert to false, so this also proves that the notice carries the
   // mark.
   EXPECT_TRUE(notice.property("startupNotice").toBool());
   uitest::WhenDialogOpens([](QWidget* dialog) {
      ASSERT_NE(dialog, nullptr);
      auto* input = dynamic_cast<core::AbstractInput*>(dialog);
      ASSERT_NE(input, nullptr);
      EXPECT_FALSE(input->HandleCancel());
      EXPECT_FALSE(input->HandleKnob(true));
      // Lets a close that the refused inputs might have queued take effect before visibility is
      // checked.
      QApplication::processEvents();
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_TRUE(input->HandleOk());
   });
   EXPECT_EQ(notice.exec(), QDialog::Accepted);

   // The same acceptance by mouse, through the button instead of the input interface.
   DialogStartupTarvo clicked("", nullptr);
   uitest::WhenDialogOpens([](QWidget* dialog) {
      ASSERT_NE(dialog, nullptr);
      auto* accept = dialog->findChild<QPushButton*>();
      ASSERT_NE(accept, nullptr);
      EXPECT_EQ(accept->text(), QStringLiteral("Accept"));
      accept->click();
   });
   EXPECT_EQ(clicked.exec(), QDialog::Accepted);
}

TEST_F(StartupNotice, NamesTheDatabaseVersionAndTheBootState)
{
   DialogStartupTarvo notice("(normal) - ok", nullptr, nullptr, 7, "September 24");
   EXPECT_TRUE(notice.GetPage().contains(QStringLiteral("Database: September 24<br>Boot: (normal) - ok</p>")))
      << notice.GetPage().toStdString();
   // As the program installs it: the version asked when the notice is made.
   std::string version = "August 24";
   dialog::Registry registry;
   DialogStartupTarvo::Install(registry, nullptr, {7, "(once) - n/a", [&version] { return version; }});
   // Changed between Install and Make: a version read at installation would still show August 24.
   version = "September 24";
   const std::unique_ptr<QDialog> made = registry.Make(dialog::Id::StartupTarvo, nullptr);
   auto* installed = dynamic_cast<DialogStartupTarvo*>(made.get());
   ASSERT_NE(installed, nullptr);
   EXPECT_TRUE(installed->GetPage().contains(QStringLiteral("Info: Serial 7, ")));
   EXPECT_TRUE(installed->GetPage().contains(QStringLiteral("Database: September 24<br>Boot: (once) - n/a</p>")));
}

// The log lines written while the notice ran.
std::string RunLogged(DialogStartupTarvo& notice, bool timeOut)
{
   // Both streams are captured before exec(), so the result does not depend on which one the log
   // uses.
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   // Held outside the branch so that the guard lives until after exec() has returned.
   std::optional<uitest::ExpectAnyDialog> closesItself;
   if (timeOut) {
      closesItself.emplace();
      // The notice's own timer, run out at once.
      auto* timer = notice.findChild<QTimer*>();
      EXPECT_NE(timer, nullptr);
      if (timer != nullptr) {
         // An inactive timer reports -1, so this also shows that the countdown, in milliseconds,
         // runs before exec() is called.
         EXPECT_EQ(timer->remainingTime() > 170000, true);
         // Restarting with zero makes the timer fire as soon as exec() runs its event loop,
         // instead of after minutes.
         timer->start(0);
      }
   } else {
      uitest::WhenDialogOpens([](QWidget* dialog) { dynamic_cast<core::AbstractInput*>(dialog)->HandleOk(); });
   }
   // A time out and an acceptance both end with Accepted, so only the log tells them apart.
   EXPECT_EQ(notice.exec(), QDialog::Accepted);
   return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
}

TEST_F(StartupNotice, ATimeOutIsLoggedAsSuchNotAsAcceptance)
{
   DialogStartupTarvo timedOut("", nullptr);
   const std::string unanswered = RunLogged(timedOut, true);
   EXPECT_NE(unanswered.find("Startup warning timed out."), std::string::npos) << unanswered;
   EXPECT_EQ(unanswered.find("Startup warning accepted."), std::string::npos);
   DialogStartupTarvo answered("", nullptr);
   const std::string accepted = RunLogged(answered, false);
   EXPECT_NE(accepted.find("Startup warning accepted."), std::string::npos) << accepted;
   EXPECT_EQ(accepted.find("timed out"), std::string::npos);
}

TEST_F(StartupNotice, NamesTheSourcesOfTheInstalledCharts)
{
   apptest::UnitBusRig rig;
   scratch::Folder folder{"startupcharts"};
   // Two charts of different types are installed, but the page is expected to name a single
   // source.
   for (const auto& [file, type] : {std::pair{"dfs.ra", 102}, std::pair{"user.ra", 2}}) {
      chartgen::RasterChart chart;
      chart.name = file;
      chart.version = 1;
      chart.type = type;
      chart.SetArea(0.0f, 0.0f, 0.001f, 0.001f, 32, 32);
      chart.levels.push_back({chartgen::MakeTestImage(32, 32), 32, 32, 1.0});
      const std::string path = (folder.Get() / file).string();
      ASSERT_TRUE(chartgen::WriteRasterChart(chart, path));
      ASSERT_TRUE(rig.model.GetRasterCharts().Add(path).has_value());
   }
   DialogStartupTarvo notice("", nullptr, &rig.model, 7, "September 24");
   // The expected text runs unbroken from the sentence before the sources to the one after them,
   // so a second source line would fail the match.
   EXPECT_TRUE(notice.GetPage().contains(
      QStringLiteral("Observe important details of AIP VFR!<br><br>DFS maps - Courtesy of DFS Deutsche "
                     "Flugsicherung.<br><br>By pressing 'Accept'")))
      << notice.GetPage().toStdString();
   // Without charts nothing is added.
   DialogStartupTarvo bare("", nullptr, nullptr);
   EXPECT_TRUE(bare.GetPage().contains(QStringLiteral("AIP VFR!<br><br>By pressing 'Accept'")));
}

} // namespace
