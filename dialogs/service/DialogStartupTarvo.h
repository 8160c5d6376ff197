#pragma once

#include "app/base/AbstractInput.h"
#include "dialogs/base/AbstractDialog.h"
#include "foundation/time/JulianDay.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QVBoxLayout;

namespace option {
struct Maintenance;
}
namespace tarvo {
class Model;
}

namespace dialog {

class Registry;

// The notice the pilot sees once after start: the disclaimer, the
// maintenance that is due, the attributions of the installed charts and the
// display's identity. Closed by "Accept", the OK key or by itself after
// 180 s; cancel and the knob leave it open.
class DialogStartupTarvo : public AbstractDialog, public core::AbstractInput
{
public:
   static constexpr int AcceptAfterMs = 180000;

   // What the notice tells of the display beside the disclaimer.
   struct Identity
   {
      std::uint32_t serial = 0;
      // The boot loader's state, read before a new image is confirmed.
      std::string bootState;
      // The navigation database's version text, asked when the notice is
      // made (the maps dialog reads it); none: an empty line.
      std::function<std::string()> databaseVersion;
   };

   // model: the maintenance settings, engine hours, clock and the log
   // message (may be null).
   DialogStartupTarvo(std::string bootState, QWidget* parent = nullptr, tarvo::Model* model = nullptr,
                      std::uint32_t serial = 0, std::string databaseVersion = {});

   // Registers the notice under its id; the model (may be null) outlives
   // the registration.
   static void Install(Registry& registry, tarvo::Model* model, Identity identity);

   // The maintenance warnings due, as rich text; empty when none is.
   // todayUTC: empty while the clock is not valid.
   static std::string GetMaintenance(const option::Maintenance& maintenance, float engineHours,
                                     std::optional<common::JulianDay> todayUTC);
   std::string GetMaintenance() const;
   QString GetPage() const;

   bool HandleOk() override;
   bool HandleCancel() override { return false; }
   bool HandleKnob(bool) override { return false; }

private:
   void InitWarningPage();
   // byPilot: the button or OK; else the time-out.
   void OnAccept(bool byPilot);

   std::string m_bootState;
   QVBoxLayout* m_layout;
   QLabel* m_page = nullptr;
   tarvo::Model* m_model;
   std::uint32_t m_serial;
   std::string m_databaseVersion;
};

} // namespace dialog
