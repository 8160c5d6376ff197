#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/parameter/ParameterHost.h"
#include "panel/gauges/classic/AbstractGauge.h"
#include "panel/gauges/classic/GaugeKinds.h"

namespace dialog::gauge {

// "Gauge configuration": a classic gauge's kind and one reference list per
// item of the kind (scales, value boxes, bar columns, fuel items). The
// caller reads both after exec whatever the result; a reset leaves no list.
class DialogConfig : public DialogMenuBase
{
public:
   static constexpr int TypeId = -1;
   static constexpr int ResetId = -2;

   DialogConfig(panel::gauge::utils::Type kind, panel::gauge::PitLists lists, const parameters::Host& host,
                QWidget* parent = nullptr);

   panel::gauge::utils::Type GetKind() const noexcept { return m_kind; }
   const panel::gauge::PitLists& GetLists() const noexcept { return m_lists; }
   bool IsParametersChanged() const noexcept { return m_parametersChanged; }

   void VerifyPITs();
   void PopulateMenu();
   int ConstructItemGroup(const QString& title, int count, int first, panel::gauge::utils::ItemType type);
   void HandleOne(const QString& title, panel::gauge::PitList& list);
   void HandleMulti(const QString& title, panel::gauge::utils::ItemType type, panel::gauge::PitList& list);
   void OnChangeGaugeType();
   void OnResetToDefault();

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   panel::gauge::PitLists m_lists;
   panel::gauge::utils::Type m_kind;
   parameters::Host m_host;
   bool m_parametersChanged = false;
};

} // namespace dialog::gauge
