#pragma once

// Captures what the process writes on standard output and standard error, at
// the descriptor level, so lines written by any layer are seen as printed.

#include <cstdio>
#include <string>

#include <unistd.h>

namespace testsupport {

// Sends standard output and standard error to temporary files for its
// lifetime; Out and Err end the capture and give back what each received.
class CaptureOutput
{
public:
   CaptureOutput()
   {
      std::fflush(stdout);
      std::fflush(stderr);
      m_out = std::tmpfile();
      m_err = std::tmpfile();
      m_savedOut = ::dup(1);
      m_savedErr = ::dup(2);
      ::dup2(::fileno(m_out), 1);
      ::dup2(::fileno(m_err), 2);
   }
   CaptureOutput(const CaptureOutput&) = delete;
   CaptureOutput& operator=(const CaptureOutput&) = delete;
   ~CaptureOutput()
   {
      Restore();
      std::fclose(m_out);
      std::fclose(m_err);
   }

   void Restore()
   {
      if (m_savedOut < 0)
         return;
      std::fflush(stdout);
      std::fflush(stderr);
      ::dup2(m_savedOut, 1);
      ::dup2(m_savedErr, 2);
      ::close(m_savedOut);
      ::close(m_savedErr);
      m_savedOut = m_savedErr = -1;
   }

   std::string Out() { return Read(m_out); }
   std::string Err() { return Read(m_err); }

private:
   std::string Read(std::FILE* f)
   {
      Restore();
      std::string text;
      std::rewind(f);
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
         text.append(buffer, n);
      return text;
   }

   std::FILE* m_out = nullptr;
   std::FILE* m_err = nullptr;
   int m_savedOut = -1;
   int m_savedErr = -1;
};

} // namespace testsupport
