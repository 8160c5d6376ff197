#pragma once

// A product model for the chart-item tests: on an in-memory settings
// database, with no data folders, its parameters reading the store, the aircraft placed by inertial values
// that are fresh when set (the position the model reports first).

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <gtest/gtest.h>

#include <memory>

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

} // namespace charttest
