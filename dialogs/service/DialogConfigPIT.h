#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/parameter/ParameterHost.h"
#include "panel/items/utils/ParIndTit.h"

#include <QString>

namespace menu {
class MenuItemBase;
}

namespace dialog::gauge {

// One parameter reference of an instrument: its parameter, the value of a
// multi-value parameter and the pilot's own title; the parameter's own
// settings; removal. The caller's flags choose what is offered and the
// caller reads the edited copy after exec. A parameter whose settings were
// changed here is only reported (IsParametersChanged): the outermost caller
// stores its layout first, then saves the parameters and restarts once.
class DialogConfigPIT : public DialogMenuBase
{
public:
   enum Flags : unsigned
   {
      ChangeParameter = 1,
      UserTitle = 2,
      Remove = 4,
      Index = 8,
   };

   DialogConfigPIT(const QString& title, const panel::item::utils::ParIndTit& reference, unsigned flags,
                   const parameters::Host& host, QWidget* parent = nullptr);

   const panel::item::utils::ParIndTit& GetPIT() const noexcept { return m_pit; }
   bool IsParametersChanged() const noexcept { return m_parametersChanged; }

   void PopulateMenu();
   void OnChangeParameter();
   void OnSetIndex(int number);
   void OnSetUserTitle(const QString& text);
   void OnEditParameter();
   void OnDelete();

   // The placeholder reference (parameter of id 0, index 0, no title).
   static panel::item::utils::ParIndTit Placeholder(const parameters::Host& host);
   // The long name of a reference's parameter; empty without one.
   static QString LongName(const panel::item::utils::ParIndTit& reference);

private:
   panel::item::utils::ParIndTit m_pit;
   menu::MenuItemBase* m_index = nullptr;
   unsigned m_flags;
   parameters::Host m_host;
   bool m_parametersChanged = false;
};

} // namespace dialog::gauge
