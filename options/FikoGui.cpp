/*
 * Supplies the fixed tables behind the stick-grip dialogs: texts looked up by enum value, the unit
 * kinds, and the actions offered per kind. The order of the kind tables matters, since the
 * header's templates walk and sort the units on the bus by it.
 */
#include "options/FikoGui.h"

#include <array>

namespace fiko::config {

namespace {

// Indexed by the Action value, so entries must stay in enum order: Output1 is 21 and finds "Output
// 1". A new action needs its text here and a larger size, or GetText gives "Error".
constexpr std::array<std::string_view, 29> Texts = {
   "Not used",  "AP Disable", "AP Pause",    "AP Level",  "AP Menu",   "Ok",       "Cancel",   "User",
   "Pager",     "Wheel",      "North",       "East",      "South",     "West",     "PTT 1",    "PTT 2",
   "PTT 2/AUX", "Motor 1+",   "Motor 1-",    "Motor 2+",  "Motor 2-",  "Output 1", "Output 2", "Output 3",
   "Output 4",  "Long Ok",    "Long Cancel", "Long User", "Long Pager"};

constexpr std::array<std::string_view, 14> Names = {
   "invalid",          "(1) top",          "(2) top right",   "(3) bottom left", "(4) bottom",
   "(5) bottom right", "(6) hat forward",  "(7) hat right",   "(8) hat backward", "(9) hat left",
   "(10) hat center",  "(11) wheel push",  "(12) aux1",       "(13) aux2"};

constexpr std::array<std::uint8_t, 5> Devices = {10, 28, 23, 24, 18};
// The position is the sort rank in GetSortedDisplays: kind 18 has rank 2, while kind 23 is not
// found and is dropped from that list.
constexpr std::array<std::uint8_t, 4> Displays = {10, 28, 18, 24};

} // namespace

std::string_view Gui::GetText(Action action) noexcept
{
   const auto i = static_cast<std::size_t>(action);
   return i < Texts.size() ? Texts[i] : std::string_view("Error");
}

std::string_view Gui::GetName(Function function) noexcept
{
   const auto i = static_cast<std::size_t>(function);
   // WheelTurn is 20, past the 14 names, so without this test it would come out as "unknown".
   if (function == Function::WheelTurn) {
      return "wheel turn";
   }
   return i < Names.size() ? Names[i] : std::string_view("unknown");
}

std::span<const std::uint8_t> Gui::GetDevices() noexcept
{
   return Devices;
}

std::span<const std::uint8_t> Gui::GetDisplays() noexcept
{
   return Displays;
}

std::vector<Action> Gui::GetActions(Function function, unsigned char deviceKind)
{
   using A = Action;
   // The wheel's turn is decided before the kind, so it gets the same two choices on every device.
   if (function == Function::WheelTurn) {
      return {A::NotUsed, A::Wheel};
   }
   switch (deviceKind) {
   case 10:
   case 28: return {A::NotUsed, A::Ok, A::Cancel, A::User, A::Pager, A::APMenu, A::APLevel};
   case 18: return {A::NotUsed, A::Ok, A::Cancel, A::Pager};
   case 23: return {A::NotUsed, A::PTT1, A::PTT2Aux, A::Motor1Plus, A::Motor1Minus, A::Motor2Plus, A::Motor2Minus};
   case 24: return {A::NotUsed, A::Ok, A::APDisable, A::APLevel};
   case 0: return {A::NotUsed, A::APDisable};
   default: return {A::NotUsed};
   }
}

} // namespace fiko::config
