/*
 * Builds the editors for one input, one output and an input's range, none of which talks to the
 * box itself. The first two are record tables made from a list of field names, and the caller
 * reads the result from their record after exec. The output editor also hooks its type row to show
 * or hide the PWM rows. The range editor keeps its own Input and polls a getter by timer; the
 * answers are smoothed, shown in the sensor row and can be copied from there into either end.
 */
#include "dialogs/units/UlvoEditors.h"

#include "dialogs/base/DialogListSelect.h"
#include "options/flash/FlashUlvoFields.h"
#include "options/rilo/RiloText.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"

namespace dialog::ulvo {

namespace {

using flash::ulvo::InputKey;
using flash::ulvo::MotorKey;
using settings::Row;

// Fields are named by text, so a name here has to match one in InputFields.
constexpr Row InputRows[] = {
   {.block = InputKey, .field = "function"},
   {.block = InputKey, .field = "sensor"},
   {.block = InputKey, .field = "report"},
   {.block = InputKey, .field = "filter"},
};
const settings::Declaration InputDeclaration{IdOfClass<EditInput, Id::UlvoInput>(), InputRows};

// EditOutput finds its rows again by these same names; a name changed here has to change in Make
// and UpdateControls too.
constexpr Row OutputRows[] = {
   {.block = MotorKey, .field = "type"},
   {.block = MotorKey, .field = "timeToMax"},
   {.block = MotorKey, .field = "maxPWM"},
   {.block = MotorKey, .field = "startPWM"},
};
const settings::Declaration OutputDeclaration{IdOfClass<EditOutput, Id::UlvoOutput>(), OutputRows};

QString Text2(float v)
{
   return QString::number(static_cast<double>(v), 'f', 2);
}

} // namespace

std::unique_ptr<units::RecordTable<flash::ulvo::Input>> EditInput::Make(const QString& title,
                                                                       const flash::ulvo::Input& input,
                                                                       QWidget* parent)
{
   auto d = std::make_unique<units::RecordTable<flash::ulvo::Input>>(InputDeclaration, settings::Host{}, input,
                                                                     parent);
   // The rows are given the table's own record, not the caller's input, which is why the caller
   // has to fetch the result from d->record.
   d->AddRecord(flash::ulvo::InputFields(), d->record, nullptr, nullptr);
   d->Build();
   d->SetTitle(title);
   return d;
}

std::unique_ptr<units::RecordTable<flash::ulvo::Motor>> EditOutput::Make(const QString& title,
                                                                       const flash::ulvo::Motor& output,
                                                                       QWidget* parent)
{
   auto d = std::make_unique<units::RecordTable<flash::ulvo::Motor>>(OutputDeclaration, settings::Host{}, output,
                                                                     parent);
   d->AddRecord(flash::ulvo::MotorFields(), d->record, nullptr, nullptr);
   d->Build();
   d->SetTitle(title);
   // The cast gives null when the row is missing or of another kind; the table then works without
   // the hook.
   if (auto* type = dynamic_cast<menu::MenuItemList<double>*>(d->FindRow(MotorKey, "type"))) {
      // The type decides which rows there are; their values stay.
      type->callback = [dialog = d.get(), store = type->callback](double v) {
         store(v);
         UpdateControls(*dialog);
      };
   }
   // Applied once before showing, so that an output in Split mode opens without its PWM rows.
   UpdateControls(*d);
   return d;
}

void EditOutput::UpdateControls(units::RecordTable<flash::ulvo::Motor>& dialog)
{
   const bool pwm = dialog.record.value.type == flash::ulvo::Motor::Pwm;
   for (const char* field : {"timeToMax", "maxPWM", "startPWM"}) {
      if (menu::MenuItemBase* row = dialog.FindRow(MotorKey, field)) {
         row->Show(pwm);
      }
   }
   dialog.adjustSize();
}

EditInputMinMax::EditInputMinMax(const flash::ulvo::Input& input, Getter getter, QWidget* parent)
   : DialogMenuBase(Title<EditInputMinMax, Id::UlvoInputRange>(), parent), m_input(input), m_getter(std::move(getter))
{
   // Makes the row for one end. The pointer to member tells the callback which field of m_input to
   // write, so both ends share this code.
   const auto makeEnd = [this](const char* title, float value, float flash::ulvo::Input::*end) {
      auto* row = new menu::MenuItemEdit<float>(QString::fromUtf8(title));
      row->SetKeyboard(2); // signed decimal
      row->SetType(menu::type::EditValue);
      row->SetText(Text2(value));
      row->callback = [this, end](float v) { m_input.*end = v; };
      AddItem(row);
      return row;
   };
   // The titles depend on the input's function, and the "Copy to ..." list takes them over from
   // the rows.
   m_low = makeEnd(rilo::Text::GetMinText(input.function), input.minimum, &flash::ulvo::Input::minimum);
   m_high = makeEnd(rilo::Text::GetMaxText(input.function), input.maximum, &flash::ulvo::Input::maximum);
   m_sensor = new menu::MenuItemCallback(QStringLiteral("Sensor"), QIcon());
   m_sensor->SetType(menu::type::EditValue);
   m_sensor->SetInfoBottom(QStringLiteral("-"));
   m_sensor->command = [this] { OnSensor(); };
   AddItem(m_sensor);
   connect(&m_timer, &QTimer::timeout, this, [this] { OnRawUpdate(); });
   // Fills the sensor row before the first tick; the row has to exist by then.
   OnRawUpdate();
   m_timer.start(PeriodMs);
}

void EditInputMinMax::OnRawUpdate()
{
   // The request lets events through while it waits; a tick coming then
   // is dropped and the next one asks again.
   if (m_updating || !m_getter) {
      return;
   }
   m_updating = true;
   const std::optional<float> raw = m_getter();
   m_updating = false;
   // A missing answer also blocks copying until the next one arrives. m_filtered and m_seeded are
   // kept, so smoothing goes on from the old value afterwards.
   m_fresh = raw.has_value();
   if (!m_fresh) {
      m_sensor->SetInfoBottom(QStringLiteral("-"));
      return;
   }
   // The first answer is taken whole, as smoothing up from the initial -1 would show values never
   // measured.
   if (!m_seeded) {
      m_filtered = *raw;
      m_seeded = true;
   }
   // Each answer moves the value 0.3 of the way: from 10.00, a raw 12.00 gives 10.60 and a second
   // one 11.02.
   m_filtered += Smoothing * (*raw - m_filtered);
   m_sensor->SetInfoBottom(Text2(m_filtered));
}

void EditInputMinMax::OnSensor()
{
   if (!m_fresh) {
      return;
   }
   DialogListSelect select(QStringLiteral("Copy to ..."), this);
   select.AddCallback([this] { CopyTo(false); }, m_low->GetTitle(), icon::Id::Empty);
   select.AddCallback([this] { CopyTo(true); }, m_high->GetTitle(), icon::Id::Empty);
   select.exec();
}

bool EditInputMinMax::CopyTo(bool high)
{
   // Checked again although OnSensor did so: the timer keeps running while the list is open, and
   // an answer may have failed since. For the same reason the value copied is the one shown at the
   // moment of choice.
   if (!m_fresh) {
      return false;
   }
   // The value as shown, with its two decimals.
   (high ? m_high : m_low)->ValueChanged(QVariant(m_sensor->GetInfoBottom()));
   return true;
}

} // namespace dialog::ulvo
