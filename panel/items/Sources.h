#pragma once

#include "devices/model/traffic/Alert.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/StampedValue.h"
#include "gl/terrain/HeightSource.h"
#include "mapdata/geo/MapBase.h"
#include "options/OptionFuelComputer.h"
#include "state/flight/Autopilot.h"
#include "state/format/AzimuthData.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace panel::item {

// What the flight instruments read of the aircraft state beyond their
// parameters. The panels give an implementation over the product model;
// tests give their own.
class AbstractFlightSource
{
public:
   virtual ~AbstractFlightSource() = default;

   virtual bool IsFlying() const = 0;
   // The autopilot's active flag, limits-loaded flag and limits.
   virtual const vazu::autopilot::DisplayData& GetAutopilotDisplay() const = 0;
   // The navigation core's altitude bug (metres), a copy taken under the
   // core's lock: the CAN thread writes it while the screen reads.
   virtual float GetAltitudeBug() const = 0;
   // The navigation core's vertical speed target (m/s, a rate magnitude for
   // climbs and descents), a copy taken under the core's lock.
   virtual float GetVerticalSpeedBug() const = 0;
   // The turn rate whose bank the roll scale marks (rad/s; 0 is off).
   virtual float GetTurnRateScale() const = 0;
   // The flap stops the flap tape marks: fractions of full flap, ascending.
   virtual std::vector<float> GetFlapStops() const = 0;
};

// What a long touch on the vertical speed scale opens.
class AbstractVerticalSpeedActions
{
public:
   virtual ~AbstractVerticalSpeedActions() = default;

   // The vertical speed target editor ("Vertical speed target").
   virtual void EditVerticalSpeedBug() = 0;
};

// What a touch on the altitude tape opens.
class AbstractAltitudeActions
{
public:
   virtual ~AbstractAltitudeActions() = default;

   // The barometric correction (QNH) editor.
   virtual void SetQnh() = 0;
   // The altitude information dialog.
   virtual void ShowAltitudeInfo() = 0;
   // The altitude bug editor ("Target altitude"), without engaging the
   // autopilot.
   virtual void EditAltitudeBug() = 0;
};

// The display's COM radio as its item reads it. The frequencies are copies
// taken under the device's lock: the device thread writes them.
class AbstractRadioSource
{
public:
   virtual ~AbstractRadioSource() = default;

   virtual bool IsAlive() const = 0;
   // Active and standby frequency, MHz.
   virtual std::pair<float, float> GetFrequencies() const = 0;
   // Asks the radio to exchange active and standby.
   virtual void Swap() = 0;
   // The standby frequency editor.
   virtual void EditStandby() = 0;
};

// The transponder as its item reads it; the squawks are copies taken under
// the device's lock, the code written as a decimal number (7000 is 7000).
class AbstractTransponderSource
{
public:
   virtual ~AbstractTransponderSource() = default;

   virtual bool IsAlive() const = 0;
   // Active and standby squawk, both under one lock.
   virtual std::pair<std::uint16_t, std::uint16_t> GetSquawks() const = 0;
   virtual void Swap() = 0;
   // The standby squawk editor.
   virtual void EditStandby() = 0;
};

// What the autopilot annunciator reads and opens.
class AbstractAutopilotSource
{
public:
   virtual ~AbstractAutopilotSource() = default;

   // The CAN handler's copy of the last status report, taken under its lock.
   virtual common::StampedValue<vazu::autopilot::Status> GetStatus() const = 0;
   // Whether the navigation result steers along a route or direct-to.
   virtual bool IsNavigating() const = 0;
   // The desired track and the altitude bug as the pilot's units show them.
   virtual std::string GetTrackText() const = 0;
   virtual std::string GetAltitudeText() const = 0;
   // Opens or closes the autopilot menu.
   virtual void ToggleMenu() = 0;
   virtual void Disconnect() = 0;
};

// The navigation target as the top status bar shows it; the texts are in the
// pilot's units and local time.
struct StatusTargets
{
   std::string bearing; // azimuth and, when the distance is positive, the distance
   bool gnss = false;   // without a position the figures are crossed
   float nextSeconds = 0.0f;
   std::string nextEta;
   std::string nextName;
   float destinationSeconds = 0.0f; // 0 unless a route of several points is flown
   std::string destinationEta;
   std::string destinationName;
};

// What the top status bar reads of the display beyond its parameters.
class AbstractStatusSource
{
public:
   virtual ~AbstractStatusSource() = default;

   // The GNSS status word (fix in bits 16-18) and whether the primary
   // source is the active one.
   virtual common::StampedValue<std::uint32_t> GetGnssStatus() const = 0;
   virtual bool IsPrimaryGnss() const = 0;
   // The traffic receiver's status word and whether FLARM reports errors.
   virtual common::StampedValue<std::uint16_t> GetTrafficStatus() const = 0;
   virtual bool HasFlarmErrors() const = 0;
   // The board battery: state 0 charging, 1 discharging, 2 full, 3 fault,
   // 4 none; capacity as a fraction.
   virtual std::pair<int, float> GetBattery() const = 0;
   virtual bool IsNetworkAvailable() const = 0;
   // 0 no external navigator, 1 alive, 2 alive and its direct-to followed.
   virtual int GetExternalNavigator() const = 0;
   // Seconds of the local day: now and the sunset.
   virtual int GetLocalSeconds() const = 0;
   virtual int GetLocalSunset() const = 0;
   virtual StatusTargets GetTargets() const = 0;
   // Desired azimuth and the active source's true track (radians).
   virtual std::pair<float, float> GetDesiredAzimuthAndTrack() const = 0;
   // The azimuth as the pilot's reference and mode show it, stamped.
   virtual common::StampedValue<std::string> GetAzimuthText() const = 0;
};

// The FLARM alarms and the new-traffic notice as the traffic items read them.
// The alarm list is filled on the GUI thread and read as copies under its
// lock.
class AbstractTrafficSource
{
public:
   virtual ~AbstractTrafficSource() = default;

   // Whether the alarm list holds an alarm.
   virtual bool IsAlarm() const = 0;
   virtual std::vector<vazu::traffic::Alert::Item> GetAlarms() const = 0;
   // The last alarm record received, whatever its level.
   virtual vazu::traffic::Alert::Item GetLatestAlarm() const = 0;
   virtual bool IsFlying() const = 0;
   // The new-traffic notice option: 0 off, bit 0 text, bit 1 voice.
   virtual std::uint8_t GetNewTrafficMode() const = 0;
   // Monotonic ms of the last new-traffic report.
   virtual std::uint32_t GetNewTrafficTime() const = 0;
   // Whether the pilot's distance unit is km and the altitude unit m.
   virtual bool IsMetricDistance() const = 0;
   virtual bool IsMetricAltitude() const = 0;
   // Shows the chart panel.
   virtual void ShowChart() = 0;
};

// The engine cool-down advice: its state (0 idle, 1 hot, 2 counting down),
// the seconds left and the countdown length the option sets.
class AbstractCoolDownSource
{
public:
   virtual ~AbstractCoolDownSource() = default;

   virtual int GetState() const = 0;
   virtual int GetRemaining() const = 0;
   virtual int GetCountdown() const = 0;
   virtual void Dismiss() = 0;
};

} // namespace panel::item

namespace vazu::checklist {
class ActiveList;
}
namespace core {
class DataRecorder;
class Filesystem;
} // namespace core

namespace panel::item {

// What the data recorder control drives: the display's three raw recorders
// (any may be missing), the partitions (the USB stick), the local clock and
// the pilot's pop-up.
class AbstractRecorderSource
{
public:
   virtual ~AbstractRecorderSource() = default;

   // 1 attitude snapshots ("KalmanData"), 2 GDL 90 input, 3 CAN values.
   virtual core::DataRecorder* GetRecorder(int kind) = 0;
   virtual core::Filesystem* GetFilesystem() = 0;
   virtual common::DateTime GetLocalDateTime() const = 0;
   virtual void PostMessage(std::string text) = 0;
};

// The raw 4-byte values of the live value store (never received: 0), each
// read under the store's lock.
class AbstractRawValueSource
{
public:
   virtual ~AbstractRawValueSource() = default;

   virtual std::uint32_t GetRaw(std::uint16_t id) const = 0;
};

// The pilot's settings that the fuel computer box and the designation box
// show; read when they draw, so a changed setting shows at once.
class AbstractSettingsSource
{
public:
   virtual ~AbstractSettingsSource() = default;

   // The aircraft designation (UTF-8), as entered in the user settings.
   virtual std::string GetDesignation() const = 0;
   virtual ::option::FuelComputer::Mode GetFuelComputerMode() const = 0;
   // The endurance reserve, seconds.
   virtual float GetEnduranceReserve() const = 0;
};

// What a touch on the engine status item opens.
class AbstractEngineStatusActions
{
public:
   virtual ~AbstractEngineStatusActions() = default;

   // The engine status dialog, modal over the main window.
   virtual void ShowEngineStatus() = 0;
};

// What the synthetic terrain of the attitude display reads.
class AbstractTerrainSource
{
public:
   virtual ~AbstractTerrainSource() = default;

   // The aircraft position: INS when fresh, else the GNSS fix, else the last
   // known one flagged invalid.
   virtual std::pair<map::Coordinate3D, bool> GetCoordinate() const = 0;
   // The heights the terrain worker reads on its own thread.
   virtual map::HeightSource GetHeights() const = 0;
};

// What the directional gyro reads and sets.
class AbstractHeadingSource
{
public:
   virtual ~AbstractHeadingSource() = default;

   // The azimuth in the pilot's reference and mode, stamped.
   virtual vazu::AzimuthData GetAzimuthData() const = 0;
   // Radians, true: towards the navigation target while navigating, else the
   // heading bug.
   virtual float GetDesiredAzimuth() const = 0;
   // Sets the heading bug (radians, true, 0..2 pi).
   virtual void SetHeadingBug(float azimuth) = 0;
};

} // namespace panel::item
