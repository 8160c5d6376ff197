/*
 * Edits one parameter in a menu: visibility, filter, count, names, colour bands with their alarms,
 * and attributes. The plain rows write the parameter at once from their callbacks, while colour
 * bands are edited as rows of m_bandGroup, with the scale start first. OnClick passes clicks on
 * bands and commands to handlers, which open further dialogs and take the results back into the
 * rows. A timer turns the rows into bands for the preview, and UpdateParameter, run at the latest
 * by the destructor, stores them and rebuilds the alarms. ReplaceBands goes the other way: it
 * writes the parameter first, then rebuilds the rows from it.
 */
#include "dialogs/parameter/DialogParamEdit.h"

#include "app/TarvoModel.h"
#include "app/base/Icons.h"
#include "dialogs/parameter/DialogParamAlarmEdit.h"
#include "dialogs/parameter/DialogParamBandEdit.h"
#include "dialogs/parameter/MenuItemBand.h"
#include "dialogs/parameter/ValueRows.h"
#include "dialogs/parameter/WidgetParameter.h"
#include "panel/Commons.h"
#include "state/alarms/AbstractAlarmContainer.h"
#include "state/parameter/DefaultBands.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/dialog/DialogId.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"

#include <QTimer>

#include <array>
#include <cmath>

namespace dialog {

// Its title carries a name given when it opens; its row names it still.
static_assert(RowNames<DialogParamEdit>(Id::ParamEdit));

namespace {

using parameter::Color;

constexpr unit::Key Msec = 108;
constexpr int EditorKeyboard = 5;
constexpr int EditorMinimumWidth = 636;
constexpr int PortraitPreviewWidth = 240;
constexpr int ScaleStartEditMs = 5000;
// Row ids of the band list's choices.
constexpr int InsertChoice = 2000;
// The choice ids come back as the data of the list result, where HandleBandItem switches on them,
// so they must differ from each other.
constexpr int RangeChoice = 2001;
constexpr int AlarmChoice = 2002;
constexpr int RemoveChoice = 2003;

struct AttributeLook
{
   parameter::Attribute attribute;
   QChar letter;
   QRgb outline;
   QRgb fill;
};

// Some letters occur twice and are told apart by their outline: 'Y' is yellow for
// PrerotYellowGreen but grey for Vy, and 'R' is red for PrerotRedYellow but yellow for Vref.
constexpr std::array<AttributeLook, 14> AttributeLooks{{
   {parameter::Attribute::WhiteLow, QChar('L'), 0xFFFFFF, 0xE0E0E0},
   {parameter::Attribute::WhiteHigh, QChar('H'), 0xFFFFFF, 0xE0E0E0},
   {parameter::Attribute::RPMAt0, QChar('0'), 0x303030, 0xC0C0C0},
   {parameter::Attribute::RPMAt100, QChar('1'), 0x303030, 0xC0C0C0},
   {parameter::Attribute::PrerotRedYellow, QChar('R'), 0xFF0000, 0xC0C0C0},
   {parameter::Attribute::PrerotYellowGreen, QChar('Y'), 0xFFFF00, 0xC0C0C0},
   {parameter::Attribute::Vy, QChar('Y'), 0x505050, 0xC0C0C0},
   {parameter::Attribute::Vx, QChar('X'), 0x505050, 0xC0C0C0},
   {parameter::Attribute::Va, QChar('A'), 0x505050, 0xC0C0C0},
   {parameter::Attribute::Vref, QChar('R'), 0xFFFF00, 0xC0C0C0},
   {parameter::Attribute::Vsw, QChar('S'), 0xFF0000, 0xC0C0C0},
   {parameter::Attribute::Vfe1, QChar('1'), 0xFFFFFF, 0xE0E0E0},
   {parameter::Attribute::Vfe2, QChar('2'), 0xFFFFFF, 0xE0E0E0},
   {parameter::Attribute::Vle, QChar('L'), 0x505050, 0xC0C0C0},
}};

// Searches the table for the attribute; one without an entry gets a grey '?' instead of failing.
// QColor ignores the alpha byte of a QRgb, so 0xFF0000 gives an opaque red.
QIcon AttributeIcon(parameter::Attribute attribute)
{
   for (const AttributeLook& look : AttributeLooks) {
      if (look.attribute == attribute) {
         return icon::Icons::GetCircle(look.letter, QColor(look.outline), QColor(look.fill));
      }
   }
   return icon::Icons::GetCircle(QChar('?'), QColor(0x303030), QColor(0xE0E0E0));
}

QIcon Icon(icon::Id id)
{
   return icon::Icons::GetIcon(id);
}

} // namespace

// The function of the parameter decides what follows the base rows: band-editable ones get
// preview, bands, commands and attributes, vertical speed gets a choice of scales, and others get
// nothing more. In those last two cases m_bandGroup, m_preview and m_timer are not set up here.
DialogParamEdit::DialogParamEdit(const QString& title, parameter::Parameter* parameter, rilo::EngineType engine,
                                 const parameters::Host& host, QWidget* parent)
   : DialogMenuBase(title, parent), m_parameter(parameter), m_engine(engine), m_host(host)
{
   ConstructBase();
   const parameter::Function function = m_parameter->GetFunction();
   if (parameter::function_util::IsBandEditable(function)) {
      ConstructWidget();
      ConstructBands();
      menu::TreeMenu* tree = GetTree();
      // Children of m_bandGroup are taken for bands. A command row at its end would leave
      // HandleAdd without a last band to copy, so the group is ended before these rows are added.
      tree->EndGroup();
      tree->AddRow(QStringLiteral("Add"), AddId, Icon(icon::Id::New2), menu::type::Command);
      if (parameter::DefaultBands::Get(m_engine, function).IsValid()) {
         tree->AddRow(QStringLiteral("Use default"), UseDefaultId, Icon(icon::Id::Reverse), menu::type::Command);
      }
      if (m_parameter->GetId() == can::Id::FuelLevel2) {
         tree->AddRow(QStringLiteral("Copy from Tank 1"), CopyTank1Id, Icon(icon::Id::TankCopy),
                      menu::type::Command);
      }
      ConstructAttributes();
      m_timer = new QTimer(this);
      connect(m_timer, &QTimer::timeout, this, [this] { OnUpdateWidget(); });
      // The preview is refreshed by polling, so the handlers need not report their changes to it.
      // The timer belongs to the dialog and ends with it.
      m_timer->start(RefreshMs);
   } else if (m_parameter->GetId() == can::Id::VerticalSpeed) {
      ConstructVSRanges();
   }
}

// This body runs before the base class is destroyed, so the rows can still be read. If the caller
// has already run UpdateParameter, m_updated turns this call into a no-op.
DialogParamEdit::~DialogParamEdit()
{
   UpdateParameter();
}

common::Range<float> DialogParamEdit::GetAbsoluteRange() const
{
   return func::GetAbsoluteRange(m_parameter, m_engine);
}

float DialogParamEdit::GetStepSystem() const
{
   return func::GetStepSystem(m_parameter, m_engine);
}

int DialogParamEdit::GetDecimals() const
{
   return func::GetDecimals(m_parameter);
}

void DialogParamEdit::ConstructBase()
{
   auto* show = new menu::MenuItemToggle(QStringLiteral("Show (default only)"));
   show->SetUserData(ShowId);
   show->SetState(m_parameter->GetDisplayable());
   show->callback = [this](bool on) {
      m_parameter->SetDisplayable(on);
      m_changed = true;
   };
   AddItem(show);

   // The filter is a setting of the display alone: no restart for it.
   auto* filter = new menu::MenuItemSpin<float>(QStringLiteral("Filter"));
   filter->SetUnits(Msec, unit::key::s);
   if (m_parameter->GetFunction() == parameter::Function::FuelQuantity) {
      // Fuel quantity allows a longer time constant, up to 30000 against 10000 for the others. In
      // both cases the step equals the minimum, so the values are whole multiples of it.
      filter->SetRange(200.0f, 30000.0f, 200.0f, 1);
   } else {
      filter->SetRange(100.0f, 10000.0f, 100.0f, 1);
   }
   filter->SetValue(m_parameter->GetTimeConstant());
   filter->SetIcon(Icon(icon::Id::Empty));
   filter->live = false;
   filter->SetType(menu::type::EditValueIcon);
   filter->callback = [this](float ms) { m_parameter->SetTimeConstant(ms); };
   AddItem(filter);

   ConstructCount();

   GetTree()->AddGroup(QStringLiteral("Names"));
   using parameter::NameLength;
   for (const auto& [title, length] : {std::pair{"Long", NameLength::Long}, std::pair{"Short", NameLength::Short},
                                       std::pair{"Tiny", NameLength::Abbreviation}}) {
      auto* name = new menu::MenuItemEdit<QString>(QString::fromLatin1(title));
      name->SetKeyboard(EditorKeyboard);
      name->SetText(QString::fromStdString(m_parameter->GetName(length)));
      name->callback = [this, length](const QString& text) {
         m_parameter->SetName(length, text.toStdString());
         m_changed = true;
      };
      AddItem(name);
   }
}

void DialogParamEdit::ConstructCount()
{
   if (!can::IsVector(m_parameter->GetId())) {
      return;
   }
   auto* count = new menu::MenuItemSpin<unsigned int>(QStringLiteral("Count"));
   // The limits lie 0.01 outside 1 and 9, so a small float error cannot push either of these
   // counts out of the range.
   count->SetRange(0.99f, 9.01f, 1.0f, 0);
   count->SetValue(static_cast<float>(m_parameter->GetCount()));
   count->SetIcon(Icon(icon::Id::Parameters));
   count->live = false;
   count->SetType(menu::type::EditValueIcon);
   count->callback = [this](unsigned int n) {
      m_parameter->SetCount(static_cast<int>(n));
      m_changed = true;
   };
   AddItem(count);
}

void DialogParamEdit::ConstructVSRanges()
{
   GetTree()->AddGroup(QStringLiteral("Scale"));
   auto* range = new menu::MenuItemList<float>(QStringLiteral("Scale range"));
   range->AppendItem(QStringLiteral("1000 fpm (5 m/s)"), 5.0f);
   range->AppendItem(QStringLiteral("2000 fpm (10 m/s)"), 10.0f);
   range->AppendItem(QStringLiteral("4000 fpm (20 m/s)"), 20.0f);
   const float high = m_parameter->GetBands().GetHigh();
   // Rounds the present upper limit to the nearest multiple of 5 and keeps it within the choices:
   // 7.6 gives 1.52, rounded to 2, so 10 is selected; 30 is cut to 20, and 0 is raised to 5.
   const float current = std::clamp(static_cast<float>(std::lround(high / 5.0f)) * 5.0f, 5.0f, 20.0f);
   range->SetCurrent(current);
   range->callback = [this](float x) {
      // The choice replaces the whole band set with a new one that has just the two limits, so
      // earlier bands are dropped. Choosing 10 gives a scale from -10 to 10.
      parameter::Bands bands;
      bands.SetLow(0.0f);
      bands.SetLow(-x);
      bands.SetHigh(x);
      m_parameter->GetBands() = std::move(bands);
      m_changed = true;
   };
   AddItem(range);
}

void DialogParamEdit::ConstructWidget()
{
   setMinimumWidth(EditorMinimumWidth);
   m_preview = new WidgetParameter(this);
   if (panel::Commons::s_eScreen == panel::Screen::Other) {
      m_preview->setMinimumSize(500, 260);
   } else if (panel::Commons::s_eScreen == panel::Screen::Portrait600x1024) {
      // Narrower and taller on the upright screen, so the list beside it
      // keeps room for its rows' titles.
      m_preview->setMinimumSize(PortraitPreviewWidth, 500);
   } else {
      m_preview->setMinimumSize(300, 500);
   }
   m_preview->SetParameter(m_parameter);
   // Gives the preview something to draw until the timer first fires; from then on OnUpdateWidget
   // supplies the bands.
   m_preview->SetBands(m_parameter->GetBands());
   AddBuddy(m_preview, 0);
}

// Fills the group from the parameter, once on opening and again after each ReplaceBands. The group
// itself is created on the first call and then reused, so it keeps its place in the menu.
void DialogParamEdit::ConstructBands()
{
   if (m_bandGroup == nullptr) {
      m_bandGroup = GetTree()->AddGroup(QStringLiteral("Color bands"));
   }
   const parameter::Bands& bands = m_parameter->GetBands();
   auto* start = new MenuItemBand(m_parameter);
   // Row 0 is the scale start and must stay first. CreateBandContainer reads just its value, so
   // this colour does not reach the parameter.
   start->SetColor(Color::Yellow);
   start->SetValue(bands.GetLow());
   start->SetIcon(icon::Icons::GetCircle(QChar('S'), QColor(0x808080), QColor(Qt::lightGray)));
   start->SetTitle(QStringLiteral("Scale start"));
   m_bandGroup->AddChild(start);
   for (const auto& [band, alarm] : bands.GetBands()) {
      auto* row = new MenuItemBand(m_parameter);
      row->SetColor(band.color);
      row->SetValue(band.value);
      row->SetRelative(band.relative);
      row->SetAlarm(alarm);
      m_bandGroup->AddChild(row);
   }
}

void DialogParamEdit::ConstructAttributes()
{
   const std::vector<parameter::Attribute> attributes = parameter::GetAttributes(m_parameter->GetId());
   if (attributes.empty()) {
      return;
   }
   GetTree()->AddGroup(QStringLiteral("Attributes"));
   common::Range<float> range = GetAbsoluteRange();
   if (m_parameter->GetId() == can::Id::IndicatedAirspeed) {
      const float vne = parameter::GetVNE(m_parameter);
      // For airspeed the VNE replaces the upper limit of the attributes, but only when it is above
      // 25: a VNE of 60 limits them to 60, while 0 leaves the absolute range as it is.
      if (vne > 25.0f) {
         range.maximum = vne;
      }
   }
   const unit::Key system = m_parameter->GetSystemUnit();
   // Attributes are not shown in percent: where the user has chosen that unit for the parameter,
   // the rows use the system unit instead.
   const unit::Key user = m_parameter->GetUserUnit() == unit::key::percent ? system : m_parameter->GetUserUnit();
   for (const parameter::Attribute attribute : attributes) {
      auto* row = new menu::MenuItemSpin<float>(QString::fromLatin1(parameter::GetAttributeName(attribute)));
      row->SetUnits(system, user);
      row->SetRange(range.minimum, range.maximum, GetStepSystem(), GetDecimals());
      row->SetValue(m_parameter->GetAttribute(attribute, true));
      row->live = false;
      row->SetType(menu::type::EditValueIcon);
      row->SetIcon(AttributeIcon(attribute));
      row->callback = [this, attribute](float value) {
         m_parameter->SetAttribute(attribute, value);
         m_changed = true;
      };
      AddItem(row);
   }
}

// Gives null for an index outside the group, for a group that doesn't exist and for a child that
// isn't a band row, so callers have to check the result.
MenuItemBand* DialogParamEdit::BandRow(int i) const
{
   if (m_bandGroup == nullptr || i < 0 || i >= m_bandGroup->childCount()) {
      return nullptr;
   }
   return dynamic_cast<MenuItemBand*>(menu::MenuItemBase::FromItem(m_bandGroup->child(i)));
}

void DialogParamEdit::OnClick(menu::MenuItemBase* row)
{
   if (row == nullptr) {
      return;
   }
   const int id = row->GetUserData().toInt();
   // Clicks on other rows end here, since those rows report changes through their own callbacks.
   if (id != MenuItemBand::RowId && id != AddId && id != UseDefaultId && id != CopyTank1Id) {
      return;
   }
   // Set before the handler runs, so a click on a band or command counts as a change even if the
   // dialog it opens is cancelled.
   m_changed = true;
   switch (id) {
   case MenuItemBand::RowId:
      if (auto* band = dynamic_cast<MenuItemBand*>(row)) {
         HandleBandItem(band);
      }
      break;
   case AddId: HandleAdd(); break;
   case UseDefaultId: HandleUseDefault(); break;
   case CopyTank1Id: HandleCopyTank1(); break;
   default: break;
   }
}

void DialogParamEdit::HandleBandItem(MenuItemBand* row)
{
   if (m_bandGroup == nullptr || m_bandGroup->indexOfChild(row) < 0) {
      return;
   }
   // A row with a predecessor is a real band and gets the list of actions. The first row is the
   // scale start, which can neither be removed nor given an alarm, and is handled below.
   if (m_bandGroup->GetPreviousChild(row) != nullptr) {
      std::vector<menu::ListItem> choices;
      choices.push_back({QStringLiteral("Range & color"), RangeChoice, Icon(icon::Id::Edit)});
      const Color color = row->GetColor();
      // Alarms belong to red and yellow bands only, and only where the function allows them; red
      // is named a warning and yellow a caution.
      if (parameter::function_util::IsAlarmEditable(m_parameter->GetFunction())
          && (color == Color::Red || color == Color::Yellow)) {
         choices.push_back({color == Color::Red ? QStringLiteral("Warning alarm") : QStringLiteral("Caution alarm"),
                            AlarmChoice, Icon(icon::Id::AlarmEdit)});
      }
      choices.push_back({QStringLiteral("Insert"), InsertChoice, Icon(icon::Id::New2)});
      choices.push_back({QStringLiteral("Remove"), RemoveChoice, Icon(icon::Id::Remove)});
      const menu::Dialogs::ListResult r =
         menu::Dialogs::Get().ListSelect(QStringLiteral("Edit"), choices, QString(), this);
      if (r.code == 0) {
         return;
      }
      switch (r.data.toInt()) {
      case RangeChoice: EditBand(row, QStringLiteral("Range & color")); break;
      case AlarmChoice: EditAlarm(row); break;
      case RemoveChoice:
         row->Remove();
         // The row is gone after this, so nothing below may use it; the code leaves the switch and
         // returns.
         delete row;
         break;
      case InsertChoice: {
         auto* copy = new MenuItemBand(*row);
         // The copy starts one step below the clicked band: with a step of 1, a band at 100 gives
         // a copy at 99. It has to be in the group before EditBand, which finds the limits through
         // its neighbours. Closing that dialog without a change keeps the copy.
         copy->SetValue(row->GetValue() - GetStepSystem());
         m_bandGroup->InsertChild(copy, row);
         GetTree()->SetCurrentItem(copy);
         EditBand(copy, QStringLiteral("Insert"));
         break;
      }
      default: break;
      }
      return;
   }
   // "Scale start": up to one step below the first band.
   const common::Range<float> range = GetAbsoluteRange();
   const auto* next = dynamic_cast<MenuItemBand*>(m_bandGroup->GetNextChild(row));
   // With the first band at 50 and a step of 1, the scale start can go up to 49. Without a band
   // the absolute maximum is the limit.
   const float upper = next != nullptr ? next->GetValue() - GetStepSystem() : range.maximum;
   // This item is not added to the tree here, so the unique_ptr owns it and frees it on return.
   std::unique_ptr<menu::MenuItemSpin<float>> value(
      func::CreateSpinValue(m_parameter, m_engine, row->GetValue(), range.minimum, upper));
   value->callback = [row](float v) { row->SetValue(v); };
   value->Edit(ScaleStartEditMs);
}

void DialogParamEdit::HandleAdd()
{
   if (m_bandGroup == nullptr) {
      return;
   }
   MenuItemBand* row = nullptr;
   const int count = m_bandGroup->childCount();
   // A count of 1 means that only the scale start exists. With more, the last band is copied and
   // raised by one step of the user's unit, so a last band at 100 and a step of 5 give 105.
   if (count > 1) {
      const MenuItemBand* last = BandRow(count - 1);
      if (last == nullptr) {
         return;
      }
      row = new MenuItemBand(*last);
      row->SetValue(last->GetValue()
                    + parameter::function_util::GetStep(m_parameter->GetFunction(), m_parameter->GetUserUnit()));
   } else {
      row = new MenuItemBand(m_parameter);
      row->SetColor(Color::Yellow);
      row->SetValue(m_parameter->GetBands().GetLow());
   }
   m_bandGroup->AddChild(row);
   GetTree()->SetCurrentItem(row);
   EditBand(row, QStringLiteral("Add"));
}

// Keeps the bands in ascending order by limiting the value to one step inside its neighbours:
// between 50 and 100 with a step of 1 it may run from 51 to 99. The row must already be in the
// group. Only value and colour are taken back; the alarm is left to EditAlarm.
void DialogParamEdit::EditBand(MenuItemBand* row, const QString& title)
{
   const auto* previous = dynamic_cast<const MenuItemBand*>(m_bandGroup->GetPreviousChild(row));
   const auto* next = dynamic_cast<const MenuItemBand*>(m_bandGroup->GetNextChild(row));
   const float step = GetStepSystem();
   const float lower = (previous != nullptr ? previous->GetValue() : GetAbsoluteRange().minimum) + step;
   const float upper = next != nullptr ? next->GetValue() - step : GetAbsoluteRange().maximum;
   DialogParamBandEdit dialog(title, m_parameter, m_engine, row->GetBand(), lower, upper, GetTree());
   dialog.exec();
   if (dialog.IsChanged()) {
      row->SetValue(dialog.GetBand().value);
      row->SetColor(dialog.GetBand().color);
   }
}

// The dialog works on a copy of the row's alarm, which returns to the row only after a change. It
// reaches the parameter later, together with its band, through UpdateParameter.
void DialogParamEdit::EditAlarm(MenuItemBand* row)
{
   const QString title = row->GetColor() == Color::Red ? QStringLiteral("Warning") : QStringLiteral("Caution");
   DialogParamAlarmEdit dialog(title, m_parameter, m_engine, row->GetAlarm(), m_host, GetTree());
   dialog.exec();
   if (dialog.IsChanged()) {
      row->SetAlarm(dialog.GetAlarm());
   }
}

// An invalid set is refused before anything is removed, so the present rows stay. Otherwise the
// parameter must be written before ConstructBands, because that reads the new rows from it. Unlike
// edits of single rows, this changes the parameter immediately.
void DialogParamEdit::ReplaceBands(const parameter::Bands& bands)
{
   if (!bands.IsValid() || m_bandGroup == nullptr) {
      return;
   }
   m_bandGroup->RemoveChildren();
   m_parameter->GetBands() = bands;
   ConstructBands();
}

void DialogParamEdit::HandleUseDefault()
{
   ReplaceBands(parameter::DefaultBands::Get(m_engine, m_parameter->GetFunction()));
}

void DialogParamEdit::HandleCopyTank1()
{
   if (m_host.model == nullptr) {
      return;
   }
   const parameter::Bands tank1 = m_host.model->GetParameters().Find(can::Id::FuelLevel1)->GetBands();
   ReplaceBands(tank1);
}

// Rebuilds the bands from the rows in their order: a start row at 0 followed by rows at 50 and 100
// gives a low of 0 and two bands. Each alarm goes along with its band. Without a start row the
// result is a default-constructed set.
parameter::Bands DialogParamEdit::CreateBandContainer() const
{
   parameter::Bands bands;
   const MenuItemBand* start = BandRow(0);
   if (start == nullptr) {
      return bands;
   }
   bands.SetLow(start->GetValue());
   for (int i = 1; i < m_bandGroup->childCount(); ++i) {
      const MenuItemBand* row = BandRow(i);
      if (row != nullptr && row->GetUserData().toInt() == MenuItemBand::RowId) {
         bands.Append(row->GetBand(), row->GetAlarm());
      }
   }
   return bands;
}

void DialogParamEdit::OnUpdateWidget()
{
   if (m_preview == nullptr) {
      return;
   }
   // Built from the rows and not read from the parameter, so the preview shows edits that have not
   // been stored yet.
   m_preview->SetBands(CreateBandContainer());
   m_preview->update();
}

// Stores the edited rows in the parameter, once per dialog. It returns false only when the bands
// are rejected; without a band group there is nothing to store and the result is true.
bool DialogParamEdit::UpdateParameter()
{
   if (m_bandGroup == nullptr || m_updated) {
      return true;
   }
   // Set before the check, so a rejected set posts its message once, and later calls, such as the
   // destructor's, return true without trying again.
   m_updated = true;
   const parameter::Bands bands = CreateBandContainer();
   // On rejection the parameter keeps the bands it had; settings already written by the other rows
   // stay.
   if (!bands.IsValid()) {
      parameters::PostInfo(m_host, RejectedText);
      return false;
   }
   m_parameter->GetBands() = bands;
   if (m_host.model != nullptr && m_host.model->GetAlarmContainer() != nullptr) {
      // The alarms are created from the model, so the new bands have to be stored in the parameter
      // before this call.
      m_host.model->GetAlarmContainer()->CreateAlarms(*m_host.model);
   }
   return true;
}

} // namespace dialog
