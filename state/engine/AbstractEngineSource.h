#pragma once

namespace vazu::engine {

class AbstractEngineStatus;

// What the engine ECU alarms read of the aircraft state: the engine status
// object and whether the engine runs. The model implements it, so the alarms
// need not know the model.
class AbstractEngineSource
{
public:
   virtual ~AbstractEngineSource() = default;

   virtual const AbstractEngineStatus* GetEngineStatus() const noexcept = 0;
   virtual bool IsEngineRunning() const noexcept = 0;
};

} // namespace vazu::engine
