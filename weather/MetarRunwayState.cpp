/*
 * Decodes runway-state groups into items and prints them as sentences. Set appends one item per
 * call, turning the coded fields into table ids and numbers; Text later walks the items in that
 * order and asks GetDepth and GetFrictionCoefficient for the wording. The depth code stays as
 * reported and is converted only when printed, so one item can be shown in different units.
 */
#include "weather/MetarRunwayState.h"

#include "foundation/text/Format.h"
#include "weather/MetarTables.h"

namespace vazu::metar {

namespace {

constexpr unit::Key Millimetre = 2;
constexpr unit::Key Centimetre = 1;

} // namespace

void RunwayState::Set(const std::string& runway, const std::string& designator, const std::string& deposit,
                      const std::string& extent, const std::string& depth, const std::string& friction,
                      const std::string& cleared)
{
   // Slashes mean not reported. The emptied text ends as -1 from ToInt or as id 0 from the table
   // lookup, and the printing methods have a wording for both.
   const std::string depthText = depth == "//" ? std::string() : depth;
   const std::string depositText = deposit == "/" ? std::string() : deposit;
   const std::string frictionText = friction == "//" ? std::string() : friction;
   Item item;
   item.cleared = cleared == "CLRD";
   item.designator = designator;
   // The designator must already be copied into the item, because GetRunway may overwrite it.
   item.runway = GetRunway(runway, item.designator);
   item.deposit = Util::GetDeposits().GetIdByCode(depositText.c_str(), 0);
   item.extent = Util::GetContamination().GetIdByCode(extent.c_str(), 0);
   item.depth = ToInt(depthText);
   item.friction = ToInt(frictionText);
   items.push_back(std::move(item));
}

std::string RunwayState::GetRunway(const std::string& runwayText, std::string& designatorText) const
{
   const int n = ToInt(runwayText);
   // The right-hand runway is coded as number plus 50: "76" becomes runway 26 with designator R,
   // and "51" becomes 1R. "88" and "99" lie above the range and come back unchanged for Text to
   // recognise.
   if (n >= 51 && n <= 87) {
      designatorText.assign(1, 'R');
      return common::FormatInt(n - 50);
   }
   return runwayText;
}

std::string RunwayState::GetDepth(int code, const Units& units) const
{
   // Codes 0 to 90 are the depth itself in millimetres.
   if (code >= 0 && code <= 90) {
      const float depth = Convert(static_cast<float>(code), Millimetre, units.depthSmall);
      return GetValueUnit(ToWhole(depth), units.depthSmall, units.formatter);
   }
   // From 92 on the code counts steps of 5 cm: 92 is (92 - 90) * 5 = 10 cm and 98 is 40 cm. 91 and
   // the missing value -1 match no range and reach the last text.
   if (code >= 92 && code <= 98) {
      const float depth = Convert(static_cast<float>((code - 90) * 5), Centimetre, units.depthLarge);
      return GetValueUnit(ToWhole(depth), units.depthLarge, units.formatter);
   }
   if (code == 99) {
      return "Runway not operational";
   }
   return "Depth of deposit operationally not significant or measurable";
}

std::string RunwayState::GetFrictionCoefficient(int code) const
{
   // The code is in hundredths, so 35 stands for 0.35. From 91 on the codes are classes, not
   // numbers.
   if (code >= 1 && code <= 90) {
      return "Friction coefficient " + std::to_string(static_cast<float>(code) / 100.0f);
   }
   switch (code) {
   case 91: return "Braking action: Poor";
   case 92: return "Braking action: Medium/Poor";
   case 93: return "Braking action: Medium";
   case 94: return "Braking action: Medium/Good";
   case 95: return "Braking action: Good";
   case 99: return "Figures unreliable";
   default: return "Braking action not reported";
   }
}

std::string RunwayState::Text(const Units& units, const char* allRunways, const char* repetition) const
{
   std::string text;
   for (const Item& item : items) {
      // Set only when a runway number is printed; the two special texts bring their own colon.
      bool plain = false;
      if (item.runway == "88") {
         text += allRunways;
      } else if (item.runway == "99") {
         text += repetition;
      } else {
         text += item.runway;
         plain = true;
      }
      text += item.designator;
      // A cleared runway has no deposit, extent or depth sentence, but its friction is still
      // printed below.
      if (item.cleared) {
         text += " cleared. ";
      } else {
         if (plain) {
            text += ": ";
         }
         if (const IdName::Item* deposit = Util::GetDeposits().GetItemById(item.deposit)) {
            text += deposit->name;
            text += ". ";
         } else {
            text += "Deposit type not reported. ";
         }
         if (const IdName::Item* extent = Util::GetContamination().GetItemById(item.extent)) {
            text += "Contamination from ";
            text += extent->name;
            text += ". ";
         } else {
            text += "Contamination not reported. ";
         }
         text += GetDepth(item.depth, units) + ". ";
      }
      text += GetFrictionCoefficient(item.friction) + ".\n";
   }
   if (!text.empty()) {
      // Each item ends in a line feed; the last one is dropped so the text does not end in an
      // empty line.
      text.pop_back();
   }
   return text;
}

std::string RunwayState::GetValueShort(const Units& units) const
{
   return Text(units, "All rwys: ", "Repeat: ");
}

std::string RunwayState::GetValueLong(const Units& units) const
{
   return Text(units, "All runways: ", "Repetition: ");
}

} // namespace vazu::metar
