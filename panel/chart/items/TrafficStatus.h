#pragma once

#include "panel/AbstractItem.h"

#include <cstdint>

namespace vazu::traffic {
class Module;
}

namespace panel {
class AbstractPanelWindow;
}

namespace panel::chart::items {

// The traffic receiver's state over the chart while it reports: "TRAFFIC"
// (or the FLARM error count, blinking) above either the GDL 90 position
// state or the FLARM transmit and GPS states. A long touch switches the dark
// traffic mode, or with errors listed shows them.
class TrafficStatus : public AbstractItem
{
public:
   // A status older than this hides the box.
   static constexpr std::uint32_t StatusMs = 5000;

   TrafficStatus(vazu::traffic::Module& traffic, AbstractPanelWindow* window);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint&) override { return true; }
   bool OnLongTouch(const QPoint& p) override;
   bool IsVisible() const override;
   void PrepareDraw(PainterGL*) override {}

   // The first two bytes of the last status, little-endian.
   std::uint16_t GetStatusWord() const;

private:
   vazu::traffic::Module& m_traffic;
   AbstractPanelWindow* m_window;
};

} // namespace panel::chart::items
