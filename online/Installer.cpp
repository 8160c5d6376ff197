/*
 * Installs update bundles and approach charts on the device's partitions, clears what interrupted
 * installs left behind and formats the map partition. A bundle install checks the head of the
 * file, picks the folder, makes the partition writable, removes leftovers, measures the room, then
 * verifies and extracts. That order matters: removing needs write access, and leftovers take up
 * room. Paths, hooks and the way to wait come in an Environment; the overloads without one take it
 * from the installed maker. Failures are mostly told through its post hook.
 */
#include "online/Installer.h"

#include "app/Paths.h"
#include "dialogs/base/DialogProgress.h"
#include "foundation/log/Log.h"
#include "foundation/parallel/WaitSteps.h"
#include "foundation/text/Strings.h"
#include "navigation/approach/ApproachChart.h"
#include "services/update/ReplacingFile.h"
#include "services/update/ZukExtractor.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <fmt/format.h>

#include <cstring>
#include <memory>

namespace core {

namespace {

// An approach chart is a few megabytes.
constexpr std::chrono::seconds ChartCopyLimit{120};

// The parent takes input again however the install ends.
class Reenable
{
public:
   explicit Reenable(QWidget* widget) : m_widget(widget) {}
   ~Reenable()
   {
      // Null when there is no parent window. Unpack does the disabling, so after an early return
      // this enables a widget that the install had not disabled.
      if (m_widget != nullptr) {
         m_widget->setEnabled(true);
      }
   }
   Reenable(const Reenable&) = delete;
   Reenable& operator=(const Reenable&) = delete;

private:
   // Not owned; the widget has to outlive this object.
   QWidget* m_widget;
};

void Post(const Installer::Environment& env, const std::string& text)
{
   if (env.post) {
      env.post(text);
   }
}

// Callers get a usable reference even when the environment brings no wait of its own.
common::Wait& WaitOf(const Installer::Environment& env)
{
   return env.wait != nullptr ? *env.wait : common::Wait::None();
}

std::unique_ptr<dialog::DialogProgress> ShowProgress(const QString& title, const QString& text, QWidget* parent,
                                                     const Installer::Environment& env)
{
   auto progress = std::make_unique<dialog::DialogProgress>(title, text, parent, env.wait);
   progress->show();
   progress->raise();
   progress->setEnabled(false); // it takes no input
   progress->Refresh();
   return progress;
}

} // namespace

namespace {

// Made at first use, so a maker can be installed without regard to the order of static
// construction.
std::function<Installer::Environment()>& CurrentMaker()
{
   static std::function<Installer::Environment()> maker;
   return maker;
}

} // namespace

Installer::Environment Installer::Current()
{
   const auto& maker = CurrentMaker();
   // The maker runs for each call, so every operation works with an environment made for it and
   // none is kept here.
   return maker ? maker() : Environment{};
}

void Installer::SetCurrent(std::function<Environment()> current)
{
   CurrentMaker() = std::move(current);
}

// Maps a bundle's type number to the folder kind it goes into. Only 100 to 199 are installable: 99
// and 200 give nothing, 100 and 150 go to the maps, 104 to the writable folder, and the rest, such
// as 120, to the database.
std::optional<Path> Installer::DestinationOf(update::BundleType type)
{
   if (type < 100 || type > 199) {
      return std::nullopt;
   }
   switch (type) {
   case 100:
   case 150: return Path::Map;
   case 104: return Path::Writable;
   default: return Path::Database;
   }
}

bool Installer::MountInternalStorageRW(Filesystem::Type type)
{
   return MountInternalStorageRW(type, Current());
}

bool Installer::MountInternalStorageRW(Filesystem::Type type, const Environment& env)
{
   if (type == Filesystem::Type::Database) {
      return true; // kept writable all the time
   }
   // Missing paths count as a failed mount and give the same message.
   if (env.paths != nullptr && env.paths->GetFilesystem().TryMountRW(type)) {
      return true;
   }
   Post(env,
        type == Filesystem::Type::Maps ? "Filesystem access failed. Try Format command." : "Filesystem access failed.");
   return false;
}

bool Installer::MountInternalStorageRO(Filesystem::Type type)
{
   return MountInternalStorageRO(type, Current());
}

// Posts nothing on failure, unlike its writable counterpart, and InstallZuk and RemoveLeftovers do
// not look at the result.
bool Installer::MountInternalStorageRO(Filesystem::Type type, const Environment& env)
{
   if (type == Filesystem::Type::Database) {
      return true;
   }
   return env.paths != nullptr && env.paths->GetFilesystem().TryMountRO(type);
}

void Installer::InstallZuk(const QString& path, QWidget* parent, Source source)
{
   InstallZuk(path, parent, source, Current());
}

void Installer::InstallZuk(const QString& path, QWidget* parent, Source source, const Environment& env)
{
   // Declared first and so destroyed last: the parent takes input again only after everything else
   // in this function is done, whichever return is taken.
   const Reenable reenable(parent);
   update::UpdateFileExtract reader;
   const update::UpdateFileExtract::Head& head = reader.GetHead(path);
   // Eight bytes are compared for seven letters, so the terminating zero has to be in the file's
   // head as well.
   const bool plain = std::memcmp(head.data(), "ZUKFILE", 8) == 0;
   const bool system = std::memcmp(head.data(), "ZODAREZ", 8) == 0;
   if (!plain && !system) {
      Post(env, "Unrecognised file format.");
      return;
   }
   const update::BundleType type = reader.GetBundleType();
   const std::optional<Path> destinationKind = DestinationOf(type);
   // A downloaded bundle may not go into the writable folder, so type 104 is accepted only from
   // another source.
   if (!destinationKind || env.paths == nullptr || (source == Source::Download && *destinationKind == Path::Writable)) {
      Post(env, QString("File '%1' is not supported or invalid.").arg(path).toStdString());
      return;
   }
   const std::filesystem::path& folder = env.paths->Get(*destinationKind);
   const Filesystem::Type partition = env.paths->GetFileSystemType(*destinationKind);
   MountInternalStorageRW(partition, env); // a failure has said so; the writes then fail on their own
   // Done before the room is measured, so that space freed here counts as available.
   RemoveLeftoversIn(folder, update::ReplacingFile::FindLeftovers(folder));
   const std::optional<update::SpaceBudget> budget = Room(path, folder, partition, env);
   // Room has already posted the reason, so it is enough to undo the mount.
   if (!budget) {
      MountInternalStorageRO(partition, env);
      return;
   }
   const QString error = Unpack(path, plain, folder, *budget, parent, env);
   // Back to read-only whether or not the extraction worked, and before the message goes out.
   MountInternalStorageRO(partition, env);
   if (!error.isEmpty()) {
      Post(env, error.toStdString());
   }
}

// Installs a bundle into the program folder. It differs from InstallZuk in that the accept hook
// decides instead of the type number, a guard object handles the mount, and the result is returned
// as well as posted.
bool Installer::InstallLibraries(const QString& path, QWidget* parent, const Environment& env)
{
   const Reenable reenable(parent);
   update::UpdateFileExtract reader;
   const update::UpdateFileExtract::Head& head = reader.GetHead(path);
   const bool plain = std::memcmp(head.data(), "ZUKFILE", 8) == 0;
   if (!plain && std::memcmp(head.data(), "ZODAREZ", 8) != 0) {
      Post(env, "Unrecognised file format.");
      return false;
   }
   // Program code: without a hook that vouches for the bundle nothing goes in.
   if (env.paths == nullptr || !env.accept || !env.accept(path, reader.GetBundleType())) {
      Post(env, QString("File '%1' is not signed.").arg(QFileInfo(path).fileName()).toStdString());
      return false;
   }
   const Filesystem::Type partition = env.paths->GetFileSystemType(Path::Program);
   // Stays in scope to the end of the function, so it covers the leftovers, the room check, the
   // extraction and each return after them.
   const MountGuard guard(env.paths->GetFilesystem(), partition, "Device read/write mount failed.");
   if (!guard.IsWritable()) {
      return false;
   }
   const std::filesystem::path& folder = env.paths->Get(Path::Program);
   RemoveLeftoversIn(folder, update::ReplacingFile::FindLeftovers(folder));
   const std::optional<update::SpaceBudget> budget = Room(path, folder, partition, env);
   if (!budget) {
      return false;
   }
   const QString error = Unpack(path, plain, folder, *budget, parent, env);
   if (!error.isEmpty()) {
      Post(env, error.toStdString());
      return false;
   }
   return true;
}

// Gives the space budget for an extraction into the folder, or nothing, with a message, when the
// bundle file itself is larger than the space left. This compares the size of the bundle as it
// stands; the budget goes on to the extractor for the writing itself.
std::optional<update::SpaceBudget> Installer::Room(const QString& path, const std::filesystem::path& folder,
                                                   Filesystem::Type partition, const Environment& env)
{
   // No figures: no room, so nothing is written on a partition that
   // cannot be read. Synced first: btrfs counts some recent writes (a
   // bundle just downloaded) only at its next commit.
   common::Wait& wait = WaitOf(env);
   // Figures from the hook need no sync, only those read from the file system do.
   if (!env.space) {
      update::SyncFileSystem(folder, wait);
   }
   const update::SpaceFigures figures =
      env.space ? env.space(partition) : update::ReadSpaceFigures(folder).value_or(update::SpaceFigures{});
   // The sync function set below keeps a reference to the wait, so the environment's wait must
   // outlive the returned budget.
   update::SpaceBudget budget(figures);
   // The syncs of an extraction short of room wait as this one did.
   budget.SetSync([&wait](const std::filesystem::path& at) { update::SyncFileSystem(at, wait); });
   const std::uintmax_t available = budget.GetLeftBytes();
   const auto size = static_cast<std::uintmax_t>(QFileInfo(path).size());
   // An exact fit passes: 5000 bytes needed with 5000 left is enough.
   if (size <= available) {
      return budget;
   }
   Post(env, fmt::format("Not enough space to process file \n{} \nNeeded {}, available {}.", path.toStdString(),
                         common::FormatBytesSize(static_cast<std::int64_t>(size)),
                         common::FormatBytesSize(static_cast<std::int64_t>(available))));
   return std::nullopt;
}

// Removes the given files and returns how many went. The search is left to the caller, so
// RemoveLeftovers can look before it makes a partition writable.
std::size_t Installer::RemoveLeftoversIn(const std::filesystem::path& folder,
                                         const std::vector<std::filesystem::path>& found)
{
   std::size_t removed = 0;
   for (const std::filesystem::path& file : found) {
      std::error_code ec;
      // The overload with an error code reports failure without throwing, so one file that stays
      // does not keep the others from being removed.
      if (std::filesystem::remove(file, ec)) {
         ++removed;
      } else {
         TARVO_WARN(services, "Installer: could not remove {}: {}", file.string(), ec.message());
      }
   }
   if (removed > 0) {
      TARVO_LOG(services, "Installer: removed {} files of an interrupted install in {}", removed, folder.string());
   }
   return removed;
}

std::size_t Installer::RemoveLeftovers()
{
   return RemoveLeftovers(Current());
}

std::size_t Installer::RemoveLeftovers(const Environment& env)
{
   if (env.paths == nullptr) {
      return 0;
   }
   std::size_t removed = 0;
   for (const Path kind : {Path::Map, Path::Database, Path::Writable, Path::Program}) {
      const std::filesystem::path& folder = env.paths->Get(kind);
      // Looked for read-only: a partition is made writable only to remove.
      const std::vector<std::filesystem::path> found = update::ReplacingFile::FindLeftovers(folder);
      if (found.empty()) {
         continue;
      }
      const Filesystem::Type partition = env.paths->GetFileSystemType(kind);
      if (MountInternalStorageRW(partition, env)) {
         removed += RemoveLeftoversIn(folder, found);
      }
      // Called even when the writable mount failed, so each partition touched here is asked to go
      // back to read-only.
      MountInternalStorageRO(partition, env);
   }
   return removed;
}

// Verifies a bundle and then extracts it into the folder, under a progress window. The result is
// empty on success, otherwise a text beginning with "Verify" or "Copy" for the stage that failed.
// Extraction starts only after verification has succeeded. The caller has made the folder writable
// and measured the budget.
QString Installer::Unpack(const QString& path, bool plain, const std::filesystem::path& folder,
                          const update::SpaceBudget& budget, QWidget* parent, const Environment& env)
{
   TARVO_OUT(services, "Extracting {} [{}], into {}, size available {}", path.toStdString(),
             common::FormatBytesSize(QFileInfo(path).size()), folder.string(),
             common::FormatBytesSize(static_cast<std::int64_t>(budget.GetLeftBytes())));
   // Not undone here: the Reenable object of the calling install gives the parent its input back.
   if (parent != nullptr) {
      parent->setEnabled(false);
   }

   QString error;
   // The two formats report progress differently. The old reader does a stage in one call and
   // signals percentages meanwhile; the other extractor is called step by step and returns them.
   if (plain) {
      TARVO_LOG(services, "Extracting: old format detected.");
      update::UpdateFileExtract reader;
      reader.SetBudget(budget);
      reader.SetWait(WaitOf(env));
      auto progress = ShowProgress("Verify", "Verifying archive", parent, env);
      dialog::DialogProgress* shown = progress.get();
      QObject::connect(&reader, &update::UpdateFileExtract::Progress, shown,
                       [shown](int percent) { shown->SetProgress(percent); });
      const update::Error verified = reader.Verify(path, 2);
      if (verified != update::Error::Success) {
         error = "Verify: " + update::UpdateFileExtract::GetErrorText(verified);
      }
      // The window moves on to the extract stage even after a failed verification; just the
      // extraction itself is skipped.
      progress->hide();
      progress->setWindowTitle("Extract");
      progress->SetString("Extracting archive");
      progress->show();
      progress->raise();
      progress->Refresh();
      if (error.isEmpty()) {
         const update::Error extracted = reader.Extract(path, QString::fromStdString(folder.string()) + '/');
         if (extracted != update::Error::Success) {
            error = "Copy: " + update::UpdateFileExtract::GetErrorText(extracted);
         }
      }
      // The connected lambda holds a bare pointer to the window, so the connection is cut before
      // the window is closed and destroyed.
      QObject::disconnect(&reader, nullptr, nullptr, nullptr);
      progress->hide();
      progress->close();
   } else {
      TARVO_LOG(services, "Extracting: zodarez format detected.");
      auto extractor = std::make_unique<update::ZukExtractor>(131072, env.cpu);
      extractor->SetFilename(path.toLatin1().constData());
      extractor->SetPath(QString::fromStdString(folder.string()).toLatin1().constData());
      extractor->SetBudget(budget);
      extractor->SetWait(WaitOf(env));
      const QString name = QFileInfo(path).fileName();
      auto progress = ShowProgress(name, "Verifying ...", parent, env);
      // Runs one stage by calling step for as long as it returns 0 to 100. 100 does not end the
      // loop; only a value outside that range does, and the caller compares it with Finished. The
      // window is updated only on a change: from 0, the results 40, 40, 100 move it twice.
      const auto run = [&](auto step) {
         int rc = 0;
         do {
            rc = step();
            if (rc >= 0 && rc <= 100 && rc != progress->GetProgress()) {
               progress->SetProgress(rc);
            }
         } while (rc >= 0 && rc <= 100);
         return rc;
      };
      // One extractor serves both stages, so the error is fetched right after the stage that
      // failed, before anything else is asked of it.
      if (run([&] { return extractor->Verify(); }) != update::ZukExtractor::Finished) {
         error = QString("Verify: ") + update::ZukExtractor::GetErrorDescription(extractor->GetLastError());
      }
      progress->setWindowTitle(name);
      progress->SetString("Extracting ...");
      progress->show();
      progress->raise();
      // The error test comes first, so after a failed verification Extract is not called and the
      // first error text is kept.
      if (error.isEmpty() && run([&] { return extractor->Extract(); }) != update::ZukExtractor::Finished) {
         error = QString("Copy: ") + update::ZukExtractor::GetErrorDescription(extractor->GetLastError());
      }
      progress->hide();
      progress->close();
   }
   return error;
}

bool Installer::InstallApproach(const QString& path)
{
   return InstallApproach(path, Current());
}

bool Installer::InstallApproach(const QString& path, const Environment& env)
{
   if (env.paths == nullptr) {
      return false;
   }
   const std::filesystem::path folder = env.paths->Get(Path::Approach);
   // Only the file name of the source is kept: /media/a/chart1 ends up as chart1 directly in the
   // approach folder.
   const QString target = QString::fromStdString(folder.string()) + '/' + QFileInfo(path).fileName();
   vazu::approach::ApproachChart chart;
   // Loading serves as the test of the file, and the chart object is not used again. It comes
   // before the mount, so a corrupt file leaves the partition as it was.
   if (!chart.Load(path)) {
      Post(env, "Corrupt approach file.");
      return false;
   }
   const MountGuard guard(env.paths->GetFilesystem(), env.paths->GetFileSystemType(Path::Approach));
   if (!guard.IsWritable()) {
      return false;
   }
   // The copy runs under the environment's wait with a limit of 120 seconds; a false result is
   // posted as a failed copy.
   const bool copied = common::RunAside(WaitOf(env), ChartCopyLimit,
                                        [&path, &target] { return common::CopyFile(path, target); });
   Post(env, copied ? "Copy success!" : "Copy failed!");
   return copied;
}

bool Installer::FormatMaps()
{
   return FormatMaps(Current());
}

bool Installer::FormatMaps(const Environment& env)
{
   // Called before formatting, so that what the hook releases is no longer held on the partition.
   if (env.releaseMaps) {
      env.releaseMaps();
   }
   // From here ok carries the result from step to step: format, mount writable, make the folder,
   // mount read-only. A failed format or writable mount skips the steps after it, and one message
   // at the end covers them all.
   bool ok = env.paths != nullptr && env.paths->GetFilesystem().Format(Filesystem::Type::Maps);
   if (ok) {
      Filesystem& fs = env.paths->GetFilesystem();
      const Filesystem::Type mapPartition = env.paths->GetFileSystemType(Path::Map);
      ok = fs.TryMountRW(mapPartition);
      if (ok) {
         std::error_code ec;
         // Formatting has removed the map folder, so it is made anew for later installs.
         std::filesystem::create_directories(env.paths->Get(Path::Map), ec);
         // Read-only again even when the folder could not be made.
         ok = fs.TryMountRO(mapPartition) && !ec;
      }
   }
   Post(env, ok ? "Format success." : "Format failed");
   return ok;
}

} // namespace core
