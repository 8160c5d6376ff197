#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace panel::option {

// What the option icons need above the panels: the unit list, the
// application's restart and reboot, and the few dialogs that take or give
// more than a result code (the others open through the dialog registry).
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
   // The route chosen in the route organizer.
   struct ChosenRoute
   {
      int waypoints = 0;
      std::function<void()> activate;
   };

   virtual ~AbstractServices() = default;

   // Whether the service icons may be shown (the service password).
   virtual bool CheckServicePassword(QWidget* parent) = 0;
   virtual ChosenRoute SelectRoute(QWidget* parent) = 0;
   // The maps dialog; true when it changed files.
   virtual bool Maps(QWidget* parent) = 0;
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
   // "Software Tank": the fuel-level parameter of tank 0; true when changed.
   virtual bool EditSoftwareTank(QWidget* parent) = 0;
   // Saves the parameter settings; false when it failed.
   virtual bool SaveParameters() = 0;
   // The tank dialog of one tank; true when its record changed.
   virtual bool EditTank(int tank, QWidget* parent) = 0;
   // Burns the engine unit's flash and reads its tanks back; false when
   // reading them back failed.
   virtual bool StoreTanks() = 0;
   // The offset dialog; false when it found no sensor (it was not run).
   virtual bool Offset(QWidget* parent) = 0;
   // The input/output box dialog; it says itself when the unit is missing.
   virtual void Ulvo(QWidget* parent) = 0;
};

} // namespace panel::option
