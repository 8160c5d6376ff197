/*
 * Edits a private copy of one parameter reference through menu rows, some of which the flags
 * switch on. PopulateMenu builds the rows from that copy, and their callbacks write back to it. A
 * newly picked or edited parameter leads back to PopulateMenu, because the name and the number of
 * values may differ. Parameters come from the model's container, so without a model picking and
 * editing leave the reference as it is.
 */
#include "dialogs/service/DialogConfigPIT.h"

#include "app/TarvoModel.h"
#include "dialogs/parameter/DialogParamEdit.h"
#include "dialogs/parameter/DialogParameters.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/dialog/DialogId.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

namespace dialog::gauge {

// Its title carries a name given when it opens; its row names it still.
static_assert(RowNames<DialogConfigPIT>(Id::GaugeConfigPIT));

namespace {

// Letters of both cases, numerals, underscore and minus.
constexpr int TitleKeyboard = 5;

parameter::ParameterContainer* Parameters(const parameters::Host& host)
{
   return host.model != nullptr ? &host.model->GetParameters() : nullptr;
}

} // namespace

DialogConfigPIT::DialogConfigPIT(const QString& title, const panel::item::utils::ParIndTit& reference,
                                 unsigned flags, const parameters::Host& host, QWidget* parent)
   : DialogMenuBase(title, parent), m_pit(reference), m_flags(flags), m_host(host)
{
   PopulateMenu();
}

panel::item::utils::ParIndTit DialogConfigPIT::Placeholder(const parameters::Host& host)
{
   parameter::ParameterContainer* container = Parameters(host);
   // Without a model the placeholder carries a null parameter, so the pointer has to be tested
   // before it is used.
   return {container != nullptr ? container->Find(static_cast<can::Id>(0)) : nullptr, 0, {}};
}

QString DialogConfigPIT::LongName(const panel::item::utils::ParIndTit& reference)
{
   return reference.parameter != nullptr
             ? QString::fromStdString(reference.parameter->GetName(parameter::NameLength::Long))
             : QString();
}

void DialogConfigPIT::PopulateMenu()
{
   GetTree()->Clear();
   m_index = nullptr;
   menu::MenuItemCallback* select =
      AddItem([this] { OnChangeParameter(); }, QStringLiteral("Select parameter"), icon::Id::Parameters);
   select->SetInfoBottom(LongName(m_pit));
   select->SetType(menu::type::InfoIcon);
   const int count = m_pit.parameter != nullptr ? m_pit.parameter->GetCount() : 0;
   // A single value leaves nothing to choose, so the row needs at least two. It counts from 1
   // while the reference counts from 0: index 2 of 4 values shows as 3 in the range 1 to 4, and
   // choosing 4 makes OnSetIndex pass 3 to SetIndex.
   if ((m_flags & Index) != 0 && count > 1) {
      auto* index = new menu::MenuItemSpin<int>(QStringLiteral("Index"));
      index->SetRange(1.0f, static_cast<float>(count), 1.0f, 0);
      index->SetValue(static_cast<float>(m_pit.index + 1));
      index->UpdateDisplay();
      index->SetType(menu::type::EditValue);
      index->callback = [this](int number) { OnSetIndex(number); };
      m_index = AddItem(index);
   }
   if ((m_flags & UserTitle) != 0) {
      auto* title = new menu::MenuItemEdit<QString>(QStringLiteral("User title"));
      title->SetKeyboard(TitleKeyboard);
      title->SetText(QString::fromStdString(m_pit.title));
      title->callback = [this](const QString& text) { OnSetUserTitle(text); };
      AddItem(title);
   }
   AddItem([this] { OnEditParameter(); }, QStringLiteral("Edit parameter"), icon::Id::Edit);
   if ((m_flags & Remove) != 0) {
      AddItem([this] { OnDelete(); }, QStringLiteral("Remove"), icon::Id::Remove);
   }
}

void DialogConfigPIT::OnChangeParameter()
{
   // The select row is shown whatever the flags are, so the permission is tested here; without it
   // the row only displays the name.
   if ((m_flags & ChangeParameter) == 0) {
      return;
   }
   const unsigned current = m_pit.parameter != nullptr ? can::ToU16(m_pit.parameter->GetId()) : 0u;
   const auto picked = menu::Dialogs::Get().PickParameter(QStringLiteral("Select parameter"), current, this);
   parameter::ParameterContainer* container = Parameters(m_host);
   if (!picked || container == nullptr) {
      return;
   }
   // An id the container does not know leaves both the reference and the menu unchanged.
   if (const parameter::Parameter* p = container->Find(static_cast<can::Id>(*picked))) {
      m_pit.SetPar(p);
      PopulateMenu();
   }
}

void DialogConfigPIT::OnSetIndex(int number)
{
   m_pit.SetIndex(number - 1);
}

void DialogConfigPIT::OnSetUserTitle(const QString& text)
{
   m_pit.title = text.toStdString();
}

void DialogConfigPIT::OnEditParameter()
{
   parameter::ParameterContainer* container = Parameters(m_host);
   // Id 0 belongs to the placeholder, whose settings are not offered for editing.
   if (m_pit.parameter == nullptr || m_pit.parameter->GetId() == static_cast<can::Id>(0) || container == nullptr) {
      return;
   }
   // The editor needs the container's own modifiable parameter, which is found by id.
   parameter::Parameter* edited = container->Find(m_pit.parameter->GetId());
   if (edited == nullptr) {
      return;
   }
   DialogParamEdit editor(QStringLiteral("Edit"), edited, DialogParameters::LoadEngineType(m_host), m_host, this);
   editor.exec();
   if (editor.IsChanged()) {
      container->SetChanged(true);
      m_parametersChanged = true;
      m_pit.SetIndex(m_pit.index); // a value count that shrank
      PopulateMenu();
   }
}

void DialogConfigPIT::OnDelete()
{
   // The dialog closes with a reset reference instead of an edited one. Callers that offer removal
   // test IsValid on the result and then erase their entry.
   m_pit.Reset();
   accept();
}

} // namespace dialog::gauge
