/*
 * Builds a menu of calibration values and time counters, with rows only for what the connected
 * units and options provide. Pressure offsets and the fuel flow factor go to their units as they
 * are edited, and carbon monoxide coefficients go into the model's options. The destructor then
 * makes these changes permanent. Time counters take another path: Handle leads to HandleCounter,
 * which asks for text, checks it and sets the hours at once.
 */
#include "dialogs/service/DialogOffset.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/DirectNOD.h"
#include "can/unit/UnitInfoRilo.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <array>
#include <cmath>

namespace dialog {

namespace {

using ExecuteDii = can::service::execute::Dii;
using ExecuteId = can::service::execute::DId;

constexpr unit::Key HectoPascal = 44;
constexpr std::uint32_t ReadTimeoutMs = 150;

// A pressure offset of the air-data unit: read and set by its own commands,
// shown beside the live pressure it corrects.
struct PressureRow
{
   const char* title;
   menu::LoHiStDec range;
   ExecuteId get;
   ExecuteId set;
   can::Id readback;
};
constexpr std::array PressureRows{
   PressureRow{"Static (altitude)", {-4.0f, 4.0f, 0.1f, 1}, ExecuteId::GetStaticPressureOffset,
               ExecuteId::SetStaticPressureOffset, can::Id::StaticPressure},
   PressureRow{"Dynamic (airspeed)", {-1.5f, 1.5f, 0.01f, 2}, ExecuteId::GetDynamicPressureOffset,
               ExecuteId::SetDynamicPressureOffset, can::Id::DifferentialPressure},
};

struct CounterRow
{
   const char* title;
   unsigned int counter;
};
// Row data 1 to 3.
constexpr std::array CounterRows{
   CounterRow{"Engine total time", 0},
   CounterRow{"Flight total time", 1},
   CounterRow{"Power-on total time", 2},
};

constexpr menu::LoHiStDec FuelFlowRange{0.5f, 2.0f, 0.05f, 2};
constexpr menu::LoHiStDec CORange{-40.0f, 40.0f, 1.0f, 0};

void ApplyRange(menu::MenuItemSpinBase& row, const menu::LoHiStDec& range)
{
   row.SetRange(range.lower, range.upper, range.step, static_cast<int>(range.decimals));
}

} // namespace

DialogOffset::DialogOffset(service::StatusHost host, QWidget* parent)
   : DialogMenuBase(Title<DialogOffset, Id::Offset>(), parent), m_host(std::move(host))
{
   const TarvoUnitInfoContainer* units = m_host.Units();
   if (const can::UnitInfoBase* pemo = units != nullptr ? units->GetPemo() : nullptr) {
      AddPressure(pemo->GetNode());
   }
   // A slave gets no counter rows, which is why ShowCounters tests each row pointer.
   if (!m_host.IsSlave()) {
      m_counters = GetTree()->AddGroup(QStringLiteral("Time counters"));
      for (std::size_t i = 0; i < CounterRows.size(); ++i) {
         m_counterRows[i] = GetTree()->AddRow(QString::fromLatin1(CounterRows[i].title), static_cast<int>(i + 1),
                                              QIcon(), menu::type::EditValue);
      }
      GetTree()->EndGroup();
      ShowCounters();
   }
   GetTree()->AddGroup(QStringLiteral("Other"));
   AddFuelFlow();
   if (m_host.model != nullptr && m_host.model->GetOptions().co.internalSensor > 0) {
      // Without a level function the row still appears and reads 0.
      m_co[0] = AddCO(m_host.coLevel ? m_host.coLevel : [] { return 0.0f; });
   }
   if (m_host.serialCO && m_host.serialCO()) {
      // The serial sensor takes the first free slot: slot 1 beside an internal sensor, slot 0 when
      // it is alone.
      m_co[m_co[0] != nullptr ? 1 : 0] = AddCO([serial = m_host.serialCO] { return serial().value_or(0.0f); });
   }
   GetTree()->EndGroup();
   m_topLevel = GetTree()->topLevelItemCount();
}

DialogOffset::~DialogOffset()
{
   const TarvoUnitInfoContainer* units = m_host.Units();
   if (auto* rilo = dynamic_cast<can::UnitInfoRilo*>(units != nullptr ? units->GetBaseRilo() : nullptr)) {
      // Flash is written only after a change, so merely opening and closing the dialog does not
      // burn it.
      if (rilo->IsConfigurationChanged()) {
         rilo->BurnFlash();
      }
   }
   if (m_host.model != nullptr) {
      // The offset commands alone do not store anything in flash, so one save command follows when
      // the dialog closes, and only if an offset was sent.
      if (m_airData && m_offsetsChanged) {
         m_host.model->CANExecuteNoReply(*m_airData, ExecuteDii{ExecuteId::SaveToFlash}, can::Register{}, 0);
      }
      m_host.model->SaveOptions();
   }
}

// Adds one row per offset of the unit at this node. The node is remembered so that the destructor
// knows where to send the save command.
void DialogOffset::AddPressure(std::uint8_t node)
{
   if (m_host.model == nullptr) {
      return;
   }
   m_airData = node;
   tarvo::Model* model = m_host.model;
   GetTree()->AddGroup(QStringLiteral("Pressure sensors"));
   for (std::size_t i = 0; i < PressureRows.size(); ++i) {
      const PressureRow& p = PressureRows[i];
      auto* row = new menu::MenuItemSpinReadback(QString::fromLatin1(p.title));
      row->SetUnits(HectoPascal, HectoPascal);
      ApplyRange(*row, p.range);
      const can::Id live = p.readback;
      // This shows the live pressure from the store, not the offset, so the effect of a step can
      // be watched while editing.
      row->readback = [model, live] { return model->GetStore().Get(live).value.AsFloat(); };
      const auto [ok, reply] = model->CANExecute(node, ExecuteDii{p.get}, ReadTimeoutMs, can::Register{}, 0);
      if (ok) {
         row->SetValue(reply.value.AsFloat());
         const ExecuteId set = p.set;
         // The callback is attached only after a successful read, and it sends the new offset
         // without waiting for a reply.
         row->callback = [this, model, node, set](float v) {
            model->CANExecuteNoReply(node, ExecuteDii{set}, can::Register::FromFloat(v), 0);
            m_offsetsChanged = true;
         };
      } else {
         // Without the unit's offset a knob step would send 0 ± step and
         // overwrite it: the row stays without a value, so it cannot be
         // edited, until the dialog is opened again.
         row->SetInfoBottom(QStringLiteral("N/A"));
      }
      m_pressure[i] = row;
      AddItem(row);
   }
   GetTree()->EndGroup();
}

void DialogOffset::AddFuelFlow()
{
   const TarvoUnitInfoContainer* units = m_host.Units();
   auto* rilo = dynamic_cast<can::UnitInfoRilo*>(units != nullptr ? units->GetBaseRilo() : nullptr);
   // The factor is offered only when the unit reports no fuel flow channels.
   if (rilo == nullptr || rilo->GetData().channels.GetFuelFlowCount() != 0) {
      return;
   }
   // The reply updates the unit object; the row opens with what it holds now.
   rilo->Request(32, 0);
   m_fuelFlow = new menu::MenuItemSpin<float>(QStringLiteral("Fuel flow factor"));
   ApplyRange(*m_fuelFlow, FuelFlowRange);
   m_fuelFlow->SetValue(rilo->GetFuelFlowFactor());
   m_fuelFlow->callback = [rilo](float v) { rilo->ConfigureFuelFlowFactor(v); };
   AddItem(m_fuelFlow);
}

menu::MenuItemSpinReadback* DialogOffset::AddCO(std::function<float()> readback)
{
   auto* row = new menu::MenuItemSpinReadback(QStringLiteral("Carbon monoxide"));
   ApplyRange(*row, CORange);
   option::CO& co = m_host.model->GetOptions().co;
   row->SetValue(co.GetCoefficient(0));
   // The coefficient changes in the options at once; the destructor's SaveOptions stores it.
   row->callback = [&co](float v) { co.SetCoefficient(0, v); };
   // A sensor without a reading yet gives NaN: shown as 0.
   row->readback = [readback = std::move(readback)] {
      const float v = readback();
      return std::isnan(v) ? 0.0f : v;
   };
   AddItem(row);
   return row;
}

void DialogOffset::Handle(const menu::MenuItemBase* row)
{
   const int data = row != nullptr ? row->GetUserData().toInt() : 0;
   // Other rows convert to 0 or lie outside 1 to 3 and are ignored; id 2 leads to table entry 1,
   // the flight total.
   if (data >= 1 && data <= static_cast<int>(CounterRows.size())) {
      const CounterRow& c = CounterRows[static_cast<std::size_t>(data - 1)];
      HandleCounter(c.counter, QString::fromLatin1(c.title));
   }
}

// Rounds to tenths, with halves going away from zero: 12.37 gives 123.7 tenths, becomes 124 and
// prints 12.4, while -2.37 becomes -24 tenths and prints -2.4. Six significant digits are kept, so
// large values lose the decimal: 123456.7 prints as 123457.
QString DialogOffset::FormatHours(float hours)
{
   double whole = 0;
   const double fraction = std::modf(static_cast<double>(hours) / 0.1, &whole);
   if (hours >= 0 && fraction >= 0.5) {
      whole += 1;
   } else if (hours < 0 && fraction <= -0.5) {
      whole -= 1;
   }
   return QString::number(whole * 0.1, 'g', 6);
}

// Returns true only when the counter was set. A cancelled prompt changes nothing and posts no
// message, while unusable text posts one.
bool DialogOffset::HandleCounter(unsigned int counter, const QString& title)
{
   const std::optional<QString> text =
      m_host.AskText(title, QStringLiteral("Enter new time."), FormatHours(m_host.GetHours(counter)), this);
   if (!text) {
      return false;
   }
   bool number = false;
   const float hours = text->trimmed().toFloat(&number);
   // Text that is no number would set the counter to 0.
   if (!number || !std::isfinite(hours)) {
      m_host.Post("Not a number: " + title.toStdString() + " not changed.");
      return false;
   }
   m_host.SetHours(counter, hours);
   m_host.Post(title.toStdString() + " -> " + text->toStdString(), true);
   // The rows hold plain text, so they have to be refreshed after the change.
   ShowCounters();
   return true;
}

void DialogOffset::ShowCounters()
{
   // The hours as the system information shows them.
   for (std::size_t i = 0; i < CounterRows.size(); ++i) {
      // Two decimals are shown here, so 12.34 hours reads 12.34 h although the prompt is given
      // 12.3.
      if (m_counterRows[i] != nullptr) {
         m_counterRows[i]->SetInfoBottom(
            QString::number(static_cast<double>(m_host.GetHours(CounterRows[i].counter)), 'f', 2)
            + QStringLiteral(" h"));
      }
   }
}

void DialogOffset::Install(Registry& registry, service::StatusHost host)
{
   registry.Register<Id::Offset>([host](const Request<Id::Offset>&, QWidget* parent) {
      // The dialog lives on the stack, so its destructor has sent and saved the changes before the
      // caller receives the result.
      DialogOffset dialog(host, parent);
      return Result<Id::Offset>{dialog.exec()};
   });
}

} // namespace dialog
