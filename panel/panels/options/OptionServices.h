#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace tarvo {
class Model;
}

namespace panel::option {

// What the option icons need above the panels: the dialog library, the unit
// list, the application's restart and reboot. The program installs them at
// start (tests install their own). A dialog that is not installed opens
// nothing; a unit query that is not installed finds no unit.
struct Services
{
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

   // A modal dialog of the dialog library by its class name (for example
   // "dialog::DialogSettings"); the result of its exec(), 0 when none.
   std::function<int(std::string_view name, QWidget* parent)> runDialog;
   // Yes/no; focusYes says where the focus starts.
   std::function<bool(const QString& text, bool focusYes, QWidget* parent)> askYesNo;
   // Whether the service icons may be shown; without it the model's
   // service password is asked for through the menus' line-edit dialog.
   std::function<bool(QWidget* parent)> checkServicePassword;
   std::function<ChosenRoute(QWidget* parent)> selectRoute;
   // The maps dialog; true when it changed files.
   std::function<bool(QWidget* parent)> maps;
   std::function<void()> showLogbook;
   std::function<void()> setBrightness;

   // Restart (exit state 1 with the message), reboot (exit state 2), and
   // the boot loader's skip request cleared (false when it failed).
   std::function<void(const QString& message)> restart;
   std::function<void()> reboot;
   std::function<bool()> clearSkipUpdate;
   std::function<void(unsigned int ms)> sleep;

   // Whether the aircraft flies or an engine runs; without it the model says.
   std::function<bool()> inFlight;

   // The unit list.
   std::function<bool()> isSlave;
   std::function<bool()> hasPemo;
   std::function<bool()> hasTeso;
   std::function<bool()> hasRemoteDisplay;
   std::function<std::optional<EngineUnit>()> engineUnit;
   std::function<int()> fikoCount;
   // Pushes the display-to-display settings; false when it failed.
   std::function<bool()> pushSettings;
   // "Software Tank": the fuel-level parameter of tank 0; true when changed.
   std::function<bool(QWidget* parent)> editSoftwareTank;
   // Saves the parameter settings; false when it failed.
   std::function<bool()> saveParameters;
   // The tank dialog of one tank; true when its record changed.
   std::function<bool(int tank, QWidget* parent)> editTank;
   // Burns the engine unit's flash and reads its tanks back; false when
   // reading them back failed.
   std::function<bool()> storeTanks;
   // The offset dialog; false when it found no sensor (it was not run).
   std::function<bool(QWidget* parent)> offset;
   // The input/output box dialog; it says itself when the unit is missing.
   std::function<void(QWidget* parent)> ulvo;

   static Services& Get();
};

} // namespace panel::option
