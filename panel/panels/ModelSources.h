#pragma once

#include "panel/PanelHost.h"
#include "panel/items/Catalogue.h"
#include "panel/items/Sources.h"

namespace parallel {
class TaskPool;
}

namespace panel {

// The running program's task pool, where the profile images are drawn; none
// in the panels' tests.
parallel::TaskPool* GetApplicationTaskPool();

// The instruments' read-only sources and the altitude tape's actions over
// the product model and the main window.
class ModelSources : public item::AbstractFlightSource,
                     public item::AbstractAltitudeActions,
                     public item::AbstractVerticalSpeedActions,
                     public item::AbstractAutopilotSource,
                     public item::AbstractSettingsSource,
                     public item::AbstractEngineStatusActions,
                     public item::AbstractHeadingSource
{
public:
   explicit ModelSources(PanelHost host);

   bool IsFlying() const override;
   const vazu::autopilot::DisplayData& GetAutopilotDisplay() const override;
   float GetAltitudeBug() const override;
   float GetVerticalSpeedBug() const override;
   float GetTurnRateScale() const override;
   std::vector<float> GetFlapStops() const override;

   void SetQnh() override;
   void ShowAltitudeInfo() override;
   void EditAltitudeBug() override;
   void EditVerticalSpeedBug() override;

   common::StampedValue<vazu::autopilot::Status> GetStatus() const override;
   bool IsNavigating() const override;
   std::string GetTrackText() const override;
   std::string GetAltitudeText() const override;
   void ToggleMenu() override;
   void Disconnect() override;

   std::string GetDesignation() const override;
   ::option::FuelComputer::Mode GetFuelComputerMode() const override;
   float GetEnduranceReserve() const override;
   void ShowEngineStatus() override;

   vazu::AzimuthData GetAzimuthData() const override;
   float GetDesiredAzimuth() const override;
   void SetHeadingBug(float azimuth) override;

   // What the catalogue's items are given.
   item::Inputs MakeInputs();

private:
   // The display's COM radio and transponder through their handlers.
   class Radio : public item::AbstractRadioSource
   {
   public:
      explicit Radio(tarvo::Model* model) : m_model(model) {}
      bool IsAlive() const override;
      std::pair<float, float> GetFrequencies() const override;
      void Swap() override;
      void EditStandby() override;

   private:
      tarvo::Model* m_model;
   };
   class Transponder : public item::AbstractTransponderSource
   {
   public:
      explicit Transponder(tarvo::Model* model) : m_model(model) {}
      bool IsAlive() const override;
      std::pair<std::uint16_t, std::uint16_t> GetSquawks() const override;
      void Swap() override;
      void EditStandby() override;

   private:
      tarvo::Model* m_model;
   };

   // The top status bar's view of the model, the battery and the network.
   class Status : public item::AbstractStatusSource
   {
   public:
      explicit Status(tarvo::Model* model) : m_model(model) {}
      common::StampedValue<std::uint32_t> GetGnssStatus() const override;
      bool IsPrimaryGnss() const override;
      common::StampedValue<std::uint16_t> GetTrafficStatus() const override;
      bool HasFlarmErrors() const override;
      std::pair<int, float> GetBattery() const override;
      bool IsNetworkAvailable() const override;
      int GetExternalNavigator() const override;
      int GetLocalSeconds() const override;
      int GetLocalSunset() const override;
      item::StatusTargets GetTargets() const override;
      std::pair<float, float> GetDesiredAzimuthAndTrack() const override;
      common::StampedValue<std::string> GetAzimuthText() const override;

   private:
      tarvo::Model* m_model;
   };

   // The aircraft position and the heights of the installed terrain.
   class Terrain : public item::AbstractTerrainSource
   {
   public:
      explicit Terrain(tarvo::Model* model) : m_model(model) {}
      std::pair<map::Coordinate3D, bool> GetCoordinate() const override;
      map::HeightSource GetHeights() const override;

   private:
      tarvo::Model* m_model;
   };

   // The FLARM alarms and new-traffic reports of the traffic module.
   class Traffic : public item::AbstractTrafficSource
   {
   public:
      explicit Traffic(PanelHost host) : m_host(std::move(host)) {}
      bool IsAlarm() const override;
      std::vector<vazu::traffic::Alert::Item> GetAlarms() const override;
      vazu::traffic::Alert::Item GetLatestAlarm() const override;
      bool IsFlying() const override;
      std::uint8_t GetNewTrafficMode() const override;
      std::uint32_t GetNewTrafficTime() const override;
      bool IsMetricDistance() const override;
      bool IsMetricAltitude() const override;
      void ShowChart() override;

   private:
      PanelHost m_host;
   };

   // The engine cool-down advice and its option.
   class CoolDown : public item::AbstractCoolDownSource
   {
   public:
      explicit CoolDown(tarvo::Model* model) : m_model(model) {}
      int GetState() const override;
      int GetRemaining() const override;
      int GetCountdown() const override;
      void Dismiss() override;

   private:
      tarvo::Model* m_model;
   };

   // The recorders of the model, the CAN handler and the device container,
   // the application's partitions and the pilot's pop-up.
   class Recorder : public item::AbstractRecorderSource
   {
   public:
      explicit Recorder(tarvo::Model* model) : m_model(model) {}
      core::DataRecorder* GetRecorder(int kind) override;
      core::Filesystem* GetFilesystem() override;
      common::DateTime GetLocalDateTime() const override;
      void PostMessage(std::string text) override;

   private:
      tarvo::Model* m_model;
   };

   // The live value store, raw.
   class RawValues : public item::AbstractRawValueSource
   {
   public:
      explicit RawValues(tarvo::Model* model) : m_model(model) {}
      std::uint32_t GetRaw(std::uint16_t id) const override;

   private:
      tarvo::Model* m_model;
   };

   PanelHost m_host;
   Radio m_radio;
   Transponder m_transponder;
   Status m_status;
   Terrain m_terrain;
   Traffic m_traffic;
   CoolDown m_coolDown;
   Recorder m_recorder;
   RawValues m_rawValues;
};

} // namespace panel
