#pragma once

// A logger on the test aircraft model with a page store in memory or a file,
// driven on the frozen monotonic clock: each step is one 50 ms update.

#include "logger/Log2Codecs.h"
#include "logger/Log2Logger.h"
#include "logger/Log2Parser.h"
#include "logger/TarvoLogger2.h"
#include "logger/tests/support/MemoryStorage.h"
#include "state/tests/support/TestModel.h"

#include <functional>
#include <memory>

namespace loggertest {

struct LoggerRig
{
   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};

   LoggerRig()
   {
      // A valid clock date, so heads carry dates that merge across restarts.
      model.GetClock().Adjust(common::JulianDay(2025, 6, 1), 36000.0f, 0.0f);
   }

   std::unique_ptr<logger2::Logger> Make(std::unique_ptr<logger2::base::AbstractStorage> storage)
   {
      return std::make_unique<logger2::Logger>(512, std::move(storage),
                                               std::make_unique<tarvo::logger2::Assembly>(model, 512));
   }
   std::unique_ptr<logger2::Logger> Make(std::shared_ptr<MemoryPages> pages)
   {
      return Make(std::make_unique<MemoryStorage>(std::move(pages)));
   }

   // One 50 ms step of the model: the clock moves, the logger updates.
   void Step(logger2::Logger& logger)
   {
      bench.clock.Advance(50);
      logger.Update();
   }
   void RunFor(logger2::Logger& logger, std::uint32_t ms)
   {
      for (std::uint32_t t = 0; t < ms; t += 50) {
         Step(logger);
      }
   }
   // Steps until the condition holds (at most the given steps).
   bool StepUntil(logger2::Logger& logger, const std::function<bool()>& done, int steps = 2000)
   {
      for (int i = 0; i < steps && !done(); ++i) {
         Step(logger);
      }
      return done();
   }

   // The engine detector confirms after its hold time; the value stays fresh.
   void SetEngine(float rpm)
   {
      for (int i = 0; i < 3; ++i) {
         bench.Put(can::Id::EngineRPM, rpm);
         model.Update1s();
         bench.clock.Advance(3000);
      }
      bench.Put(can::Id::EngineRPM, rpm);
   }
   void SetFlying(bool flying) { bench.PutWord(can::Id::FlyingStatus, flying ? 1u : 0u); }

   // The first (Precise) record of a page.
   static logger2::data::PreciseContent FirstPrecise(const logger2::base::Page& page)
   {
      logger2::memio::Reader reader(page.GetRecordArea());
      return logger2::memio::Precise::Extract(reader.ReadOne()).value_or(logger2::data::PreciseContent{});
   }
};

} // namespace loggertest
