#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// The adjusted real time of one run in seconds, whatever unit the
// benchmark reports in.
inline double RunSeconds(const benchmark::BenchmarkReporter::Run& run)
{
   const double t = run.GetAdjustedRealTime();
   switch (run.time_unit) {
   case benchmark::kSecond: return t;
   case benchmark::kMillisecond: return t * 1e-3;
   case benchmark::kMicrosecond: return t * 1e-6;
   case benchmark::kNanosecond: return t * 1e-9;
   }
   return t * 1e-9;
}

} // namespace bench
