#pragma once

#include "foundation/time/AboveBelow.h"
#include "foundation/time/Clock.h"
#include "foundation/time/SunriseSunset.h"
#include "devices/model/Gnss.h"
#include "state/flight/Autopilot.h"
#include "state/flight/LastKnownCoordinate.h"
#include "mapdata/geo/MapBase.h"
#include "navigation/core/NavigationCore.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace can {
class DirectNOD;
}
namespace option {
class ModelBase;
}
namespace vazu::gnss {
class AbstractExternalNMEAReceiver;
}

namespace vazu {

// The axes of a navigation change or an autopilot command, a bit set.
namespace axis {
inline constexpr unsigned int None = 0;
inline constexpr unsigned int Vertical = 1;
inline constexpr unsigned int Lateral = 2;
inline constexpr unsigned int Both = 3;
} // namespace axis

// The screen-independent half of the aircraft-state model: where the aircraft
// is (INS, GNSS, last known position), whether it flies, moves or runs its
// engine or rotor, the UTC clock, sun times, declination and the shared
// navigation state. GUI thread only; reads the live value store directly.
class ModelBase
{
public:
   // The coordinate with its valid flag.
   using Position = std::pair<map::Coordinate3D, bool>;

   static constexpr float StandardGravity = 9.80665f;      // m/s^2 per g
   static constexpr float MinNavigationSpeed = 11.111112f; // m/s
   // Both INS angles within about 1000 m of (0, 0).
   static constexpr float NullINSTolerance = 0.00015696124f;
   static constexpr std::uint32_t ReportIntervalMs = 1000;

   ModelBase(unsigned int serial, can::DirectNOD& store);
   ModelBase(const ModelBase&) = delete;
   ModelBase& operator=(const ModelBase&) = delete;

   // Product hooks.
   virtual const gnss::AbstractExternalNMEAReceiver* GetExternalNMEAReceiver() const = 0;
   virtual option::ModelBase& GetOptionsBase() const = 0;
   virtual void SaveLastKnownCoordinate() = 0;
   // The navigation core was changed; axes: 1 vertical, 2 lateral.
   virtual void HandleNavigationChange(navigation::Action action, unsigned int axes) = 0;
   virtual void ActivateAutopilot(unsigned int axes, autopilot::Operation operation) = 0;
   // m/s.
   virtual float GetAircraftDefaultCruisingSpeed() const = 0;
   virtual ~ModelBase();
   virtual void Update50ms();
   virtual void Update1s();

   // Queries.
   bool IsFlying() const;
   bool IsEngineRunning() const noexcept { return m_engineRunning.IsAbove(); }
   bool IsRotorTurning() const noexcept { return m_rotorTurning.IsAbove(); }
   bool IsCollectiveRaised() const noexcept { return m_collectiveRaised.IsAbove(); }
   bool IsMoving() const;
   // Flying or an engine running: what the ground-only actions (unit
   // set-up, a reboot, the production report) refuse. A flying state never
   // heard reads as not flying, so a bench without the air-data unit works.
   bool IsFlyingOrEngineRunning() const { return IsFlying() || IsEngineRunning(); }
   // Standing on the ground, stricter than the above: a flying state
   // received and fresh that says not flying, the engine not running (nor
   // above its running speed right now, before the detector has decided),
   // and no fresh GNSS ground speed above taxiing speed. What may interrupt
   // the pilot (questions and pop-ups from outside) waits for it.
   bool IsParked() const;
   bool IsGNSSAvailable() const noexcept { return m_gnss.GetActive().IsValid(); }
   Position GetCoordinateINS() const;
   Position GetCoordinate() const;
   // In a frame that read the position: it shows it where a move of less
   // than metres (at the latitude, radians) does not show. The INS registers
   // are the position's floats; the GNSS position is not in the store.
   void ToleratePosition(float metres, float latitude) const noexcept;
   float GetGroundSpeedOnMove() const;
   float GetTrackOnMove() const;
   float GetNavigationSpeed() const;
   float GetMagneticDeclination() const;
   float GetMagneticFromTrue(float azimuth) const;
   float GetTrueFromMagnetic(float azimuth) const;
   // Into [0, 2 pi).
   static float WrapAzimuth(float x) noexcept;

   bool IsExternalNMEAAlive() const;
   bool IsExternalNMEADirectToAvailable() const;
   bool IsExternalNMEARouteAvailable() const;
   std::optional<navigation::Waypoint> GetExternalDirectToIfDifferent() const;
   std::optional<navigation::Route> GetExternalRouteIfDifferent() const;

   // Commands.
   void DisconnectAutopilot();
   void SetNavigationLMode(navigation::LMode mode, navigation::Action action, ActivateAP ap);
   void SetNavigationDirectTo(navigation::Waypoint&& waypoint, navigation::Action action, ActivateAP ap);
   void SetNavigationRoute(navigation::Route&& route, navigation::Action action, ActivateAP ap);
   void SetNavigationRouteDirectTo(std::uint16_t index, navigation::Action action, ActivateAP ap);
   void SetNavigationBugAzimuth(float azimuth, navigation::Action action, ActivateAP ap);
   void SetNavigationBugAltitude(float altitude, navigation::Action action, ActivateAP ap);
   void SetNavigationBugVerticalSpeed(float verticalSpeed, navigation::Action action);
   // Sets the bugs to the present track and altitude. False, and nothing
   // changed, while either value is stale.
   bool SetNavigationBugLevel(navigation::Action action, ActivateAP ap);

   // Members for the derived model and the product.
   unsigned int GetSerial() const noexcept { return m_serial; }
   can::DirectNOD& GetStore() const noexcept { return m_store; }
   const gnss::GNSS& GetGNSS() const noexcept { return m_gnss; }
   gnss::GNSS& GetGNSS() noexcept { return m_gnss; }
   LastKnownCoordinate& GetLastKnownCoordinate() noexcept { return m_lastKnown; }
   const LastKnownCoordinate& GetLastKnownCoordinate() const noexcept { return m_lastKnown; }
   common::Clock& GetClock() noexcept { return m_clock; }
   const common::Clock& GetClock() const noexcept { return m_clock; }
   const common::AboveBelow& GetEngineRunningDetector() const noexcept { return m_engineRunning; }
   const common::AboveBelow& GetRotorTurningDetector() const noexcept { return m_rotorTurning; }
   const common::AboveBelow& GetCollectiveDetector() const noexcept { return m_collectiveRaised; }
   const common::AboveBelow& GetMovingDetector() const noexcept { return m_moving; }
   navigation::Navigation& GetNavigation() noexcept { return m_navigation; }
   const navigation::Navigation& GetNavigation() const noexcept { return m_navigation; }
   const common::SunriseSunset& GetSunriseSunset() const noexcept { return m_sun; }
   float GetGLoadMin() const noexcept { return m_gMin; }
   float GetGLoadMax() const noexcept { return m_gMax; }
   void ResetGLoad() noexcept { m_gMin = m_gMax = 1.0f; }
   bool IsFollowExternalDirectTo() const noexcept { return m_followExternalDirectTo != 0; }
   // The COM standby frequency the external navigator last selected (MHz),
   // taken over once a second when it is new; the radio sets it.
   const common::StampedValue<float>& GetExternalRadioFrequency() const noexcept { return m_externalRadioMHz; }
   void SetFollowExternalDirectTo(bool follow) noexcept { m_followExternalDirectTo = follow ? 1 : 0; }

private:
   void AfterNavigationChange(navigation::Action action, ActivateAP ap, unsigned int axes, bool clearFollow);

   unsigned int m_serial;
   can::DirectNOD& m_store;
   gnss::GNSS m_gnss;
   LastKnownCoordinate m_lastKnown;
   common::Clock m_clock;
   common::AboveBelow m_engineRunning{5000};
   common::AboveBelow m_rotorTurning{5000};
   common::AboveBelow m_collectiveRaised{4000};
   common::AboveBelow m_moving{4000};
   navigation::Navigation m_navigation;
   common::SunriseSunset m_sun;
   float m_gMin = 1.0f;
   float m_gMax = 1.0f;
   std::uint8_t m_followExternalDirectTo = 0;
   common::StampedValue<float> m_externalRadioMHz;
   // Times of the last INS reports ("Invalid", "Null").
   mutable std::uint32_t m_invalidINSReportMs;
   mutable std::uint32_t m_nullINSReportMs;
};

} // namespace vazu
