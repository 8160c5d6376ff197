#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/parameter/ParameterHost.h"
#include "panel/gauges/classic/GaugeKinds.h"
#include "panel/items/utils/ParIndTit.h"

#include <optional>
#include <vector>

namespace dialog::gauge {

// The references of one gauge item that may hold several: a bar column, or
// a scale of a vector parameter (one reference per value used). The caller
// takes the list over after exec when it differs.
class DialogConfigParams : public DialogMenuBase
{
public:
   static constexpr int AddId = -1;
   static constexpr std::size_t MaxBars = 8;

   DialogConfigParams(const QString& title, panel::gauge::utils::ItemType type,
                      std::vector<panel::item::utils::ParIndTit> list, const parameters::Host& host,
                      QWidget* parent = nullptr);

   const std::vector<panel::item::utils::ParIndTit>& GetList() const noexcept { return m_list; }
   bool IsParametersChanged() const noexcept { return m_parametersChanged; }

   // Rebuilds the rows; a row id other than 0 is made current.
   void PopulateMenu(int current);
   void HandleAdd();
   void HandleEdit(int index);
   // A free value index of p for the list: none, the only one, or the one
   // chosen from "Select index".
   std::optional<int> ChooseIndex(const parameter::Parameter* p);

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   std::vector<panel::item::utils::ParIndTit> m_list;
   panel::gauge::utils::ItemType m_type;
   parameters::Host m_host;
   bool m_parametersChanged = false;
};

} // namespace dialog::gauge
