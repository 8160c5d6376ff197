/*
 * Shows one waypoint record as a column of edit rows and writes each change straight into
 * m_record, the dialog's own copy. The constructor builds the rows one by one: create, fill from
 * the record, then attach the callback that writes back. There is no confirm or undo step, so
 * cancelling leaves the edits in m_record too, and the caller reads them with GetRecord and can
 * test them with IsStorable. Text turns stored bytes into something that can be displayed.
 */
#include "dialogs/navigation/DialogUserWaypoint.h"

#include "options/OptionUnits.h"
#include "state/parameter/ParameterFunction.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <QTextCodec>
#include <QVBoxLayout>

#include <array>

namespace dialog {

namespace {

// The order here is the order on screen; the number is what gets stored as UserType. The first
// entry is "Airfield paved", yet choosing it stores 6. Entries can be reordered freely, but a
// changed number would give another meaning to records already stored.
constexpr std::array<DialogUserWaypoint::Kind, 20> KindTable{{
   {"Airfield paved", 6},
   {"Airfield grass", 3},
   {"Airfield glider", 5},
   {"VFR reporting point", 19},
   {"VOR", 10},
   {"NDB", 11},
   {"Marker", 1},
   {"Outlanding field", 4},
   {"Bridge", 15},
   {"Point of interest", 2},
   {"Pass", 7},
   {"Peak", 8},
   {"Tower", 9},
   {"Cooling tower", 12},
   {"Dam", 13},
   {"Tunnel", 14},
   {"Power plant", 16},
   {"Castle", 17},
   {"Crossing", 18},
   {"Unknown", 0},
}};

QString KindLabel(std::string_view text)
{
   return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

std::span<const DialogUserWaypoint::Kind> DialogUserWaypoint::Kinds() noexcept
{
   return KindTable;
}

bool DialogUserWaypoint::IsStorable(const vazu::waypoint::User& record) noexcept
{
   return map::IsValid(record.coordinate) && !record.name.empty();
}

QString DialogUserWaypoint::Text(const std::string& bytes)
{
   QTextCodec::ConverterState state;
   const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.data(), static_cast<int>(bytes.size()),
                                                                     &state);
   // invalidChars counts what is not UTF-8, remainingChars the bytes of a sequence cut off at the
   // end; either one sends the whole text to Latin-1. A single byte 0xE9 fails as UTF-8 and
   // becomes "é".
   if (state.invalidChars == 0 && state.remainingChars == 0) {
      return text;
   }
   return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size()));
}

DialogUserWaypoint::DialogUserWaypoint(const vazu::waypoint::User& record, const option::Units& units, QWidget* parent)
   : AbstractDialog(parent), m_record(record), m_tree(new menu::TreeMenu(nullptr, this))
{
   SetTitle(Title<DialogUserWaypoint, Id::UserWaypoint>());
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_tree);

   // The text rows have no icon: their titles line up with the others.
   auto* name = new menu::MenuItemEdit<QString>(QStringLiteral("Name"));
   name->SetType(menu::type::EditValue);
   name->SetText(Text(m_record.name));
   // Attached after SetText, so filling the row cannot write to the record. Until the pilot edits
   // it, the name keeps its original bytes; after that it is UTF-8.
   name->callback = [this](const QString& text) { m_record.name = text.toStdString(); };
   m_tree->AddRow(name);

   auto* description = new menu::MenuItemEdit<QString>(QStringLiteral("Description"));
   description->SetType(menu::type::EditValue);
   description->SetText(Text(m_record.description));
   description->callback = [this](const QString& text) { m_record.description = text.toStdString(); };
   m_tree->AddRow(description);

   auto* kind = new menu::MenuItemList<std::uint8_t>(QStringLiteral("Type"));
   for (const Kind& k : KindTable) {
      kind->AppendItem(KindLabel(k.label), static_cast<int>(k.value));
   }
   kind->SetCurrent(static_cast<int>(m_record.type));
   kind->callback = [this](std::uint8_t value) { m_record.type = static_cast<vazu::waypoint::UserType>(value); };
   m_tree->AddRow(kind);

   auto* latitude = new menu::MenuItemDegree(QStringLiteral("Latitude"), menu::MenuItemDegree::Latitude);
   latitude->SetValue(m_record.coordinate.latitude);
   latitude->callback = [this](float radians) { m_record.coordinate.latitude = radians; };
   m_tree->AddRow(latitude);

   auto* longitude = new menu::MenuItemDegree(QStringLiteral("Longitude"), menu::MenuItemDegree::Longitude);
   longitude->SetValue(m_record.coordinate.longitude);
   longitude->callback = [this](float radians) { m_record.coordinate.longitude = radians; };
   m_tree->AddRow(longitude);

   auto* elevation = new menu::MenuItemSpin<float>(QStringLiteral("Elevation"));
   elevation->SetUnits(unit::key::m, units.GetKey(parameter::UnitGroup::Altitude));
   elevation->SetRange(-100.0f, 4000.0f, 1.0f, 0);
   // The copy keeps an altitude outside the range until the row is edited.
   elevation->SetValue(m_record.coordinate.altitude);
   elevation->callback = [this](float metres) { m_record.coordinate.altitude = metres; };
   m_tree->AddRow(elevation);

   connect(m_tree, &menu::TreeMenu::TarvoCancel, this, &QDialog::reject);
   m_tree->setCurrentItem(m_tree->topLevelItem(0));
   m_tree->setFocus();
}

// m_tree needs no delete: it is a child of this dialog, and Qt destroys children with their
// parent.
DialogUserWaypoint::~DialogUserWaypoint() = default;

} // namespace dialog
