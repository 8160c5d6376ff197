/*
 * Lists the model's user waypoints and works on that list directly, so there is no copy to discard
 * on closing. The constructor sets up the command rows and the group, and Refresh fills the group
 * with one row per record. OnClick sends commands to their handlers and other rows to
 * UserWptClicked, which offers edit or remove. Each row points at its record inside the model's
 * list, so the handlers that add or erase records call Refresh before the rows are used again. The
 * destructor saves the list and reloads the navigation store.
 */
#include "dialogs/navigation/DialogUserWaypointList.h"

#include "app/TarvoModel.h"
#include "app/io/TarvoIO.h"
#include "dialogs/base/DialogFileSelect.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/navigation/DialogUserWaypoint.h"
#include "foundation/text/Format.h"
#include "navigation/NavigationStore.h"
#include "navigation/import/UserWaypointImporter.h"
#include "services/partition/StickAction.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/TreeMenu.h"

#include <QApplication>
#include <QFileInfo>

#include <fmt/format.h>

#include <memory>

namespace dialog {

namespace {

constexpr unsigned CommandType = 0x10;
constexpr unsigned UserRowType = 0x350;
constexpr std::uint32_t DegreeSign = 0x00B0;

// Stored as user data of the command rows and read back with toInt, which gives 0 for a row
// without user data. No command may therefore be 0, or such a row would trigger it instead of
// reaching UserWptClicked.
enum Command : int
{
   CommandNew = 1,
   CommandImport = 2,
   CommandDeleteAll = 3,
   CommandDeleteUnnamed = 4,
   CommandTransfer = 5,
};

// A name or description of a file written elsewhere as UTF-8.
std::string AsUtf8(const std::string& bytes)
{
   // Valid UTF-8 comes back unchanged; Latin-1 is re-encoded, so the byte 0xE9 becomes 0xC3 0xA9.
   return DialogUserWaypoint::Text(bytes).toStdString();
}

} // namespace

// The record is not owned. The pointer holds only as long as the list keeps the element where it
// is.
MenuItemUserWaypoint::MenuItemUserWaypoint(const vazu::waypoint::User* record) : m_record(record)
{
   SetType(UserRowType);
   SetIcon(icon::Icons::GetIcon(icon::Id::Waypoint));
}

void MenuItemUserWaypoint::Refresh()
{
   if (m_record == nullptr) {
      return;
   }
   SetInfoTop(QString::fromStdString(common::FormatLatitude(m_record->coordinate.latitude, 'N', 'S', DegreeSign,
                                                            common::AngleFormat::DegreesMinutesSeconds)));
   SetInfoBottom(QString::fromStdString(common::FormatLongitude(m_record->coordinate.longitude, 'E', 'W', DegreeSign,
                                                                common::AngleFormat::DegreesMinutesSeconds)));
   SetTitle(DialogUserWaypoint::Text(m_record->name));
   SetDescription(m_record->description.empty() ? QStringLiteral("--")
                                                : DialogUserWaypoint::Text(m_record->description));
}

DialogUserWaypointList::DialogUserWaypointList(tarvo::Model& model, Services services, QWidget* parent)
   : DialogMenuBase(Title<DialogUserWaypointList, Id::UserWaypointList>(), parent),
     m_model(model),
     m_services(std::move(services))
{
   setMinimumSize(400, 320);
   menu::TreeMenu* tree = GetTree();
   tree->AddRow(QStringLiteral("New"), CommandNew, icon::Icons::GetIcon(icon::Id::New), CommandType);
   tree->AddRow(QStringLiteral("Import"), CommandImport, icon::Icons::GetIcon(icon::Id::Import), CommandType);
   tree->AddRow(QStringLiteral("Remove all"), CommandDeleteAll, icon::Icons::GetIcon(icon::Id::RemoveAll), CommandType);
   tree->AddRow(QStringLiteral("Remove unnamed"), CommandDeleteUnnamed, icon::Icons::GetIcon(icon::Id::RemoveUnnamed),
                CommandType);
   // Only while the other display is on the bus as the dialog opens.
   if (m_services.otherDisplay && m_services.otherDisplay()) {
      tree->AddRow(QStringLiteral("Synchronize"), CommandTransfer, icon::Icons::GetIcon(icon::Id::SyncExportOne),
                   CommandType);
   }
   m_group = tree->AddGroup(QStringLiteral("Waypoints"));
   Refresh();
}

DialogUserWaypointList::~DialogUserWaypointList()
{
   m_model.SaveUserWaypoints();
   m_model.GetNavigationStore().ReloadUserWaypoints();
}

void DialogUserWaypointList::Install(Registry& registry, tarvo::Model& model, Services services)
{
   registry.Register(Id::UserWaypointList, [&model, services](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogUserWaypointList>(model, services, parent);
   });
   registry.RegisterOpener(Id::UserWaypoint);
}

void DialogUserWaypointList::Refresh()
{
   m_group->setHidden(true);
   // Old rows point to records that may have moved or been erased, so they all go, and a row
   // pointer from before must not be used afterwards.
   m_group->RemoveChildren();
   const auto& records = m_model.GetUserWaypoints().GetAll();
   for (std::size_t i = 0; i < records.size(); ++i) {
      auto* row = new MenuItemUserWaypoint(&records[i]);
      row->Refresh();
      m_group->AddChild(row);
      // A long list must not freeze the instruments.
      if (i % 64 == 0) {
         // Reached at 0, 64, 128 and so on: 130 records poll three times.
         m_model.GetWait().Poll();
      }
   }
   updateGeometry();
   m_group->setHidden(false);
}

bool DialogUserWaypointList::Confirm(const QString& text)
{
   // With nothing to delete the answer is no at once and the question is not shown.
   if (m_model.GetUserWaypoints().GetCount() == 0) {
      return false;
   }
   return DialogMessage::AskYesNo(text, this, true);
}

void DialogUserWaypointList::OnClick(menu::MenuItemBase* row)
{
   if (row == nullptr) {
      return;
   }
   switch (row->GetUserData().toInt()) {
   case CommandNew: OnNew(); return;
   case CommandImport: OnImport(); return;
   case CommandDeleteAll: OnDeleteAll(); return;
   case CommandDeleteUnnamed: OnDeleteUnnamed(); return;
   case CommandTransfer: OnTransfer(); return;
   default: UserWptClicked(row); return;
   }
}

void DialogUserWaypointList::UserWptClicked(menu::MenuItemBase* row)
{
   auto* item = dynamic_cast<MenuItemUserWaypoint*>(row);
   if (item == nullptr) {
      return;
   }
   DialogListSelect action(QStringLiteral("Action"), this);
   action.AddCallback([this, item] { OnEdit(item); }, QStringLiteral("Edit"), icon::Id::Edit);
   action.AddCallback([this, item] { OnDelete(item); }, QStringLiteral("Remove"), icon::Id::Remove);
   action.exec();
}

void DialogUserWaypointList::OnEdit(MenuItemUserWaypoint* row)
{
   // The row holds a const pointer, so the writable record comes from the list; null means it was
   // not found there.
   vazu::waypoint::User* record = m_model.GetUserWaypoints().Find(*row->GetRecord());
   if (record == nullptr) {
      return;
   }
   DialogUserWaypoint editor(*record, m_model.GetOptions().units, this);
   // The return code is ignored: the editor changes its copy at once, so leaving it by cancel
   // keeps the edits too. IsStorable alone decides.
   editor.exec();
   // An unusable result leaves the record as it was, without a word.
   if (DialogUserWaypoint::IsStorable(editor.GetRecord())) {
      *record = editor.GetRecord();
      row->Refresh();
   }
}

void DialogUserWaypointList::OnDelete(MenuItemUserWaypoint* row)
{
   // The erase can move the remaining records and leaves this row without one, so all rows are
   // rebuilt and this one is not touched again.
   m_model.GetUserWaypoints().Erase(*row->GetRecord());
   Refresh();
}

void DialogUserWaypointList::OnNew()
{
   DialogLineEdit name(QStringLiteral("User waypoint"), QStringLiteral("Enter name"), QStringLiteral("NEW"),
                       widget::EditBox::Default, this);
   if (name.exec() != 1) {
      return;
   }
   const common::Clock& clock = m_model.GetClock();
   common::DateTime now;
   now.date = clock.GetDateUTC();
   // Adding 0.5 before the cast rounds to the nearest millisecond: 1.2346 s gives 1234.6 + 0.5 =
   // 1235.1, stored as 1235.
   now.ms = static_cast<std::uint32_t>(clock.GetSecondsUTC() * 1000.0f + 0.5f);
   const vazu::waypoint::User record(m_model.GetCoordinate().first, name.GetInputText().toStdString(), "",
                                     vazu::waypoint::UserType::Imported, now);
   DialogUserWaypoint editor(record, m_model.GetOptions().units, this);
   editor.exec();
   // Unlike in OnEdit, a refusal is reported, since the new point would otherwise vanish silently.
   // A name left empty in the first box can still be filled in with the editor; it is tested only
   // here.
   if (!DialogUserWaypoint::IsStorable(editor.GetRecord())) {
      Post("Invalid waypoint.");
      return;
   }
   m_model.GetUserWaypoints().Add(vazu::waypoint::User(editor.GetRecord()));
   Refresh();
}

void DialogUserWaypointList::OnImport()
{
   const core::StickAction stick(DialogFileSelect::GetFilesystem());
   if (!stick) {
      return; // told: another action has the stick
   }
   if (!m_services.stickMounted || !m_services.stickMounted()) {
      Post("USB stick was not detected.");
      return;
   }
   DialogFileSelect select(QStringLiteral("Select waypoints file"), this, core::Filesystem::Type::Usb,
                           DialogFileSelect::TextMode::Name,
                           QStringList{QStringLiteral("*.cup"), QStringLiteral("*.gpx"), QStringLiteral("*.kml")});
   if (select.exec() != 1) {
      return;
   }
   const QString path = select.GetSelectedData().toString();
   const QString suffix = QFileInfo(path).suffix().toUpper();
   // An unknown suffix stops here without a message; Import would return {0, 0} for it and the
   // pilot would read "0 new user points inserted, 0 ignored."
   if (suffix != QLatin1String("CUP") && suffix != QLatin1String("GPX") && suffix != QLatin1String("KML")) {
      return;
   }
   const auto [added, read] = Import(path.toStdString());
   // Ignored is all that was read but not added: points near a known one and those left over once
   // the list is full. 10 read and 7 added reports 3.
   Post(fmt::format("{} new user points inserted, {} ignored.", added, read - added));
}

std::pair<int, int> DialogUserWaypointList::Import(const std::string& path)
{
   std::unique_ptr<vazu::waypoint::AbstractUserWaypointImporter> importer;
   const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toUpper();
   if (suffix == QLatin1String("CUP")) {
      importer = std::make_unique<vazu::waypoint::UserWaypointImporterCUP>();
   } else if (suffix == QLatin1String("GPX")) {
      importer = std::make_unique<vazu::waypoint::UserWaypointImporterGPX>();
   } else if (suffix == QLatin1String("KML")) {
      importer = std::make_unique<vazu::waypoint::UserWaypointImporterKML>();
   } else {
      return {0, 0};
   }
   const int read = importer->Import(path);
   int added = 0;
   vazu::waypoint::UserWaypoints& list = m_model.GetUserWaypoints();
   const vazu::waypoint::HashContainer& known = m_model.GetWaypoints();
   if (read >= 1) {
      for (const vazu::waypoint::User& record : importer->GetAll()) {
         if (list.GetCount() > MaxRecords) {
            break;
         }
         // Searched among what was last loaded, not this file's points.
         if (!known
                 .Search(record.coordinate, ImportClearance, "", vazu::waypoint::class_type::All,
                         vazu::waypoint::HashContainer::SortType::None, nullptr, false)
                 .empty()) {
            continue;
         }
         // The importer's records are const here, so a copy is converted; from then on the list
         // holds these texts as UTF-8 whatever the file used.
         vazu::waypoint::User taken = record;
         taken.name = AsUtf8(record.name);
         taken.description = AsUtf8(record.description);
         list.Add(std::move(taken));
         ++added;
      }
   }
   // Once per file, after the loop, and also when nothing was added. The search above has to be
   // finished by then, since known refers to the model's own container.
   m_model.GetNavigationStore().ReloadUserWaypoints();
   Refresh();
   return {added, read};
}

void DialogUserWaypointList::OnDeleteAll()
{
   if (!Confirm(QStringLiteral("Delete all user defined waypoints?"))) {
      return;
   }
   m_model.EraseUserWaypoints();
   Refresh();
}

void DialogUserWaypointList::OnDeleteUnnamed()
{
   if (!Confirm(QStringLiteral("Delete all unnamed waypoints?"))) {
      return;
   }
   // Import adds records without asking IsStorable, so nameless ones can get into the list that
   // way.
   m_model.EraseNamelessUserWaypoints();
   Refresh();
}

void DialogUserWaypointList::OnTransfer()
{
   // What is on screen goes, not what was stored before this dialog.
   m_model.SaveUserWaypoints();
   // The row depends on otherDisplay, not on push, so push has its own test.
   if (m_services.push) {
      m_services.push();
   }
}

void DialogUserWaypointList::Post(std::string&& text)
{
   m_model.PostInfoMsg(std::move(text), 6000, 5000, vazu::message::Behavior::Popup);
}

} // namespace dialog
