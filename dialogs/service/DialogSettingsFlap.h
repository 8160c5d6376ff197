#pragma once

#include "dialogs/base/DialogSettingsTable.h"

#include <vector>

namespace option {
struct Flap;
}

namespace dialog {

// "Flap settings": the time of the full travel (a bound row, kept as a rate)
// and the flap stops, edited as a working copy that is sorted, cleared of
// duplicates and stored when the dialog closes, however it closes.
class DialogSettingsFlap : public DialogSettingsTable
{
public:
   explicit DialogSettingsFlap(settings::Host host, QWidget* parent = nullptr);
   ~DialogSettingsFlap() override;

   static const settings::Declaration& Declaration();

   // One stop row per entry of the working list, in list order.
   void UpdateStops();
   void EraseAllStops();
   // Appends a stop 20 % after the last one (0 % and 20 % to an empty
   // list), then sorts.
   void AddStop();
   // Ascending, each value once.
   void Cleanup();

   const std::vector<float>& GetStops() const noexcept { return m_stops; }
   menu::MenuItemBase* GetStopsGroup() const noexcept { return m_group; }

private:
   option::Flap* m_flap = nullptr;
   menu::MenuItemBase* m_group = nullptr;
   std::vector<float> m_stops;
};

} // namespace dialog
