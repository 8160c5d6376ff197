#pragma once

#include "panel/gauges/classic/AbstractGauge.h"
#include "panel/gauges/classic/AbstractGaugeItem.h"

#include <QImage>

#include <memory>
#include <vector>

namespace panel::gauge {

class Scale;

// A classic gauge: its scales and items, rebuilt by the kind's
// PrepareGeometry at every preparation, with everything static painted
// into one background image in the atlas. Each frame adds that image, the
// items' live parts and, above them, the scales' needles.
class Gauge : public AbstractGauge
{
public:
   Gauge(const QString& name, PitLists&& lists);
   ~Gauge() override;

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

   virtual void ClearItems();
   // The kind's scales and items for the current size, in painting order.
   virtual void PrepareGeometry() = 0;

   void AddScale(std::unique_ptr<Scale>&& scale);
   void AddItem(std::unique_ptr<AbstractGaugeItem>&& item);
   // Whether every entry refers to the first entry's parameter.
   static bool IsSamePar(const PitList& list);
   QImage CreateBackground(PainterGL* painter);

   int GetImageId() const noexcept { return m_imageId; }
   const std::vector<std::unique_ptr<Scale>>& GetScales() const noexcept { return m_scales; }
   const std::vector<std::unique_ptr<AbstractGaugeItem>>& GetItems() const noexcept { return m_items; }
   bool GetDrawNeedleCenter() const noexcept { return m_drawNeedleCenter; }
   bool IsRectBase() const noexcept { return m_rectBase; }
   void SetDrawNeedleCenter(bool on) noexcept { m_drawNeedleCenter = on; }
   void SetRectBase(bool on) noexcept { m_rectBase = on; }

private:
   int m_imageId = -1;
   unsigned int m_imageGeneration = 0; // the atlas generation m_imageId belongs to
   std::vector<std::unique_ptr<AbstractGaugeItem>> m_items;
   std::vector<std::unique_ptr<Scale>> m_scales;
   bool m_drawNeedleCenter = true;
   bool m_rectBase = false;
};

} // namespace panel::gauge
