/*
 * Shows the map settings, two of which are picked from lists: symbol files and terrain ramps. The
 * ramp name stored at opening is kept in m_terrain. When the dialog closes, a hook reads the
 * stored name again and hands it to applyTerrain if it differs. The declaration asks for
 * SaveRestartMarked on closing and carries the message about changed panels.
 */
#include "dialogs/settings/DialogSettingsMap.h"

#include "mapdata/elevation/ElevationColors.h"
#include "options/OptionMaps.h"

#include <QFileInfo>

#include <algorithm>
#include <filesystem>

namespace dialog {

namespace {

namespace key = option::key;

constexpr settings::Row MapRows[] = {
   {.block = key::Maps, .field = "aircraftSymbol", .listed = true},
   {.block = key::Maps, .field = "terrainColours", .listed = true},
   {.block = key::Tail, .field = "length"},
   {.block = key::Maps, .field = "orientation"},
   {.block = key::Maps, .field = "showEnginePanel"},
   {.block = key::Maps, .field = "showTerrainProfile"},
};

// The symbols of the map icon folder, by file name (capitals first), each
// named by its stem. A missing folder lists none: the row then shows
// "Invalid" and the stored name stays.
std::vector<menu::ListItem> AircraftSymbols()
{
   std::vector<icon::IconPath> files = icon::Icons::GetIcons("MapIcon");
   std::sort(files.begin(), files.end(), [](const icon::IconPath& a, const icon::IconPath& b) {
      return std::filesystem::path(a.path.toStdString()) < std::filesystem::path(b.path.toStdString());
   });
   std::vector<menu::ListItem> choices;
   for (const icon::IconPath& file : files) {
      // The stem is both the shown text and the choice's value: a file named Heli.svg gives Heli.
      // Two files differing only in extension would give two equal choices.
      const QString stem = QString::fromStdString(std::filesystem::path(file.path.toStdString()).stem().string());
      choices.push_back({stem, QVariant(stem), file.icon});
   }
   return choices;
}

std::vector<menu::ListItem> TerrainRamps()
{
   std::vector<menu::ListItem> choices;
   for (const std::string& name : qez::ColorRampContainer().GetKeys()) {
      const QString text = QString::fromStdString(name);
      choices.push_back({text, QVariant(text), QIcon()});
   }
   return choices;
}

// Gives an empty name if there are no options or no maps block; if that holds at opening and at
// closing, the two names compare equal and nothing is applied.
std::string TerrainOf(const settings::Host& host)
{
   const option::Container::Item* item = host.options != nullptr ? host.options->Find(key::Maps) : nullptr;
   return item != nullptr ? static_cast<const option::Maps*>(item->block)->terrainColours : std::string();
}

} // namespace

const settings::Declaration& DialogSettingsMap::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogSettingsMap, Id::SettingsMap>(), MapRows,
                                        settings::Close::SaveRestartMarked, "Map panels were changed."};
   return d;
}

DialogSettingsMap::DialogSettingsMap(const settings::Pilot& pilot, QWidget* parent)
   : DialogSettingsTable(Declaration(), pilot.host, parent), m_pilot(pilot), m_terrain(TerrainOf(pilot.host))
{
   // Serves both rows marked as listed: anything but aircraftSymbol gets the ramps, so another
   // listed row would need its own case here.
   SetTextChoices([](const settings::Row& row) {
      return row.field == "aircraftSymbol" ? AircraftSymbols() : TerrainRamps();
   });
   Build();
   // The terrain is recoloured at once, before any restart.
   SetCloseHook([](DialogSettingsTable& table) {
      auto& self = static_cast<DialogSettingsMap&>(table);
      const std::string terrain = TerrainOf(self.GetHost());
      if (terrain != self.m_terrain && self.m_pilot.applyTerrain) {
         self.m_pilot.applyTerrain(terrain);
      }
   });
}

DialogSettingsMap::~DialogSettingsMap()
{
   // The close hook reads m_terrain and m_pilot, which no longer exist when the base destructor
   // runs.
   Close();
}

} // namespace dialog
