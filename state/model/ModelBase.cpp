/*
 * Merges INS, GNSS and stored data into one aircraft state and routes navigation changes to the
 * product hooks. Update50ms refreshes GNSS, navigation and the load extremes; Update1s drives the
 * clock, the detectors, the sun times, the last known position and the external navigator. Queries
 * combine the detectors with values read directly from the store. The setters change the shared
 * navigation core first and then notify the product through HandleNavigationChange, which also
 * carries the axes to activate.
 */
#include "state/model/ModelBase.h"

#include "can/DirectNOD.h"
#include "can/ReadRecord.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/SystemTime.h"
#include "devices/model/AbstractExternalNMEAReceiver.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vazu {

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float RadToDeg = 180.0f / 3.1415927f;
constexpr float ClockTolerance = 5.0f; // s

// Thresholds of the debounced detectors.
constexpr float EngineRunningRPM = 500.0f;
constexpr float RotorTurningRPM = 50.0f;
constexpr float CollectiveRaisedPosition = 0.1f;
constexpr float MovingGroundSpeed = 2.78f; // m/s

// Taking the time as an argument lets several registers be judged against the same instant.
bool IsFreshAt(const can::StampedRegister& r, std::uint32_t now) noexcept
{
   return r.IsFresh(now);
}

} // namespace

// Both report times start 10 s in the past, beyond the 1000 ms report interval, so the first bad
// INS position is reported without delay.
ModelBase::ModelBase(unsigned int serial, can::DirectNOD& store)
   : m_serial(serial),
     m_store(store),
     m_clock(common::system::GetSystemTime()),
     m_invalidINSReportMs(common::GetTime() - 10000),
     m_nullINSReportMs(common::GetTime() - 10000)
{
}

ModelBase::~ModelBase() = default;

void ModelBase::Update50ms()
{
   // GNSS comes first, because the position and the navigation speed below may both be taken from
   // its active bank.
   m_gnss.Update(m_store);
   const Position p = GetCoordinate();
   // The valid flag is not passed on: without INS or GNSS, navigation runs on the last known
   // position.
   m_navigation.Update(p.first, GetNavigationSpeed());

   // An acceleration that is not fresh (never received among them) would
   // read 0 g: it takes no part in the extremes.
   const can::StampedRegister accZ = m_store.GetCached(can::Id::AccZ);
   if (IsFreshAt(accZ, common::GetTime())) {
      const float load = accZ.value.AsFloat() / StandardGravity;
      // An infinite load would otherwise stay in the extremes until ResetGLoad. Both extremes
      // start at 1 g, so the range includes 1 g from the start.
      if (std::isfinite(load)) {
         m_gMin = std::min(m_gMin, load);
         m_gMax = std::max(m_gMax, load);
      }
   }
}

void ModelBase::Update1s()
{
   const gnss::Bank& active = m_gnss.GetActive();
   if (active.IsValid()) {
      m_clock.Adjust(active.GetDate().value, active.GetTimeOfDay().value, ClockTolerance);
   }

   const float rpm = m_store.GetCached(can::Id::EngineRPM).value.AsFloat();
   const std::uint32_t now = common::GetTime();
   const Position p = GetCoordinate();

   m_engineRunning.Update(rpm, EngineRunningRPM, now);
   m_rotorTurning.Update(m_store.GetCached(can::Id::RotorRPM).value.AsFloat(), RotorTurningRPM, now);
   m_collectiveRaised.Update(m_store.GetCached(can::Id::CollectivePosition).value.AsFloat(), CollectiveRaisedPosition,
                             now);
   m_moving.Update(active.GetGroundSpeed().value, MovingGroundSpeed, now);

   // The date is read after the clock adjustment above, so a correction reaches the sun times in
   // the same pass.
   m_sun.Update(p.first.longitude, p.first.latitude, m_clock.GetDateUTC());

   // The position goes in together with its valid flag, and saving happens only when the update
   // reports true.
   if (m_lastKnown.Update(p.first, p.second)) {
      SaveLastKnownCoordinate();
   }

   const gnss::AbstractExternalNMEAReceiver* navigator = GetExternalNMEAReceiver();
   if (navigator != nullptr && navigator->IsNewRadioFrequency(m_externalRadioMHz.value)) {
      // The new value becomes the reference for the next comparison, so an unchanged selection
      // does not renew the stamp.
      m_externalRadioMHz = {navigator->GetRadioFrequency().mhz, now};
   }
   if (m_followExternalDirectTo == 1) {
      if (const gnss::AbstractExternalNMEAReceiver* receiver = navigator) {
         // The receiver compares with the direct-to now in the core, so a target already taken
         // over is not set again every second.
         std::optional<navigation::Waypoint> external = receiver->GetDirectToIfDifferent(
            m_navigation.GetCoreGuard().GetDirectTo());
         if (external) {
            SetNavigationDirectTo(std::move(*external), navigation::Action::Local, ActivateAP::No);
            // SetNavigationDirectTo clears the follow flag, as for a target chosen by hand.
            // Without setting it again, following would end after the first waypoint taken over.
            m_followExternalDirectTo = 1;
         }
      }
   }
}

bool ModelBase::IsFlying() const
{
   // Only the lowest bit counts: a status of 3 reads as flying, 2 does not.
   return (m_store.GetCached(can::Id::FlyingStatus).value.AsU32() & 1u) != 0;
}

bool ModelBase::IsMoving() const
{
   // Flying counts as moving even in a hover, where the ground speed stays below the threshold.
   return m_moving.IsAbove() || IsFlying();
}

bool ModelBase::IsParked() const
{
   const std::uint32_t now = common::GetTime();
   // Never received or stale reads as flying: a display that hears no
   // flight detector cannot tell.
   if (!IsFreshAt(m_store.GetCached(can::Id::FlyingStatus), now) || IsFlyingOrEngineRunning()) {
      return false;
   }
   // The register is read beside the detector, which may not have switched yet: a fresh 800 rpm
   // rules out parked immediately.
   const can::StampedRegister rpm = m_store.GetCached(can::Id::EngineRPM);
   if (IsFreshAt(rpm, now) && rpm.value.AsFloat() > EngineRunningRPM) {
      return false;
   }
   const common::StampedValue<float>& speed = m_gnss.GetActive().GetGroundSpeed();
   // A stale ground speed does not rule out parked by itself, but a moving detector that is still
   // above its threshold does.
   return !m_moving.IsAbove() && !(speed.IsFresh(now) && speed.value > MovingGroundSpeed);
}

// The coordinate is returned even when the flag is false, so callers must test the flag before
// they use it.
ModelBase::Position ModelBase::GetCoordinateINS() const
{
   const can::StampedRegister lon = m_store.GetCached(can::Id::InsLongitude);
   const can::StampedRegister lat = m_store.GetCached(can::Id::InsLatitude);
   const can::StampedRegister alt = m_store.GetCached(can::Id::BaroCorrectedAltitude);
   const map::Coordinate3D c(lon.value.AsFloat(), lat.value.AsFloat(), alt.value.AsFloat());
   const std::uint32_t now = common::GetTime();

   const bool valid = map::IsValid(c);
   const bool null = map::IsToleranceZero(c, NullINSTolerance);
   // Every part of the position must be fresh: a fresh altitude does not make
   // a stale latitude and longitude current.
   const bool fresh = IsFreshAt(lon, now) && IsFreshAt(lat, now) && IsFreshAt(alt, now);

   // The warning does not depend on freshness and comes at most once per interval. The report
   // times are mutable so that this const query can limit its own logging.
   if (!valid && common::MsSince(m_invalidINSReportMs, now) > ReportIntervalMs) {
      m_invalidINSReportMs = now;
      TARVO_WARN(state, "Invalid INS coordinate: ({:f},{:f},{:f})", static_cast<double>(c.longitude * RadToDeg),
                 static_cast<double>(c.latitude * RadToDeg), static_cast<double>(c.altitude));
   }
   // Only a fresh null position is logged. A stale one falls through to the last return, which
   // also marks it invalid.
   if (fresh && null) {
      if (common::MsSince(m_nullINSReportMs, now) > ReportIntervalMs) {
         m_nullINSReportMs = now;
         TARVO_LOG(state, "Null INS coordinate");
      }
      return {c, false};
   }
   return {c, valid && !null && fresh};
}

// The sources are tried in the order INS, GNSS, last known. The last one always carries a false
// flag, though its coordinate may still serve as a place to show.
ModelBase::Position ModelBase::GetCoordinate() const
{
   const Position ins = GetCoordinateINS();
   if (ins.second) {
      return ins;
   }
   const gnss::Bank& active = m_gnss.GetActive();
   if (active.IsValid()) {
      // The GNSS position is drawn: a move of it asks for a frame.
      m_gnss.GetPositionChanges().Note();
      return {active.GetCoordinate(), true};
   }
   return {m_lastKnown.GetCoordinate(), false};
}

void ModelBase::ToleratePosition(float metres, float latitude) const noexcept
{
   // Distance over radius gives an angle in radians: 10 m is about 0.0000016 rad.
   const float room = metres / map::EarthRadius;
   can::ReadRecord::Tolerate(can::MakeValueKey(can::Id::InsLatitude, 0), room);
   // Near the poles a degree of longitude is no distance: no room there.
   const float c = std::cos(latitude);
   // Meridians converge with latitude, so at 60 degrees, where the cosine is 0.5, the longitude
   // room doubles. The limit of 0.01 is reached near 89.4 degrees and also keeps the division away
   // from zero.
   if (c > 0.01f) {
      can::ReadRecord::Tolerate(can::MakeValueKey(can::Id::InsLongitude, 0), room / c);
   }
}

float ModelBase::GetGroundSpeedOnMove() const
{
   return IsMoving() ? m_gnss.GetActive().GetGroundSpeed().value : 0.0f;
}

// The 0 returned while standing is also a valid northerly track, so a caller that must tell them
// apart has to ask IsMoving.
float ModelBase::GetTrackOnMove() const
{
   return IsMoving() ? m_gnss.GetActive().GetTrack().value : 0.0f;
}

float ModelBase::GetNavigationSpeed() const
{
   // The floor applies in flight too: 5 m/s gives 11.11 m/s. On the ground the default cruising
   // speed takes over when it is higher, so a standing aircraft with a default of 50 m/s gets 50.
   const float g = std::max(GetGroundSpeedOnMove(), MinNavigationSpeed);
   if (IsFlying()) {
      return g;
   }
   return std::max(g, GetAircraftDefaultCruisingSpeed());
}

float ModelBase::GetMagneticDeclination() const
{
   const can::StampedRegister d = m_store.GetCached(can::Id::MagneticDeclination);
   if (d.IsFresh()) {
      return d.value.AsFloat();
   }
   // A stale declination from the store is not used; the configured one replaces it.
   return GetOptionsBase().azimuth.declination;
}

float ModelBase::WrapAzimuth(float x) noexcept
{
   const float q = x / TwoPi;
   // Removing the whole turns keeps the sign: 7 rad becomes about 0.717, while -1 rad stays -1 and
   // is lifted to about 5.283 below.
   x = (q - std::trunc(q)) * TwoPi;
   if (x < 0) {
      x += TwoPi;
   }
   // A tiny negative angle plus a full turn can round to exactly TwoPi, which the half-open range
   // excludes; this brings it to 0. NaN passes through unchanged.
   if (x >= TwoPi) {
      x -= TwoPi;
   }
   return x;
}

float ModelBase::GetMagneticFromTrue(float azimuth) const
{
   // The declination is positive towards east: a true azimuth of 0.1 with a declination of 0.2
   // gives -0.1, wrapped to about 6.183.
   return WrapAzimuth(azimuth - GetMagneticDeclination());
}

float ModelBase::GetTrueFromMagnetic(float azimuth) const
{
   return WrapAzimuth(azimuth + GetMagneticDeclination());
}

bool ModelBase::IsExternalNMEAAlive() const
{
   const gnss::AbstractExternalNMEAReceiver* r = GetExternalNMEAReceiver();
   return r != nullptr && r->IsAlive();
}

bool ModelBase::IsExternalNMEADirectToAvailable() const
{
   const gnss::AbstractExternalNMEAReceiver* r = GetExternalNMEAReceiver();
   return r != nullptr && r->IsDirectToAvailable();
}

bool ModelBase::IsExternalNMEARouteAvailable() const
{
   const gnss::AbstractExternalNMEAReceiver* r = GetExternalNMEAReceiver();
   return r != nullptr && r->IsRouteAvailable(nmea::RTEMode::Complete);
}

std::optional<navigation::Waypoint> ModelBase::GetExternalDirectToIfDifferent() const
{
   const gnss::AbstractExternalNMEAReceiver* r = GetExternalNMEAReceiver();
   // An empty result thus also stands for having no receiver, not just for having no different
   // target.
   if (r == nullptr) {
      return std::nullopt;
   }
   return r->GetDirectToIfDifferent(m_navigation.GetCoreGuard().GetDirectTo());
}

std::optional<navigation::Route> ModelBase::GetExternalRouteIfDifferent() const
{
   const gnss::AbstractExternalNMEAReceiver* r = GetExternalNMEAReceiver();
   if (r == nullptr) {
      return std::nullopt;
   }
   return r->GetRouteIfDifferent(nmea::RTEMode::Complete, m_navigation.GetCoreGuard().GetCore().route);
}

void ModelBase::DisconnectAutopilot()
{
   ActivateAutopilot(axis::Both, autopilot::Operation::Disconnect);
}

void ModelBase::AfterNavigationChange(navigation::Action action, ActivateAP ap, unsigned int axes, bool clearFollow)
{
   // The hook runs after the core has changed, so it can read the new state, and before the follow
   // flag is cleared. Without activation it is still called, but with no axes.
   HandleNavigationChange(action, ap == ActivateAP::Yes ? axes : axis::None);
   if (clearFollow) {
      m_followExternalDirectTo = 0;
   }
}

void ModelBase::SetNavigationLMode(navigation::LMode mode, navigation::Action action, ActivateAP ap)
{
   m_navigation.GetCoreGuard().SetLMode(mode);
   // A change of lateral mode leaves following of the external direct-to as it was, unlike the
   // setters of a new lateral target.
   AfterNavigationChange(action, ap, axis::Lateral, false);
}

void ModelBase::SetNavigationDirectTo(navigation::Waypoint&& waypoint, navigation::Action action, ActivateAP ap)
{
   m_navigation.GetCoreGuard().SetDirectTo(std::move(waypoint));
   AfterNavigationChange(action, ap, axis::Lateral, true);
}

void ModelBase::SetNavigationRoute(navigation::Route&& route, navigation::Action action, ActivateAP ap)
{
   m_navigation.GetCoreGuard().SetRoute(std::move(route));
   AfterNavigationChange(action, ap, axis::Lateral, true);
}

void ModelBase::SetNavigationRouteDirectTo(std::uint16_t index, navigation::Action action, ActivateAP ap)
{
   m_navigation.GetCoreGuard().SetRouteDirectTo(index);
   AfterNavigationChange(action, ap, axis::Lateral, true);
}

void ModelBase::SetNavigationBugAzimuth(float azimuth, navigation::Action action, ActivateAP ap)
{
   m_navigation.GetCoreGuard().SetBugAzimuth(azimuth);
   AfterNavigationChange(action, ap, axis::Lateral, true);
}

void ModelBase::SetNavigationBugAltitude(float altitude, navigation::Action action, ActivateAP ap)
{
   m_navigation.GetCoreGuard().SetBugAltitude(altitude);
   // The altitude concerns only the vertical axis, so following an external direct-to continues.
   AfterNavigationChange(action, ap, axis::Vertical, false);
}

void ModelBase::SetNavigationBugVerticalSpeed(float verticalSpeed, navigation::Action action)
{
   m_navigation.GetCoreGuard().SetBugVerticalSpeed(verticalSpeed);
   // This setter has no activation choice: the hook is always called with no axes, and the follow
   // flag is kept.
   HandleNavigationChange(action, axis::None);
}

bool ModelBase::SetNavigationBugLevel(navigation::Action action, ActivateAP ap)
{
   const can::StampedRegister track = m_store.GetCached(can::Id::YawTrackAngle);
   const can::StampedRegister altitude = m_store.GetCached(can::Id::BaroCorrectedAltitude);
   const std::uint32_t now = common::GetTime();
   // A value that is missing or stale would send the autopilot to a track or
   // altitude the aircraft is not at.
   if (!IsFreshAt(track, now) || !IsFreshAt(altitude, now)) {
      TARVO_WARN(state, "Navigation level refused: track or altitude not current");
      return false;
   }
   // Both values have passed the freshness test before either bug is written, so a refusal never
   // leaves just one of them changed. A single notification then covers both axes.
   navigation::CoreGuard& core = m_navigation.GetCoreGuard();
   core.SetBugAzimuth(track.value.AsFloat());
   core.SetBugAltitude(altitude.value.AsFloat());
   AfterNavigationChange(action, ap, axis::Both, true);
   return true;
}

} // namespace vazu
