#pragma once

#include "panel/gauges/classic/Gauge.h"

#include <QRectF>
#include <QSizeF>

namespace vazu::engine {
class AbstractEngineSource;
}

namespace panel::gauge {

// The classic gauge of the general kinds ("gen-..."): one to three scales,
// value boxes, bar columns or a fuel level, placed per kind by constant rows
// in relative coordinates.
class General : public Gauge
{
public:
   // One scale: centre, start and span (degrees), title and unit places and
   // where its needle starts (a fraction of the radius).
   struct SC
   {
      float x, y, start, span, titleX, titleY, unitX, unitY, needleStart;
   };
   struct VB
   {
      float x, y;
      QSizeF size;
      float titleX, titleY;
      std::uint8_t titled;
   };
   // A bar column: centre, size and the height of one bar row.
   struct HG
   {
      float x, y, w, h, pitch;
   };
   struct FL
   {
      float x, y, w, h;
   };

   General(const QString& name, PitLists&& lists, const vazu::engine::AbstractEngineSource* engine = nullptr);

   void PrepareGeometry() override;
   QRectF LimitBarRect(const QRectF& rect, double radius) const;
   void AddSC(const SC* rows, unsigned int count, float radius, const scale::style::Style& style);
   void AddVB(const VB* rows, unsigned int count, unsigned int first);
   void AddHG(const HG* rows, unsigned int count, unsigned int first);
   void AddFL(const FL& row, unsigned int list);

private:
   // Whether list i exists and holds a reference to a parameter.
   bool HasList(unsigned int i) const;
   void AddLamp(const QPointF& at, const item::utils::ParIndTit& pit);

   const vazu::engine::AbstractEngineSource* m_engine; // not owned; may be null
};

} // namespace panel::gauge
