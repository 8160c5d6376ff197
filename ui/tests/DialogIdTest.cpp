// The id table's rows against the dialog classes: a dialog class takes its
// title through TitleOf, which does not compile when the row names another
// class; these tests hold the names that check compares.

#include "ui/dialog/DialogId.h"

#include <gtest/gtest.h>

namespace dialog {
class DialogSettings;
namespace engine {
class DialogRilo;
}
namespace autopilot {
class Autopilot;
}
} // namespace dialog

namespace {

TEST(DialogId, ClassNamesAreQualifiedAsTheRowsWriteThem)
{
   EXPECT_EQ(dialog::ClassName<dialog::DialogSettings>(), "dialog::DialogSettings");
   EXPECT_EQ(dialog::ClassName<dialog::engine::DialogRilo>(), "dialog::engine::DialogRilo");
}

TEST(DialogId, ARowMatchesOnlyTheClassOfItsNamespace)
{
   using dialog::Id;
   static_assert(dialog::RowNames<dialog::engine::DialogRilo>(Id::Rilo));
   static_assert(dialog::RowNames<dialog::autopilot::Autopilot>(Id::Autopilot));
   static_assert(!dialog::RowNames<dialog::DialogSettings>(Id::Rilo));
   static_assert(!dialog::RowNames<dialog::engine::DialogRilo>(Id::RiloChannel));
   static_assert(dialog::TitleOf<dialog::engine::DialogRilo, Id::Rilo>() == "Engine & Sensors");
   // Every row names a class or declaration of the dialogs, in id order.
   for (const dialog::Row& row : dialog::Rows()) {
      EXPECT_EQ(row.className.rfind("dialog::", 0), 0u) << row.className;
      EXPECT_EQ(&dialog::RowOf(row.id), &row);
   }
}

} // namespace

namespace {

// The row's title is the one each dialog shows (it takes it from the row):
// the dialogs' own names, where the table once had others.
TEST(DialogId, RowsCarryTheTitlesTheDialogsShow)
{
   using dialog::Id;
   const std::pair<Id, const char*> titles[] = {
      {Id::TimeZone, "Time Zone"},
      {Id::TrafficError, "Flarm Errors & Warnings"},
      {Id::Waypoint, "Select waypoint"},
      {Id::AirspaceInfo, "Zones"},
      {Id::RouteLeg, "Route leg"},
      {Id::EngineStatus, "Engine Status"},
      {Id::AltitudeInfo, "Altitude details"},
      {Id::ChecklistSelect, "Select checklist"},
      {Id::PasswordList, "Special password list"},
      {Id::SystemInfo, "System Information"},
      {Id::SettingsPanelHide, "Show/hide screens"},
      {Id::EnginePanelExtras, "Panel settings"},
      {Id::GaugeConfig, "Gauge configuration"},
      {Id::MiniEngineConfig, "Mini engine config"},
      {Id::MiniEngineGroupConfig, "Group"},
      {Id::Wireless, "Network"},
      {Id::Constellation, "GNSS Constellation"},
      {Id::AutopilotTune, "Tune"},
      {Id::CalibratedAirspeed, "CAS Correction"},
      {Id::TankShape, "Shape Edit"},
      {Id::UlvoConfig, "Configure Ulvo II"},
      {Id::UlvoInputRange, "Min/max"},
      {Id::FikoConfig, "Fiko"},
      {Id::UnitsSpecial, "Special functions"},
      {Id::PemoMountPos, "Select model"},
      {Id::PemoVibrationAnalysis, "Vibration Analysis"},
   };
   for (const auto& [id, title] : titles) {
      EXPECT_EQ(dialog::RowOf(id).title, title) << dialog::RowOf(id).className;
   }
}

} // namespace
