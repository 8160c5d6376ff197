#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/navigation/NavigationData.h"

#include <cstdint>
#include <vector>

namespace dialog {

// "Zones": the airspace zones at a point of the map, most important first,
// through the map's airspace filter. Choosing a row closes it.
class DialogAirspaceInfo : public DialogMenuBase
{
public:
   // Around the point, the zones whose bounds meet a box of this half-size (m).
   static constexpr float SearchRadius = 1000.0f;

   DialogAirspaceInfo(const NavigationData& data, const map::Coordinate3D& point, QWidget* parent = nullptr);

   int GetCount() const noexcept { return static_cast<int>(m_ids.size()); }
   // The ids of the zones listed, in order.
   const std::vector<std::uint32_t>& GetIds() const noexcept { return m_ids; }

protected:
   void OnClick(menu::MenuItemBase* row) override;

private:
   std::vector<std::uint32_t> m_ids;
};

} // namespace dialog
