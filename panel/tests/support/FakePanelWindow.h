#pragma once

#include "panel/PanelHost.h"

namespace paneltest {

// The main window as a panel test gives it: editable or not as the test
// says, no other panel, every return to the previous panel and every FLARM
// error list shown counted.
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

   bool editable = false;
   int unprepared = 0;
   int previous = 0;
   int trafficErrorLists = 0;
};

} // namespace paneltest
