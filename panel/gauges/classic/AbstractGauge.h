#pragma once

#include "foundation/geometry/Vector2D.h"
#include "panel/AbstractItemConfig.h"
#include "panel/gauges/scale/Style.h"
#include "panel/items/utils/ParIndTit.h"

#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace panel::gauge {

using PitList = std::vector<item::utils::ParIndTit>;
using PitLists = std::vector<PitList>;

// The footing of the round (or rectangular) classic gauges: the item name
// "<position>:<kind tag>", one reference list per gauge item, the relative
// coordinates (-1..+1 over width and height, y down, 0, 0 at the centre)
// and the base pictures every gauge shares.
class AbstractGauge : public AbstractItemConfig
{
public:
   AbstractGauge(const QString& name, PitLists&& lists);

   static void SetNeedleCenter(const QString& file);
   static void SetDefaultBackgrounds(const QString& round, const QString& rect);
   // The shared pictures; null (drawing nothing) until loaded.
   static const QPixmap* GetRoundBase() noexcept;
   static const QPixmap* GetRectBase() noexcept;
   static const QPixmap* GetNeedleCenter() noexcept;

   QPointF RelToAbsF(const QPointF& p) const;
   geometry::Vector2D<float> RelToAbsG(float x, float y) const;
   QRectF RelToAbs(const QPointF& centre, const QSizeF& size) const;
   geometry::Vector2D<float> AbsToRelG(float x, float y) const;

   // 45 % of the size, rounded.
   static int GetScaleRadius(int size);
   static scale::style::Style CreateStyle(int size);
   static QString ToUpper(const std::string& text);

   // The position index (0 when the first part is no number) and the kind tag.
   std::pair<unsigned int, QString> GetIndexName() const;
   const PitLists& GetLists() const noexcept { return m_lists; }
   void DrawNeedleCenter(QPainter& p) const;

protected:
   PitLists m_lists;
};

} // namespace panel::gauge
