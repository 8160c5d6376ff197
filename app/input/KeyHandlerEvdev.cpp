/*
 * Turns records of the Linux input devices into stamped Qt key events. Start opens the matching
 * devices and gives each a thread running Read, which puts whole records together, maps their
 * codes and passes presses and releases to Post. Post hands them to the Qt event queue, so the
 * reader threads never touch the key state of the base class. The threads share the handler's
 * receiver pointer and end counter, so the handler must outlive them.
 */
#include "app/input/KeyHandlerEvdev.h"

#include "app/input/InputStamp.h"
#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/input.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace core {

const std::array<std::pair<int, int>, 10> KeyHandlerV3A20_evdev::keyMap{{
   {59, Qt::Key_F1},
   {60, Qt::Key_F2},
   {61, Qt::Key_F3},
   {62, Qt::Key_F4},
   {63, Qt::Key_F5},
   {64, Qt::Key_F6},
   {65, Qt::Key_F7},
   {66, Qt::Key_F8},
   {28, Qt::Key_Return},
   {1, Qt::Key_Escape},
}};

KeyHandlerV3A20_evdev::KeyHandlerV3A20_evdev(KeyTarget target, QObject* receiver)
   : KeyHandlerV3A20(std::move(target)), m_receiver(receiver)
{
}

KeyHandlerV3A20_evdev::~KeyHandlerV3A20_evdev()
{
   // All readers are asked to stop before the first join, so their waits overlap instead of adding
   // up to one WakeMs each. The join has to happen here, while the members the readers use still
   // exist.
   for (std::jthread& reader : m_readers) {
      reader.request_stop();
   }
   m_readers.clear(); // joins; each reader sees the stop within WakeMs
}

std::optional<int> KeyHandlerV3A20_evdev::MapKey(int code) noexcept
{
   for (const auto& [linuxCode, qt] : keyMap) {
      if (linuxCode == code) {
         return qt;
      }
   }
   return std::nullopt;
}

std::string KeyHandlerV3A20_evdev::ReadDeviceName(int fd, const std::string& stem)
{
   // One byte less than the buffer is offered and the array starts zeroed, so even a name cut to
   // fit stays terminated.
   char name[256] = {};
   if (::ioctl(fd, EVIOCGNAME(sizeof name - 1), name) >= 0) {
      return name;
   }
   // Not an input device node (a recorded stream stands in for one): its
   // name is where sysfs keeps it.
   std::ifstream file(common::RootedPath("/sys/class/input/" + stem + "/device/name"));
   std::string line;
   std::getline(file, line);
   return line;
}

void KeyHandlerV3A20_evdev::Start()
{
   const std::string folder = "/dev/input/";
   const std::filesystem::path path = common::RootedPath(folder);
   std::error_code error;
   if (!std::filesystem::is_directory(path, error)) {
      TARVO_OUT(app, "{} does not exist", folder);
      return;
   }
   // With the error code passed, a folder that can't be opened gives an empty loop instead of an
   // exception.
   for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
      const std::string stem = entry.path().stem().string();
      if (stem.size() <= 4 || stem.rfind("event", 0) != 0) {
         continue;
      }
      const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
         TARVO_OUT(app, "{} is not a valid device.", entry.path().string());
         continue;
      }
      const std::string name = ReadDeviceName(fd, stem);
      if (name.size() <= 3 || name.rfind("zav-", 0) != 0) {
         ::close(fd);
         continue;
      }
      // Records stamped on the monotonic clock, as every input of the
      // program is (a recorded stream keeps the times it holds).
      int clock = CLOCK_MONOTONIC;
      ::ioctl(fd, EVIOCSCLOCKID, &clock);
      // The descriptor now belongs to the reader: Read closes it on its way out, and nothing else
      // may.
      m_readers.emplace_back([this, fd](std::stop_token stop) { Read(stop, fd); });
      TARVO_OUT(app, "Reading from input device: {}", name);
   }
   std::fflush(stdout);
}

void KeyHandlerV3A20_evdev::Post(int type, int key, std::uint32_t madeAt) const
{
   // Looked up for each event; with neither a receiver nor an application object the event is
   // dropped.
   QObject* receiver = m_receiver != nullptr ? m_receiver : QCoreApplication::instance();
   if (receiver != nullptr) {
      // postEvent may be called from any thread and takes ownership of the event, hence the
      // release().
      QCoreApplication::postEvent(receiver, input_stamp::MakeKey(static_cast<QEvent::Type>(type), key, Qt::NoModifier,
                                                                 madeAt, InputSource::Evdev)
                                               .release());
   }
}

void KeyHandlerV3A20_evdev::Read(std::stop_token stop, int fd)
{
   input_event event{};
   auto* bytes = reinterpret_cast<unsigned char*>(&event);
   std::size_t have = 0;
   while (!stop.stop_requested()) {
      pollfd p{fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, WakeMs);
      if (ready < 0 && errno != EINTR) {
         TARVO_LOG(app, "Exiting keyboard thread due to error ({})!", errno);
         break;
      }
      // A timeout or an interrupting signal only leads back to the stop test.
      if (ready <= 0) {
         continue;
      }
      // Asks just for what the record still lacks: if 16 bytes of a 24-byte record came first, the
      // next read takes at most 8, so records never run into each other.
      const ssize_t n = ::read(fd, bytes + have, sizeof event - have);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
         continue;
      }
      if (n <= 0) {
         // The end of the device or an error: this reader ends.
         TARVO_LOG(app, "Exiting keyboard thread due to error ({})!", n == 0 ? 0 : errno);
         break;
      }
      have += static_cast<std::size_t>(n);
      if (have < sizeof event) {
         continue; // the rest of the record has not arrived yet
      }
      have = 0;
      // Milliseconds cut to 32 bits: 12 s and 345678 us give 12345. The count wraps after about
      // 49.7 days, so stamps are to be compared by their difference.
      const auto madeAt = static_cast<std::uint32_t>(static_cast<std::uint64_t>(event.time.tv_sec) * 1000u
                                                     + static_cast<std::uint64_t>(event.time.tv_usec) / 1000u);
      if (event.type == EvKey) {
         const std::optional<int> key = MapKey(event.code);
         if (!key) {
            TARVO_LOG(app, "Invalid key {} used.", event.code);
         }
         // An unmapped key is logged and still posted, as Key_Space.
         const int qtKey = key.value_or(Qt::Key_Space);
         if (event.value == 1) {
            Post(QEvent::KeyPress, qtKey, madeAt);
         } else if (event.value == 0) {
            Post(QEvent::KeyRelease, qtKey, madeAt);
         }
         // 2, the kernel's repeat of a held key, is no release.
      } else if (event.type == EvRel) {
         // Only the sign counts: a value of -3 gives one Key_Up step, not three. Press and release
         // carry the same stamp, so a knob step has no holding time.
         if (event.value != 0) {
            const int key = event.value < 0 ? Qt::Key_Up : Qt::Key_Down;
            Post(QEvent::KeyPress, key, madeAt);
            Post(QEvent::KeyRelease, key, madeAt);
         }
      }
   }
   ::close(fd);
   ++m_ended;
}

} // namespace core
