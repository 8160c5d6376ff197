/*
 * Shows the unit's airspeed correction table as rows and writes it back when the dialog closes.
 * Execute finds the unit and wraps its transfers in two functions; the constructor pulls the table
 * through one of them and turns it into rows. From then on the rows are the table: editing changes
 * them directly, and GetTable collects them again for the push. The first row anchors the list,
 * and the ranges given in Edit keep each edited airspeed between its neighbours. m_changed decides
 * whether the destructor pushes anything.
 */
#include "dialogs/units/DialogCalibratedAirspeed.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/base/Icons.h"
#include "can/unit/UnitInfoKinds.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <algorithm>

namespace dialog {

namespace {

// These come back as the data of the chosen list item. They must differ from each other and from
// 0, which toInt gives for data that is no number.
constexpr int InsertChoice = 2000;
constexpr int EditChoice = 2001;
constexpr int RemoveChoice = 2002;

QString FormatSpeed(const parameter::Parameter* ias, float mps)
{
   // Without the airspeed parameter there is no user unit to convert to, so the bare m/s value is
   // shown without decimals: 12.6 becomes "13".
   if (ias == nullptr) {
      return QString::number(static_cast<double>(mps), 'f', 0);
   }
   return QString::fromStdString(vazu::format::ToStringFromSystemUnit(*ias, mps, unit::FormatType::SpaceText));
}

} // namespace

// The parameter is borrowed and must outlive the row. The setters are called although the members
// are already initialised, because they also write the texts.
MenuItemCASPoint::MenuItemCASPoint(const parameter::Parameter* ias, float airspeed, float correction)
   : m_ias(ias), m_correction(correction), m_airspeed(airspeed)
{
   SetType(menu::type::EditValue);
   SetInfoTop(QStringLiteral("Correction"));
   SetAirspeed(airspeed);
   SetCorrection(correction);
}

void MenuItemCASPoint::SetAirspeed(float airspeed)
{
   m_airspeed = airspeed;
   SetTitle(FormatSpeed(m_ias, airspeed));
}

void MenuItemCASPoint::SetCorrection(float correction)
{
   m_correction = correction;
   SetInfoBottom(FormatSpeed(m_ias, correction));
}

DialogCalibratedAirspeed::DialogCalibratedAirspeed(std::uint8_t node, AirData unit, const parameters::Host& host,
                                                   QWidget* parent)
   : DialogMenuBase(Title<DialogCalibratedAirspeed, Id::CalibratedAirspeed>(), parent),
     m_node(node),
     m_unit(std::move(unit)),
     m_host(host)
{
   // Looked up before any row is made, since NewPoint hands this pointer to each of them.
   if (m_host.model != nullptr) {
      m_ias = m_host.model->GetParameters().Find(can::Id::IndicatedAirspeed);
   }
   // An absent pull function counts as a failed pull. In both cases the dialog stays without rows
   // and IsLoaded stays false, which the caller has to check before running it.
   const std::optional<flash::CASCorrection> table = m_unit.pull ? m_unit.pull() : std::nullopt;
   if (!table) {
      return;
   }
   m_loaded = true;
   AddItem([this] { Clear(); }, QStringLiteral("Clear"), icon::Id::Clear);
   m_corrections = GetTree()->AddGroup(QStringLiteral("Corrections"));
   // Only complete pairs become rows: five airspeeds with four corrections give four points.
   const std::size_t n = std::min(table->ias.size(), table->correction.size());
   for (std::size_t i = 0; i < n; ++i) {
      m_corrections->AddChild(NewPoint(table->ias[i], table->correction[i]));
   }
   // An empty table still gets its first point, because Add continues from the last row and would
   // do nothing without one.
   if (n == 0) {
      m_corrections->AddChild(NewPoint(0.0f, 0.0f));
   }
   GetTree()->EndGroup();
   AddItem([this] { Add(); }, QStringLiteral("Add"), icon::Id::New2);
}

DialogCalibratedAirspeed::~DialogCalibratedAirspeed()
{
   // Runs however the dialog was closed, so cancelling does not discard edits.
   if (m_changed) {
      Save();
   }
}

// Both functions hold the model by reference, so the model must outlive the returned AirData.
DialogCalibratedAirspeed::AirData DialogCalibratedAirspeed::ThroughModel(tarvo::Model& model, std::uint8_t node)
{
   using ExecuteId = can::service::execute::DId;
   AirData unit;
   unit.pull = [&model, node]() -> std::optional<flash::CASCorrection> {
      const auto [ok, bytes] = model.CANPull(node, tarvo::Model::PullDII{can::service::pull::DId::CASCorrection});
      flash::CASCorrection table;
      // A failed transfer and an unreadable block look the same to the caller: no table.
      if (!ok || !flash::base::Parser::Parse(std::span<const std::uint8_t>(bytes), table)) {
         return std::nullopt;
      }
      return table;
   };
   // Pushed, applied, stored: each step only after the one before it.
   unit.push = [&model, node](const flash::CASCorrection& table) {
      std::array<std::uint8_t, 512> buffer{};
      const auto block = flash::base::Maker::MakeSpan(buffer, table);
      // An empty block ends the chain before anything is sent, so the unit's table is not touched.
      return !block.empty()
          && model.CANPush(node, tarvo::Model::PushDIIs{can::service::push::DId::CASCorrection}, block)
          && model.CANExecute(node, tarvo::Model::ExecuteDII{ExecuteId::InitializeSensors}, 150, can::Register{}, 0)
                .first
          && model.CANExecute(node, tarvo::Model::ExecuteDII{ExecuteId::SaveToFlash}, 350, can::Register{}, 0).first;
   };
   return unit;
}

int DialogCalibratedAirspeed::Execute(QWidget* parent, const parameters::Host& host)
{
   const TarvoUnitInfoContainer* list = parameters::GetUnits(host);
   const can::UnitInfoBase* pemo = list != nullptr ? list->GetPemo() : nullptr;
   if (pemo == nullptr || host.model == nullptr) {
      parameters::PostInfo(host, "PEMO is not detected.");
      return QDialog::Rejected;
   }
   // The node number is copied into the dialog and its functions, so they do not depend on the
   // unit entry afterwards.
   DialogCalibratedAirspeed dialog(pemo->GetNode(), ThroughModel(*host.model, pemo->GetNode()), host, parent);
   if (!dialog.IsLoaded()) {
      parameters::PostInfo(host, "Unable to retrieve data from PEMO.");
      return QDialog::Rejected;
   }
   // The result tells how the dialog was closed, not whether the table was stored: the push runs
   // in the destructor, after this value is taken.
   return dialog.exec();
}

void DialogCalibratedAirspeed::Install(Registry& registry, const parameters::Host& host)
{
   // The host is captured by copy, as the handler may run long after the caller's object is gone.
   registry.Register<Id::CalibratedAirspeed>([host](const Request<Id::CalibratedAirspeed>&, QWidget* parent) {
      return Result<Id::CalibratedAirspeed>{Execute(parent, host)};
   });
}

MenuItemCASPoint* DialogCalibratedAirspeed::NewPoint(float airspeed, float correction) const
{
   // The row has no parent yet; the caller has to put it into the group.
   return new MenuItemCASPoint(m_ias, airspeed, correction);
}

MenuItemCASPoint* DialogCalibratedAirspeed::Point(int i) const
{
   // Add relies on this check: with no rows it asks for index -1 and gets null.
   if (m_corrections == nullptr || i < 0 || i >= m_corrections->childCount()) {
      return nullptr;
   }
   return dynamic_cast<MenuItemCASPoint*>(menu::MenuItemBase::FromItem(m_corrections->child(i)));
}

flash::CASCorrection DialogCalibratedAirspeed::GetTable() const
{
   flash::CASCorrection table;
   // The constructor does not limit the rows, so the limit is applied here: of 20 pulled points
   // the first 16 are returned.
   const int n = m_corrections != nullptr ? std::min(m_corrections->childCount(), MaxPoints) : 0;
   for (int i = 0; i < n; ++i) {
      if (const MenuItemCASPoint* p = Point(i)) {
         // Both lists grow together, so equal indexes keep belonging to the same point.
         table.ias.push_back(p->GetAirspeed());
         table.correction.push_back(p->GetCorrection());
      }
   }
   return table;
}

void DialogCalibratedAirspeed::OnClick(menu::MenuItemBase* row)
{
   if (row != nullptr) {
      Action(row);
   }
}

void DialogCalibratedAirspeed::Action(menu::MenuItemBase* row)
{
   // Rows such as "Clear" and "Add" are no points and end here. Refusing the first point also
   // guarantees that the insert case below finds a previous one.
   auto* point = dynamic_cast<MenuItemCASPoint*>(row);
   // The first point stays where it is.
   if (point == nullptr || m_corrections == nullptr || m_corrections->GetPreviousChild(point) == nullptr) {
      return;
   }
   std::vector<menu::ListItem> choices;
   choices.push_back({QStringLiteral("Edit"), EditChoice, icon::Icons::GetIcon(icon::Id::Edit)});
   if (m_corrections->childCount() < MaxPoints) {
      choices.push_back({QStringLiteral("Insert"), InsertChoice, icon::Icons::GetIcon(icon::Id::Insert)});
   }
   choices.push_back({QStringLiteral("Remove"), RemoveChoice, icon::Icons::GetIcon(icon::Id::Remove)});
   const menu::Dialogs::ListResult r =
      menu::Dialogs::Get().ListSelect(QStringLiteral("Action"), choices, QString(), this);
   if (r.code != QDialog::Accepted) {
      return;
   }
   // Set for every accepted choice, so even an edit that ends with the old values leads to a push
   // on closing.
   m_changed = true;
   switch (r.data.toInt()) {
   case EditChoice: Edit(point); break;
   case RemoveChoice:
      point->Remove();
      // The clicked row and point are the same object, so neither may be used after this.
      delete point;
      break;
   case InsertChoice: {
      const auto* previous = static_cast<const MenuItemCASPoint*>(m_corrections->GetPreviousChild(point));
      // The midpoint keeps the airspeeds in order: between 20 and 40 m/s the new point starts at
      // 30 with no correction.
      MenuItemCASPoint* inserted = NewPoint((previous->GetAirspeed() + point->GetAirspeed()) / 2, 0.0f);
      m_corrections->InsertChild(inserted, point);
      GetTree()->SetCurrentItem(inserted);
      // The new point is already in the list and stays there whatever happens in the editor.
      Edit(inserted);
      break;
   }
   default: break;
   }
}

void DialogCalibratedAirspeed::Add()
{
   const int n = m_corrections != nullptr ? m_corrections->childCount() : 0;
   if (n >= MaxPoints) {
      parameters::PostInfo(m_host, "Max CAS correction limit was reached.");
      return;
   }
   const MenuItemCASPoint* last = Point(n - 1);
   if (last == nullptr) {
      return;
   }
   // Set only after the checks, so a refused add does not cause a push on closing.
   m_changed = true;
   // Continues AddStep above the last point: after 50 m/s the new one starts at 60, with no
   // correction.
   MenuItemCASPoint* point = NewPoint(last->GetAirspeed() + AddStep, 0.0f);
   m_corrections->AddChild(point);
   GetTree()->SetCurrentItem(point);
   Edit(point);
   adjustSize();
}

void DialogCalibratedAirspeed::Clear()
{
   if (m_corrections == nullptr) {
      return;
   }
   m_changed = true;
   m_corrections->RemoveChildren();
   // Leaves the same single zero point as an empty table, so the list keeps its first row and Add
   // goes on working.
   m_corrections->AddChild(NewPoint(0.0f, 0.0f));
}

// Needs the point to be in m_corrections already, as its limits come from the neighbouring rows.
void DialogCalibratedAirspeed::Edit(MenuItemCASPoint* point)
{
   const unit::Key user = m_ias != nullptr ? m_ias->GetUserUnit() : unit::key::mps;
   // The step is a round number in the user's unit but the limits are in m/s: a step of 5 km/h
   // would become about 1.39.
   const float step =
      unit::Convert(parameter::function_util::GetStep(parameter::Function::Speed, user), user, unit::key::mps);
   const auto* previous = static_cast<const MenuItemCASPoint*>(m_corrections->GetPreviousChild(point));
   const auto* next = static_cast<const MenuItemCASPoint*>(m_corrections->GetNextChild(point));
   // One step of distance to each neighbour keeps the airspeeds strictly rising: between 20 and 40
   // with a step of 1, the range is 21 to 39.
   const float low = previous != nullptr ? previous->GetAirspeed() + step : 0.0f;
   float high = 0.0f;
   if (next != nullptr) {
      high = next->GetAirspeed() - step;
   } else if (previous != nullptr) {
      // The last point has no upper neighbour and may go up to MaxAirspeed.
      high = MaxAirspeed;
   }
   // A point without a predecessor gets a range of zero width, which holds its correction at 0.
   const float limit = previous != nullptr ? MaxCorrection : 0.0f;

   DialogMenuBase dialog(QStringLiteral("Edit"), this);
   auto* ias = new menu::MenuItemSpin<float>(QStringLiteral("IAS"));
   ias->SetUnits(unit::key::mps, user);
   ias->SetRange(low, high, step, 0);
   ias->SetValue(point->GetAirspeed());
   ias->SetIcon(icon::Icons::GetIcon(icon::Id::CAS2));
   ias->SetType(menu::type::EditValueIcon);
   // Writes straight into the row, so there is nothing to copy back or undo after the editor
   // closes.
   ias->callback = [point](float v) { point->SetAirspeed(v); };
   dialog.AddItem(ias);
   auto* correction = new menu::MenuItemSpin<float>(QStringLiteral("Correction"));
   correction->SetUnits(unit::key::mps, user);
   correction->SetRange(-limit, limit, step, 0);
   correction->SetValue(point->GetCorrection());
   correction->SetIcon(icon::Icons::GetIcon(icon::Id::Delta));
   correction->SetType(menu::type::EditValueIcon);
   correction->callback = [point](float v) { point->SetCorrection(v); };
   dialog.AddItem(correction);
   dialog.exec();
}

bool DialogCalibratedAirspeed::Save()
{
   // A failed step is told by the transfer.
   return m_unit.push && m_unit.push(GetTable());
}

} // namespace dialog
