#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/parameter/ParameterHost.h"
#include "panel/items/utils/ParIndTit.h"

namespace dialog::modern {

// The two parameters of a dual item: each row opens the reference editor
// for its side; the caller reads both references after exec.
class DialogDualParam : public DialogMenuBase
{
public:
   DialogDualParam(const QString& title, const panel::item::utils::ParIndTit& left,
                   const panel::item::utils::ParIndTit& right, const parameters::Host& host, QWidget* parent = nullptr);

   const panel::item::utils::ParIndTit& GetLeft() const noexcept { return m_left; }
   const panel::item::utils::ParIndTit& GetRight() const noexcept { return m_right; }
   bool IsParametersChanged() const noexcept { return m_parametersChanged; }

   void PopulateMenu();
   void OnEditParameter(const QString& title, panel::item::utils::ParIndTit& side);

private:
   panel::item::utils::ParIndTit m_left;
   panel::item::utils::ParIndTit m_right;
   parameters::Host m_host;
   bool m_parametersChanged = false;
};

} // namespace dialog::modern
