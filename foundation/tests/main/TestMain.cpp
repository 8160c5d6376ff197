// Every test program's main: GoogleTest's own, and one more step. A test
// that captures standard error sends file descriptor 2 into a file; a
// sanitizer's report written while it does went into that file, and the
// process the report ended took it along, so that the run said only that
// the program failed. When a sanitizer ends the program, what the capture
// holds goes to the standard error the program started with.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

namespace {

// The standard error the program started with.
int g_firstStderr = -1;

void Write(int fd, const char* text, std::size_t size)
{
   while (size > 0) {
      const ssize_t written = ::write(fd, text, size);
      if (written <= 0) {
         return;
      }
      text += written;
      size -= static_cast<std::size_t>(written);
   }
}

// Called by the sanitizer as it ends the program, perhaps in a signal
// handler: only calls that are safe there.
void OnSanitizerDeath()
{
   struct stat now{};
   struct stat first{};
   if (g_firstStderr < 0 || ::fstat(2, &now) != 0 || ::fstat(g_firstStderr, &first) != 0) {
      return;
   }
   if ((now.st_dev == first.st_dev && now.st_ino == first.st_ino) || !S_ISREG(now.st_mode)) {
      return;
   }
   static const char head[] = "\n== standard error was captured when the sanitizer ended the program; it held:\n";
   static const char tail[] = "== end of the captured standard error\n";
   Write(g_firstStderr, head, sizeof head - 1);
   char buffer[4096];
   off_t at = 0;
   while (true) {
      const ssize_t got = ::pread(2, buffer, sizeof buffer, at);
      if (got <= 0) {
         break;
      }
      Write(g_firstStderr, buffer, static_cast<std::size_t>(got));
      at += got;
   }
   Write(g_firstStderr, tail, sizeof tail - 1);
}

using SetDeathCallback = void (*)(void (*)());

// Each sanitizer's run-time library may keep its own callback (a program
// with AddressSanitizer and UndefinedBehaviorSanitizer loads two), so each
// loaded library that takes one is given it.
int GiveDeathCallback(dl_phdr_info* info, std::size_t /*size*/, void* /*data*/)
{
   if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') {
      return 0;
   }
   void* const library = ::dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
   if (library == nullptr) {
      return 0;
   }
   if (void* const set = ::dlsym(library, "__sanitizer_set_death_callback"); set != nullptr) {
      reinterpret_cast<SetDeathCallback>(set)(&OnSanitizerDeath);
   }
   ::dlclose(library);
   return 0;
}

} // namespace

int main(int argc, char** argv)
{
   // Above the descriptors a test opens and closes, and closed in a program
   // the test starts.
   g_firstStderr = ::fcntl(2, F_DUPFD_CLOEXEC, 100);
   if (g_firstStderr >= 0) {
      ::dl_iterate_phdr(&GiveDeathCallback, nullptr);
   }
   testing::InitGoogleTest(&argc, argv);
   return RUN_ALL_TESTS();
}
