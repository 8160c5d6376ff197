#pragma once

#include "dialogs/service/LayoutHost.h"
#include "panel/gauges/GaugeDialogs.h"

namespace dialog {

class Registry;

namespace layout {

// The gauge and strip editors the panels open, on the host's parameters.
class GaugeEditors final : public panel::gauge::AbstractGaugeDialogs
{
public:
   explicit GaugeEditors(Host host) : m_host(std::move(host)) {}

   bool ConfigGauge(panel::gauge::utils::Type& kind, panel::gauge::PitLists& lists, QWidget* parent) override;
   bool ConfigMiniEngine(panel::minibar::GroupData& groups, QWidget* parent) override;
   bool EditDualParam(const QString& title, panel::item::utils::ParIndTit& left, panel::item::utils::ParIndTit& right,
                      QWidget* parent) override;
   bool EditParameter(const QString& title, panel::item::utils::ParIndTit& reference, QWidget* parent) override;
   // Saves the parameters and restarts with "Parameters were changed.".
   void ParametersChanged() override;

private:
   Host m_host;
};

// Registers the layout, hidden screens and engine extras dialogs, marks the
// gauge editors as reached through their openers, and installs the editors
// for the panels (kept until the next Install).
void Install(Registry& registry, const Host& host);

} // namespace layout

} // namespace dialog
