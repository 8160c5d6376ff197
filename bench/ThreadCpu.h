#pragma once

#include <ctime>

namespace bench {

// The CPU time of the calling thread in seconds: what a frame or a tick
// costs, apart from the time the machine gives other work.
inline double ThreadCpuSeconds()
{
   timespec ts{};
   clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
   return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace bench
