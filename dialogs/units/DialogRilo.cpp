#include "dialogs/units/DialogRilo.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/units/DialogRiloChannel.h"
#include "dialogs/units/DialogRiloMinMax.h"
#include "dialogs/units/DialogRiloOffset.h"
#include "dialogs/units/DialogRiloRawValue.h"
#include "dialogs/units/DialogTank.h"
#include "foundation/log/Log.h"
#include "foundation/parallel/Wait.h"
#include "foundation/text/Colors.h"
#include "options/rilo/RiloText.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/TreeMenu.h"

namespace dialog::engine {

namespace {

using ::rilo::EngineKey;
using settings::Row;

constexpr Row EngineRows[] = {
   {.block = EngineKey, .field = "engine"},
   {.block = EngineKey, .field = "switch"},
   {.block = EngineKey, .field = "startRpm"},
};
const settings::Declaration EngineDeclaration{IdOfClass<DialogRilo, Id::Rilo>(), EngineRows};

bool HasFunction(const ::rilo::Channels& channels, ::rilo::FunctionType f)
{
   return channels.GetChannelIndex(f) >= 0;
}

} // namespace

MenuItemRilo::MenuItemRilo(const units::EngineUnit& unit, int index) : m_unit(unit), m_index(index)
{
   SetType(menu::type::InfoIcon);
   SetUserData(index);
   Refresh();
}

void MenuItemRilo::Refresh()
{
   const ::rilo::Channel* c = m_unit.GetChannel(m_index);
   if (c == nullptr) {
      return;
   }
   SetTitle(QString::fromStdString(::rilo::Text::GetNameAndFunction(*c, " - ")));
   if (c->GetFunction() == ::rilo::FunctionType::NotUsed) {
      SetDescription(QStringLiteral("-"));
      SetInfoTop(QString());
      SetInfoBottom(QString());
      return;
   }
   const ::rilo::SensorType s = c->GetSensor();
   QString description = QString::fromUtf8(::rilo::Text::GetName(s));
   if (s >= 100 && s <= 148) {
      description += c->IsIsolated() ? QStringLiteral(" - Isolated") : QStringLiteral(" - Not Isolated");
   }
   for (const int generic : {1300, 1301, 1302, 1600, 1601, 1602, 1620, 1621}) {
      if (s == generic) {
         description += QStringLiteral(", %1").arg(static_cast<double>(c->GetSensorRange()), 0, 'f', 1);
      }
   }
   SetDescription(description);
   SetInfoTop(QStringLiteral("Report %1 ms").arg(c->GetReportPeriod() * 10));
   SetInfoBottom(QStringLiteral("Filter %1 ms").arg(c->GetFilterTime() * 10));
}

// ---------------------------------------------------------------------------

void DialogRilo::Execute(const units::Host& host, QWidget* parent)
{
   const units::EngineUnit unit = units::EngineUnit::Updated(host);
   if (!unit) {
      host.Post(GoneText);
      return;
   }
   DialogRilo dialog(unit, parent);
   dialog.exec();
}

DialogRilo::DialogRilo(units::EngineUnit unit, QWidget* parent)
   : DialogSettingsTable(EngineDeclaration, settings::Host{}, parent), m_unit(std::move(unit))
{
   setMinimumWidth(MinWidth);
   const can::UnitInfoRilo* rilo = m_unit.Get();
   if (rilo != nullptr) {
      m_record.engineType = rilo->GetEngineType();
      m_record.switchFunction = rilo->GetSwitchFunction();
      m_record.startRpm = rilo->GetRotaxiSStartSwitchRPM();
   }
   m_record.written = [this](std::string_view field) { OnWritten(field); };
   AddRecord(::rilo::EngineFields(), m_record, nullptr, nullptr);
   Build();
   if (menu::MenuItemBase* threshold = GetThresholdRow()) {
      threshold->SetType(menu::type::EditValue);
      threshold->Hide(true);
   }
   if (menu::MenuItemBase* row = FindRow(EngineKey, "switch")) {
      const bool hasSwitch = rilo != nullptr && rilo->HasSwitch();
      row->Show(hasSwitch);
      if (hasSwitch) {
         OnSwitchFunctionChange(m_record.switchFunction);
      }
   }
   m_channels = GetTree()->AddGroup(QStringLiteral("Channels"));
   if (rilo != nullptr) {
      const ::rilo::Channels& channels = rilo->GetData().channels;
      QColor fill = common::GetRandomColor();
      for (int i = 0; i < channels.GetCount(); ++i) {
         const ::rilo::Channel& c = *channels.GetChannel(i);
         if (i > 0 && c.GetLogicalType() != channels.GetChannel(i - 1)->GetLogicalType()) {
            fill = common::GetRandomColor();
         }
         auto* row = new MenuItemRilo(m_unit, i);
         row->SetIcon(icon::Icons::GetCircle(QChar(::rilo::Text::GetLetter(c.GetLogicalType())), Qt::lightGray, fill));
         m_channels->AddChild(row);
      }
   }
   // Closing is the same however the dialog ends.
   connect(GetTree(), &menu::TreeMenu::TarvoCancel, this, [this] { accept(); });
   connect(GetTree(), &menu::TreeMenu::ItemClicked, this, [this](menu::MenuItemBase* row) { OnChannelClicked(row); });
}

DialogRilo::~DialogRilo()
{
   Finish();
}

menu::MenuItemBase* DialogRilo::GetThresholdRow() const
{
   return FindRow(EngineKey, "startRpm");
}

std::vector<MenuItemRilo*> DialogRilo::GetChannelRows() const
{
   std::vector<MenuItemRilo*> rows;
   for (int i = 0; m_channels != nullptr && i < m_channels->childCount(); ++i) {
      if (auto* r = dynamic_cast<MenuItemRilo*>(menu::MenuItemBase::FromItem(m_channels->child(i)))) {
         rows.push_back(r);
      }
   }
   return rows;
}

void DialogRilo::SetRecordField(std::string_view field, double value)
{
   if (const option::field::Info* info = ::rilo::EngineFields().Find(field)) {
      info->set(m_record, value);
   }
}

void DialogRilo::OnWritten(std::string_view field)
{
   if (field == "engine") {
      OnEngineTypeChange(m_record.engineType);
   } else if (field == "switch") {
      OnSwitchFunctionChange(m_record.switchFunction);
   } else if (can::UnitInfoRilo* unit = m_unit.Get()) {
      unit->SetRotaxiSStartSwitchRPM(m_record.startRpm);
   }
}

void DialogRilo::OnEngineTypeChange(int type)
{
   if (can::UnitInfoRilo* unit = m_unit.Get()) {
      unit->SetEngineType(type);
   }
}

void DialogRilo::OnSwitchFunctionChange(int function)
{
   if (can::UnitInfoRilo* unit = m_unit.Get()) {
      unit->SetSwitchFunction(function);
   }
   if (menu::MenuItemBase* threshold = GetThresholdRow()) {
      threshold->Show(function == 1);
   }
}

bool DialogRilo::CheckUnit()
{
   if (m_unit.Get() != nullptr) {
      return true;
   }
   if (!m_gone) {
      m_gone = true;
      m_unit.GetHost().Post(GoneText);
      reject();
   }
   return false;
}

std::vector<int> DialogRilo::GetActions(int index) const
{
   const ::rilo::Channel* c = m_unit.GetChannel(index);
   if (c == nullptr) {
      return {};
   }
   const auto f = static_cast<int>(c->GetFunction());
   std::vector<int> actions{Edit, Reset, Raw};
   if (f >= 900 && f <= 1040) {
      actions.push_back(MinMax);
   }
   if (::rilo::IsOffset(c->GetFunction())) {
      actions.push_back(Offset);
   }
   if (c->GetFunction() == ::rilo::FunctionType::FuelLevel1 || c->GetFunction() == ::rilo::FunctionType::FuelLevel2) {
      actions.push_back(Tank);
   }
   return actions;
}

void DialogRilo::OnChannelClicked(menu::MenuItemBase* row)
{
   auto* channelRow = dynamic_cast<MenuItemRilo*>(row);
   if (channelRow == nullptr || !CheckUnit()) {
      return;
   }
   const int index = channelRow->GetIndex();
   const ::rilo::Channel* c = m_unit.GetChannel(index);
   if (c == nullptr) {
      return;
   }
   DialogListSelect select(QStringLiteral("Channel ")
                              + QString::fromStdString(::rilo::Text::GetName(c->GetLogicalType(), c->GetNumber())),
                           this);
   for (const int action : GetActions(index)) {
      switch (action) {
      case Edit: select.AddItem(QStringLiteral("Edit"), QVariant(action), icon::Id::Edit); break;
      case Reset: select.AddItem(QStringLiteral("Reset"), QVariant(action), icon::Id::Reset); break;
      case Raw: select.AddItem(QStringLiteral("Raw value"), QVariant(action), icon::Id::CAS2); break;
      case MinMax: select.AddItem(QStringLiteral("Min/max"), QVariant(action), icon::Id::CAS2); break;
      case Offset: select.AddItem(QStringLiteral("Offset"), QVariant(action), icon::Id::Offset); break;
      case Tank: select.AddItem(QStringLiteral("Tank"), QVariant(action), icon::Id::FuelLevel); break;
      default: break;
      }
   }
   if (select.exec() != 1) {
      return;
   }
   RunAction(index, select.GetSelectedData().toInt());
}

void DialogRilo::RunAction(int index, int action)
{
   const ::rilo::Channel* c = m_unit.GetChannel(index);
   const can::UnitInfoRilo* unit = m_unit.Get();
   if (c == nullptr || unit == nullptr) {
      CheckUnit();
      return;
   }
   switch (action) {
   case Edit: {
      bool dirty = false;
      {
         DialogRiloChannel d(m_unit, index, unit->GetHardwareVersion() == 0x21, this);
         d.exec();
         dirty = d.IsDirty();
      }
      EditedChannel(index, dirty);
      break;
   }
   case Reset: ResetChannel(index); break;
   case MinMax: OnMinMax(index); break;
   case Offset: OnOffset(index); break;
   case Tank: OnTank(*c); break;
   case Raw: OnRaw(index); break;
   default: break;
   }
   if (CheckUnit()) {
      RefreshChannels();
   }
}

void DialogRilo::OnMinMax(int index)
{
   DialogRiloMinMax d(m_unit, index, this);
   d.exec();
   m_changed = m_changed || d.IsDirty();
}

void DialogRilo::OnOffset(int index)
{
   DialogRiloOffset d(m_unit, index, this);
   d.exec();
   m_changed = m_changed || d.IsDirty();
}

// A tank channel's function is the first tank's plus the tank number.
void DialogRilo::OnTank(const ::rilo::Channel& channel)
{
   DialogTank d(m_unit, static_cast<int>(channel.GetFunction()) - static_cast<int>(::rilo::FunctionType::FuelLevel1),
                this);
   d.exec();
   m_changed = m_changed || d.IsDirty();
}

void DialogRilo::OnRaw(int index)
{
   DialogRiloRawValue d(m_unit, index, this);
   d.exec();
}

void DialogRilo::EditedChannel(int index, bool dirty)
{
   can::UnitInfoRilo* unit = m_unit.Get();
   ::rilo::Channel* c = m_unit.GetChannel(index);
   if (!dirty || unit == nullptr || c == nullptr) {
      return;
   }
   m_changed = true;
   // A function has one channel: the others that had it are reset, and
   // then the whole list goes.
   const bool others = unit->GetData().channels.ResetChannelsWithSameFunction(c);
   if (Send(SendingWait,
            [unit, others, index] { return others ? unit->DownloadChannels() : unit->DownloadChannel(index); })) {
      unit->ConfigureInitVariables();
   }
}

void DialogRilo::ResetChannel(int index)
{
   can::UnitInfoRilo* unit = m_unit.Get();
   ::rilo::Channel* c = m_unit.GetChannel(index);
   if (unit == nullptr || c == nullptr) {
      return;
   }
   const ::rilo::Channel before = *c;
   c->Reset();
   m_changed = m_changed || !(before == *c);
   if (Send(SendingWait, [unit, index] { return unit->DownloadChannel(index); })) {
      unit->ConfigureInitVariables();
   }
}

// A channel download is one wait, the closing transfer another; left by the
// pilot (or by the display's end) it has failed.
bool DialogRilo::Send(const char* what, const std::function<bool()>& transfer)
{
   return common::WaitFor(*can::UnitInfoBase::s_wait, what, transfer).value_or(false);
}

void DialogRilo::RefreshChannels()
{
   for (MenuItemRilo* row : GetChannelRows()) {
      row->Refresh();
   }
}

void DialogRilo::Finish()
{
   if (m_closed) {
      return;
   }
   m_closed = true;
   can::UnitInfoRilo* unit = m_unit.Get();
   if (unit == nullptr) {
      return; // gone: nothing to send, nothing to forget
   }
   if (!m_changed && !unit->IsConfigurationChanged()) {
      return;
   }
   const units::Host& host = m_unit.GetHost();
   bool restart = false;
   if (host.model != nullptr) {
      // The fuel levels shown follow the tank channels.
      const ::rilo::Channels& channels = unit->GetData().channels;
      parameter::ParameterContainer& parameters = host.model->GetParameters();
      parameter::Parameter* level1 = parameters.Find(can::Id::FuelLevel1);
      parameter::Parameter* level2 = parameters.Find(can::Id::FuelLevel2);
      if (level1 != nullptr && level1->GetId() == can::Id::FuelLevel1
          && HasFunction(channels, ::rilo::FunctionType::FuelLevel1) && !level1->GetDisplayable()) {
         level1->SetDisplayable(true);
         restart = true;
      }
      if (level2 != nullptr && level2->GetId() == can::Id::FuelLevel2) {
         const bool has = HasFunction(channels, ::rilo::FunctionType::FuelLevel2);
         if (has != level2->GetDisplayable()) {
            level2->SetDisplayable(has);
            restart = true;
         }
      }
      if (restart) {
         parameters.SetChanged(true);
         host.model->SaveParameters();
      }
   }
   Save();
   if (host.unpreparePanels) {
      host.unpreparePanels();
   }
   if (restart && host.restart) {
      host.restart(QStringLiteral("Fuel tanks were changed."));
   }
}

bool DialogRilo::Save()
{
   can::UnitInfoRilo* unit = m_unit.Get();
   if (unit == nullptr) {
      return false;
   }
   // The waits let events through: the unit is looked up again after each.
   const auto configure = [this](std::uint8_t code, std::int32_t value, int waitMs) {
      if (can::UnitInfoRilo* u = m_unit.Get()) {
         u->Configure(code, can::oldservice::DataType::ULong, can::Register::FromI32(value), 0);
         can::UnitInfoBase::Wait(waitMs);
      }
   };
   // Left before the burn was asked, the unit goes back to its flash as
   // after a refused list; once asked, the burn goes on in the unit.
   bool burning = false;
   const bool sent = Send(SavingWait, [this, unit, &configure, &burning] {
      if (!unit->DownloadChannels()) {
         return false;
      }
      configure(37, unit->GetEngineType(), 1);
      if (can::UnitInfoRilo* u = m_unit.Get()) {
         configure(38, u->GetSwitchFunction(), 1);
      }
      if (can::UnitInfoRilo* u = m_unit.Get()) {
         configure(34, u->GetRotaxiSStartSwitchRPM(), 1);
      }
      TARVO_DEBUG(dialogs, "Request CRC for Rilo Config.");
      configure(9, 21, 10);
      if (can::UnitInfoRilo* u = m_unit.Get()) {
         TARVO_DEBUG(dialogs, "Burning Rilo.");
         burning = u->BurnFlash();
         can::UnitInfoBase::Wait(10);
      }
      return true;
   });
   const bool ok = sent || burning;
   if (!ok) {
      if (can::UnitInfoRilo* u = m_unit.Get()) {
         u->InitializeFromFlash();
      }
      m_unit.GetHost().Post(FailedText, 5000, 12000);
   }
   unit = m_unit.Get();
   if (unit == nullptr) {
      return ok;
   }
   if (tarvo::Model* model = m_unit.GetHost().model; model != nullptr && unit->GetEngineType() >= 0) {
      option::TarvoLayout& layout = model->GetOptions().tarvoLayout;
      layout.Set(layout.engineType, static_cast<std::uint32_t>(unit->GetEngineType()));
      model->SaveOptions();
   }
   unit->ResetValues();
   return ok;
}

} // namespace dialog::engine
