#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/navigation/maps/MapsHost.h"

namespace dialog::maps {

// The map files installed for one type: vector packages (their ".info"
// files), raster charts and approach charts with their dates. Raster and
// approach charts can be removed, or disabled and enabled on the map; the
// disabled lists are stored when the dialog goes.
class MapInfo : public DialogMenuBase
{
public:
   MapInfo(Type type, const Host& host, QWidget* parent = nullptr);
   ~MapInfo() override;

   void Reload();
   // True when the file was removed.
   bool OnDelete(const QString& path);
   void OnToggleDisable(std::uint32_t identity);
   bool IsChanged() const noexcept { return m_changed; }

protected:
   void OnClick(menu::MenuItemBase* row) override;

private:
   void LoadVector();
   void LoadRaster();
   void LoadApproach();
   std::filesystem::path Folder() const;

   Type m_type;
   const Host& m_host;
   bool m_changed = false;
   bool m_toggled = false;
};

} // namespace dialog::maps
