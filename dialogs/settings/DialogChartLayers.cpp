/*
 * Builds the "Map layers" menu from a table of four option fields and then dresses the generated
 * rows. The constructor lets the base class create the rows, finds them again by block and field
 * name, gives them icons and routes the two opacity rows to their renderers. Commands for two
 * sub-dialogs and the traffic background are added afterwards, as they have no option field in the
 * table.
 */
#include "dialogs/settings/DialogChartLayers.h"

#include "app/TarvoModel.h"
#include "foundation/log/Log.h"
#include "options/OptionMaps.h"
#include "panel/Commons.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/Services.h"

#include <QIcon>

namespace dialog {

namespace {

namespace key = option::key;

// The constructor looks these rows up by the same strings; a name changed only here would leave
// its row without its icon and its renderer link.
constexpr settings::Row LayerRows[] = {
   {.block = key::Maps, .field = "rasterCharts"},
   {.block = key::Maps, .field = "heliports"},
   {.block = key::Maps, .field = "approachAlpha"},
   {.block = key::Maps, .field = "weatherAlpha"},
};

QIcon Icon(icon::Id id)
{
   return widget::Services::Icon(static_cast<int>(id));
}

menu::MenuItemCallback* Command(const char* title, icon::Id id, std::function<void()> command)
{
   auto* row = new menu::MenuItemCallback(QString::fromUtf8(title), Icon(id));
   row->command = std::move(command);
   return row;
}

// An opacity row goes through its renderer, which keeps the value in the
// block (dirty rule) and applies it at once.
void BindOpacity(menu::MenuItemBase* row, const settings::Pilot::Opacity& opacity, icon::Id id)
{
   // A null row and a row that is no float spin both give null here, so a lookup that found
   // nothing needs no check at the call.
   auto* spin = dynamic_cast<menu::MenuItemSpin<float>*>(row);
   if (spin == nullptr) {
      return;
   }
   spin->SetIcon(Icon(id));
   spin->SetType(menu::type::EditValueIcon);
   if (!opacity.set) {
      return; // no renderer: the field as stored
   }
   // Seeded before the callback is set, so showing the renderer's present value does not send it
   // back through set.
   if (opacity.get) {
      spin->SetValue(opacity.get());
   }
   spin->callback = [set = opacity.set](float alpha) { set(alpha); };
}

} // namespace

const settings::Declaration& DialogChartLayers::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogChartLayers, Id::ChartLayers>(), LayerRows,
                                        settings::Close::SaveRepaint};
   return d;
}

DialogChartLayers::DialogChartLayers(const settings::Pilot& pilot, QWidget* parent)
   : DialogSettingsTable(Declaration(), pilot.host, parent)
{
   setMinimumWidth(panel::Commons::GetPixel(350));
   // The rows come from here, so the FindRow calls have to follow it.
   Build();
   if (menu::MenuItemBase* raster = FindRow(key::Maps, "rasterCharts")) {
      raster->SetIcon(Icon(icon::Id::ChartLayersToggle));
   }
   if (menu::MenuItemBase* heliports = FindRow(key::Maps, "heliports")) {
      heliports->SetIcon(Icon(icon::Id::Heliport));
      // Or-ed in, so the type flags the row already has are kept.
      heliports->SetType(heliports->GetType() | menu::type::IconLeft);
   }
   menu::MenuItemBase* approach = FindRow(key::Maps, "approachAlpha");
   BindOpacity(approach, pilot.approach, icon::Id::ApproachTransparency);
   BindOpacity(FindRow(key::Maps, "weatherAlpha"), pilot.weather, icon::Id::WeatherTransparency);
   // The two sub-dialogs come before the overlays.
   GetTree()->InsertItem(Command("OFM details ...", icon::Id::MapsInfo,
                                 [this] { RunSubDialog([this] { Registry::Get().Run(Id::OFMLayers, this); }); }),
                         approach);
   GetTree()->InsertItem(Command("Airspace ...", icon::Id::Airspace,
                                 [this] { RunSubDialog([this] { Registry::Get().Run(Id::Airspace, this); }); }),
                         approach);
   // Copied out, because the command runs after the constructor has returned and must not hold on
   // to its pilot reference.
   tarvo::Model* model = pilot.model;
   AddItem(Command("Toggle traffic background", icon::Id::ADSBBackgroundToggle, [model] {
      if (model != nullptr) {
         model->GetTraffic().GetModel().ToggleDarkBackground();
      }
   }));
}

} // namespace dialog
