#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/parameter/ParameterHost.h"
#include "options/rilo/EngineType.h"

#include <QString>

#include <optional>
#include <vector>

namespace can {
struct Group;
class UnitInfoBase;
} // namespace can
namespace parameter {
class Parameter;
}

namespace dialog {

// The parameters by group. Edit mode opens the parameter editor for the
// parameter chosen, applies an engine's predefined settings and sends the
// settings to the indicator units and the other display; closing saves the
// settings and restarts when something changed. Picker mode only picks a
// parameter and accepts.
class DialogParameters : public DialogMenuBase
{
public:
   static constexpr std::uint8_t WaseHardwareId = 22;
   static constexpr std::uint8_t TolvaHardwareId = 18;
   static constexpr std::uint8_t TolvaStoreCode = 136;
   // The named wait of a synchronize pass, as the pilot sees it.
   static constexpr const char* SendingWait = "Sending PARAMETERS";

   DialogParameters(bool picker, const parameters::Host& host, QWidget* parent = nullptr);
   ~DialogParameters() override;

   parameter::Parameter* GetChosen() const noexcept { return m_chosen; }
   bool IsChanged() const noexcept { return m_changed; }
   bool IsTransferring() const noexcept { return m_transferring; }

   void Edit(const can::Group* group);
   void LoadPredefined();
   void Transfer();

   // What one synchronize pass did: its steps and the units (hardware name
   // and serial) that did not take every download.
   struct SyncReport
   {
      long long steps = 0;
      std::vector<QString> failed;
   };
   // Sends the parameters to the units in order, then (remote) to the other
   // display.
   SyncReport Synchronize(const std::vector<can::UnitInfoBase*>& units, bool remote);

   // The picker: the CAN id of the parameter chosen, none when cancelled.
   static std::optional<unsigned> Pick(const parameters::Host& host, QWidget* parent);
   // The engine type of the engine unit; generic without one.
   static rilo::EngineType LoadEngineType(const parameters::Host& host);
   // Whether a parameter's settings go to the indicator units.
   static bool IsSent(const parameter::Parameter& p);

   void reject() override;

protected:
   void Handle(const menu::MenuItemBase* row) override;
   void closeEvent(QCloseEvent* event) override;

private:
   parameter::Parameter* m_chosen = nullptr;
   bool m_picker;
   bool m_changed = false;
   bool m_transferring = false;
   parameters::Host m_host;
};

} // namespace dialog
