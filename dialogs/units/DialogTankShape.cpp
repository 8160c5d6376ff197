/*
 * Edits a fuel tank's table of volume and raw sensor pairs and sends it to the unit on closing.
 * Each point is a row under m_group, and the rows themselves are the table: their order is the
 * order of the points, and nothing reaches the tank's record before Close. A timer smooths the raw
 * reading into m_filtered, which new points take as their sensor value. Close checks the whole
 * table first, then downloads the shape and after it the calibration that gives the shape's sensor
 * scale its two ends.
 */
#include "dialogs/units/DialogTankShape.h"

#include "app/TarvoModel.h"
#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogListSelect.h"
#include "foundation/log/Log.h"
#include "state/parameter/ParameterFunction.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <algorithm>
#include <cmath>

namespace dialog::engine {

namespace {

constexpr const char* TransferFailed = "Error: Transfer to RILO unit has failed.";
constexpr int ParameterFuelLevel = 38; // the fuel level's number format

// Half up, as the unit reads the table.
int RoundHalfUp(float v)
{
   // 2.5 gives 3 and -2.5 gives -2, whereas std::round would take the second to -3.
   return static_cast<int>(std::floor(v + 0.5f));
}

} // namespace

unit::Key UserVolumeUnit(const units::Host& host)
{
   if (host.model == nullptr) {
      return unit::key::l;
   }
   return host.model->GetOptionsBase().units.GetKey(parameter::UnitGroup::Volume);
}

QString FormatVolume(const units::Host& host, float litres, float* out)
{
   const unit::Key user = UserVolumeUnit(host);
   // Volumes are held in litres throughout; the conversion happens only for display.
   const float v = unit::Convert(litres, unit::key::l, user);
   if (out != nullptr) {
      *out = v;
   }
   return QString::fromStdString(parameter::Format(v, static_cast<parameter::Function>(ParameterFuelLevel), user))
        + ' ' + QString::fromUtf8(unit::GetSignature(user));
}

MenuItemStopPos::MenuItemStopPos(DialogTankShape& owner, float volume, float raw)
   : m_owner(owner), m_volume(volume), m_raw(raw)
{
   SetType(menu::type::EditValueIcon);
   SetVolume(volume);
   SetRaw(raw);
}

void MenuItemStopPos::SetVolume(float litres)
{
   m_volume = litres;
   SetTitle(m_owner.FormatUser(litres));
}

void MenuItemStopPos::SetRaw(float raw)
{
   m_raw = raw;
   SetInfoBottom(DialogTankShape::FormatRaw(raw));
}

// Opens the point's own dialog. Changes to volume and sensor are applied to this row through the
// callbacks as they are made, while removal waits until the dialog has ended.
int MenuItemStopPos::Edit(int)
{
   DialogMenuBase point(QStringLiteral("Point"), &m_owner);
   bool removed = false;
   point.AddItem(
      [&] {
         // Only noted here: the callbacks of the open dialog hold this row, so deleting it now
         // would leave them with a dangling pointer.
         removed = true;
         point.accept();
      },
      QStringLiteral("Remove"), icon::Id::Remove);
   MenuItemStopPos* previous = m_owner.GetPrevious(this);
   // The first point has no neighbour to take a mean with, so it gets no insert row.
   if (previous != nullptr) {
      point.AddItem(
         [&] {
            m_owner.InsertBefore(this);
            point.accept();
         },
         QStringLiteral("Insert Before"), icon::Id::Insert);
   }
   point.GetTree()->AddGroup(QStringLiteral("Edit"));
   auto* volume = new menu::MenuItemSpin<float>(QStringLiteral("Volume"));
   volume->SetType(menu::type::EditValueIcon);
   volume->SetIcon(icon::Icons::GetIcon(icon::Id::CAS2));
   volume->SetUnits(unit::key::l, UserVolumeUnit(m_owner.GetUnit().GetHost()));
   const MenuItemStopPos* next = m_owner.GetNext(this);
   // Keeps the volume at least one litre from both neighbours, so that the table stays rising:
   // with neighbours at 10 and 20 the range is 11 to 19. The first point may go down to 0, and the
   // last up to 100 litres above its present volume.
   const float lower = previous != nullptr ? previous->GetVolume() + 1.0f : 0.0f;
   const float upper = next != nullptr ? next->GetVolume() - 1.0f : m_volume + 100.0f;
   volume->SetRange(menu::LoHiStDec{lower, upper, 1.0f, 1}, unit::key::l);
   // Neighbours less than two litres apart give crossed limits, and std::clamp requires ordered
   // ones. With 10 and 11 the limits are 11 and 10; the max turns them into 11 and 11.
   SetVolume(std::clamp(m_volume, lower, std::max(lower, upper)));
   volume->SetValue(m_volume);
   volume->callback = [this](float v) { SetVolume(v); };
   point.AddItem(volume);
   auto* sensor = new menu::MenuItemEdit<QString>(QStringLiteral("Sensor"));
   sensor->SetIcon(icon::Icons::GetIcon(icon::Id::Edit));
   sensor->SetKeyboard(2); // signed decimal
   sensor->SetText(QString::number(static_cast<double>(m_raw)));
   sensor->callback = [this](const QString& text) { SetRaw(text.toFloat()); };
   point.AddItem(sensor);
   point.exec();
   if (removed) {
      m_owner.RemovePoint(this); // deletes this row: nothing after it
   }
   return 1;
}

DialogTankShape::DialogTankShape(units::EngineUnit unit, int tank, const tank::Shape& shape, QWidget* parent)
   : DialogMenuBase(Title<DialogTankShape, Id::TankShape>(), parent), m_unit(std::move(unit)), m_tank(tank)
{
   AddItem([this] { Clear(); }, QStringLiteral("Clear"), icon::Id::Clear);
   m_group = GetTree()->AddGroup(QStringLiteral("Measurements"));
   GetTree()->EndGroup();
   tank::Shape points = shape;
   const tank::TankBase record = m_unit.CopyTank(tank);
   // Coefficients 4 and 5 are the raw readings of the first and last point as Close stores them. A
   // shape with fewer than two points has no such span and is taken as it stands.
   if (points.GetPoints().size() >= 2) {
      points.NormalizeMinMax(record.GetCoefficient(4), record.GetCoefficient(5));
   }
   for (const tank::Shape::VolSen& p : points.GetPoints()) {
      m_group->AddChild(new MenuItemStopPos(*this, p.volume, p.sensor));
   }
   m_add = AddItem([this] { Add(); }, QStringLiteral("Add point"), icon::Id::New2);
   m_add->SetType(menu::type::EditValueIcon);
   m_add->SetDescription(QStringLiteral("Sensor"));
   m_add->SetInfoBottom(FormatRaw(m_filtered));
   connect(&m_timer, &QTimer::timeout, this, [this] { OnRawTankValueUpdate(); });
   m_timer.start(PeriodMs);
}

DialogTankShape::~DialogTankShape()
{
   // Stopped first so that no tick runs during the transfers. The rows still exist here, as child
   // widgets are deleted only in the base destructor, and Close reads them.
   m_timer.stop();
   Close();
}

QString DialogTankShape::FormatRaw(float raw)
{
   // The sign counts: 12.34 is shown as 12.3, but 10 as 10.00 and -20.5 as -20.50.
   return QString::number(static_cast<double>(raw), 'f', raw > 10.0f ? 1 : 2);
}

QString DialogTankShape::FormatUser(float litres) const
{
   return FormatVolume(m_unit.GetHost(), litres);
}

// Collects the point rows in table order, skipping children of another type. The result is a
// separate list of pointers, which lets Clear delete rows while it walks through it; a pointer is
// dead once its row is removed.
std::vector<MenuItemStopPos*> DialogTankShape::GetPoints() const
{
   std::vector<MenuItemStopPos*> points;
   for (int i = 0; i < m_group->childCount(); ++i) {
      if (auto* p = dynamic_cast<MenuItemStopPos*>(menu::MenuItemBase::FromItem(m_group->child(i)))) {
         points.push_back(p);
      }
   }
   return points;
}

MenuItemStopPos* DialogTankShape::GetPrevious(const MenuItemStopPos* point) const
{
   return dynamic_cast<MenuItemStopPos*>(m_group->GetPreviousChild(point));
}

MenuItemStopPos* DialogTankShape::GetNext(const MenuItemStopPos* point) const
{
   return dynamic_cast<MenuItemStopPos*>(m_group->GetNextChild(point));
}

DialogTankShape::Proposal DialogTankShape::Propose() const
{
   const std::vector<MenuItemStopPos*> points = GetPoints();
   if (points.empty()) {
      return {};
   }
   // Starts two litres above the last point: after one at 40 the range is 42 to 92 and 42 is
   // proposed. An empty table gets the struct's defaults, 0 to 50.
   const float last = points.back()->GetVolume() + 2.0f;
   return {last, last + 50.0f, last};
}

void DialogTankShape::Add()
{
   // Checked before the editor opens, so the user isn't asked for a quantity that can't be added.
   // AppendPoint checks again because it can also be called directly.
   if (static_cast<int>(GetPoints().size()) >= MaxPoints) {
      m_unit.GetHost().Post(FullText);
      return;
   }
   const Proposal p = Propose();
   menu::MenuItemSpin<float> quantity(QStringLiteral("Fuel quantity"));
   quantity.SetUnits(unit::key::l, UserVolumeUnit(m_unit.GetHost()));
   quantity.SetRange(menu::LoHiStDec{p.lower, p.upper, 1.0f, 0}, unit::key::l);
   quantity.SetValue(p.value);
   // A cancelled quantity adds nothing.
   if (quantity.Edit(0) == QDialog::Accepted) {
      AppendPoint(quantity.value);
   }
   adjustSize();
   // Back on the add row, ready for the next point.
   GetTree()->SetCurrentItem(m_add);
}

bool DialogTankShape::AppendPoint(float litres)
{
   if (static_cast<int>(GetPoints().size()) >= MaxPoints) {
      m_unit.GetHost().Post(FullText);
      return false;
   }
   m_group->AddChild(new MenuItemStopPos(*this, litres, m_filtered));
   return true;
}

bool DialogTankShape::InsertBefore(MenuItemStopPos* point)
{
   MenuItemStopPos* previous = GetPrevious(point);
   if (previous == nullptr) {
      return false;
   }
   if (static_cast<int>(GetPoints().size()) >= MaxPoints) {
      m_unit.GetHost().Post(FullText);
      return false;
   }
   // Between 10 litres at raw 1 and 20 litres at raw 2 the new point is 15 litres at raw 1.5, so a
   // table in order stays in order.
   m_group->InsertChild(new MenuItemStopPos(*this, (point->GetVolume() + previous->GetVolume()) / 2.0f,
                                            (point->GetRaw() + previous->GetRaw()) / 2.0f),
                        point);
   return true;
}

void DialogTankShape::RemovePoint(MenuItemStopPos* point)
{
   // Detached from the tree before it is deleted. The caller's pointer is invalid afterwards.
   point->Remove();
   delete point;
   adjustSize();
}

void DialogTankShape::Clear()
{
   for (MenuItemStopPos* p : GetPoints()) {
      RemovePoint(p);
   }
}

void DialogTankShape::OnRawTankValueUpdate()
{
   if (m_updating) {
      return;
   }
   m_updating = true;
   const units::EngineUnit::Raw raw = m_unit.TakeRawTank(m_tank);
   // Each tick moves a tenth of the way to the new reading: from 0 with a steady raw value of 100
   // it goes 10, 19, 27.1.
   m_filtered += Smoothing * (raw.value - m_filtered);
   m_add->SetInfoBottom(FormatRaw(m_filtered));
   m_updating = false;
   update();
}

void DialogTankShape::Close()
{
   if (m_closed) {
      return;
   }
   m_closed = true;
   const units::Host& host = m_unit.GetHost();
   const std::vector<MenuItemStopPos*> points = GetPoints();
   const std::size_t n = points.size();
   // Too few points end the run before anything is written, so clearing the table and closing
   // leaves the tank's record as it was.
   if (n < 2) {
      host.Post("Error: Minimum two measurement are needed.");
      return;
   }
   if (static_cast<int>(n) > MaxPoints) {
      host.Post(FullText);
      return;
   }
   for (std::size_t i = 1; i < n; ++i) {
      // Written as a negated comparison so that a NaN volume fails too.
      if (!(points[i]->GetVolume() > points[i - 1]->GetVolume())) {
         host.Post("Error: The fuel quantity should increase.");
         return;
      }
   }
   const float s0 = points.front()->GetRaw();
   const float sL = points.back()->GetRaw();
   TARVO_DEBUG(dialogs, "Sensor min {} max {}", s0, sL);
   for (std::size_t i = 1; i < n; ++i) {
      // Each step must have the sign of the whole span. Raw values 50, 30, 10 pass with steps of
      // -20 and a span of -40; 50, 30, 35 fail at the second step. Passing also proves that sL
      // differs from s0, which the division below depends on.
      if (!((points[i]->GetRaw() - points[i - 1]->GetRaw()) * (sL - s0) > 0.0f)) {
         host.Post("Error: The sensor values must all increase or all decrease.");
         return;
      }
   }
   can::UnitInfoRilo* unit = m_unit.Get();
   tank::TankBase* record = m_unit.GetTank(m_tank);
   if (unit == nullptr || record == nullptr) {
      host.Post(TransferFailed);
      return;
   }
   // A local copy is filled and set back as a whole; entries past the last point are zeroed.
   tank::TankBase::Shape slot = record->GetShape(0);
   slot.count = static_cast<std::uint16_t>(n);
   slot.pitch = 0;
   slot.sensor.fill(0);
   slot.volume.fill(0);
   for (std::size_t j = 0; j < n; ++j) {
      // Stored in hundredths of a litre, so 12.5 becomes 1250; the clamp keeps the result within
      // 16 bits, at most 655.35 litres.
      slot.volume[j] = static_cast<std::uint16_t>(std::clamp(RoundHalfUp(points[j]->GetVolume() * 100.0f), 0, 65535));
      // Maps the first point to 0 and the last to FullScale, for falling sensors too: with s0 at
      // 50 and sL at 10, a raw value of 40 gives -10 / -40, a quarter of FullScale.
      const float normalised = (points[j]->GetRaw() - s0) / (sL - s0) * tank::TankBase::FullScale;
      slot.sensor[j] = static_cast<std::int16_t>(std::clamp(RoundHalfUp(normalised), 0, tank::TankBase::FullScale));
   }
   record->SetShapeCount(1);
   record->SetShape(0, slot);
   // A failed shape transfer returns here, before the record's coefficients are touched.
   if (!unit->DownloadTankShape(m_tank)) {
      host.Post(TransferFailed);
      return;
   }
   record = m_unit.GetTank(m_tank);
   if (record == nullptr) {
      host.Post(TransferFailed);
      return;
   }
   // These are the raw values that 0 and FullScale in the table stand for, so they have to come
   // from the same points as the shape just sent.
   record->SetCoefficient(4, s0);
   record->SetCoefficient(5, sL);
   record->SetDefaultCalibrationCoefficients();
   if (!unit->DownloadTankCalibration(m_tank)) {
      host.Post(TransferFailed);
   }
}

} // namespace dialog::engine
