#pragma once

// What the chart-item tests stand on. A product model on an in-memory settings
// database, with no data folders, its parameters reading the store, the aircraft placed by inertial values
// that are fresh when set (the position the model reports first).

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/PanelHost.h"
#include "panel/PanelRole.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace charttest {

class ItemModel
{
public:
   explicit ItemModel(const tarvo::Model::DataFolders& folders = {}) : model(std::make_unique<tarvo::Model>(111, store))
   {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      model->Initialize(nullptr, folders);
      testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
      // The parameters read the store.
      parameter::ParamStorage storage;
      parameter::ParameterLoaderBase::CreateNODs(model->GetParameters(), storage, model->GetOptions().units, store);
      model->AssignDirectParameters();
   }

   void Put(can::Id id, can::Register value) { store.Store(id, 0, can::StampedRegister(value, common::GetTime())); }
   void Place(const map::Coordinate3D& c)
   {
      Put(can::Id::InsLongitude, can::Register::FromFloat(c.longitude));
      Put(can::Id::InsLatitude, can::Register::FromFloat(c.latitude));
      Put(can::Id::BaroCorrectedAltitude, can::Register::FromFloat(c.altitude));
   }

   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
};

// A window that records what the chart items ask of it.
class RecordingWindow : public panel::AbstractPanelWindow
{
public:
   bool IsEditable() const override { return false; }
   panel::AbstractPanel* GetActivePanel() const override { return nullptr; }
   void UnpreparePanels() override {}
   panel::AbstractPanel* ActivatePreviousPanel() override { return nullptr; }
   QWidget* GetDialogParent() override { return nullptr; }
   panel::AbstractPanel* ActivatePanel(panel::Role role) override
   {
      roles.push_back(role);
      return nullptr;
   }
   void SelectNearestAirfield(int index) override { selected.push_back(index); }
   void ShowChartLayersDialog() override { ++layerDialogs; }
   void ShowTrafficErrors() override { ++trafficErrorLists; }

   std::vector<panel::Role> roles;
   std::vector<int> selected;
   int layerDialogs = 0;
   int trafficErrorLists = 0;
};

} // namespace charttest
