#pragma once

// Runs a write in a child process that is killed (SIGKILL, no clean-up of
// any kind) the moment SQLite has written a given number of rows inside the
// write's transaction: the worst moment for a save of several rows.

#include "options/database/Database.h"

#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The child's exit: the signal that ended it, 0 when it ended by itself.
inline int KillDuringWrite(const std::filesystem::path& file, int rows,
                           const std::function<void(vazu::database::Database&)>& write)
{
   const pid_t pid = ::fork();
   if (pid == 0) {
      vazu::database::Database db(file);
      static int s_left = 0;
      s_left = rows;
      sqlite3_update_hook(
         db.GetHandle(),
         [](void*, int, const char*, const char*, sqlite3_int64) {
            if (--s_left == 0) {
               ::raise(SIGKILL);
            }
         },
         nullptr);
      write(db);
      ::_exit(0);
   }
   int status = 0;
   ::waitpid(pid, &status, 0);
   return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

} // namespace testsupport
