#pragma once

#include "can/Id.h"
#include "panel/AbstractItemConfig.h"
#include "panel/items/StripItem.h"

#include <QString>

#include <vector>

namespace panel {

// Holds an instrument's place until the instrument itself exists: named as
// the instrument, it draws its frame and its name. Configurable like the
// gauges and mini panels it stands for (the panel sets the callback).
class StandIn : public AbstractItemConfig
{
public:
   explicit StandIn(const QString& name, const QRect& geometry = QRect(0, 0, 100, 100));

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL*) override {}
};

// A stand-in of an engine-strip item: its kind ("bar", "arc", "dual-arc",
// "fuel-comp", "fuel-level", "designation", "engine-status") and the
// parameters it shows.
class StripStandIn : public StandIn, public item::AbstractStripItem
{
public:
   StripStandIn(const QString& kind, std::vector<can::Id> parameters);

   QString GetStripKind() const override { return m_kind; }
   std::vector<can::Id> GetStripParameters() const override { return m_parameters; }

   const QString& GetKind() const noexcept { return m_kind; }
   const std::vector<can::Id>& GetParameters() const noexcept { return m_parameters; }
   void SetParameters(std::vector<can::Id> parameters);

private:
   QString m_kind;
   std::vector<can::Id> m_parameters;
};

} // namespace panel
