#include "dialogs/units/DialogRiloChannel.h"

#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogListSelect.h"
#include "options/rilo/RiloText.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"

#include <algorithm>
#include <cstring>

namespace dialog::engine {

namespace {

using ::rilo::ChannelKey;
using ::rilo::FunctionType;
using ::rilo::LogicalType;
using settings::Row;

constexpr Row ChannelRows[] = {
   {.block = ChannelKey, .field = "isolated"},   {.block = ChannelKey, .field = "report"},
   {.block = ChannelKey, .field = "filter"},     {.block = ChannelKey, .field = "pulses"},
   {.block = ChannelKey, .field = "reduction"},  {.block = ChannelKey, .field = "correction"},
   {.block = ChannelKey, .field = "range"},
};
const settings::Declaration ChannelDeclaration{IdOfClass<DialogRiloChannel, Id::RiloChannel>(), ChannelRows};

const char* NameOf(std::int32_t function)
{
   return ::rilo::Text::Find(::rilo::Text::Functions(), function).name;
}

bool IsDigital(LogicalType type)
{
   return type == LogicalType::Digital || type == LogicalType::DigitalNew || type == LogicalType::DigitalPull;
}

bool IsGeneric(::rilo::SensorType s)
{
   for (const int g : {1300, 1301, 1302, 1600, 1601, 1602, 1620, 1621}) {
      if (s == g) {
         return true;
      }
   }
   return false;
}

QIcon Icon(icon::Id id)
{
   return icon::Icons::GetIcon(id);
}

} // namespace

QString FunctionName(FunctionType function)
{
   return QString::fromUtf8(NameOf(static_cast<std::int32_t>(function)));
}

DialogRiloChannel::DialogRiloChannel(units::EngineUnit unit, int index, bool hardware21, QWidget* parent)
   : DialogSettingsTable(ChannelDeclaration, settings::Host{}, parent),
     m_unit(std::move(unit)),
     m_index(index),
     m_hardware21(hardware21)
{
   m_edit = m_unit.CopyChannel(index);
   m_opened = m_edit;
   m_record.channel = &m_edit;
   m_record.written = [this] { Publish(); };
   SetTitle(QStringLiteral("Channel %1").arg(QString::fromStdString(::rilo::Channels::GetChannelId(m_edit))));
   setMinimumWidth(370);

   m_function = new menu::MenuItemCallback(QStringLiteral("Function"), Icon(icon::Id::Empty));
   m_function->SetType(menu::type::EditValue);
   m_function->SetInfoBottom(FunctionName(m_edit.GetFunction()));
   m_function->command = [this] { OnSelectFunction(); };
   AddItem(m_function);
   m_sensor = new menu::MenuItemList<int>(QStringLiteral("Sensor"));
   m_sensor->callback = [this](int s) { SetSensor(static_cast<::rilo::SensorType>(s)); };
   AddItem(m_sensor);
   UpdateSensors();

   AddRecord(::rilo::ChannelFields(), m_record, nullptr, nullptr);
   Build();
   for (const auto& [field, keyboard] : {std::pair{"pulses", 1}, {"reduction", 2}, {"range", 2}}) {
      if (auto* row = dynamic_cast<menu::MenuItemEditBase*>(FindRow(ChannelKey, field))) {
         row->SetKeyboard(keyboard);
         row->SetType(menu::type::EditValue);
      }
   }
   UpdateControls();
}

void DialogRiloChannel::Publish()
{
   // The unit may have left the list meanwhile: then only the dialog's
   // copy holds the edit.
   if (::rilo::Channel* c = m_unit.GetChannel(m_index)) {
      *c = m_edit;
   }
}

void DialogRiloChannel::SetSensor(::rilo::SensorType sensor)
{
   m_edit.SetSensor(sensor, m_edit.IsIsolated());
   Publish();
   UpdateControls();
}

void DialogRiloChannel::SetFunction(FunctionType function)
{
   m_edit.SetFunction(function);
   if (function == FunctionType::NotUsed) {
      m_edit.SetSensor(::rilo::SensorNone, m_edit.IsIsolated());
   }
   Publish();
   m_function->SetInfoBottom(FunctionName(function));
   UpdateSensors();
   UpdateControls();
}

void DialogRiloChannel::UpdateSensors()
{
   m_sensor->ClearItems();
   if (m_hardware21 && m_edit.GetLogicalType() == LogicalType::AnalogGrounded && m_edit.GetNumber() == 0) {
      for (const ::rilo::SensorType s : {RotaxInternal, Paa21}) {
         m_sensor->AppendItem(QString::fromUtf8(::rilo::Text::GetName(s)), QVariant(int{s}));
      }
   }
   for (const ::rilo::SensorType s : ::rilo::Channels::GetSensors(m_edit.GetFunction(), m_edit.GetLogicalType())) {
      m_sensor->AppendItem(QString::fromUtf8(::rilo::Text::GetName(s)), QVariant(int{s}));
   }
   m_sensor->SetCurrent(QVariant(int{m_edit.GetSensor()}));
}

QString DialogRiloChannel::GetGenericMaxText() const
{
   const char* text = ::rilo::Text::GetGenericMaxText(m_edit.GetSensor());
   return text != nullptr ? QString::fromUtf8(text) : QString();
}

void DialogRiloChannel::UpdateControls()
{
   const auto f = static_cast<int>(m_edit.GetFunction());
   const ::rilo::SensorType s = m_edit.GetSensor();
   const auto show = [this](const char* field, bool on) {
      if (menu::MenuItemBase* row = FindRow(ChannelKey, field)) {
         row->Show(on);
      }
   };
   m_sensor->Show(f != 0);
   show("isolated", s >= 100 && s <= 148);
   const bool none = s == ::rilo::SensorNone;
   if (IsDigital(m_edit.GetLogicalType())) {
      show("pulses", f != 0 && !none);
      show("correction", (f == 5100 || f == 5101) && !none);
      show("reduction", (f == 5000 || f == 5001 || f == 5050) && !none);
      show("range", false);
   } else {
      show("pulses", false);
      show("reduction", false);
      show("correction", false);
      show("range", IsGeneric(s));
      if (menu::MenuItemBase* range = FindRow(ChannelKey, "range")) {
         const QString max = GetGenericMaxText();
         range->SetTitle(max.isEmpty() ? QStringLiteral("Sensor range") : QStringLiteral("Max value (at %1)").arg(max));
      }
   }
   adjustSize();
}

std::vector<menu::ListItem> DialogRiloChannel::FunctionChoices(LogicalType type)
{
   std::vector<::rilo::function::Item> items = ::rilo::function::GetItems(type);
   const auto groupName = [](const ::rilo::function::Item& i) {
      return ::rilo::function::GetName(static_cast<::rilo::function::Group>(i.id));
   };
   if (items.size() > 1) {
      std::stable_sort(items.begin() + 1, items.end(), [&](const auto& a, const auto& b) {
         if (a.IsGroup() != b.IsGroup()) {
            return !a.IsGroup();
         }
         if (!a.IsGroup()) {
            return std::strcmp(NameOf(a.id), NameOf(b.id)) < 0;
         }
         return groupName(a) < groupName(b);
      });
   }
   std::vector<menu::ListItem> rows;
   for (const auto& i : items) {
      if (i.IsGroup()) {
         const std::string_view name = groupName(i);
         rows.push_back(menu::ListItem{QString::fromUtf8(name.data(), static_cast<int>(name.size())) + " ...",
                                       QVariant(-i.id), Icon(icon::Id::Empty)});
      } else {
         rows.push_back(menu::ListItem{QString::fromUtf8(NameOf(i.id)), QVariant(i.id),
                                       Icon(icon::Id::ParamEnginePressure)});
      }
   }
   return rows;
}

std::vector<menu::ListItem> DialogRiloChannel::GroupChoices(::rilo::function::Group group)
{
   std::vector<menu::ListItem> rows;
   for (const FunctionType f : ::rilo::function::GetMembers(group)) {
      rows.push_back(menu::ListItem{FunctionName(f), QVariant(static_cast<int>(f)),
                                    Icon(icon::Id::ParamEnginePressure)});
   }
   return rows;
}

void DialogRiloChannel::OnSelectFunction()
{
   const std::vector<menu::ListItem> rows = FunctionChoices(m_edit.GetLogicalType());
   DialogListSelect select(QStringLiteral("Select function"), this);
   select.SetContainer(rows);
   if (select.exec() != 1) {
      return;
   }
   const int data = select.GetSelectedData().toInt();
   if (data >= 0) {
      SetFunction(static_cast<FunctionType>(data));
      return;
   }
   const std::vector<menu::ListItem> members = GroupChoices(static_cast<::rilo::function::Group>(-data));
   select.SetContainer(members);
   if (select.exec() == 1) {
      SetFunction(static_cast<FunctionType>(select.GetSelectedData().toInt()));
   }
}

} // namespace dialog::engine
