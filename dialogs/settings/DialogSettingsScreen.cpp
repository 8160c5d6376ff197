/*
 * Offers direction and display settings from a static row list and, through a choice filter,
 * leaves out the heading mode when no current magnetic heading is present. The check runs once,
 * before Build(), and the filter keeps its result.
 */
#include "dialogs/settings/DialogSettingsScreen.h"

#include "app/TarvoModel.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"

namespace dialog {

namespace {

namespace key = option::key;

constexpr double HeadingMode = 0; // vazu::AzimuthMode

constexpr settings::Row ScreenRows[] = {
   {.block = key::Azimuth, .field = "magneticReference", .group = "Directions/Azimuth"},
   {.block = key::Azimuth, .field = "headingSource"},
   {.block = key::Azimuth, .field = "declination"},
   {.block = key::Aircraft, .field = "turnRateScale", .group = "Other"},
   {.block = key::TarvoMisc, .field = "windArrowThreshold"},
};

// A missing model, a missing parameter and an outdated time stamp all count as no heading.
bool IsHeadingFresh(const tarvo::Model* model)
{
   if (model == nullptr) {
      return false;
   }
   const parameter::Parameter* heading = model->GetParameters().Find(can::Id::MagneticHeading);
   return heading != nullptr && common::IsFreshStamp(heading->GetTimeStamp(0), common::GetTime());
}

} // namespace

const settings::Declaration& DialogSettingsScreen::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogSettingsScreen, Id::SettingsScreen>(), ScreenRows};
   return d;
}

DialogSettingsScreen::DialogSettingsScreen(const settings::Pilot& pilot, QWidget* parent)
   : DialogSettingsTable(Declaration(), pilot.host, parent)
{
   // Asked once: a compass that comes later is offered when the dialog
   // opens again.
   const bool heading = IsHeadingFresh(pilot.model);
   // Captured by value, as the filter may outlive this constructor. Without a heading only choice
   // 0 of headingSource is refused; other rows and choices pass.
   SetChoiceFilter([heading](const settings::Row& row, double choice) {
      return heading || row.field != "headingSource" || choice != HeadingMode;
   });
   Build();
}

} // namespace dialog
