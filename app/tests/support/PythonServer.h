#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace apptest {

// A small server on 127.0.0.1 written as a Python script (given its
// arguments as sys.argv[1..]), which prints its port on its first line.
// Stopped with the object. Port() is 0 when it did not start.
class PythonServer
{
public:
   PythonServer(const std::string& script, const std::vector<std::string>& args)
   {
      int out[2];
      if (::pipe(out) != 0) {
         return;
      }
      std::vector<const char*> argv{"python3", "-c", script.c_str()};
      for (const std::string& a : args) {
         argv.push_back(a.c_str());
      }
      argv.push_back(nullptr);
      m_pid = ::fork();
      if (m_pid == 0) {
         ::dup2(out[1], 1);
         ::execvp("python3", const_cast<char* const*>(argv.data()));
         ::_exit(127);
      }
      ::close(out[1]);
      std::FILE* f = ::fdopen(out[0], "r");
      if (f != nullptr && std::fscanf(f, "%d", &m_port) != 1) {
         m_port = 0;
      }
      if (f != nullptr) {
         std::fclose(f);
      }
   }
   ~PythonServer()
   {
      if (m_pid > 0) {
         ::kill(m_pid, SIGTERM);
         ::waitpid(m_pid, nullptr, 0);
      }
   }
   PythonServer(const PythonServer&) = delete;
   PythonServer& operator=(const PythonServer&) = delete;

   int Port() const { return m_port; }

private:
   pid_t m_pid = -1;
   int m_port = 0;
};

} // namespace apptest
