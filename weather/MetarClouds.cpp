/*
 * Holds the cloud layers and the NATO colour state of a report and writes them as short or long
 * text. Setting turns the report's codes into table ids and heights into feet; the text functions
 * turn the ids back into names and convert to the units asked for. Id 0 means an unknown or absent
 * code and produces no text of its own.
 */
#include "weather/MetarClouds.h"

#include "weather/MetarTables.h"

namespace vazu::metar {

namespace {

// The cover, formation and colour numbers here are compared with ids from the code tables and must
// agree with them. The height is in feet.
constexpr int VerticalVisibility = 9;
constexpr int NoSignificantCloud = 4;
constexpr int CavokHeight = 5000;
constexpr int Cumulonimbus = 10;
constexpr int ToweringCumulus = 11;
constexpr int Black = 7;
constexpr int Red = 6;

bool IsCavok(const Clouds::Layer& layer)
{
   // Matches the layer that Metar::ParseData makes for CAVOK: "NSC" with "50", which Set turns
   // into 5000 feet, and no formation.
   return layer.cover == NoSignificantCloud && layer.height == CavokHeight && layer.formation == 0;
}

std::string Height(int feet, const Units& units)
{
   const float shown = AbstractElement::Convert(static_cast<float>(feet), unit::key::feet, units.altitude);
   return AbstractElement::GetValueUnit(AbstractElement::ToWhole(shown), units.altitude, units.formatter);
}

} // namespace

Clouds::Clouds(const std::string& cover, const std::string& height, const std::string& formation)
{
   Set(cover, height, formation);
}

void Clouds::Set(const std::string& cover, const std::string& height, const std::string& formation)
{
   Layer layer;
   layer.cover = Util::GetClouds().GetIdByCode(cover.c_str(), 0);
   // "///" means that the height was not measured and is kept as -1. The test below keeps that
   // mark from being scaled to -100. Reported heights are in hundreds of feet: "020" becomes 2000.
   layer.height = height == "///" ? -1 : ToInt(height);
   if (layer.height != -1) {
      layer.height *= 100;
   }
   layer.formation = Util::GetFormations().GetIdByCode(formation.c_str(), 0);
   layers.push_back(layer);
}

std::string Clouds::Text(const Units& units, bool longText) const
{
   const IdName clouds = Util::GetClouds();
   const IdName formations = Util::GetFormations();
   std::string text;
   for (const Layer& layer : layers) {
      // Vertical visibility without a height is tested first, as the general path below would name
      // it as if it had been reported.
      if (layer.cover == VerticalVisibility && layer.height == -1) {
         text += "No ";
         text += clouds.GetNameById(VerticalVisibility, "");
         continue;
      }
      if (IsCavok(layer)) {
         // Nothing else is shown after the CAVOK statement.
         if (longText) {
            text += "No clouds below " + Height(layer.height, units) + " and no "
                  + formations.GetNameById(Cumulonimbus, "") + " or " + formations.GetNameById(ToweringCumulus, "")
                  + " formation";
         } else {
            text += "No cloud below " + Height(layer.height, units) + ", no " + formations.GetCodeById(Cumulonimbus, "")
                  + " or " + formations.GetCodeById(ToweringCumulus, "");
         }
         break;
      }
      const char* formation = formations.GetNameById(layer.formation, "");
      // Without a known cover the height is left out as well, and at most the formation is
      // written.
      if (layer.cover == 0) {
         if (layer.formation != 0) {
            text += formation;
            if (longText) {
               text += " formation, ";
            }
         }
         continue;
      }
      text += clouds.GetNameById(layer.cover, "");
      // In long form with feet, a layer at 2000 reads as its cover name, then " at ", the height
      // with its unit and " AGL".
      if (layer.height != -1) {
         text += (longText ? " at " : " ") + Height(layer.height, units) + " AGL";
      }
      if (layer.formation != 0) {
         text += ", ";
         text += formation;
         if (longText) {
            text += " formation";
         }
      }
      text += ", ";
   }
   // Layers end with a separator, so the last one has to go before the full stop is added.
   TrimEnd(text);
   if (longText && !text.empty()) {
      text += '.';
   }
   return text;
}

std::string Clouds::GetValueShort(const Units& units) const
{
   return Text(units, false);
}

std::string Clouds::GetValueLong(const Units& units) const
{
   return Text(units, true);
}

NatoColor::NatoColor(const std::string& code)
{
   Set(code);
}

void NatoColor::Set(const std::string& code)
{
   color = Util::GetNatoColors().GetIdByCode(code.c_str(), 0);
}

void NatoColor::GetData(int colour, int& cloudBase, int& visibility) const
{
   // clang-format off
   static constexpr int limits[6][2] = {{2500, 8000}, {1500, 5000}, {700, 3700}, {300, 1600}, {200, 800}, {200, 800}};
   // clang-format on
   if (colour >= 1 && colour <= 6) {
      cloudBase = limits[colour - 1][0];
      visibility = limits[colour - 1][1];
   }
}

std::string NatoColor::Limits(const Units& units) const
{
   int base = -1;
   int visibility = -1;
   GetData(color, base, visibility);
   // Red has the same limits as the colour before it, 200 feet and 800 metres, but means below
   // them.
   const char* qualifier = color == Red ? "less than " : "at or above ";
   const float shownBase = Convert(static_cast<float>(base), unit::key::feet, units.ceiling);
   const float shownVisibility = Convert(static_cast<float>(visibility), unit::key::m, units.colorVisibility);
   return std::string("Ceiling ") + qualifier + GetValueUnit(ToWhole(shownBase), units.ceiling, units.formatter)
        + ", visibility " + qualifier + GetValueUnit(ToWhole(shownVisibility), units.colorVisibility, units.formatter)
        + ".";
}

std::string NatoColor::GetValueShort(const Units& units) const
{
   if (color == 0) {
      return {};
   }
   // Black has no row of limits, so it must be answered before Limits is called; otherwise the -1
   // start values would be printed.
   if (color == Black) {
      return "Airfield not useable.";
   }
   return Limits(units);
}

std::string NatoColor::GetValueLong(const Units& units) const
{
   if (color == 0) {
      return {};
   }
   if (color == Black) {
      return "Airfield not useable for reasons other than ceiling or visibility.";
   }
   return Limits(units);
}

} // namespace vazu::metar
