/*
 * Keeps the board's fixed table of partitions and carries out mounts, unmounts, formatting and
 * file queries on it. A read-write or read-only request ends in Mount, which passes through
 * KernelMount to RunKernelStep; that last one sends stick steps to a worker and lets one run at a
 * time. Results travel back as an optional, where no value means the stick was busy. On the board
 * the kernel does the work, elsewhere a replaceable function answers and the rooted mount table is
 * rewritten to match. MountGuard sits on top and counts writers per partition.
 */
#include "services/partition/Filesystem.h"

#include "foundation/log/Log.h"
#include "foundation/parallel/WaitSteps.h"
#include "foundation/system/ChildProcess.h"
#include "foundation/system/RootedPath.h"
#include "services/update/ModelData.h"

#include <QProcess>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <mntent.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace core {

namespace {

constexpr int FormatTimeoutMs = 20000;
// A kernel step of the stick cannot be cut short: past this it is logged.
constexpr std::chrono::seconds StickStepLimit{30};

// Builds one row of the table. A raw row gets its device path as mount point, so for
// /dev/mmcblk0p11 both fields hold the same rooted path. A row with neither device nor mount point
// keeps an empty path, which VisitBareMountPoint checks for.
Filesystem::Partition Make(std::string_view device, std::string_view mountPoint, std::string_view fsType,
                           Filesystem::Type type)
{
   // The raw partition is reached as its device: that is its "mount point".
   const std::string rootedDevice = device.empty() ? std::string() : common::RootedPath(std::string(device));
   std::filesystem::path point;
   if (type == Filesystem::Type::Data) {
      point = rootedDevice;
   } else if (!mountPoint.empty()) {
      point = common::RootedPath(std::string(mountPoint));
   }
   return {rootedDevice, point, std::string(fsType), type};
}

std::string MtabPath()
{
   return common::RootedPath("/etc/mtab");
}

// One stick: one kernel step at a time, in the whole program. Taken by the
// thread that asks and given back once its step is over.
std::atomic<bool> g_stickStep{false};

// The last mount of the stick: what it asked and whether the kernel did it.
struct StickMount
{
   bool readWrite = false;
   bool done = false;
};
// Written by KernelMount even when the caller's wait threw, so a StickAction that caught the
// exception can still learn what the kernel did. Empty until the first stick mount and again after
// ForgetLastStickMount; a refused step leaves it as it was.
std::optional<StickMount> g_lastStickMount;

} // namespace

Filesystem::Filesystem(const update::ModelData& board) : m_onBoard(common::GetRoot().empty())
{
   const bool spi = board.IsSpi();
   // The rows stand in the order of the Type values because At() uses the type as an index. The
   // first three have an empty device, so Mount answers Done for them without touching anything.
   m_partitions = {{
      Make("", "", "", Type::None),
      Make("", "/boot", "vfat", Type::Boot),
      Make("", "/", "squashfs", Type::Root),
      Make(spi ? "/dev/mmcblk1p6" : "/dev/mmcblk0p11", "", "raw", Type::Data),
      Make(spi ? "/dev/mmcblk1p7" : "/dev/mmcblk0p12", "/db", "btrfs", Type::Database),
      Make(spi ? "/dev/mmcblk1p8" : "/dev/mmcblk0p13", "/swap", "btrfs", Type::Swap),
      Make(spi ? "/dev/mmcblk1p9" : "/dev/mmcblk0p14", "/map", "ext4", Type::Maps),
      Make("/dev/sda1", "/tmp/sda1", "vfat", Type::Usb),
   }};
   // Stops the program when a row was added or moved without its Type: a shifted table would let
   // Format or Mount work on a neighbouring partition.
   for (std::size_t i = 0; i < m_partitions.size(); ++i) {
      if (static_cast<std::size_t>(m_partitions[i].type) != i) {
         qFatal("Invalid partition type in Filesystem");
      }
   }
   m_remount = [](const Partition&, bool) { return true; };
}

const Filesystem::Partition& Filesystem::GetPartition(Type type) const
{
   return At(type);
}

void Filesystem::SetDevice(Type type, std::string device)
{
   // Taken as given, without the root prefix that Make adds. FindMount compares this text with the
   // mount table, so IsMountOfDevice follows the new device only once an entry carries it.
   m_partitions[static_cast<std::size_t>(type)].device = std::move(device);
}

void Filesystem::PostMessage(const std::string& text) const
{
   if (m_messages) {
      m_messages(text);
   } else {
      TARVO_WARN(services, "{}", text);
   }
}

bool Filesystem::IsMounted(Type type) const
{
   return FindMount(type, false);
}

bool Filesystem::IsMountOfDevice(Type type) const
{
   return FindMount(type, true);
}

bool Filesystem::FindMount(Type type, bool ofDevice) const
{
   const Partition& p = At(type);
   FILE* table = ::setmntent(MtabPath().c_str(), "r");
   if (table == nullptr) {
      // A table that cannot be opened counts as nothing mounted. Unmount then answers false, and
      // Mount asks for a fresh mount instead of a remount.
      return false;
   }
   bool found = false;
   // getmntent hands out a static buffer that the next call overwrites, so an entry is compared at
   // once and not kept. An entry of another device on the same folder does not end the search when
   // ofDevice is set.
   while (const mntent* entry = ::getmntent(table)) {
      // Plain text comparison: a trailing slash or a symbolic link in either path makes them
      // differ.
      if (entry->mnt_dir != nullptr && p.mountPoint.string() == entry->mnt_dir
          && (!ofDevice || (entry->mnt_fsname != nullptr && p.device == entry->mnt_fsname))) {
         found = true;
         break;
      }
   }
   ::endmntent(table);
   return found;
}

// Folds Failed and Busy into false. A caller that must tell them apart, as MountGuard does to
// avoid a second message, calls Mount itself.
bool Filesystem::TryMountRW(Type type) const
{
   return Mount(type, true) == StepResult::Done;
}

bool Filesystem::TryMountRO(Type type) const
{
   return Mount(type, false) == StepResult::Done;
}

Filesystem::StepResult Filesystem::Mount(Type type, bool readWrite, bool holder) const
{
   const Partition& p = At(type);
   // Done here means there is nothing to do, so a MountGuard on such a partition reports itself
   // writable although no mount took place.
   if (p.device.empty()) {
      return StepResult::Done;
   }
   // An action holds the stick from its first step to its last: nobody
   // else changes it in between.
   if (type == Type::Usb && !holder && m_stick.taken) {
      RefuseBusyStick(readWrite ? "mount RW" : "mount RO");
      return StepResult::Busy;
   }
   // Read before the mount because it decides between a remount of what is there and a first
   // mount.
   const bool mounted = IsMounted(type);
   CheckMountpoint(p);
   // commit=1 makes btrfs write its transactions out every second, so a power cut loses little.
   // Read-only mounts and the other filesystems get no options.
   const std::string options = readWrite && p.fsType == "btrfs" ? "commit=1" : "";
   const std::optional<bool> done = KernelMount(p, readWrite, mounted, options);
   if (!done.has_value()) {
      RefuseBusyStick(readWrite ? "mount RW" : "mount RO");
      return StepResult::Busy;
   }
   if (*done) {
      TARVO_OUT(services, "(Re)Mounted {} as {}.", p.mountPoint.string(), readWrite ? "RW" : "RO");
      return StepResult::Done;
   }
   TARVO_WARN(services, "Mount {} {} to {} failed.", readWrite ? "RW" : "RO", p.device, p.mountPoint.string());
   return StepResult::Failed;
}

// A missing mount point folder is made with its parents.
void Filesystem::CheckMountpoint(const Partition& partition)
{
   std::error_code ec;
   // The error is dropped on purpose of the flow: if the folder is still missing, the mount that
   // follows fails and is reported there.
   std::filesystem::create_directories(partition.mountPoint, ec);
}

void Filesystem::ForgetLastStickMount() noexcept
{
   g_lastStickMount.reset();
}

bool Filesystem::LastStickMountLeftReadOnly() noexcept
{
   // All three must hold: a mount was recorded since the last forget, it asked for read-only, and
   // it succeeded. A read-write mount that worked gives false, and so does a failed read-only one.
   return g_lastStickMount && !g_lastStickMount->readWrite && g_lastStickMount->done;
}

void Filesystem::RefuseBusyStick(std::string_view step) const
{
   TARVO_WARN(services, "USB stick busy with another step: {} of {} refused.", step, At(Type::Usb).mountPoint.string());
   PostMessage("USB stick is busy.");
}

template <typename Step>
auto Filesystem::RunKernelStep(const Partition& p, std::exception_ptr& failed, Step step) const
   -> std::optional<decltype(step())>
{
   // The board's own partitions run on the calling thread, without the busy flag or the wait; an
   // exception from the step then goes straight to the caller and `failed` stays empty.
   if (p.type != Type::Usb) {
      return step();
   }
   // A step asked during another one's wait would change the stick under it
   // and hold this thread without events until the first is done.
   if (g_stickStep.exchange(true)) {
      // The flag belongs to the step already under way, so it must not be cleared here. That is
      // why StepOver is created only after this return.
      return std::nullopt;
   }
   struct StepOver
   {
      ~StepOver() { g_stickStep.store(false); }
   } over;
   // A throwing wait stops waiting, not the step: the stick is free again
   // once the step is over.
   return common::RunAside(*m_wait, StickStepLimit, failed, std::move(step));
}

std::optional<bool> Filesystem::KernelMount(const Partition& p, bool readWrite, bool remount,
                                            const std::string& options) const
{
   // Three outcomes: no value when refused, false when the mount failed, true when it worked.
   std::optional<bool> ok;
   std::exception_ptr failed;
   if (!m_onBoard) {
      ok = RunKernelStep(p, failed, [this, &p, readWrite] { return m_remount(p, readWrite); });
   } else {
      unsigned long flags = MS_NOATIME | MS_NODIRATIME;
      if (!readWrite) {
         flags |= MS_RDONLY;
      }
      if (remount) {
         flags |= MS_REMOUNT;
      }
      // p and options are captured by reference. This holds only because RunKernelStep does not
      // return before the step is over, even when the wait throws.
      ok = RunKernelStep(p, failed, [&p, flags, &options] {
         return ::mount(p.device.c_str(), p.mountPoint.c_str(), p.fsType.c_str(), flags,
                        options.empty() ? nullptr : options.c_str())
             == 0;
      });
   }
   // Only what was asked of the kernel is recorded: a refused step did nothing.
   if (ok.has_value()) {
      if (p.type == Type::Usb) {
         g_lastStickMount = StickMount{readWrite, *ok};
      }
      m_remounts.push_back(Remount{p.type, readWrite});
      m_calls.push_back(MountCall{p.type, readWrite, remount, options});
      if (!m_onBoard && *ok) {
         SetTableEntry(p, true, readWrite);
      }
   }
   // Rethrown only after the records and the table are up to date, since the mount itself ran to
   // its end.
   if (failed) {
      std::rethrow_exception(failed);
   }
   return ok;
}

// Off the board: the rooted mount table follows the recorded mounts.
void Filesystem::SetTableEntry(const Partition& p, bool mounted, bool readWrite) const
{
   std::ostringstream kept;
   {
      std::ifstream in(MtabPath());
      std::string line;
      while (std::getline(in, line)) {
         std::istringstream words(line);
         std::string device;
         std::string dir;
         words >> device >> dir;
         // Leaves out the old line of this mount point, so a remount replaces its entry instead of
         // adding a second one, and an unmount just drops it.
         if (dir != p.mountPoint.string()) {
            kept << line << '\n';
         }
      }
   }
   if (mounted) {
      kept << p.device << ' ' << p.mountPoint.string() << ' ' << p.fsType << ' ' << (readWrite ? "rw" : "ro")
           << " 0 0\n";
   }
   std::error_code ec;
   std::filesystem::create_directories(std::filesystem::path(MtabPath()).parent_path(), ec);
   std::ofstream(MtabPath(), std::ios::trunc) << kept.str();
}

bool Filesystem::Unmount(Type type) const
{
   const Partition& p = At(type);
   if (!IsMounted(type)) {
      return false;
   }
   std::exception_ptr failed;
   const std::optional<int> done = RunKernelStep(p, failed, [this, &p] {
      ::sync();
      // errno belongs to the thread that made the call, so it is read inside the step and returned
      // as its result. MNT_DETACH takes the mount out of the tree at once even with files open,
      // which is why sync runs first. Off the board the result is 0.
      return m_onBoard && ::umount2(p.mountPoint.c_str(), MNT_DETACH) != 0 ? errno : 0;
   });
   if (!done.has_value()) {
      RefuseBusyStick("unmount");
      return false;
   }
   const int error = *done;
   if (!m_onBoard) {
      SetTableEntry(p, false, false);
   }
   if (failed) {
      std::rethrow_exception(failed);
   }
   if (error != 0) {
      TARVO_WARN(services, "Unmounting {} ... FAILED with error {}", p.mountPoint.string(), error);
      return false;
   }
   TARVO_OUT(services, "Unmounting {} ... Done.", p.mountPoint.string());
   return true;
}

bool Filesystem::Format(Type type) const
{
   const Partition& p = At(type);
   // A partition that is mounted and cannot be unmounted is not formatted. After a successful
   // unmount the closing TryMountRO makes a fresh mount, not a remount.
   if (p.fsType.empty() || (IsMounted(type) && !Unmount(type))) {
      return false;
   }
   const char* label = nullptr;
   switch (type) {
   case Type::Maps: label = "Map"; break;
   case Type::Database: label = "Data"; break;
   case Type::Swap: label = "Swap"; break;
   default: TARVO_WARN(services, "Unknown partition label"); return false;
   }
   QString program;
   QStringList arguments;
   if (p.fsType == "btrfs") {
      program = QStringLiteral("mkfs.btrfs");
      arguments = QStringList{QStringLiteral("-f"), QStringLiteral("-L"), QString::fromLatin1(label),
                              QString::fromStdString(p.device)};
   } else if (p.fsType == "ext4") {
      program = QStringLiteral("mkfs.ext4");
      // Given twice, -F makes mkfs.ext4 go ahead even where it would otherwise stop and ask;
      // nobody could answer a prompt here. -f does the same for an old filesystem under btrfs.
      arguments = QStringList{QStringLiteral("-FF"), QStringLiteral("-L"), QString::fromLatin1(label),
                              QString::fromStdString(p.device)};
   } else {
      TARVO_WARN(services, "Format: no mkfs for {}.", p.fsType);
      return false;
   }
   common::ChildProcess process;
   process.start(program, arguments);
   TARVO_OUT(services, "Formatting {} ...", p.device);
   // The instruments go on while mkfs runs.
   const bool finished =
      process.waitForStarted(FormatTimeoutMs) && common::WaitForProcess(process, *m_wait, FormatTimeoutMs);
   // Success is a normal exit with code 0: anything else leaves a broken
   // partition that must not be taken for a formatted one.
   const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
   const QByteArray output = process.readAllStandardError() + process.readAllStandardOutput();
   if (!output.isEmpty()) {
      TARVO_WARN(services, "Format error:\n {}", output.toStdString());
   }
   if (!ok) {
      TARVO_WARN(services, "Format of {} failed.", p.device);
      return false;
   }
   return TryMountRO(type);
}

std::uintmax_t Filesystem::GetSpace(Type type) const
{
   const Partition& p = At(type);
   std::error_code ec;
   // Describes the filesystem that holds the folder. With nothing mounted there, the numbers are
   // those of the disk below, so a caller that means the partition checks the mount first.
   const std::filesystem::space_info space = std::filesystem::space(p.mountPoint, ec);
   if (ec) {
      // No medium: nothing available, so no space check passes on it.
      TARVO_WARN(services, "Partition::GetSpace() error: {}, mount {}", ec.message(), p.mountPoint.string());
      return 0;
   }
   TARVO_OUT(services, "{}: C {}, F {}, A {}", p.mountPoint.string(), space.capacity, space.free, space.available);
   return space.available;
}

bool Filesystem::VisitBareMountPoint(Type type, const std::function<void(const std::filesystem::path&)>& visit) const
{
   const std::filesystem::path folder = At(type).mountPoint;
   struct stat mounted{};
   struct stat parent{};
   // A folder on the same device number as its parent has no other filesystem mounted on it, so
   // there is nothing hidden to reach.
   if (folder.empty() || ::stat(folder.c_str(), &mounted) != 0
       || ::stat(folder.parent_path().c_str(), &parent) != 0 || mounted.st_dev == parent.st_dev) {
      return false;
   }
   std::string view = (std::filesystem::temp_directory_path() / "tarvo-bare-XXXXXX").string();
   // mkdtemp replaces the six X in place, so view holds the real folder name from here on.
   if (::mkdtemp(view.data()) == nullptr) {
      TARVO_WARN(services, "No folder to reach below {}: {}", folder.string(), std::strerror(errno));
      return false;
   }
   const bool bound = ::mount(folder.parent_path().c_str(), view.c_str(), nullptr, MS_BIND, nullptr) == 0;
   if (bound) {
      visit(std::filesystem::path(view) / folder.filename());
      ::umount2(view.c_str(), MNT_DETACH);
   } else {
      TARVO_WARN(services, "Folder below {} not reached: {}", folder.string(), std::strerror(errno));
   }
   ::rmdir(view.c_str());
   return bound;
}

std::vector<std::filesystem::path> Filesystem::GetFiles(Type type, const std::filesystem::path& folder,
                                                        std::string_view extension) const
{
   std::vector<std::filesystem::path> files;
   // folder has to be relative: joining an absolute path would discard the mount point.
   const std::filesystem::path dir = At(type).mountPoint / folder;
   std::error_code ec;
   if (!std::filesystem::is_directory(dir, ec)) {
      return files;
   }
   const std::filesystem::path wanted(extension);
   // An error while reading the folder ends the loop, and the files found so far are returned.
   for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code typeError;
      // extension() gives only the last part: "a.tar.gz" matches ".gz" but not ".tar.gz". A type
      // that cannot be read skips that entry alone, because it has its own error code.
      if (it->is_regular_file(typeError) && it->path().extension() == wanted) {
         files.push_back(it->path());
      }
   }
   return files;
}

MountGuard::MountGuard(const Filesystem& filesystem, Filesystem::Type type, std::string message)
   : m_filesystem(filesystem), m_type(type), m_writable(false)
{
   const Filesystem::StepResult step = filesystem.Mount(type, true);
   m_writable = step == Filesystem::StepResult::Done;
   if (m_writable) {
      // Counted only after a successful mount, matching the destructor, which returns early for a
      // guard that never got access.
      ++m_filesystem.m_writers[static_cast<std::size_t>(type)];
      return;
   }
   // A busy stick has told the pilot so already: one message is clearer.
   if (step == Filesystem::StepResult::Busy) {
      return;
   }
   m_filesystem.PostMessage(message.empty() ? WriteAccessFailed(filesystem, type) : message);
}

std::string MountGuard::WriteAccessFailed(const Filesystem& filesystem, Filesystem::Type type)
{
   return "Error: Write access to (" + filesystem.GetPartition(type).mountPoint.string() + ") failed.";
}

MountGuard::~MountGuard()
{
   if (!m_writable) {
      return;
   }
   // With two guards on the maps partition the count is 2: the first to go leaves 1 and returns
   // below, the second leaves 0 and remounts read-only.
   int& writers = m_filesystem.m_writers[static_cast<std::size_t>(m_type)];
   --writers;
   // The database partition stays writable; another guard still writing
   // keeps its partition writable too.
   if (m_keep || m_type == Filesystem::Type::Database || writers > 0) {
      return;
   }
   // Only Failed is posted here, as a Busy answer has already posted its own message.
   if (m_filesystem.Mount(m_type, false) == Filesystem::StepResult::Failed) {
      m_filesystem.PostMessage(ReadOnlyFailed(m_filesystem, m_type));
   }
}

std::string MountGuard::ReadOnlyFailed(const Filesystem& filesystem, Filesystem::Type type)
{
   return "Error: Mount RO (" + filesystem.GetPartition(type).mountPoint.string() + ") failed.";
}

std::pair<bool, std::filesystem::path> MountGuard::GetPath() const
{
   // The path is filled in even without write access, so the first value has to be checked before
   // writing.
   return {m_writable, m_filesystem.GetPartition(m_type).mountPoint};
}

} // namespace core
