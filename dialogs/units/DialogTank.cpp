/*
 * Sets up one fuel tank of the engine unit and draws its shape with the live volume. The dialog
 * works on m_edit, a copy of the unit's record; m_shape is derived from it and the widget paints
 * m_shape by reference, so a change runs from record to ShapeOf(), Publish() and repaint. The
 * shape and empty/full sub-dialogs write to the unit object instead, which is why Reload() follows
 * them. A timer turns the raw sensor value into litres through m_edit and moves the marker.
 */
#include "dialogs/units/DialogTank.h"

#include "app/TarvoModel.h"
#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/parameter/DialogParamEdit.h"
#include "dialogs/units/DialogTankMinMax.h"
#include "dialogs/units/DialogTankShape.h"
#include "panel/Commons.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QPainterPath>

namespace dialog::engine {

namespace {

using settings::Row;
using tank::TankKey;

constexpr Row TankRows[] = {
   {.block = TankKey, .field = "capacity"},
};
const settings::Declaration TankDeclaration{IdOfClass<DialogTank, Id::Tank>(), TankRows};

constexpr unsigned DefaultVolume = 5000; // 50.00 l

// The dialog's shape of a record; no points for a record that is not
// valid, so that nothing made up is drawn or offered.
tank::Shape ShapeOf(const tank::TankBase& record)
{
   if (!record.IsValidShape()) {
      return tank::Shape("N/A", {});
   }
   return tank::Shape(record);
}

} // namespace

// ---------------------------------------------------------------------------

WidgetTankShape::WidgetTankShape(const tank::Shape& shape, QSize minimum, QWidget* parent, unit::Key shown)
   : QWidget(parent), m_shape(shape), m_shown(shown)
{
   setMinimumSize(minimum);
}

void WidgetTankShape::SetLive(const QString& text, float volume)
{
   m_liveText = text;
   m_liveVolume = volume;
   update();
}

std::vector<int> WidgetTankShape::Ticks(float vmax)
{
   // The step grows with the range to keep the labels few: 50 falls under 65, so the step is 10
   // and the ticks are 10, 20, 30 and 40, with 50 left out. A range of 2 or less gives none.
   const int t = vmax < 15 ? 2 : vmax < 35 ? 5 : vmax < 65 ? 10 : 20;
   std::vector<int> ticks;
   if (vmax > static_cast<float>(t)) {
      for (int v = t; static_cast<float>(v) < vmax; v += t) {
         ticks.push_back(v);
      }
   }
   return ticks;
}

void WidgetTankShape::paintEvent(QPaintEvent*)
{
   QPainter p(this);
   p.setPen(Qt::white);
   const std::vector<tank::Shape::VolSen>& points = m_shape.GetPoints();
   // ShapeOf() gives an invalid shape no points, so it ends here; the test also guards
   // points.back() below, which needs a point.
   if (points.size() < 2) {
      p.drawText(rect(), QStringLiteral("Invalid tank shape."), QTextOption());
      return;
   }
   QFont font = p.font();
   font.setPixelSize(FontPx);
   p.setFont(font);
   const QRect box = p.fontMetrics().boundingRect(QStringLiteral("100%"));
   const int w = box.width();
   const int h = box.height();
   const int x0 = w;
   const int yA = height() - h - 6;
   const int yT = h / 2 + 5;
   const int xE = width() - 1 - w / 2;
   p.setPen(Qt::gray);
   p.drawLine(x0, yA, xE, yA);
   // The shape's litres in the shown unit, the live volume's.
   const auto shown = [this](float litres) { return unit::Convert(litres, unit::key::l, m_shown); };
   const float vmax = shown(points.back().volume);
   // The scale below divides by vmax, so a largest volume of zero or less has to leave first.
   if (vmax <= 0.0f) {
      p.setPen(Qt::white);
      p.drawText(rect(), QStringLiteral("Invalid tank shape."), QTextOption());
      return;
   }
   // Pixels per shown unit: with x0 = 40, xE = 339 and vmax = 50, s is 300 / 50 = 6 and the tick
   // for 10 lands at x = 100.
   const float s = static_cast<float>(xE - x0 + 1) / vmax;
   for (const int v : Ticks(vmax)) {
      const int x = x0 + static_cast<int>(static_cast<float>(v) * s);
      p.setPen(Qt::white);
      p.drawText(QRect(x - w / 2, yA, w, h), Qt::AlignHCenter | Qt::AlignTop, QString::number(v));
      p.setPen(Qt::gray);
      p.drawLine(x, yA, x, yA - 6);
   }
   for (const int pc : {0, 25, 50, 75, 100}) {
      // Multiplied before the integer division, or pc / 100 would be 0 for every mark below 100.
      // With yA = 200 and yT = 20 the span is 181, so 50% sits at 200 - 9050 / 100 = 110.
      const int y = yA - (yA - yT + 1) * pc / 100;
      p.setPen(Qt::white);
      p.drawText(QRect(0, y - h / 2, w, h), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(pc));
      p.setPen(Qt::gray);
      p.drawLine(x0, y, w + 6, y);
   }
   p.setPen(Qt::gray);
   p.drawLine(x0, yA, x0, yT);
   p.setRenderHint(QPainter::Antialiasing, true);
   p.setPen(QPen(Qt::cyan, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   // Uses the span of the percent marks, so a normalized sensor of 1 meets the 100% mark; volumes
   // are converted first because s counts shown units.
   const auto at = [&](const tank::Shape::VolSen& v) {
      return QPointF(x0 + shown(v.volume) * s,
                     yA - m_shape.GetNormalizedSensor(v.sensor) * static_cast<float>(yA - yT + 1));
   };
   for (std::size_t i = 1; i < points.size(); ++i) {
      p.drawLine(at(points[i - 1]), at(points[i]));
   }
   p.setRenderHint(QPainter::Antialiasing, false);
   p.setPen(QPen(Qt::magenta, 1, Qt::DashLine));
   const int xm = x0 + static_cast<int>(m_liveVolume * s);
   p.drawLine(xm, yA, xm, yT);
   p.setRenderHint(QPainter::Antialiasing, true);
   p.setPen(QPen(Qt::gray, 1.5, Qt::DotLine));
   p.drawLine(x0, yA, xE, yT);
   // The live text is half as large again, 14 * 3 / 2 = 21 pixels, and is measured in that font so
   // that it centres on the marker.
   font.setPixelSize(FontPx * 3 / 2);
   p.setFont(font);
   p.setPen(Qt::gray);
   const QRect live = p.fontMetrics().boundingRect(m_liveText);
   QRect target(0, 0, live.width(), live.height());
   target.moveCenter(QPoint(xm, yT + 10 + live.height() / 2));
   p.drawText(target, Qt::AlignHCenter | Qt::AlignVCenter, m_liveText);
}

// ---------------------------------------------------------------------------

DialogTank::DialogTank(units::EngineUnit unit, int tank, QWidget* parent, Confirm confirm)
   : DialogSettingsTable(TankDeclaration, settings::Host{}, parent),
     m_unit(std::move(unit)),
     m_tank(tank),
     m_edit(m_unit.CopyTank(tank)),
     m_opened(m_edit)
{
   SetTitle(QStringLiteral("Tank %1").arg(tank + 1));
   m_record.tank = &m_edit;
   // Set before m_widget is made, hence the null test. Only the shape is downloaded from here, not
   // the calibration.
   m_record.written = [this](std::string_view) {
      m_shape = ShapeOf(m_edit);
      m_invalid = !m_edit.IsValid();
      Publish(false);
      if (m_widget != nullptr) {
         m_widget->update();
      }
   };
   // An invalid record is shown as such; it is repaired (and sent) only
   // when the pilot agrees.
   m_invalid = !m_edit.IsValid();
   if (m_invalid) {
      // m_opened keeps the record as it was before the repair, so an accepted repair counts as a
      // change in IsDirty(). Without consent m_edit stays as it was read.
      const bool repair = confirm ? confirm(QString::fromUtf8(InvalidText))
                                  : DialogMessage::AskYesNo(QString::fromUtf8(InvalidText), parent, false);
      if (repair) {
         m_edit.SetDefaultShape(DefaultVolume);
         m_edit.SetShapeCount(1);
         m_edit.SetDefaultCalibrationCoefficients();
         m_invalid = !m_edit.IsValid();
         Publish(true);
      }
   }
   m_shape = ShapeOf(m_edit);
   m_widget = new WidgetTankShape(m_shape, GetBuddySize(), this, UserVolumeUnit(m_unit.GetHost()));
   AddBuddy(m_widget, 5);
   // Needs m_shape, which it compares with the factory shapes, and must come before the shape row,
   // which lists m_factory.
   InitFactory();

   m_shapeRow = new menu::MenuItemList<int>(QStringLiteral("Shape"));
   m_shapeRow->SetIcon(icon::Icons::GetIcon(icon::Id::TankShape));
   m_shapeRow->AppendItem(QStringLiteral("Linear"), QVariant(Linear));
   m_shapeRow->AppendItem(QStringLiteral("User"), QVariant(User));
   for (std::size_t i = 0; i < m_factory.size(); ++i) {
      // Factory shapes are numbered from 1, so the data for m_factory[0] is 1, apart from Linear
      // at 1000 and User at 2000; FindShape() and SetShape() use the same numbers.
      m_shapeRow->AppendItem(QString::fromStdString(m_factory[i].GetName()), QVariant(static_cast<int>(i + 1)));
   }
   // An invalid record can come out of FindShape() as Linear, for having no points; -1 is the data
   // of no entry.
   m_shapeRow->SetCurrent(QVariant(m_invalid ? -1 : m_choice));
   m_shapeRow->callback = [this](int choice) { SetShape(choice); };
   AddItem(m_shapeRow);
   AddRecord(tank::TankFields(), m_record, nullptr, nullptr);
   Build();
   if (auto* capacity = dynamic_cast<menu::MenuItemSpin<float>*>(FindRow(TankKey, "capacity"))) {
      capacity->live = false; // once, when its editor closes
      capacity->SetIcon(icon::Icons::GetIcon(icon::Id::CAS2));
   }
   m_editRow = AddItem([this] { OnEdit(); }, QStringLiteral("Edit"), icon::Id::Edit);
   m_emptyFull = AddItem([this] { OnEmptyFull(); }, QStringLiteral("Empty/full"), icon::Id::TankEmptyFull);
   m_emptyFull->SetType(menu::type::InfoIcon);
   m_emptyFull->SetDescription(QStringLiteral(" "));
   AddItem([this] { OnParameter(); }, QStringLiteral("Parameter"), icon::Id::Parameters);
   UpdateControls();
   connect(&m_timer, &QTimer::timeout, this, [this] { UpdateTank(); });
   m_timer.start(PeriodMs);
}

DialogTank::~DialogTank()
{
   m_timer.stop();
}

bool DialogTank::IsDirty() const
{
   // Compares the unit object's record, not m_edit, so that what a sub-dialog wrote counts too;
   // m_edit stands in when the unit has no such tank.
   const tank::TankBase* t = m_unit.GetTank(m_tank);
   return !(t != nullptr ? *t == m_opened : m_edit == m_opened);
}

void DialogTank::Publish(bool calibration)
{
   tank::TankBase* t = m_unit.GetTank(m_tank);
   can::UnitInfoRilo* unit = m_unit.Get();
   if (t == nullptr || unit == nullptr) {
      return;
   }
   *t = m_edit;
   // Results are not reported here: the opener stores and reads back.
   if (calibration) {
      unit->DownloadTankCalibration(m_tank);
   }
   unit->DownloadTankShape(m_tank);
}

// The factory shapes, and which of them (or linear, or user) the shape is.
void DialogTank::InitFactory()
{
   m_factory = tank::Shape::CreateFactoryShapes();
   m_choice = FindShape(m_shape);
}

void DialogTank::Reload()
{
   m_edit = m_unit.CopyTank(m_tank);
   m_shape = ShapeOf(m_edit);
   m_invalid = !m_edit.IsValid();
}

int DialogTank::FindShape(const tank::Shape& shape) const
{
   // Two points make one straight line and none means an invalid shape; both count as Linear,
   // before the factory shapes are looked at.
   if (shape.GetPoints().size() <= 2) {
      return Linear;
   }
   for (std::size_t i = 0; i < m_factory.size(); ++i) {
      if (m_factory[i] == shape) {
         return static_cast<int>(i + 1);
      }
   }
   return User;
}

void DialogTank::SetShape(int choice)
{
   m_choice = choice;
   // Choice 3 copies m_factory[2] into m_edit. User passes both branches with the record
   // unchanged, then has the Edit row shown and the shape published.
   if (choice < Linear && choice >= 1 && static_cast<std::size_t>(choice) <= m_factory.size()) {
      m_factory[static_cast<std::size_t>(choice - 1)].CopyTo(m_edit, false);
   } else if (choice == Linear) {
      // The capacity stays what it was (a shape without one gets 50 l).
      const float litres = tank::GetCapacity(m_edit);
      // A tank of 4 l gets 5000 / 100 = 50 l and one of 5 l keeps its 5. The early return skips
      // the steps below, which the written handler of m_record holds for a capacity write.
      SetTankCapacity(litres >= 5.0f ? litres : DefaultVolume / 100.0f);
      UpdateControls();
      return;
   }
   m_shape = ShapeOf(m_edit);
   m_invalid = !m_edit.IsValid();
   UpdateControls();
   Publish(false);
   m_widget->update();
}

void DialogTank::SetTankCapacity(float litres)
{
   if (auto* capacity = dynamic_cast<menu::MenuItemSpin<float>*>(FindRow(TankKey, "capacity"))) {
      capacity->SetValue(litres);
   }
   tank::TankFields().Find("capacity")->set(m_record, litres);
}

void DialogTank::UpdateControls()
{
   const bool linear = m_choice == Linear;
   m_editRow->Show(!linear);
   if (auto* capacity = dynamic_cast<menu::MenuItemSpin<float>*>(FindRow(TankKey, "capacity"))) {
      capacity->Show(linear);
      if (linear) {
         capacity->SetValue(tank::GetCapacity(m_edit));
      }
   }
   adjustSize();
   m_emptyFull->SetInfoTop(QString::number(static_cast<double>(m_edit.GetCoefficient(4)), 'f', 1));
   m_emptyFull->SetInfoBottom(QString::number(static_cast<double>(m_edit.GetCoefficient(5)), 'f', 1));
}

QString DialogTank::FormatUser(float litres, float* out) const
{
   return FormatVolume(m_unit.GetHost(), litres, out);
}

QSize DialogTank::GetBuddySize() const
{
   switch (panel::Commons::s_eScreen) {
   case panel::Screen::Landscape1024x600: return {320, 250};
   case panel::Screen::Portrait600x1024: return {240, 240};
   case panel::Screen::Screen800x600: return {250, 250};
   case panel::Screen::Screen1280x800:
   case panel::Screen::Other: return {400, 300};
   }
   return {250, 250};
}

void DialogTank::UpdateTank()
{
   // A download lets ticks through while it waits: one at a time.
   if (m_updating) {
      return;
   }
   // Restored on every way out; a flag left set would stop all later ticks.
   const QScopedValueRollback<bool> busy(m_updating, true);
   const units::EngineUnit::Raw raw = m_unit.TakeRawTank(m_tank);
   // Taken from m_edit rather than the unit object, so the marker follows the same record as the
   // drawn curve.
   const float litres = m_edit.GetVolume(0.0f, raw.value, 0);
   float shown = 0;
   const QString text = FormatUser(litres, &shown);
   m_widget->SetLive(text, shown);
}

void DialogTank::OnEdit()
{
   {
      DialogTankShape table(m_unit, m_tank, m_shape, this);
      table.exec();
   }
   // The inner block has destroyed the sub-dialog by now. The shape is matched anew, as an edited
   // table may equal a factory shape or have shrunk to two points, which makes it Linear.
   Reload();
   m_choice = FindShape(m_shape);
   m_shapeRow->SetCurrent(QVariant(m_invalid ? -1 : m_choice));
   UpdateControls();
   m_widget->update();
}

void DialogTank::OnEmptyFull()
{
   {
      DialogTankMinMax ends(m_unit, m_tank, this);
      ends.exec();
   }
   Reload();
   UpdateControls();
   m_widget->update();
}

void DialogTank::OnParameter()
{
   tarvo::Model* model = m_unit.GetHost().model;
   if (model == nullptr) {
      return;
   }
   const can::Id id = m_tank == 0 ? can::Id::FuelLevel1 : can::Id::FuelLevel2;
   parameter::Parameter* fuel = model->GetParameters().Find(id);
   if (fuel == nullptr || fuel->GetId() != id) {
      return; // the container's placeholder for a missing one
   }
   fuel->SetDisplayable(true);
   parameters::Host host;
   host.model = model;
   // Asks the captured host for the container at each call instead of holding a pointer that could
   // go out of date.
   host.units = [units = m_unit.GetHost()] { return static_cast<const TarvoUnitInfoContainer*>(units.Units()); };
   DialogParamEdit editor(QString::fromStdString(fuel->GetName(parameter::NameLength::Long)), fuel, rilo::EngineType{0}, host, this);
   editor.exec();
   if (editor.IsChanged()) {
      model->GetParameters().SetChanged(true);
      model->SaveParameters();
   }
}

} // namespace dialog::engine
