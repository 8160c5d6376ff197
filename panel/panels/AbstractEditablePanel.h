#pragma once

#include "app/base/Icons.h"
#include "panel/AbstractPanel.h"
#include "panel/PanelHost.h"
#include "panel/gauges/classic/AbstractGauge.h"
#include "panel/gauges/classic/GaugeKinds.h"
#include "panel/items/Catalogue.h"

#include <cstdint>
#include <memory>
#include <string>

namespace option {
class TarvoLayout;
}
namespace parameter {
class ParameterContainer;
}

namespace panel {

class AbstractItemGroupEdit;
class ModelSources;

// A panel whose arrangement the pilot changes on the display while the
// main window allows editing: edit mode on and off, the edit rows of the
// application menu and the "Action" menu, and the hooks that store, rebuild
// and clear the arrangement. Every way out of edit mode goes through
// LockPanel, which stores the arrangement.
class AbstractEditablePanel : public AbstractPanel
{
public:
   static constexpr int IconFinish = icon::Number(icon::Id::LayoutFinish);
   static constexpr int IconClear = icon::Number(icon::Id::Clear);
   static constexpr int IconReset = icon::Number(icon::Id::SetToDefault);
   static constexpr int IconEdit = icon::Number(icon::Id::LayoutEdit);

   AbstractEditablePanel(Role role, QSize screen, PanelHost host);
   ~AbstractEditablePanel() override;

   bool OnLongTouch(const QPoint& p) override;
   std::vector<menu::MenuItemBase*> GetMenuItems() override;
   void OnMenuClick() override;
   void LockPanel() override;

   // Stores the arrangement in the layout option and saves the options.
   virtual void SaveEditable() = 0;
   // Rebuilds the editable part from the stored texts or the defaults.
   virtual void FillEditable() = 0;
   // Forgets the stored arrangement.
   virtual void ClearEditable() = 0;
   virtual void AutoFillAndEdit();

   void OnEdit(bool on);
   void AskClear();
   void AskAutoFill();

   bool OffersClear() const noexcept { return m_offersClear; }
   const PanelHost& GetHost() const noexcept { return m_host; }

protected:
   void SetOffersClear(bool on) noexcept { m_offersClear = on; }
   ::option::TarvoLayout& GetLayoutOption() const;
   const parameter::ParameterContainer& GetParameters() const;
   // Every stored option block that changed; false when none was written.
   bool SaveOptions() const;
   // A square gauge the pilot may exchange in edit mode, named for its place.
   static std::unique_ptr<AbstractItem> MakeEditableGauge(const char* name);
   // The classic gauge at a position from the layout text stored under key,
   // or from the default text; the named frame without parameters to read.
   std::unique_ptr<AbstractItem> CreateLayoutGauge(int position, std::uint32_t key, const std::string& fallback,
                                                   const char* name) const;
   // Stores the text of a changed gauge (its kind and reference lists)
   // under key and saves the options; false when nothing was written.
   bool StoreGauge(std::uint32_t key, gauge::utils::Type kind, const gauge::PitLists& lists) const;
   // Runs the gauge configuration on a gauge of the panel and hands a
   // changed kind or list to ChangeGauge; a parameter changed on the way is
   // saved, with the restart, after that.
   void EditGauge(AbstractItem* item);
   // After the pilot changed the gauge at a position: its text stored and
   // the new gauge in the old one's place; false when nothing was written.
   virtual bool ChangeGauge(int, gauge::utils::Type, const gauge::PitLists&) { return false; }
   // The gauge of the position in group gives way to made, which takes its
   // geometry and its selection; every other item stays as it is.
   static void ReplaceGauge(AbstractItemGroupEdit& group, int position, std::unique_ptr<AbstractItem> made);
   // What the panel's instruments are given: the parameters, the engine's
   // and the flight's state, the altitude tape's actions.
   item::Inputs GetInputs() const;

private:
   PanelHost m_host;
   // Given to the items; the destructor clears the items before it goes.
   std::unique_ptr<ModelSources> m_sources;
   bool m_offersClear = false;
};

} // namespace panel
