/*
 * Paints a placeholder for an instrument: a shaded box with an outline and the item's name in the
 * middle, which strip items build from their kind and parameter ids.
 */
#include "panel/items/StandIn.h"

#include "panel/Commons.h"
#include "panel/items/utils/Shade.h"

#include <array>

namespace panel {

namespace {

// Appends the ids in decimal and in list order: "bar" with ids 300 and 301 gives "bar 300 301",
// and an empty list leaves the bare kind.
QString StripName(const QString& kind, const std::vector<can::Id>& parameters)
{
   QString name = kind;
   for (const can::Id id : parameters) {
      name += QLatin1Char(' ') + QString::number(static_cast<int>(id));
   }
   return name;
}

} // namespace

StandIn::StandIn(const QString& name, const QRect& geometry) : AbstractItemConfig(name, geometry) {}

void StandIn::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const auto w = static_cast<float>(GetWidth());
   const auto h = static_cast<float>(GetHeight());
   if (w < 2 || h < 2) {
      return;
   }
   painter->AddArea(QRectF(0, 0, w, h), item::utils::ShadePacked);
   const std::array<QPointF, 5> frame = {QPointF(1, 1), QPointF(w - 1, 1), QPointF(w - 1, h - 1), QPointF(1, h - 1),
                                         QPointF(1, 1)};
   painter->AddPolyline(frame, 0, 2.0f, false, 0);
   Commons::UseFont(painter, FontSize::Small, Color::White, 1.0f, Color::Black, 0.2f);
   painter->AddText(GetName().toStdString(), QRectF(0, 0, w, h), 0.5f, 0.5f);
}

// The base is initialised before the members, so the name is built from the list before it is
// moved away.
StripStandIn::StripStandIn(const QString& kind, std::vector<can::Id> parameters)
   : StandIn(StripName(kind, parameters)), m_kind(kind), m_parameters(std::move(parameters))
{
   SetEditable(true);
}

void StripStandIn::SetParameters(std::vector<can::Id> parameters)
{
   m_parameters = std::move(parameters);
   // The name is derived from the list, so both change together.
   SetName(StripName(m_kind, m_parameters));
}

} // namespace panel
