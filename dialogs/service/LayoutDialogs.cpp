/*
 * Runs the gauge and strip editors for the panels and registers the layout dialogs. The four
 * editing methods share one path: a dialog is built on the caller's data and the host's
 * parameters, exec() blocks until it closes, the result goes back through the reference arguments,
 * and the return value reports changed parameters. They neither save nor restart; that is left to
 * ParametersChanged.
 */
#include "dialogs/service/LayoutDialogs.h"

#include "app/TarvoModel.h"
#include "dialogs/service/DialogConfig.h"
#include "dialogs/service/DialogConfigPIT.h"
#include "dialogs/service/DialogDualParam.h"
#include "dialogs/service/DialogEnginePanelExtras.h"
#include "dialogs/service/DialogMiniEngineConfig.h"
#include "dialogs/service/DialogSettingsLayout.h"
#include "dialogs/service/DialogSettingsPanelHide.h"
#include "foundation/log/Log.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/dialog/DialogRegistry.h"

#include <memory>

namespace dialog::layout {

bool GaugeEditors::ConfigGauge(panel::gauge::utils::Type& kind, panel::gauge::PitLists& lists, QWidget* parent)
{
   gauge::DialogConfig dialog(kind, lists, m_host.parameters, parent);
   dialog.exec();
   // Copied back whatever exec() returned, so the getters alone decide what the caller holds after
   // a cancelled dialog.
   kind = dialog.GetKind();
   lists = dialog.GetLists();
   return dialog.IsParametersChanged();
}

bool GaugeEditors::ConfigMiniEngine(panel::minibar::GroupData& groups, QWidget* parent)
{
   DialogMiniEngineConfig dialog(groups, m_host.parameters, parent);
   dialog.exec();
   groups = dialog.GetGroups();
   return dialog.IsParametersChanged();
}

bool GaugeEditors::EditDualParam(const QString& title, panel::item::utils::ParIndTit& left,
                                 panel::item::utils::ParIndTit& right, QWidget* parent)
{
   modern::DialogDualParam dialog(title, left, right, m_host.parameters, parent);
   dialog.exec();
   left = dialog.GetLeft();
   right = dialog.GetRight();
   return dialog.IsParametersChanged();
}

bool GaugeEditors::EditParameter(const QString& title, panel::item::utils::ParIndTit& reference, QWidget* parent)
{
   gauge::DialogConfigPIT dialog(title, reference, gauge::DialogConfigPIT::ChangeParameter, m_host.parameters, parent);
   dialog.exec();
   reference = dialog.GetPIT();
   return dialog.IsParametersChanged();
}

void GaugeEditors::ParametersChanged()
{
   // Without a model there is nothing to save, and no restart is requested either.
   tarvo::Model* model = m_host.parameters.model;
   if (model == nullptr) {
      return;
   }
   TARVO_LOG(dialogs, "Saving parameters from the gauge editors");
   // Saving comes before the restart request, which could otherwise end the program with the
   // changes unsaved.
   model->SaveParameters();
   if (m_host.parameters.restart) {
      m_host.parameters.restart(QStringLiteral("Parameters were changed."));
   }
}

void Install(Registry& registry, const Host& host)
{
   // The host is captured by value because the factory runs after Install has returned. Its raw
   // pointers are copied as pointers, so the layout and option blocks must outlive the
   // registration.
   registry.Register(Id::SettingsLayout, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogSettingsLayout>(host, parent);
   });
   registry.Register(Id::SettingsPanelHide, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogSettingsPanelHide>(host, parent);
   });
   registry.Register(Id::EnginePanelExtras, [host](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogEnginePanelExtras>(host, parent);
   });
   // These take a gauge's, a strip's or a reference's data: the panels open
   // them through the installed editors.
   for (const Id id : {Id::GaugeConfig, Id::GaugeConfigParams, Id::GaugeConfigPIT, Id::DualParam,
                       Id::MiniEngineConfig, Id::MiniEngineGroupConfig}) {
      registry.RegisterOpener(id);
   }
   static std::unique_ptr<GaugeEditors> editors;
   // On a repeated Install the assignment below destroys the previous editors, so the panels'
   // pointer to them is cleared first.
   panel::gauge::GaugeDialogs::Install(nullptr);
   editors = std::make_unique<GaugeEditors>(host);
   panel::gauge::GaugeDialogs::Install(editors.get());
}

} // namespace dialog::layout
