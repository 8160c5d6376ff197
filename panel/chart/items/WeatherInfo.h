#pragma once

#include "panel/AbstractItem.h"

#include <functional>
#include <string>

namespace panel::chart::layers {
class WeatherRenderer;
}
namespace vazu::traffic {
class Model;
}

namespace panel {
class AbstractPanelWindow;
}

namespace panel::chart::items {

// Names the weather image on the map and its time while it has data; a
// touch chooses the FIS-B product or the layer's transparency.
class WeatherInfo : public AbstractItem
{
public:
   // The weather layer of the maps, null until the window made it.
   using WeatherLayer = std::function<layers::WeatherRenderer*()>;

   static constexpr std::uint32_t StatusMs = 5000;
   static constexpr int EditTimeoutMs = 5000;
   static constexpr int IconSide = 18;

   WeatherInfo(WeatherLayer weather, const vazu::traffic::Model& traffic, AbstractPanelWindow* window);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   bool OnLongTouch(const QPoint&) override { return true; }
   bool IsVisible() const override;
   void PrepareDraw(PainterGL* painter) override;

   const std::string& GetTitle() const noexcept { return m_title; }
   const std::string& GetTime() const noexcept { return m_time; }

private:
   void EditTransparency(layers::WeatherRenderer& weather);

   WeatherLayer m_weather;
   const vazu::traffic::Model& m_traffic;
   AbstractPanelWindow* m_window;
   int m_icon = 0;
   // Refreshed by IsVisible, which the panel asks before drawing.
   mutable std::string m_title;
   mutable std::string m_time;
};

} // namespace panel::chart::items
