#pragma once

#include "panel/items/utils/ParIndTit.h"

class QPainter;

namespace panel {
class PainterGL;
}

namespace panel::gauge {

// A part of a classic gauge: its static parts go into the gauge's painted
// background, its live parts are added every frame.
class AbstractGaugeItem
{
public:
   virtual ~AbstractGaugeItem() = default;

   // Paints the static parts into the gauge's background image; the painter
   // is for items that also put images into the atlas.
   virtual void PrepareDraw(QPainter& p, PainterGL* painter) const = 0;
   // Adds the live parts of one frame.
   virtual void Draw(PainterGL* painter) const = 0;

   // Whether the value the reference shows is 2500 ms old or older (a
   // reference without a parameter counts as stale).
   static bool IsStale(const item::utils::ParIndTit& pit);
};

// A gauge item bound to one value.
class AbstractGaugeParameterItem : public AbstractGaugeItem
{
public:
   explicit AbstractGaugeParameterItem(const item::utils::ParIndTit& pit) : m_pit(pit) {}

   const item::utils::ParIndTit& GetPit() const noexcept { return m_pit; }

protected:
   item::utils::ParIndTit m_pit;
};

} // namespace panel::gauge
