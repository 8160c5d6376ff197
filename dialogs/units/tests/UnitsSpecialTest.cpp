// The CAN unit list with its service actions, against simulated units on the
// in-process bus: the rows, the action list by kind, the forced update's
// guards, the backup indicator's screen layouts from ".isb" files and the
// engine unit's restore from ".rilo" files on a stick under TARVO_ROOT.

#include "app/tests/support/ScriptedQuestion.h"
#include "app/tests/support/UnitBusRig.h"
#include "can/IdTable.h"
#include "can/unit/UnitInfoRilo.h"
#include "can/unit/UnitInfoWase.h"
#include "dialogs/base/BaseHost.h"
#include "dialogs/base/DialogFileSelect.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/units/DialogUnitsSpecial.h"
#include "dialogs/units/tests/support/EngineRig.h"
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"
#include "services/update/ModelData.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/ListWidget.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;
using dialog::DialogUnitsSpecial;
using Event = unitsim::UnitNode::Event;

// The stick as a folder under TARVO_ROOT, for the file selections.
class Stick
{
public:
   // TARVO_ROOT is set for the whole process, so the object has to exist before a file selection
   // opens and should live to the end of the test. The destructor clears the variable, and after
   // it the temporary folder deletes itself with its files.
   Stick()
   {
      ::setenv("TARVO_ROOT", root.path().toStdString().c_str(), 1);
      fs::create_directories(Folder());
   }
   ~Stick() { ::unsetenv("TARVO_ROOT"); }
   fs::path Folder() const { return fs::path(root.path().toStdString()) / "tmp/sda1"; }
   std::string Write(const std::string& name, const QByteArray& bytes) const
   {
      // Opening for writing truncates, so the same name can be reused for one case after another.
      // The file is closed when the function returns, which puts the bytes on disk before a caller
      // reads the path.
      const std::string path = (Folder() / name).string();
      QFile f(QString::fromStdString(path));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
      return path;
   }

private:
   QTemporaryDir root;
};

// Chooses the file of that name in the next file selection.
void Pick(const QString& name)
{
   // Call this before the action that opens the selection: that action does not return until a
   // file is chosen, so the choice has to be armed ahead. The name is captured by value because
   // the handler runs after this function has returned.
   uitest::WhenDialogOfTypeOpens<dialog::DialogFileSelect>([name](dialog::DialogFileSelect* files) {
      for (int i = 0; i < files->GetList()->count(); ++i) {
         if (files->GetList()->item(i)->text() == name) {
            files->GetList()->setCurrentRow(i);
         }
      }
      QTest::keyClick(files->GetList(), Qt::Key_Return);
   });
}

// A screen-layout file: magic, total size, CRC-32 of the bytes from 16 on,
// then the layouts; each word of layout i is i * 1000 + its index.
QByteArray MakeIsb(int layouts, int extraBytes = 0, bool goodCrc = true)
{
   QByteArray payload;
   for (int i = 0; i < layouts; ++i) {
      // A layout is 180 words of 4 bytes, 720 bytes. Since each word tells its layout and
      // position, a swapped or shifted layout shows up in the values the unit received: word 179
      // of layout 2 is 2179.
      for (std::uint32_t w = 0; w < 180; ++w) {
         const std::uint32_t word = static_cast<std::uint32_t>(i) * 1000 + w;
         payload.append(reinterpret_cast<const char*>(&word), 4);
      }
   }
   // The extra bytes are counted in the total and covered by the CRC. A file with them is
   // consistent in itself and can be refused only because its payload is not a whole number of
   // layouts: 720 + 700 = 1420 bytes are one layout and part of a second.
   payload.append(QByteArray(extraBytes, '\x5a'));
   // The size includes the header of 8 + 4 + 4 = 16 bytes, so a file of two layouts says 16 + 1440
   // = 1456, and one without layouts says 16.
   const auto total = static_cast<std::uint32_t>(16 + payload.size());
   // The containers' CRC-32 variant: register from 0x0FFFFFFF, no final
   // inversion (zlib's entry and exit inversions undone around it).
   auto crc = ~static_cast<std::uint32_t>(
      ::crc32(0xF0000000UL, reinterpret_cast<const Bytef*>(payload.constData()), static_cast<uInt>(payload.size())));
   // One flipped bit in the stored CRC, with size and payload untouched, so that the CRC check
   // alone can refuse the file.
   if (!goodCrc) {
      crc ^= 1;
   }
   QByteArray file("WASESBIN", 8);
   file.append(reinterpret_cast<const char*>(&total), 4);
   file.append(reinterpret_cast<const char*>(&crc), 4);
   return file + payload;
}

// What a modal action list showed: its title and rows.
struct Shown
{
   std::string title;
   std::vector<std::string> rows;
};

class UnitsSpecial : public uitest::UiTest
{
protected:
   // Runs once, before the first fixture of this suite is built. The shared file has room for 1 <<
   // 20 bytes, 1 MiB, and the layout test checks that a transfer leaves it closed.
   static void SetUpTestSuite() { file::SharedMemFile::CreateInstance(1 << 20); }

   UnitsSpecial()
   {
      host.model = &rig.model;
      host.units = [this] { return &rig.display.GetUnitList(); };
      host.programmer = [this] { return &rig.display.GetProgrammer(); };
      can::UnitInfoBase::Connect(rig.handler);
   }
   // The registration is static while the handler belongs to the rig. This body runs before the
   // members are destroyed, so the handler is disconnected while it still exists.
   ~UnitsSpecial() override { can::UnitInfoBase::Disconnect(); }

   // Runs the action list of the row's unit; each list that opens is
   // recorded and cancelled.
   std::vector<Shown> Choose(DialogUnitsSpecial& d, int row)
   {
      auto shown = std::make_shared<std::vector<Shown>>();
      const uitest::ExpectDialogOfType<dialog::DialogListSelect> lists;
      // ItemClicked() does not return while an action list is open, so the list is read from a
      // timer that runs in the list's own event loop. Rejecting it there is what lets the click
      // return. For a unit without actions no list opens, and the result is empty.
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [shown] {
         auto* list = dynamic_cast<dialog::DialogListSelect*>(QApplication::activeModalWidget());
         if (list == nullptr || !list->isVisible()) {
            return;
         }
         Shown s{list->GetTitle().toStdString(), {}};
         for (int i = 0; i < list->GetList()->count(); ++i) {
            s.rows.push_back(list->GetList()->item(i)->text().toStdString());
         }
         shown->push_back(std::move(s));
         list->reject();
      });
      poll.start(5);
      d.GetTree()->ItemClicked(d.GetUnitRows()[static_cast<std::size_t>(row)]);
      QApplication::processEvents();
      return *shown;
   }
   // The unit's events once its flash burn arrived (the burn is carried
   // out after the display asked for it), or after 5 s.
   static std::vector<Event> Burnt(const unitsim::UnitResponders& unit)
   {
      QElapsedTimer t;
      t.start();
      std::vector<Event> events = Of(unit);
      // Only the last event is examined, so the wait ends once the burn is the latest thing the
      // unit did. On a timeout the events so far are returned, and the caller's count fails
      // instead of the test hanging. QTest::qWait() keeps the event loop running meanwhile.
      while ((events.empty() || events.back().kind != Event::Flash) && t.elapsed() < 5000) {
         QTest::qWait(2);
         events = Of(unit);
      }
      return events;
   }
   static std::vector<Event> Of(const unitsim::UnitResponders& unit)
   {
      std::vector<Event> events;
      for (const Event& e : unit.GetEvents()) {
         // Of the configure events only id 117 is kept, the one that switches painting off with 0
         // and on with 1. Other configure traffic would upset the exact event counts; downloads
         // and flash writes all pass.
         if (e.kind != Event::Configure || e.id == 117) {
            events.push_back(e);
         }
      }
      return events;
   }

   apptest::UnitBusRig rig;
   dialog::units::Host host;
};

TEST_F(UnitsSpecial, ShowsTheFirst24UnitsOfTheList)
{
   // One unit more than there are rows, with serials 50000 to 50024. The list keeps all 25, so the
   // limit of 24 is the dialog's and the last unit is simply not shown.
   for (int i = 0; i < 25; ++i) {
      ASSERT_TRUE(rig.List(static_cast<std::uint8_t>(100 + i), 5, 50000u + static_cast<unsigned>(i)));
   }
   DialogUnitsSpecial d(host);
   EXPECT_EQ(d.GetTimer()->interval(), 800);
   const auto& rows = d.GetUnitRows();
   for (int i = 0; i < 24; ++i) {
      EXPECT_FALSE(rows[i]->isHidden()) << i;
      EXPECT_EQ(rows[i]->GetUserData().toUInt(), 50000u + static_cast<unsigned>(i));
   }
   EXPECT_EQ(rig.display.GetUnitList().GetAllUnits().size(), 25u);
   const menu::MenuItemBase& first = *rows[0];
   // The pattern fixes the serial but only the shape of the date, three groups of two digits.
   EXPECT_TRUE(std::regex_match(first.GetDescription().toStdString(), std::regex(R"(SN 50000/\d\d\.\d\d\.\d\d)")))
      << first.GetDescription().toStdString();
   EXPECT_EQ(first.GetInfoTop().toStdString(), "I 1.1 (1)");
   EXPECT_EQ(first.GetInfoBottom().toStdString(), "N/A") << "no firmware file for the unit";
}

TEST_F(UnitsSpecial, ActionListsByKind)
{
   struct Case
   {
      std::uint8_t hardware;
      // An empty vector means that a click on the unit opens no list at all, as for kinds 10 and
      // 18 below.
      std::vector<Shown> shown;
   };
   const std::vector<std::string> common{"Open console", "Force update"};
   // Puts the action a kind has of its own in front of the two that are common to the kinds with a
   // list. Order matters here, since the rows are compared as a sequence.
   const auto with = [&common](std::string first) {
      std::vector<std::string> rows{std::move(first)};
      rows.insert(rows.end(), common.begin(), common.end());
      return rows;
   };
   const Case cases[] = {
      {2, {{"Rilo", with("Load settings from file")}}},
      {3, {{"Pemo", with("Vibration analysis")}}},
      {22, {{"Wase", with("Set new layout")}}},
      {5, {{can::GetHardwareName(5), common}}},
      {10, {}},
      {18, {}},
   };
   // Units of earlier cases stay in the list, so each case needs a node and a serial of its own:
   // 100 and 70100, then 101 and 70101. For the same reason the row is looked up by serial below
   // instead of being taken as row 0.
   std::uint8_t node = 100;
   for (const Case& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.hardware));
      ASSERT_TRUE(rig.List(node, c.hardware, 70000u + node));
      DialogUnitsSpecial d(host);
      int row = 0;
      while (d.GetUnitRows()[static_cast<std::size_t>(row)]->GetUserData().toUInt() != 70000u + node) {
         ++row;
      }
      const std::vector<Shown> shown = Choose(d, row);
      ASSERT_EQ(shown.size(), c.shown.size());
      if (!shown.empty()) {
         EXPECT_EQ(shown[0].title, c.shown[0].title);
         EXPECT_EQ(shown[0].rows, c.shown[0].rows);
      }
      ++node;
   }
}

TEST_F(UnitsSpecial, AnActionOfAUnitThatLeftTheListDoesNothing)
{
   ASSERT_TRUE(rig.List(121, 5, 80002));
   TarvoUnitInfoContainer empty(nullptr);
   bool left = false;
   // Once the flag is set, the dialog is given an empty list, as if the unit had been dropped. The
   // flag is set while the action list is open, between the click on the unit and the choice of
   // the action.
   host.units = [this, &empty, &left] { return left ? &empty : &rig.display.GetUnitList(); };
   int asked = 0;
   apptest::ScriptedQuestion question([&asked](const QString&) {
      ++asked;
      return false;
   });
   DialogUnitsSpecial d(host);
   d.GetTimer()->stop();
   // The unit is dropped while its list is open; then "Force update".
   uitest::WhenDialogOfTypeOpens<dialog::DialogListSelect>([&left](dialog::DialogListSelect* list) {
      left = true;
      // Kind 5 has just the common actions, so row 1 is "Force update". The unit must be looked up
      // again after the choice: with a pointer kept from the click, the question would appear and
      // asked would be 1.
      list->GetList()->setCurrentRow(1);
      QTest::keyClick(list->GetList(), Qt::Key_Return);
   });
   d.GetTree()->ItemClicked(d.GetUnitRows()[0]);
   EXPECT_EQ(asked, 0);
}

TEST_F(UnitsSpecial, ForceUpdateNeedsTheCodeAndTheServicePassword)
{
   struct Case
   {
      bool yes;
      const char* code; // null: the entry is cancelled
      bool password;
      bool started;
      int asked; // times the service password was asked
   };
   // The steps run in the order question, code, service password, and each is reached only if the
   // one before it passed. So a wrong, empty or cancelled code leaves asked at 0, while a refused
   // password gives 1 without a start. Leading zeros are accepted: "00052916" counts as the code.
   const Case cases[] = {
      {true, "52916", true, true, 1},   {true, "00052916", true, true, 1}, {true, "52916", false, false, 1},
      {true, "52917", true, false, 0},  {true, "", true, false, 0},        {true, nullptr, true, false, 0},
      {false, "52916", true, false, 0},
   };
   ASSERT_TRUE(rig.List(120, 5, 80001));
   can::UnitInfoBase* unit = rig.display.GetUnitList().FindSerial(80001);
   for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.code != nullptr ? c.code : "cancel") + (c.yes ? " yes" : " no"));
      int asked = 0;
      host.checkServicePassword = [&asked, &c](QWidget*) {
         ++asked;
         return c.password;
      };
      apptest::ScriptedQuestion question([&c](const QString& text) {
         EXPECT_EQ(text.toStdString(), "Force update is dangerous.\nAre you sure to continue?");
         return c.yes;
      });
      DialogUnitsSpecial d(host);
      // The code entry opens only after a yes, so after a no nothing is armed that could catch a
      // later dialog.
      if (c.yes) {
         uitest::WhenDialogOfTypeOpens<dialog::DialogLineEdit>([&c](dialog::DialogLineEdit* entry) {
            if (c.code == nullptr) {
               entry->reject();
               return;
            }
            entry->GetEditBox()->setText(QString::fromLatin1(c.code));
            entry->accept();
         });
      }
      EXPECT_EQ(d.ForceUpdate(unit), c.started);
      EXPECT_EQ(asked, c.asked);
   }
   // Letters, a sign, a space inside and an additional digit are each refused, so the whole text
   // has to be the number, not just its beginning.
   for (const char* text : {"abc", "-52916", "5291 6", "529160"}) {
      EXPECT_FALSE(DialogUnitsSpecial::IsForceUpdateCode(QString::fromLatin1(text))) << text;
   }
}

TEST_F(UnitsSpecial, ScreenLayoutsAreCheckedSentAndBurnt)
{
   struct Case
   {
      const char* what;
      QByteArray file;
      const char* notice;
      int layouts; // sent; -1: painting left alone
   };
   // The bad files differ from a good one in one respect each: a fourth layout, an incomplete one,
   // the CRC, or the last letter of the magic. A header without layouts is valid and still runs
   // the whole sequence with nothing to send.
   const Case cases[] = {
      {"header only", MakeIsb(0), "Transfer complete.", 0},
      {"two layouts", MakeIsb(2), "Transfer complete.", 2},
      {"three layouts", MakeIsb(3), "Transfer complete.", 3},
      {"four layouts", MakeIsb(4), "Invalid Wase screen file.", -1},
      {"cut layout", MakeIsb(1, 700), "Invalid Wase screen file.", -1},
      {"bad CRC", MakeIsb(1, 0, false), "Invalid Wase screen file.", -1},
      {"wrong magic", QByteArray("WASESBIX") + MakeIsb(1).mid(8), "Invalid Wase screen file.", -1},
   };
   Stick stick;
   unitsim::UnitResponders& unit = rig.Add(240, 22, 60001);
   // The unit tells it is there as a real one does: the list drops a unit
   // silent for 5 s, and the transfers below (half a second a layout) take
   // that long on a busy machine; the file chosen then would find no unit.
   cantest::KeepAlive alive{rig.display.GetUnitList(), 240, 22, 60001};
   auto* wase = dynamic_cast<can::UnitInfoWase*>(rig.display.GetUnitList().FindSerial(60001));
   ASSERT_NE(wase, nullptr);
   DialogUnitsSpecial d(host);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      unit.ClearEvents();
      EXPECT_EQ(d.TransferISB(*wase, stick.Write("layouts.isb", c.file)), c.notice);
      // A refused file leads to no burn, so waiting for one would cost the full 5 s. Its events
      // are read at once and must be empty: the checks come before painting is switched off.
      const std::vector<Event> events = c.layouts < 0 ? Of(unit) : Burnt(unit);
      if (c.layouts < 0) {
         EXPECT_TRUE(events.empty());
         continue;
      }
      // Three events frame the layouts: painting off before them, then painting on and the burn.
      // Two layouts therefore give 2 + 3 = 5 events, with the downloads at index 1 and 2 under the
      // ids 210 and 211.
      ASSERT_EQ(events.size(), static_cast<std::size_t>(c.layouts) + 3);
      EXPECT_EQ(events.front().kind, Event::Configure);
      EXPECT_EQ(events.front().value.AsI32(), 0) << "painting off";
      for (int i = 0; i < c.layouts; ++i) {
         const Event& e = events[static_cast<std::size_t>(i) + 1];
         ASSERT_EQ(e.kind, Event::Download);
         EXPECT_EQ(e.id, 210u + static_cast<unsigned>(i));
         ASSERT_EQ(e.values.size(), 180u);
         EXPECT_EQ(e.values[179].u32, static_cast<std::uint32_t>(i) * 1000 + 179);
      }
      EXPECT_EQ(events[events.size() - 2].kind, Event::Configure);
      EXPECT_EQ(events[events.size() - 2].value.AsI32(), 1) << "painting on";
      EXPECT_EQ(events.back().kind, Event::Flash);
   }
   EXPECT_NE(rig.Messages().find("Invalid Wase screen file."), std::string::npos);
   EXPECT_TRUE(file::SharedMemFile::GetInstance()->IsClosed());

   // Through the file selection on the stick, with the unit refusing the
   // layouts: each failure named, painting back on, the burn still asked.
   stick.Write("two.isb", MakeIsb(2));
   unit.ClearEvents();
   // Refused layouts leave no download among the events, so only the three framing ones remain and
   // index 1 is painting on. Had a refusal ended the transfer early, the unit would be left with
   // painting off.
   unit.RefuseDownloads(true);
   Pick(QStringLiteral("two.isb"));
   d.CopyISB(wase);
   EXPECT_NE(rig.Messages().find("Transfer failed: layout 1, layout 2."), std::string::npos) << rig.Messages();
   const std::vector<Event> refused = Burnt(unit);
   ASSERT_EQ(refused.size(), 3u);
   EXPECT_EQ(refused[1].value.AsI32(), 1);
   EXPECT_EQ(refused[2].kind, Event::Flash);
}

class RiloRestore : public unitstest::EngineTest
{
protected:
   // The suite has another base than UnitsSpecial and so does not get the shared file from there;
   // it creates its own before the first test.
   static void SetUpTestSuite() { file::SharedMemFile::CreateInstance(1 << 20); }
};

TEST_F(RiloRestore, BackupFileRestoredAndADamagedOneRefused)
{
   Stick stick;
   unitsim::UnitResponders& unit = Engine({unitstest::MakeChannel(rilo::LogicalType(1), 1, 1)});
   file::ByteArrayFile backup;
   ASSERT_TRUE(Rilo()->Backup(backup));
   QByteArray damaged = backup.GetArray();
   // One bit in the middle is inverted and the length stays the same, so the damage can be found
   // only by checking the content. The good file is a real backup of the simulated engine unit.
   damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x10);
   stick.Write("engine.rilo", backup.GetArray());
   stick.Write("damaged.rilo", damaged);
   DialogUnitsSpecial d(host);
   struct Case
   {
      const char* file;
      bool restored;
   };
   // The damaged file goes first, so its zero flash writes are read before the good one causes a
   // burn. A refusal must come before anything is sent, hence no downloads at all rather than a
   // partly restored unit.
   for (const Case& c : {Case{"damaged.rilo", false}, Case{"engine.rilo", true}}) {
      SCOPED_TRACE(c.file);
      unit.ClearEvents();
      const QString path = QString::fromStdString((stick.Folder() / c.file).string());
      EXPECT_EQ(DialogUnitsSpecial::RestoreRilo(*Rilo(), path), c.restored);
      int downloads = 0;
      for (const Event& e : unit.GetEvents()) {
         downloads += e.kind == Event::Download ? 1 : 0;
      }
      EXPECT_EQ(downloads, c.restored ? 2 : 0);
      if (c.restored) {
         // The burn is carried out after RestoreRilo() has returned, so the count is waited for
         // here, while the refused file's count can be read directly.
         EXPECT_TRUE(WaitFor([&unit] { return unit.GetFlashWrites() > 0; })) << "burnt";
      } else {
         EXPECT_EQ(unit.GetFlashWrites(), 0u);
      }
   }
   EXPECT_FALSE(DialogUnitsSpecial::RestoreRilo(*Rilo(), QStringLiteral("/nonexistent/x.rilo")));
   // Chosen on the stick.
   unit.ClearEvents();
   // RestoreRilo() above was given a path; this goes the pilot's way, through the file selection.
   // Events after the clearing show that the chosen file reached the unit.
   Pick(QStringLiteral("engine.rilo"));
   d.RiloRestore(Rilo());
   EXPECT_FALSE(unit.GetEvents().empty());
}

// The stick held by another action (a backup waiting for the bus, a
// recording): the pilot is told so before choosing anything, and nothing
// is restored.
TEST_F(RiloRestore, AStickHeldByAnotherActionOpensNoFileSelection)
{
   Stick stick;
   unitsim::UnitResponders& unit = Engine({unitstest::MakeChannel(rilo::LogicalType(1), 1, 1)});
   file::ByteArrayFile backup;
   ASSERT_TRUE(Rilo()->Backup(backup));
   stick.Write("engine.rilo", backup.GetArray());
   const update::ModelData board;
   core::Filesystem table(board);
   std::vector<std::string> posted;
   // Notices of the file system are collected here instead of being shown, so the exact text and
   // number can be compared.
   table.SetMessageSink([&posted](const std::string& text) { posted.push_back(text); });
   dialog::BaseHost::Install({{}, [&table] { return &table; }});
   // Takes the installed host back on every way out, a failed ASSERT included. It is declared
   // after the table and so destroyed before it, which keeps the global host from pointing to a
   // table that is gone.
   struct Uninstall
   {
      ~Uninstall() { dialog::BaseHost::Install({}); }
   } uninstall;
   // Holds the stick for the rest of the test, so the restore below finds it taken.
   const core::StickAction other(&table);
   ASSERT_TRUE(other.IsHeld());
   DialogUnitsSpecial d(host);
   unit.ClearEvents();
   bool opened = false;
   // Should a selection open after all, RiloRestore() would block in it; the timer then fires in
   // its event loop, notes it and rejects it. If none opens, processEvents() below delivers the
   // timer while the captured flag is still alive.
   QTimer::singleShot(0, [&opened] {
      if (auto* files = dynamic_cast<dialog::DialogFileSelect*>(QApplication::activeModalWidget())) {
         opened = true;
         files->reject();
      }
   });
   testing::internal::CaptureStdout();
   d.RiloRestore(Rilo());
   QApplication::processEvents();
   testing::internal::GetCapturedStdout();
   EXPECT_FALSE(opened);
   EXPECT_EQ(posted, std::vector<std::string>{"USB stick is busy."});
   EXPECT_TRUE(unit.GetEvents().empty());
}

} // namespace
