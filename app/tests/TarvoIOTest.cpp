// Two displays on the virtual bus exchange their settings image, and the
// receiver takes only what the exchange sends, only from the other display;
// the backup of the settings database and its restore, with the old
// parameter file; the engine-unit configuration is not burnt unasked.

#include "app/io/TarvoIO.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/tests/support/RecordingModelHost.h"
#include "app/tests/support/ScriptedQuestion.h"
#include "can/DirectNOD.h"
#include "can/Message.h"
#include "can/port/VirtualCan.h"
#include "can/tests/support/TransferRig.h"
#include "can/tests/support/UnitRig.h"
#include "can/transfer/SettingsTransfer.h"
#include "can/unit/UnitInfoRilo.h"
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/LzoFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/Occurrences.h"
#include "navigation/waypoint/UserWaypointsBlob.h"
#include "options/OptionKey.h"
#include "options/database/Database.h"
#include "options/rilo/RiloData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace dbid = vazu::database::id;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// One display with its settings database, on the virtual bus.
struct BusDisplay
{
   BusDisplay(std::uint8_t node, std::uint32_t serial, bool slave, const fs::path& file, const std::string& bus)
      : handler(&unit, nod, serial),
        model(serial, nod, file),
        port([this](const can::Message& m) { handler.Process(m); }, bus)
   {
      cantest::App();
      model.SetSlave(slave);
      model.SetHost(&host);
      unit.SetNodeId(node);
      unit.GetUnitList().SetOwnIdentity({100, 0x3A21, serial, common::JulianDay(2460000)});
      unit.SetOldServices(&handler.GetServiceHandler().GetOldServices());
      testing::internal::CaptureStderr(); // the alarm list
      model.Initialize(&handler);
      testing::internal::GetCapturedStderr();
      unit.SetPort(&port);
      handler.StartUpdateLoop();
      port.StartLoopProcess();
   }
   ~BusDisplay()
   {
      port.StopLoopProcess();
      handler.StopUpdateLoop();
      unit.SetPort(nullptr);
      unit.SetOldServices(nullptr);
   }

   // A unit heard on the bus with its whole identity.
   void Hear(std::uint8_t node, std::uint8_t kind, std::uint32_t serial)
   {
      TarvoUnitInfoContainer& list = unit.GetUnitList();
      list.ProcessSignOfLife(can::MakeSignOfLife(node, kind, serial));
      list.OnTick();
      can::UnitInfoBase* heard = list.Find(node);
      ASSERT_NE(heard, nullptr);
      if (!heard->IsValid()) {
         heard->SetVersion(0x3A21);
         heard->SetDate(common::JulianDay(2460000));
         heard->SetBuild(100);
      }
   }

   vazu::database::Database& Db() { return *model.GetDatabase(); }

   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler;
   apptest::RecordingModelHost host; // settings received: restarts
   tarvo::Model model;
   can::VirtualCan port;
};

class TarvoIOTest : public testing::Test
{
protected:
   TarvoIOTest()
   {
      dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "app-io"
          / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(dir);
      fs::create_directories(dir);
      // The bus's socket paths must fit a socket address (108 bytes): a
      // short folder of its own, whatever the build folder's depth.
      bus = (fs::temp_directory_path() / ("tarvo-io-" + std::to_string(::getpid()))).string();
      fs::remove_all(bus);
      testing::internal::CaptureStdout();
      a = std::make_unique<BusDisplay>(200, 4242, false, dir / "A.sqlite", bus);
      b = std::make_unique<BusDisplay>(201, 4243, true, dir / "B.sqlite", bus);
      testing::internal::GetCapturedStdout();
   }
   ~TarvoIOTest() override
   {
      heartbeat = {};
      a.reset();
      b.reset();
      std::error_code ec;
      fs::remove_all(bus, ec);
   }

   // Both displays know themselves and each other, and from then on hear
   // each other's sign of life every second, as on the bus: a unit unheard
   // for 5 s leaves the list, and a transfer on a busy machine may take
   // that long.
   void Meet()
   {
      a->Hear(200, 10, 4242);
      a->Hear(201, 10, 4243);
      b->Hear(201, 10, 4243);
      b->Hear(200, 10, 4242);
      // Heard as the CAN thread hears it, whatever the test's thread does.
      heartbeat = std::jthread([this](const std::stop_token& stop) {
         std::mutex mutex;
         std::condition_variable_any pause;
         std::unique_lock lock(mutex);
         while (!stop.stop_requested()) {
            a->unit.GetUnitList().ProcessSignOfLife(can::MakeSignOfLife(201, 10, 4243));
            b->unit.GetUnitList().ProcessSignOfLife(can::MakeSignOfLife(200, 10, 4242));
            pause.wait_for(lock, stop, 1s, [] { return false; });
         }
      });
   }

   // Runs the second display's 50 ms update until the condition holds.
   template <class Fn>
   bool RunUntil(Fn done)
   {
      const auto deadline = std::chrono::steady_clock::now() + 30s;
      while (!done() && std::chrono::steady_clock::now() < deadline) {
         std::this_thread::sleep_for(5ms);
         b->model.Update50ms();
      }
      return done();
   }

   fs::path dir;
   std::string bus;
   std::unique_ptr<BusDisplay> a;
   std::unique_ptr<BusDisplay> b;
   std::jthread heartbeat;
};

TEST_F(TarvoIOTest, TheSecondDisplayStoresTheFirstOnesSettings)
{
   // Without the other display nothing is sent.
   EXPECT_FALSE(tarvo::IO::GetThisAndRemote(a->model));
   EXPECT_TRUE(tarvo::IO::PushDB(a->model));
   EXPECT_TRUE(tarvo::IO::PushDBLayout(a->model));

   Meet();
   const auto both = tarvo::IO::GetThisAndRemote(a->model);
   ASSERT_TRUE(both);
   EXPECT_EQ(both->remote->GetNode(), 201);
   EXPECT_TRUE(both->master);
   EXPECT_FALSE(tarvo::IO::GetRemote(b->model).master);

   tarvo::Options& options = a->model.GetOptions();
   options.traffic.SetHorizontalLimit(20000.0f);
   options.serialPort.SetDevice(0, 150); // this display's own wiring: not copied
   testing::internal::CaptureStdout();
   ASSERT_TRUE(a->model.SaveOptions());
   testing::internal::GetCapturedStdout();
   const Bytes backup{1, 2, 3};
   a->Db().ImplSetBLOB(dbid::EngineUnitBackup, backup);

   testing::internal::CaptureStderr();
   const bool pushed = a->model.PushSettings();
   const bool stored = RunUntil([this] { return b->host.settingsReceived > 0; });
   const std::string log = testing::internal::GetCapturedStderr();
   ASSERT_TRUE(pushed) << log;
   ASSERT_TRUE(stored) << log;
   EXPECT_EQ(testsupport::Occurrences(log, "Key: 0x"), 21u) << log;
   EXPECT_NE(log.find("Key: 0x680006, size "), std::string::npos) << log; // the layout block
   EXPECT_NE(log.find("21 rows stored, 0 refused"), std::string::npos) << log;
   EXPECT_NE(log.find("Synchronized from remote."), std::string::npos) << log;

   for (const std::uint32_t id : vazu::database::transfer::MakeKeys(10, false, 10, true)) {
      EXPECT_EQ(b->Db().ImplGetBLOB(id), a->Db().ImplGetBLOB(id)) << id;
   }
   EXPECT_TRUE(b->Db().ImplGetBLOB(dbid::Option(option::key::SerialPort)).empty());
   EXPECT_TRUE(b->Db().ImplGetBLOB(dbid::EngineUnitBackup).empty());

   // One block alone.
   const Bytes parameterSettings{4, 5, 6};
   a->Db().ImplSetBLOB(dbid::ParameterSettings, parameterSettings);
   testing::internal::CaptureStderr();
   const bool parameters = tarvo::IO::PushDBParameters(a->model);
   const bool again = RunUntil([this] { return b->host.settingsReceived > 1; });
   const std::string one = testing::internal::GetCapturedStderr();
   ASSERT_TRUE(parameters) << one;
   ASSERT_TRUE(again) << one;
   EXPECT_EQ(testsupport::Occurrences(one, "Key: 0x"), 1u) << one;
   EXPECT_NE(one.find("Key: 0x3, size 3"), std::string::npos) << one;
   EXPECT_EQ(b->Db().ImplGetBLOB(dbid::ParameterSettings), parameterSettings);
}

TEST_F(TarvoIOTest, OnlyTheOtherDisplaysExchangeIsStored)
{
   const std::uint32_t traffic = dbid::Option(option::key::Traffic);
   const std::uint32_t fiko = dbid::Option(option::key::Fiko);
   const Bytes image{static_cast<std::uint8_t>(traffic),
                     0,
                     28,
                     0,
                     1,
                     0,
                     0,
                     0,
                     0x10, // traffic block
                     static_cast<std::uint8_t>(fiko),
                     0,
                     29,
                     0,
                     1,
                     0,
                     0,
                     0,
                     0x11, // key map
                     5,
                     0,
                     0,
                     0,
                     1,
                     0,
                     0,
                     0,
                     0x12}; // engine-unit backup
   // Before the displays know each other nothing is taken, not even from 200.
   testing::internal::CaptureStderr();
   EXPECT_FALSE(tarvo::IO::ReceiveDB(b->model, 200, image));
   Meet();
   b->Hear(230, 10, 9999); // a third display
   EXPECT_FALSE(tarvo::IO::ReceiveDB(b->model, 230, image));
   EXPECT_FALSE(tarvo::IO::ReceiveDB(b->model, 210, image));
   std::string log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(testsupport::Occurrences(log, "refused: not the other display"), 3u) << log;
   EXPECT_TRUE(b->Db().ImplGetBLOB(traffic).empty());

   testing::internal::CaptureStderr();
   EXPECT_TRUE(tarvo::IO::ReceiveDB(b->model, 200, image));
   log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(b->Db().ImplGetBLOB(traffic), (Bytes{0x10}));
   EXPECT_TRUE(b->Db().ImplGetBLOB(fiko).empty()) << log;
   EXPECT_TRUE(b->Db().ImplGetBLOB(dbid::EngineUnitBackup).empty()) << log;
   EXPECT_NE(log.find("1 rows stored, 2 refused"), std::string::npos) << log;
   // An image of no complete record stores nothing.
   testing::internal::CaptureStderr();
   EXPECT_FALSE(tarvo::IO::ReceiveDB(b->model, 200, Bytes{1, 2, 3}));
   testing::internal::GetCapturedStderr();
}

TEST_F(TarvoIOTest, BackupAndRestoreOfTheSettingsDatabase)
{
   const fs::path folder = dir / "stick" / "backup";
   const Bytes crew{7, 7, 7};
   a->Db().ImplSetBLOB(dbid::Crew, crew);
   testing::internal::CaptureStderr();
   ASSERT_TRUE(tarvo::IO::Backup(a->model, folder)); // no units: the copy alone
   testing::internal::GetCapturedStderr();
   EXPECT_TRUE(fs::exists(folder / "Tarvo.bak.sqlite"));

   EXPECT_FALSE(fs::exists(folder / tarvo::IO::NotSavedName)) << "a note without a unit left out";

   a->Db().ImplSetBLOB(dbid::Crew, Bytes{1});
   testing::internal::CaptureStderr();
   ASSERT_TRUE(tarvo::IO::Restore(a->model, folder));
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(a->Db().ImplGetBLOB(dbid::Crew), crew);

   // The note of the units a backup did not save, as a stick brings it:
   // the names this program gives, each once; a link is not followed.
   using Units = std::vector<std::string>;
   for (const auto& [text, link, named] :
        {std::tuple{"AUTOPILOT\r\nrm -rf /\nENGINE UNIT\nAUTOPILOT\n", false, Units{"AUTOPILOT", "ENGINE UNIT"}},
         std::tuple{"ENGINE UNIT\n", true, Units{}}}) {
      const fs::path note = folder / tarvo::IO::NotSavedName;
      fs::remove(note);
      std::ofstream(dir / "note") << text;
      if (link) {
         fs::create_symlink(dir / "note", note);
      } else {
         fs::copy_file(dir / "note", note, fs::copy_options::overwrite_existing);
      }
      testing::internal::CaptureStderr();
      const tarvo::IO::Restored restored = tarvo::IO::Restore(a->model, folder);
      testing::internal::GetCapturedStderr();
      EXPECT_TRUE(restored);
      EXPECT_EQ(restored.unitsNotSaved, named) << text;
   }
   fs::remove(folder / tarvo::IO::NotSavedName);

   // A folder that cannot be made.
   std::ofstream(dir / "file") << "x";
   testing::internal::CaptureStderr();
   EXPECT_FALSE(tarvo::IO::Backup(a->model, dir / "file" / "backup"));
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("IO::Backup exception: tarvo::IO Create folder failed"), std::string::npos) << log;
   EXPECT_THROW(tarvo::IO::CreateFolder(dir / "file" / "x"), std::runtime_error);
}

// After a restore the settings wait for the restart, and a save refused
// until then tells the pilot nothing: "changes are lost at the next start"
// would be false, the restored settings take effect there.
TEST_F(TarvoIOTest, ASaveRefusedAfterARestoreTellsThePilotNothingFalse)
{
   const fs::path folder = dir / "stick" / "backup";
   testing::internal::CaptureStderr();
   ASSERT_TRUE(tarvo::IO::Backup(a->model, folder));
   ASSERT_TRUE(tarvo::IO::Restore(a->model, folder));
   a->model.GetOptions().traffic.SetHorizontalLimit(1234.0f);
   EXPECT_FALSE(a->model.SaveOptions());
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("refused: the restored settings wait for the restart"), std::string::npos) << log;
   EXPECT_FALSE(a->model.IsSettingsLossTold());
   EXPECT_EQ(log.find("Settings cannot be stored"), std::string::npos) << log;
}

// The stick is not ours: a FIFO under either name would hang the display, a
// link would lead elsewhere. Refused at once, the settings unchanged.
TEST_F(TarvoIOTest, RestoreOpensRegularFilesOnly)
{
   const fs::path folder = dir / "hostile";
   fs::create_directories(folder);
   const Bytes crew{7, 7, 7};
   a->Db().ImplSetBLOB(dbid::Crew, crew);
   ASSERT_EQ(::mkfifo((folder / "Tarvo.bak.sqlite").c_str(), 0600), 0);
   ASSERT_EQ(::mkfifo((folder / "Parameters.bak").c_str(), 0600), 0);
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   EXPECT_FALSE(tarvo::IO::Restore(a->model, folder));
   testing::internal::GetCapturedStdout();
   std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("Tarvo.bak.sqlite refused: not a regular file."), std::string::npos) << log;
   EXPECT_NE(log.find("Parameters.bak: not a regular file."), std::string::npos) << log;
   EXPECT_EQ(a->Db().ImplGetBLOB(dbid::Crew), crew);

   // A link to a good backup is no backup either.
   const fs::path good = dir / "good";
   testing::internal::CaptureStderr();
   ASSERT_TRUE(tarvo::IO::Backup(a->model, good));
   testing::internal::GetCapturedStderr();
   const fs::path linked = dir / "linked";
   fs::create_directories(linked);
   fs::create_symlink(good / "Tarvo.bak.sqlite", linked / "Tarvo.bak.sqlite");
   a->Db().ImplSetBLOB(dbid::Crew, Bytes{1});
   testing::internal::CaptureStderr();
   EXPECT_FALSE(tarvo::IO::Restore(a->model, linked));
   log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("refused: a symbolic link."), std::string::npos) << log;
   EXPECT_EQ(a->Db().ImplGetBLOB(dbid::Crew), Bytes{1});
}

// An old parameter backup: container "paramStorage", record version, LZO block.
void WriteOldParameters(const fs::path& file, std::uint16_t version, const Bytes& settings)
{
   file::MemoryFile memory(1 << 16);
   ASSERT_TRUE(memory.Open(file::MemoryFile::CrcHeaderSize));
   ASSERT_TRUE(file::Write(memory, version));
   ASSERT_TRUE(file::CompressLZO(memory, settings));
   ASSERT_TRUE(memory.SaveMagicSizeCrc(file.string(), "paramStorage"));
}

TEST_F(TarvoIOTest, OldParameterFiles)
{
   const fs::path folder = dir / "old";
   fs::create_directories(folder);
   const Bytes settings(300, 0x5A);
   const Bytes before{9};
   a->Db().ImplSetBLOB(dbid::ParameterSettings, before);

   testing::internal::CaptureStderr();
   EXPECT_FALSE(tarvo::IO::Restore(a->model, folder));
   std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("Old Paramters Restore failed."), std::string::npos) << log;

   WriteOldParameters(folder / "Parameters.bak", 1, settings);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(tarvo::IO::Restore(a->model, folder));
   log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("Parameters too old."), std::string::npos) << log;
   EXPECT_EQ(a->Db().ImplGetBLOB(dbid::ParameterSettings), before);

   WriteOldParameters(folder / "Parameters.bak", 2, settings);
   {
      // One flipped payload byte fails the container's CRC.
      std::fstream f(folder / "Parameters.bak", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(30);
      f.put('\x7F');
   }
   testing::internal::CaptureStderr();
   EXPECT_FALSE(tarvo::IO::Restore(a->model, folder));
   log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("MemoryFile CRC failure."), std::string::npos) << log;
   EXPECT_EQ(a->Db().ImplGetBLOB(dbid::ParameterSettings), before);

   WriteOldParameters(folder / "Parameters.bak", 2, settings);
   a->model.GetParameters().SetChanged(true);
   testing::internal::CaptureStderr();
   EXPECT_TRUE(tarvo::IO::Restore(a->model, folder));
   testing::internal::GetCapturedStderr();
   EXPECT_FALSE(a->model.GetParameters().IsChanged());
   const Bytes block = a->Db().ImplGetBLOB(dbid::ParameterSettings);
   file::MemoryFile in(const_cast<std::uint8_t*>(block.data()), static_cast<std::uint32_t>(block.size()));
   EXPECT_EQ(file::DecompressLZO(in), settings);
}

// A complete engine-unit configuration as a stored backup.
Bytes StoredRiloBackup(bool damaged)
{
   rilo::Data data;
   data.channels.SetChannelCount(2);
   data.channels.GetChannel(1)->words = {0x01900102u, 0x64C80001u, 0, 0, 0, 0};
   data.tanks[0].SetDefaultShape(5000);
   data.engineType = 300;
   data.fuelFlowFactor = 1.25f;
   data.switchFunction = 0;
   data.startSwitchRpm = 2500;
   file::ByteArrayFile f;
   EXPECT_TRUE(rilo::Backup(0x21, 20001, data).Save(f));
   Bytes bytes(f.GetArray().begin(), f.GetArray().end());
   if (damaged) {
      bytes[60] ^= 0x01;
   }
   return bytes;
}

TEST_F(TarvoIOTest, TheEngineUnitIsNotBurntUnaskedNorWithWhatDoesNotLoad)
{
   unitsim::UnitIdentity engine;
   engine.node = 230;
   engine.hardwareId = 2;
   engine.serial = 20001;
   cantest::UnitSide side(
      [bus = bus](can::AbstractCanPort::FrameCallback callback) {
         return std::make_unique<can::VirtualCan>(std::move(callback), bus);
      },
      engine);
   // The unit objects transfer through the first display's services.
   can::UnitInfoBase::Connect(a->handler);
   struct Disconnect
   {
      ~Disconnect() { can::UnitInfoBase::Disconnect(); }
   } disconnect;
   a->Hear(230, 2, 20001);
   auto* rilo = dynamic_cast<can::UnitInfoRilo*>(a->unit.GetUnitList().Find(230));
   ASSERT_NE(rilo, nullptr);
   // Its configuration as read from it (a restore makes it read again).
   const auto readFromTheUnit = [rilo] {
      rilo->SetEngineType(300);
      rilo->GetData().channels.SetChannelCount(2);
      rilo->GetData().channelsValid = true;
      rilo->GetData().tanksValid = true;
   };
   readFromTheUnit();

   int asked = 0;
   bool answer = false;
   apptest::ScriptedQuestion question([&](const QString& text) {
      ++asked;
      EXPECT_TRUE(text.contains(QStringLiteral("ENGINE UNIT"))) << text.toStdString();
      return answer;
   });

   using tarvo::IO::UnitRestore;
   // Nothing stored: nothing asked, nothing to tell.
   testing::internal::CaptureStderr();
   EXPECT_EQ(tarvo::IO::RestoreRiloFromDatabase(a->model), UnitRestore::None);
   // A damaged backup is refused before anyone is asked.
   a->Db().ImplSetBLOB(dbid::EngineUnitBackup, StoredRiloBackup(true));
   EXPECT_EQ(tarvo::IO::RestoreRiloFromDatabase(a->model), UnitRestore::NotDone);
   std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("MemoryFile CRC failure."), std::string::npos) << log;
   EXPECT_NE(log.find("Rilo restore refused"), std::string::npos) << log;
   EXPECT_EQ(asked, 0);

   // A sound backup: asked; no sends nothing, and is the pilot's choice.
   a->Db().ImplSetBLOB(dbid::EngineUnitBackup, StoredRiloBackup(false));
   testing::internal::CaptureStderr();
   EXPECT_EQ(tarvo::IO::RestoreRiloFromDatabase(a->model), UnitRestore::None);
   log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(asked, 1) << log;
   EXPECT_FALSE(side.responders.GetDownload(39).has_value());
   EXPECT_EQ(side.responders.GetFlashWrites(), 0u);

   // Yes, and the unit refuses the downloads: nothing burnt, and the pilot
   // is told (the restore's success notice would otherwise stand alone).
   answer = true;
   side.responders.RefuseDownloads(true);
   testing::internal::CaptureStderr();
   EXPECT_EQ(tarvo::IO::RestoreRiloFromDatabase(a->model), UnitRestore::NotDone);
   log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(asked, 2) << log;
   EXPECT_EQ(side.responders.GetFlashWrites(), 0u);
   const std::string failed = "ENGINE UNIT restore has failed. Engine unit settings may be compromised. Double check "
                              "all engine unit settings manually.";
   EXPECT_NE(log.find(failed), std::string::npos) << log;

   // Yes: handed to the engine unit's restore with burning (its downloads
   // and the burn are the unit object's, tested with it), and nothing to
   // tell.
   side.responders.RefuseDownloads(false);
   readFromTheUnit();
   testing::internal::CaptureStderr();
   EXPECT_EQ(tarvo::IO::RestoreRiloFromDatabase(a->model), UnitRestore::Done);
   log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(asked, 3) << log;
   EXPECT_EQ(log.find(failed), std::string::npos) << log;
}

} // namespace

TEST_F(TarvoIOTest, AMarkerIsTakenOnlyFromTheOtherDisplay)
{
   const vazu::waypoint::User marker({0.25f, 0.8f, 412.0f}, 3, {});
   // Without the other display nothing is sent.
   EXPECT_TRUE(tarvo::IO::PushMarker(a->model, marker));

   const Bytes bytes = vazu::waypoint::fbs::MakeBLOB(marker);
   ASSERT_FALSE(bytes.empty());
   testing::internal::CaptureStderr();
   EXPECT_FALSE(tarvo::IO::ReceiveMarker(b->model, 200, bytes)); // no other display known yet
   Meet();
   EXPECT_FALSE(tarvo::IO::ReceiveMarker(b->model, 77, bytes)); // a stranger
   const std::string refused = testing::internal::GetCapturedStderr();
   EXPECT_EQ(testsupport::Occurrences(refused, "refused: not the other display"), 2u) << refused;
   EXPECT_EQ(b->model.GetUserWaypoints().GetCount(), 0u);

   // Damaged, nameless or off-earth markers are dropped.
   vazu::waypoint::User nameless = marker;
   nameless.name.clear();
   vazu::waypoint::User nowhere = marker;
   nowhere.coordinate = {4.0f, 0.8f, 412.0f};
   Bytes cut = bytes;
   cut.resize(cut.size() / 2);
   testing::internal::CaptureStderr();
   for (const Bytes& bad : {Bytes{}, cut, vazu::waypoint::fbs::MakeBLOB(nameless),
                            vazu::waypoint::fbs::MakeBLOB(nowhere), Bytes(64, 0xFF)}) {
      EXPECT_FALSE(tarvo::IO::ReceiveMarker(b->model, 200, bad));
   }
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(b->model.GetUserWaypoints().GetCount(), 0u);

   // The same marker twice is added twice, and saved.
   testing::internal::CaptureStdout();
   EXPECT_TRUE(tarvo::IO::ReceiveMarker(b->model, 200, bytes));
   EXPECT_TRUE(tarvo::IO::ReceiveMarker(b->model, 200, bytes));
   testing::internal::GetCapturedStdout();
   ASSERT_EQ(b->model.GetUserWaypoints().GetCount(), 2u);
   // Sent as packed words: the same place to 2.4 m, the altitude to 0.125 m.
   const vazu::waypoint::User& received = b->model.GetUserWaypoints().GetAll()[0];
   EXPECT_EQ(received.name, "Mark 3");
   EXPECT_EQ(received.type, vazu::waypoint::UserType::Marker);
   EXPECT_NEAR(received.coordinate.longitude, 0.25f, 1e-6f);
   EXPECT_NEAR(received.coordinate.altitude, 412.0f, 0.07f);
   // ... and it is in the waypoint database, where searches find it.
   EXPECT_EQ(b->model.GetWaypoints().GetCount(), 2u);
   const auto saved = vazu::waypoint::fbs::MakeUserWaypoints(b->Db().ImplGetBLOB(dbid::UserWaypoints));
   EXPECT_EQ(saved, b->model.GetUserWaypoints());
}
