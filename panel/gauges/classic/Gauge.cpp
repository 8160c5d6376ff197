/*
 * Runs a classic gauge's two drawing stages. PrepareDraw has the subclass build its scales and
 * items through PrepareGeometry, paints their static parts into one image and stores that in the
 * atlas; Draw then adds the image and the live parts each frame. PrepareDraw must come first,
 * because Draw relies on the image id and the parts it leaves behind.
 */
#include "panel/gauges/classic/Gauge.h"

#include "foundation/log/Log.h"
#include "panel/PainterGL.h"
#include "panel/gauges/classic/Scale.h"

#include <QPainter>

namespace panel::gauge {

Gauge::Gauge(const QString& name, PitLists&& lists) : AbstractGauge(name, std::move(lists))
{
   m_items.reserve(8);
   m_scales.reserve(4);
}

Gauge::~Gauge()
{
   m_scales.clear();
   m_items.clear();
}

void Gauge::ClearItems()
{
   m_scales.clear();
   m_items.clear();
}

void Gauge::AddScale(std::unique_ptr<Scale>&& scale)
{
   m_scales.push_back(std::move(scale));
}

void Gauge::AddItem(std::unique_ptr<AbstractGaugeItem>&& item)
{
   m_items.push_back(std::move(item));
}

// Compares parameter pointers, so entries that differ only in index still match. An empty list
// answers true, and front() is never reached.
bool Gauge::IsSamePar(const PitList& list)
{
   for (const item::utils::ParIndTit& pit : list) {
      if (pit.parameter != list.front().parameter) {
         return false;
      }
   }
   return true;
}

QImage Gauge::CreateBackground(PainterGL* painter)
{
   // Clearing first makes a repeated call rebuild the parts instead of doubling them.
   ClearItems();
   PrepareGeometry();
   // An item without a size yet still gets one pixel, since QPainter cannot paint on an empty
   // image.
   QImage image(std::max(1, GetWidth()), std::max(1, GetHeight()), QImage::Format_RGBA8888);
   image.fill(Qt::black);
   QPainter p(&image);
   p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
   const QPixmap* base = m_rectBase ? GetRectBase() : GetRoundBase();
   if (base != nullptr && !base->isNull()) {
      p.drawPixmap(QRectF(image.rect()), *base, QRectF(base->rect()));
   }
   // Later layers cover earlier ones: base picture, scales, items, then the needle cap.
   for (const auto& scale : m_scales) {
      scale->PrepareDraw(p, painter);
   }
   for (const auto& item : m_items) {
      item->PrepareDraw(p, painter);
   }
   if (m_drawNeedleCenter) {
      DrawNeedleCenter(p);
   }
   p.end();
   return image;
}

void Gauge::PrepareDraw(PainterGL* painter)
{
   const QImage image = CreateBackground(painter);
   opengl::TextureAtlas& atlas = painter->GetAtlas();
   // An id from before the atlas was emptied names another item's image now:
   // only an id of the current generation may be overwritten in place.
   if (m_imageId >= 0 && m_imageGeneration == atlas.GetGeneration() && atlas.ReplaceImageIfSameSize(m_imageId, image)) {
      TARVO_DEBUG(panel, "Image for {} was replaced.", GetName().toStdString());
      return;
   }
   m_imageId = atlas.AddImage(image, std::string());
   // Read after AddImage, so the id and generation belong together even if adding changed the
   // generation.
   m_imageGeneration = atlas.GetGeneration();
}

void Gauge::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_imageId);
   for (const auto& item : m_items) {
      item->Draw(painter);
   }
   // The order is the reverse of the background's: scales come last, so their live parts lie above
   // the items.
   painter->SetTopLayer();
   for (const auto& scale : m_scales) {
      scale->Draw(painter);
   }
}

} // namespace panel::gauge
