#pragma once

#include "panel/PanelHost.h"

#include <vector>

namespace paneltest {

// The main window as a panel test gives it: editable or not as the test
// says, no other panel, every return to the previous panel, every FLARM
// error list and map layers dialog shown counted, the roles it was asked to
// show recorded.
class FakePanelWindow final : public panel::AbstractPanelWindow
{
public:
   bool IsEditable() const override { return editable; }
   panel::AbstractPanel* GetActivePanel() const override { return nullptr; }
   void UnpreparePanels() override { ++unprepared; }
   panel::AbstractPanel* ActivatePreviousPanel() override
   {
      ++previous;
      return nullptr;
   }
   QWidget* GetDialogParent() override { return nullptr; }
   void ShowTrafficErrors() override { ++trafficErrorLists; }
   void ShowChartLayersDialog() override { ++chartLayers; }
   panel::AbstractPanel* ActivatePanel(panel::Role role) override
   {
      activated.push_back(role);
      return nullptr;
   }

   bool editable = false;
   int unprepared = 0;
   int previous = 0;
   int trafficErrorLists = 0;
   int chartLayers = 0;
   std::vector<panel::Role> activated; // the roles asked for, in order
};

} // namespace paneltest
