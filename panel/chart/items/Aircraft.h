#pragma once

#include "panel/AbstractItem.h"

#include <QRect>
#include <QSize>

#include <string>
#include <vector>

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

// The own aircraft on the map: the symbol the pilot chose, at the present
// position, turned to the aircraft's direction on the map; blinking under a
// red cross at the last known position while the position is invalid. A
// touch on it switches to a faded copy (to see what lies below) and back.
class Aircraft : public AbstractItem
{
public:
   // Shown when the chosen symbol is not one of the map symbols or does not
   // load.
   static constexpr const char* DefaultSymbol = ":Icon-Airplane-Default.png";
   // Alpha of the faded copy.
   static constexpr int FadedAlpha = 64;

   // The map is not const: its direction query eases as it is asked.
   explicit Aircraft(PanelItemMap& map);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   void PrepareDraw(PainterGL* painter) override;

   // Loads the named map symbol and its faded copy into the painter's atlas.
   void LoadIcon(PainterGL* painter, std::string name);

   // The names the aircraft-symbol setting offers: the PNG pictures of the
   // icon folder's "MapIcon" folder, without the extension.
   static std::vector<std::string> GetSymbolNames();
   // Whether a stored name is one of them (a name from a restored or
   // transferred setting may be anything, "../" among it).
   static bool IsSymbolName(const std::string& name);

   const std::string& GetLoadedName() const noexcept { return m_name; }
   QSize GetSymbolSize() const noexcept { return {m_width, m_height}; }
   bool IsFaded() const noexcept { return m_current != 0 && m_current == m_faded; }
   const QRect& GetTouchRect() const noexcept { return m_touch; }

private:
   // The aircraft-symbol setting; empty without a model.
   std::string GetOptionName() const;

   PanelItemMap& m_map;
   int m_normal = 0;
   int m_faded = 0;
   int m_current = 0;
   int m_width = -1;
   int m_height = -1;
   std::string m_name;
   QRect m_touch;
};

} // namespace panel::chart::items
