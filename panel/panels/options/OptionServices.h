#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace panel::option {

// What the option icons need above the panels: the unit list and the
// application's restart and reboot. Every dialog opens through the dialog
// registry, by id with its own request and result types.
// The program implements it; tests implement their own.
class AbstractServices
{
public:
   // The base engine unit once its configuration has been read.
   struct EngineUnit
   {
      std::uint8_t hardware = 0; // high nibble major, low nibble minor
      int tanks = 0;             // channels measuring a tank level
      bool softwareTank = false; // the fuel level is computed, not measured
   };
   virtual ~AbstractServices() = default;

   // Whether the service icons may be shown (the service password).
   virtual bool CheckServicePassword(QWidget* parent) = 0;
   virtual void SetBrightness() = 0;

   // Restart (exit state 1 with the message), reboot (exit state 2), and
   // the boot loader's skip request cleared (false when it failed).
   virtual void Restart(const QString& message) = 0;
   virtual void Reboot() = 0;
   virtual bool ClearSkipUpdate() = 0;
   virtual void Sleep(unsigned int ms) = 0;

   // Whether the aircraft flies or an engine runs.
   virtual bool InFlight() = 0;

   // The unit list.
   virtual bool IsSlave() = 0;
   virtual bool HasPemo() = 0;
   virtual bool HasTeso() = 0;
   virtual bool HasRemoteDisplay() = 0;
   virtual std::optional<EngineUnit> GetEngineUnit() = 0;
   virtual int FikoCount() = 0;
   // Pushes the display-to-display settings; false when it failed.
   virtual bool PushSettings() = 0;
   // Saves the parameter settings; false when it failed.
   virtual bool SaveParameters() = 0;
   // Burns the engine unit's flash and reads its tanks back; false when
   // reading them back failed.
   virtual bool StoreTanks() = 0;
};

} // namespace panel::option
