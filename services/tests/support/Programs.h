#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// The outside programs the tests check against.
namespace servicestest {

inline bool Has(const char* program)
{
   return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// What a command prints on standard output.
inline std::string Output(const std::string& command)
{
   std::string out;
   if (FILE* p = ::popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) {
         out.append(buffer, n);
      }
      ::pclose(p);
   }
   return out;
}

} // namespace servicestest
