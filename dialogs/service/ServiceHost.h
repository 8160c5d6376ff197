#pragma once

#include "dialogs/base/DialogSettingsTable.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class QWidget;
class TarvoUnitInfoContainer;

namespace common {
class Wait;
}
namespace core {
class Filesystem;
}
namespace tarvo {
class Model;
}
namespace update {
class ModelData;
}

namespace dialog::service {

// What the service dialogs work with. The option set, save and restart are
// the settings dialogs' own; the rest are the program's services, each
// doing nothing (or answering no) when unset.
struct Host
{
   settings::Host settings;
   // The product model: messages, the CAN transfers, the database backup,
   // restore and reset, the flight logger. May be null.
   tarvo::Model* model = nullptr;
   std::function<TarvoUnitInfoContainer*()> units;
   // Partitions and the USB stick; the board's identity and boot variables.
   const core::Filesystem* filesystem = nullptr;
   update::ModelData* board = nullptr;
   // The staging folder of the backup lives here ("/tmp/" on the board).
   std::filesystem::path temporary = "/tmp/";
   // The raw partitions the private-data copy reads and the boot-loader
   // updater (rooted paths).
   std::filesystem::path dataDevice = "/dev/mmcblk0p4";
   std::filesystem::path loggerDevice = "/dev/mmcblk0p3";
   std::filesystem::path ubootUpdate = "/root/uboot_update";
   int ubootLimitMs = 16000;

   // The live CO level (NaN while not available) and the board temperature.
   std::function<float()> coLevel;
   std::function<float()> temperature;
   // The test panel appended and shown.
   std::function<void()> enterTestMode;
   // Debug output switched at once (the flag is also stored).
   std::function<void(bool)> setDebug;
   // The engine logbook, run over the parent.
   std::function<void(QWidget*)> engineLogbook;

   // The cloud link: whether it is there and connected, and the claim of
   // the display for a user (sent, not awaited).
   struct Cloud
   {
      std::function<bool()> connected;
      std::function<void(const QString& email)> claim;
   };
   Cloud cloud;

   // Whether an entry opens the destructive and system actions: the service
   // password, or the master entry while no password is set. Unset: none
   // opens them.
   std::function<bool(const QString&)> checkEntry;

   // The codes of the service actions (the defaults are the display's
   // codes; the program may give others).
   struct Codes
   {
      std::uint32_t list = 61490;
      std::uint32_t master = 73850;
      std::uint32_t slave = 73851;
      std::uint32_t mountMatrix = 38510;
      std::uint32_t resetRilo = 38025;
      std::uint32_t resetLogger = 18047;
      std::uint32_t deleteDatabase = 18054;
      std::uint32_t copyPrivate = 14970;
      std::uint32_t secondStatic = 17093;
      std::uint32_t firstStatic = 17082;
      std::uint32_t calibrateCO = 60815;
      std::uint32_t toggleDebug = 42519;
      std::uint32_t portrait = 90574;
      std::uint32_t landscape = 90564;
      std::uint32_t testMode = 93052;
      std::uint32_t ubootUpdate = 80427;
      std::uint32_t clearText = 26017;
   };
   Codes codes;

   TarvoUnitInfoContainer* Units() const { return units ? units() : nullptr; }
   // The wait a long step polls while it runs (the model's: the instruments
   // go on); without a model the caller simply waits.
   common::Wait& GetWait() const;
   // A notice as a pop-up (behaviour 2) or, with log, also written to the
   // log (behaviour 3); it shows at once when no other message shows.
   void Post(std::string text, unsigned displayMs = 6000, unsigned suppressMs = 5000, bool log = false) const;
   bool Save() const { return settings.save && settings.save(); }
   void Restart(const QString& text) const
   {
      if (settings.restart) {
         settings.restart(text);
      }
   }
};

} // namespace dialog::service
