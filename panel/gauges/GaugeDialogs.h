#pragma once

#include "panel/gauges/classic/AbstractGauge.h"
#include "panel/gauges/classic/GaugeKinds.h"
#include "panel/gauges/minibar/Minibar.h"
#include "panel/items/utils/ParIndTit.h"

#include <QString>

class QWidget;

namespace panel::gauge {

// The gauge and strip editors as the service dialogs' library installs them
// at start, for the panels below it. Each edits the caller's data in place
// and answers whether a parameter's settings were changed on the way: the
// caller then stores its layout first and calls ParametersChanged, which
// saves the parameters and restarts once.
class AbstractGaugeDialogs
{
public:
   virtual ~AbstractGaugeDialogs() = default;

   // A classic gauge's kind and reference lists (empty lists after a reset).
   virtual bool ConfigGauge(utils::Type& kind, PitLists& lists, QWidget* parent) = 0;
   // The mini engine strip's groups (none after a reset).
   virtual bool ConfigMiniEngine(minibar::GroupData& groups, QWidget* parent) = 0;
   // The two references of a dual item.
   virtual bool EditDualParam(const QString& title, item::utils::ParIndTit& left, item::utils::ParIndTit& right,
                              QWidget* parent) = 0;
   // The parameter of a single-parameter item.
   virtual bool EditParameter(const QString& title, item::utils::ParIndTit& reference, QWidget* parent) = 0;
   virtual void ParametersChanged() = 0;
};

// The installed editors; with none installed nothing is edited, nothing
// changes and a wiring fault is logged.
class GaugeDialogs
{
public:
   // The caller keeps the editors alive while installed; null uninstalls.
   static void Install(AbstractGaugeDialogs* dialogs) noexcept;
   static AbstractGaugeDialogs* GetInstalled() noexcept;

   static bool ConfigGauge(utils::Type& kind, PitLists& lists, QWidget* parent);
   static bool ConfigMiniEngine(minibar::GroupData& groups, QWidget* parent);
   static bool EditDualParam(const QString& title, item::utils::ParIndTit& left, item::utils::ParIndTit& right,
                             QWidget* parent);
   static bool EditParameter(const QString& title, item::utils::ParIndTit& reference, QWidget* parent);
   // After the caller stored what was edited: saves the parameters and
   // restarts when changed says so.
   static void Finish(bool changed);
};

} // namespace panel::gauge
