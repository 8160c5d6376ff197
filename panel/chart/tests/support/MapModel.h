#pragma once

// A model whose aircraft the map tests place and turn through the live value
// store, on a fake monotonic clock the tests advance.

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace maptest {

class MapModel
{
public:
   static constexpr float Longitude = 0.29f;
   static constexpr float Latitude = 0.86f;

   MapModel()
   {
      testing::internal::CaptureStderr();
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr, tarvo::Model::DataFolders{});
      testing::internal::GetCapturedStderr();
      Place(Longitude, Latitude, 500.0f);
   }

   // Position and altitude, fresh now.
   void Place(float lon, float lat, float alt)
   {
      lon_ = lon;
      lat_ = lat;
      alt_ = alt;
      Refresh();
   }
   // Stores every value again with the present time, as the units resend
   // them (the heading only when fresh).
   void Refresh()
   {
      Put(can::Id::InsLongitude, lon_);
      Put(can::Id::InsLatitude, lat_);
      Put(can::Id::BaroCorrectedAltitude, alt_);
      Put(can::Id::YawTrackAngle, track_);
      if (headingFresh_) {
         Put(can::Id::MagneticHeading, heading_);
      }
      Put(can::Id::MagneticDeclination, declination_);
      store.Store(can::Id::FlyingStatus, 0,
                  can::StampedRegister(can::Register::FromU32(flying_ ? 1u : 0u), clock.Now()));
   }
   void Turn(float heading, float track, bool headingFresh)
   {
      heading_ = heading;
      track_ = track;
      headingFresh_ = headingFresh;
      if (!headingFresh) {
         // Last heard 3 s ago.
         store.Store(can::Id::MagneticHeading, 0,
                     can::StampedRegister(can::Register::FromFloat(heading), clock.Now() - 3000));
      }
      Refresh();
   }
   void SetDeclination(float d)
   {
      declination_ = d;
      Refresh();
   }
   void SetFlying(bool flying)
   {
      flying_ = flying;
      Refresh();
   }
   void SetOrientation(std::uint8_t o) { model->GetOptions().maps.orientation = o; }
   // Advances the clock and refreshes the values.
   void Advance(std::uint32_t ms)
   {
      clock.Advance(ms);
      Refresh();
   }

   common::FakeMonotonicClock clock{1000000};
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;

private:
   void Put(can::Id id, float v) { store.Store(id, 0, can::StampedRegister(can::Register::FromFloat(v), clock.Now())); }

   float lon_ = 0;
   float lat_ = 0;
   float alt_ = 0;
   float heading_ = 0;
   float track_ = 0;
   float declination_ = 0;
   bool headingFresh_ = false;
   bool flying_ = true;
};

} // namespace maptest
