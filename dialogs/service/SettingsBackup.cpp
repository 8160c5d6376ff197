#include "dialogs/service/SettingsBackup.h"

#include "app/io/TarvoIO.h"
#include "foundation/log/Log.h"
#include "foundation/parallel/WaitSteps.h"
#include "foundation/system/ChildProcess.h"
#include "services/partition/StickAction.h"
#include "services/report/ArchiveListing.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace dialog::service::backup {

namespace fs = std::filesystem;

namespace {

QString Q(const fs::path& path)
{
   return QString::fromStdString(path.string());
}

bool Succeeded(const QProcess& process)
{
   return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Waits for a program, the caller's wait polled meanwhile; one still
// running at the limit is killed.
bool Finish(QProcess& process, common::Wait& wait, int limitMs)
{
   return common::WaitForProcess(process, wait, limitMs) && Succeeded(process);
}

// tar with these arguments, its output when it ended with 0.
std::optional<QByteArray> RunTar(const QStringList& arguments, common::Wait& wait, int limitMs)
{
   common::ChildProcess tar;
   tar.setStandardErrorFile(QProcess::nullDevice());
   tar.start(QStringLiteral("tar"), arguments);
   tar.closeWriteChannel();
   // A busy board can be slow to start it: the start is waited for within
   // the step's limit, the caller's wait polled meanwhile, as the run is.
   if (!Finish(tar, wait, limitMs)) {
      if (tar.error() == QProcess::FailedToStart) {
         TARVO_WARN(dialogs, "tar did not start: {}", tar.errorString().toStdString());
      }
      return std::nullopt;
   }
   return tar.readAllStandardOutput();
}

// The number of an archive name: the digits after its last "-" up to the
// next "."; 0 when there are none.
unsigned NumberOf(const std::string& name)
{
   const std::size_t dash = name.rfind('-');
   if (dash == std::string::npos) {
      return 0;
   }
   const std::size_t dot = name.find('.', dash);
   const std::string_view digits(name.data() + dash + 1, (dot == std::string::npos ? name.size() : dot) - dash - 1);
   unsigned n = 0;
   const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
   return error == std::errc() && end == digits.data() + digits.size() ? n : 0;
}

bool EndsWithTgz(const std::string& name)
{
   if (name.size() < 4) {
      return false;
   }
   std::string tail = name.substr(name.size() - 4);
   std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
   return tail == ".tgz";
}

} // namespace

std::string Base(std::string_view model, std::uint32_t serial)
{
   std::string base;
   for (const char c : model) {
      if (c != ' ') {
         base += c;
      }
   }
   return base + '.' + std::to_string(serial);
}

std::string Name(const std::string& base, unsigned number)
{
   char suffix[32];
   std::snprintf(suffix, sizeof suffix, "-%03u.tgz", number);
   return base + suffix;
}

namespace {

// "ENGINE UNIT, AUTOPILOT".
std::string Joined(const std::vector<std::string>& units)
{
   std::string text;
   for (const std::string& unit : units) {
      text += (text.empty() ? "" : ", ") + unit;
   }
   return text;
}

} // namespace

std::string WrittenMessage(const std::string& name, const std::vector<std::string>& notSaved)
{
   if (notSaved.empty()) {
      return "Backup complete.\nFile: " + name;
   }
   return "Backup written.\nFile: " + name + "\nNot saved: " + Joined(notSaved) + ".";
}

std::string RestoredMessage(const std::vector<std::string>& notSaved, const std::vector<std::string>& notRestored)
{
   if (notSaved.empty() && notRestored.empty()) {
      return "Backup restored successfuly.";
   }
   std::string text = "Backup restored.";
   if (!notSaved.empty()) {
      text += "\nNot saved in the backup: " + Joined(notSaved) + ".";
   }
   if (!notRestored.empty()) {
      text += "\nNot restored: " + Joined(notRestored) + ".";
   }
   return text;
}

unsigned NextNumber(const fs::path& folder, const std::string& base)
{
   unsigned largest = 0;
   std::error_code ec;
   for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file(ec) || name.rfind(base, 0) != 0 || !EndsWithTgz(name)) {
         continue;
      }
      largest = std::max(largest, NumberOf(name));
   }
   unsigned next = largest + 1;
   while (fs::exists(folder / Name(base, next), ec)) {
      ++next;
   }
   return next;
}

bool Write(const fs::path& parent, const fs::path& archive, common::Wait& wait,
           const std::function<bool(bool begun)>& stillThere, int limitMs)
{
   const auto there = [&stillThere](bool begun) { return !stillThere || stillThere(begun); };
   std::error_code ec;
   if (fs::exists(archive, ec)) {
      TARVO_WARN(dialogs, "Backup archive {} exists already", archive.string());
      return false;
   }
   const fs::path partial = fs::path(archive).concat(PartSuffix);
   fs::remove(partial, ec);
   // Opened first and the stick checked after: the file written is the one
   // that was opened while the stick was there, never one of the bare mount
   // point on the display's own disk (a pull between a check and an open).
   const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
   if (fd < 0) {
      TARVO_WARN(dialogs, "Backup archive {} not opened: {}", partial.string(), std::strerror(errno));
      return false;
   }
   // Closed and gone on every way out but the rename, a throwing wait's too.
   struct Partial
   {
      const fs::path& path;
      int fd;
      ~Partial()
      {
         ::close(fd);
         std::error_code error;
         fs::remove(path, error);
      }
   } removed{partial, fd};
   if (!there(false)) {
      return false;
   }
   // Both end with the program: killed half-way, it leaves no writer behind.
   common::ChildProcess tar;
   common::ChildProcess gzip;
   tar.setStandardErrorFile(QProcess::nullDevice());
   gzip.setStandardErrorFile(QProcess::nullDevice());
   tar.setStandardOutputProcess(&gzip);
   // The open file itself, wherever its path leads by now.
   gzip.setStandardOutputFile(QStringLiteral("/proc/self/fd/%1").arg(fd), QIODevice::Truncate);
   gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
   // The one database copy and, when the backup left one, its note of the
   // units it did not save; never whatever else lies in the folder.
   const std::string member = std::string(Folder) + '/' + std::string(Database);
   const std::string note = std::string(Folder) + '/' + tarvo::IO::NotSavedName;
   QStringList members{QString::fromStdString(member)};
   if (std::error_code noteError; fs::is_regular_file(fs::symlink_status(parent / note, noteError))) {
      members << QString::fromStdString(note);
   }
   tar.start(QStringLiteral("tar"),
             QStringList{QStringLiteral("-C"), Q(parent), QStringLiteral("-cf"), QStringLiteral("-")} + members);
   // Both share the limit; the instruments go on meanwhile.
   const QDeadlineTimer deadline(limitMs);
   const bool packed = Finish(tar, wait, limitMs);
   const bool compressed = Finish(gzip, wait, static_cast<int>(deadline.remainingTime()));
   const auto listed = packed && compressed ? List(partial, wait, limitMs) : std::nullopt;
   const QStringList names = listed ? QString::fromStdString(*listed).split('\n') : QStringList();
   const bool complete = listed
                      && std::ranges::all_of(members, [&names](const QString& m) { return names.contains(m); });
   // Gone meanwhile: what was written went with the stick (and could not
   // be listed back).
   if (!there(true)) {
      return false;
   }
   if (!complete || fs::exists(archive, ec)) {
      TARVO_WARN(dialogs, "Backup archive not written: tar {}, gzip {}, listed {}", packed, compressed, complete);
      return false;
   }
   fs::rename(partial, archive, ec);
   if (ec) {
      TARVO_WARN(dialogs, "Backup archive not renamed: {}", ec.message());
      return false;
   }
   return true;
}

namespace {

// The staging folders a killed backup or restore left: this program's, and
// the fixed "Backup" and "restore-*" of older ones.
std::size_t RemoveStaging(const fs::path& temporary)
{
   std::size_t removed = 0;
   std::error_code ec;
   for (const fs::directory_entry& entry : fs::directory_iterator(temporary, ec)) {
      const std::string name = entry.path().filename().string();
      const bool staging = name.rfind(StagingPrefix, 0) == 0 || name.rfind("restore-", 0) == 0 || name == Folder;
      std::error_code typeError;
      if (!staging || !entry.is_directory(typeError) || entry.is_symlink(typeError)) {
         continue;
      }
      std::error_code removeError;
      fs::remove_all(entry.path(), removeError);
      removed += removeError ? 0 : 1;
   }
   if (removed > 0) {
      TARVO_LOG(dialogs, "{} settings staging folder(s) removed from {}", removed, temporary.string());
   }
   return removed;
}

} // namespace

namespace {

// "<name>.tgz.part".
bool IsUnfinished(const fs::path& file)
{
   return file.extension() == PartSuffix && file.stem().extension() == ".tgz";
}

} // namespace

std::size_t RemoveUnfinished(const fs::path& folder)
{
   std::size_t removed = 0;
   std::error_code ec;
   for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
      const fs::path& part = entry.path();
      std::error_code typeError;
      if (!IsUnfinished(part) || !entry.is_regular_file(typeError) || entry.is_symlink(typeError)) {
         continue;
      }
      std::error_code removeError;
      removed += fs::remove(part, removeError) ? 1 : 0;
   }
   if (removed > 0) {
      TARVO_LOG(dialogs, "{} unfinished backup archive(s) removed from {}", removed, folder.string());
   }
   return removed;
}

std::size_t RemoveLeftovers(const core::Filesystem& filesystem, const fs::path& temporary)
{
   RemoveStaging(temporary);
   core::StickAction stick(&filesystem);
   if (!stick) {
      return 0;
   }
   if (!stick.IsMounted()) {
      // The bare mount point is the display's own disk.
      return stick.Folder().empty() ? 0 : RemoveUnfinished(stick.Folder());
   }
   // Below the stick, the bare mount point keeps what a backup killed
   // while no stick was there left (the stick hides it until it goes).
   std::size_t removed = 0;
   filesystem.VisitBareMountPoint(core::Filesystem::Type::Usb,
                                  [&removed](const fs::path& bare) { removed += RemoveUnfinished(bare); });
   // A stick that fails to list is left as it is; one with nothing to
   // remove is not made writable.
   std::vector<fs::path> found = filesystem.GetFiles(core::Filesystem::Type::Usb, {}, PartSuffix);
   std::erase_if(found, [](const fs::path& part) { return !IsUnfinished(part); });
   if (!found.empty() && stick.MountRW() == core::Filesystem::StepResult::Done) {
      removed += RemoveUnfinished(stick.Folder());
   }
   // A program that died while the stick was writable left it so (with
   // leftovers, the action's end sets it read-only).
   if (found.empty()) {
      stick.MountRO();
   }
   return removed;
}

std::optional<std::string> List(const fs::path& archive, common::Wait& wait, int limitMs)
{
   const auto out = RunTar({QStringLiteral("-tzf"), Q(archive)}, wait, limitMs);
   if (!out) {
      return std::nullopt;
   }
   return out->toStdString();
}

std::optional<fs::path> Extract(const fs::path& archive, const fs::path& into, common::Wait& wait, int limitMs)
{
   const auto listed = List(archive, wait, limitMs);
   if (!listed) {
      TARVO_WARN(dialogs, "Backup archive {} cannot be read", archive.string());
      return std::nullopt;
   }
   if (!::archive::AllBelow(*listed, Folder)) {
      TARVO_WARN(dialogs, "Backup archive {} holds members outside {}/", archive.string(), Folder);
      return std::nullopt;
   }
   const QString folder = QString::fromUtf8(Folder.data(), static_cast<int>(Folder.size())) + '/';
   if (!RunTar({QStringLiteral("-xzf"), Q(archive), QStringLiteral("-C"), Q(into), QStringLiteral("--no-same-owner"),
                QStringLiteral("--no-same-permissions"), folder},
               wait, limitMs)) {
      TARVO_WARN(dialogs, "Backup archive {} not unpacked", archive.string());
      return std::nullopt;
   }
   const fs::path unpacked = into / Folder;
   std::error_code ec;
   if (!fs::is_directory(fs::symlink_status(unpacked, ec))) {
      return std::nullopt;
   }
   // The database is read from here: a link could point anywhere.
   const fs::file_status database = fs::symlink_status(unpacked / Database, ec);
   if (fs::exists(database) && !fs::is_regular_file(database)) {
      return std::nullopt;
   }
   return unpacked;
}

} // namespace dialog::service::backup
