#pragma once

#include "panel/AbstractPanel.h"
#include "panel/PanelHost.h"
#include "panel/panels/ModelSources.h"
#include "panel/panels/options/OptionServices.h"
#include "panel/panels/options/PanelIcons.h"
#include "ui/dialog/DialogId.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace panel::option {

// The options page (role 1): the user icons, and behind the service
// password the service icons. Cancel returns to the previous page.
class PanelOptions : public AbstractPanel
{
public:
   PanelOptions(QSize screen, PanelHost host, AbstractServices& services);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;
   bool HandleOk() override;
   bool HandleCancel() override;

   void SetActiveIconSet(std::string_view title, std::vector<Icon>& icons);
   void ChangeToUserOptions();
   void ChangeToServiceOptions();

   // The icon actions.
   void HandleLogbook();
   void HandleRoutes();
   void HandleUserSettings();
   void HandleCrew();
   void HandleChecklist();
   void HandleBrightness();
   void HandleAudio();
   void HandleTraffic();
   void HandleUserWaypoints();
   void HandleMaps();
   void HandleSoftwareUpdate();
   void HandleWireless();
   void HandleInfo();
   void HandleServiceSettings();
   void HandleLayout();
   void HandleParameters();
   void HandleSync();
   void HandleAHRSLevel();
   void HandleRilo();
   void HandleTank();
   void HandleCompassCalibration();
   void HandleFiko();
   void HandleUlvo();
   void HandleOffset();
   void HandleCASCorrect();
   void HandleAutopilot();
   void HandleCANDevices();

   const std::vector<Icon>& GetUserIcons() const noexcept { return m_userIcons; }
   const std::vector<Icon>& GetServiceIcons() const noexcept { return m_serviceIcons; }
   const std::string& GetTitle() const noexcept { return m_title; }
   PanelIcons* GetGrid() const noexcept { return m_grid; }

private:
   void CreateUserIcons(bool slave);
   void CreateServiceIcons(bool slave);
   int RunDialog(dialog::Id id);
   void PostInfo(std::string&& text, unsigned int suppressMs = 5000);
   // Restarts and reboots wait for the ground with the engine stopped.
   bool RefusedInFlight();
   QWidget* Parent() const { return m_host.GetParent(); }

   PanelHost m_host;
   AbstractServices& m_services;
   // What the status bar reads; none without a model.
   std::unique_ptr<ModelSources> m_sources;
   std::vector<Icon> m_userIcons;
   std::vector<Icon> m_serviceIcons;
   std::string m_title;
   PanelIcons* m_grid = nullptr;
};

} // namespace panel::option
