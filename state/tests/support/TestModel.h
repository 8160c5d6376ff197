/*
 * Supplies the fixture that model tests run on: a bench with the clock, store and autopilot feed,
 * and a model built on top of them. Tests put stamped values into the store, run the model's
 * updates and then read the public vectors and counters in which the overridden hooks leave their
 * calls. The navigator and autopilot feed are plain data that a test changes directly, and the
 * model sees the change at its next query.
 */
#pragma once

// A concrete aircraft-state model for tests: records what it is asked to do
// through the product hooks, with a pop-up that shows one message at a time
// and a live value store filled by hand on a frozen monotonic clock.

#include "can/DirectNOD.h"
#include "devices/model/AbstractExternalNMEAReceiver.h"
#include "foundation/time/MonotonicClock.h"
#include "options/Options.h"
#include "state/message/Message.h"
#include "state/model/ModelVisible.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testmodel {

// The external navigator as the model sees it, set by hand.
class FakeNavigator : public vazu::gnss::AbstractExternalNMEAReceiver
{
public:
   bool IsAlive() const override { return alive; }
   // Clearing alive hides the waypoint without erasing it, so a test can drop the link and restore
   // it.
   bool IsDirectToAvailable() const override { return alive && directTo.IsValid(); }
   std::optional<vazu::navigation::Waypoint> GetDirectToIfDifferent(
      const vazu::navigation::Waypoint& current) const override
   {
      // Empty when nothing is available, so the caller need not check availability first.
      return IsDirectToAvailable() ? directTo.GetWaypointIfDifferent(current) : std::nullopt;
   }
   bool IsRouteAvailable(nmea::RTEMode mode) const override
   {
      // The mode serves directly as the array index, so it must be below RTEModeCount. A route in
      // any mode but MultiPoint counts as absent.
      return alive && routes[static_cast<std::size_t>(mode)].GetMode() == vazu::navigation::Route::Mode::MultiPoint;
   }
   std::optional<vazu::navigation::Route> GetRouteIfDifferent(nmea::RTEMode mode,
                                                              const vazu::navigation::Route& current) const override
   {
      return IsRouteAvailable(mode) ? routes[static_cast<std::size_t>(mode)].GetRouteIfDifferent(current)
                                    : std::nullopt;
   }
   bool IsNewRadioFrequency(float current) const override
   {
      // Three conditions must hold: the link is alive, the frequency differs from the current one,
      // and it is under 1500 ms old. At 1499 ms it is still new, at 1500 ms it no longer is.
      return alive && frequency.Get().mhz != current && common::MsSince(frequency.Get().ms, common::GetTime()) < 1500;
   }
   // Returns the stored value whatever its age or the link state; IsNewRadioFrequency makes those
   // checks.
   nmea::helper::RadioFrequency::Value GetRadioFrequency() const override { return frequency.Get(); }

   bool alive = true;
   nmea::helper::DirectToWaypoint directTo;
   nmea::helper::ActiveRoute routes[nmea::RTEModeCount];
   nmea::helper::RadioFrequency frequency;
};

class FakePopup : public vazu::message::AbstractPopupMessage
{
public:
   // Does nothing while a message is up, so a second one waits in the queue until Close empties
   // the slot and this is called again.
   void ShowIfAny() override
   {
      if (m_shown.IsEmpty() && !m_messages.IsEmpty()) {
         m_shown = m_messages.GetNext();
         ++shows;
      }
   }
   // The shown message ends as the pilot or the timer ends it.
   void Close(vazu::message::Acknowledge kind, unsigned int value)
   {
      // The message must be acknowledged before the slot is overwritten with an empty one. Closing
      // does not bring up the next message by itself.
      m_shown.Acknowledge(kind, value);
      m_shown = vazu::message::Message();
   }
   // Counts messages put up, not calls, so a call that changes nothing leaves it alone.
   int shows = 0;
};

// Holds copies of the fields, so an entry can be checked after the message itself is gone.
struct Logged
{
   unsigned short id;
   vazu::message::Category category;
   std::string text;
};

struct Acked
{
   unsigned short id;
   vazu::message::Acknowledge kind;
   unsigned int value;
};

// What the autopilot status getter hands out.
struct AutopilotFeed
{
   vazu::autopilot::Status status;
   // Zero is 1000 s before the bench clock's start, so the status looks old until a test sets this
   // stamp.
   std::uint32_t ms = 0;
   bool limitsOk = true;
   int limitsCalls = 0;
};

// The hooks only record and trigger nothing further, so a test sees exactly what the model asked
// for and in which order within each vector.
class TestModel : public vazu::ModelVisible
{
public:
   // The callbacks keep a reference to the feed, so it must outlive the model; changes made to it
   // later are seen at the next call.
   TestModel(can::DirectNOD& store, AutopilotFeed& feed)
      : ModelVisible(
         1234, store, [&feed] { return common::StampedValue<vazu::autopilot::Status>(feed.status, feed.ms); },
         [&feed](flash::autopilot::Limits& limits) {
            // Counts every request, including refused ones. The low speed limit is written even
            // when limitsOk is false, so the return value alone tells whether the limits are
            // valid.
            ++feed.limitsCalls;
            limits.iasLow = 30.0f;
            return feed.limitsOk;
         },
         [](std::string_view) {}, "Traffic/Alert.mp3", 6000, "Traffic/New.mp3", 15000)
   {
   }

   // Null unless a test points receiver at its own navigator, which stands for a model without an
   // external device.
   const vazu::gnss::AbstractExternalNMEAReceiver* GetExternalNMEAReceiver() const override { return receiver; }
   option::ModelVisible& GetOptionsBase() const override { return options; }
   void SaveLastKnownCoordinate() override { ++saves; }
   void HandleNavigationChange(vazu::navigation::Action action, unsigned int axes) override
   {
      navigationChanges.emplace_back(action, axes);
   }
   void ActivateAutopilot(unsigned int axes, vazu::autopilot::Operation operation) override
   {
      autopilotCommands.emplace_back(axes, operation);
   }
   // The view is copied into a string, because the text behind it may not live past the call.
   void PlayAudio(std::string_view file) override { sounds.emplace_back(file); }
   void OnAckwnoledge(const vazu::message::Message& m, vazu::message::Acknowledge kind, unsigned int value) override
   {
      acks.push_back(Acked{m.GetId(), kind, value});
   }
   void LogMsg(const vazu::message::Message& m) override
   {
      logged.push_back(Logged{m.GetId(), m.GetCategory(), m.GetText()});
   }
   std::pair<std::string, std::string> GetPilots() const override { return pilots; }
   // The GNSS banks filter what arrives: many updates bring them to it.
   void SettleGnss()
   {
      // The clock stands still during the loop, so the values do not age while the filter
      // converges on them.
      for (int i = 0; i < 1000; ++i) {
         GetGNSS().Update(GetStore());
      }
   }

   std::pair<std::string, std::string> pilots{"Test Pilot", ""};
   // Mutable because GetOptionsBase is const yet returns a reference through which options can be
   // changed.
   mutable option::ModelVisible options;
   // Not owned: the test keeps the navigator alive for as long as the model may ask for it.
   FakeNavigator* receiver = nullptr;
   int saves = 0;
   std::vector<std::pair<vazu::navigation::Action, unsigned int>> navigationChanges;
   std::vector<std::pair<unsigned int, vazu::autopilot::Operation>> autopilotCommands;
   std::vector<std::string> sounds;
   std::vector<Logged> logged;
   std::vector<Acked> acks;
};

// Frozen clock first, then the store, so every stamp is on the fake clock.
struct Bench
{
   // Starts well above zero, so a test can stamp values in the past without the unsigned time
   // wrapping round.
   common::FakeMonotonicClock clock{1000000};
   can::DirectNOD store;
   AutopilotFeed feed;

   void Put(can::Id id, float value, std::uint8_t index = 0)
   {
      // Stamped with the current fake time; to make a value old, store it first and advance the
      // clock afterwards.
      store.Store(id, index, can::StampedRegister(can::Register::FromFloat(value), clock.Now()));
   }
   void PutWord(can::Id id, std::uint32_t value, std::uint8_t index = 0)
   {
      store.Store(id, index, can::StampedRegister(can::Register::FromU32(value), clock.Now()));
   }
   // A GNSS fix of bank 0 at the position (radians), fresh now.
   void PutGnss(float lon, float lat, float alt, float groundSpeed, float track = 0.0f)
   {
      // All parts of the fix get the same stamp because the clock does not move between these
      // calls.
      Put(can::Id::GnssLongitude, lon);
      Put(can::Id::GnssLatitude, lat);
      Put(can::Id::GnssAltitudeMSL, alt);
      Put(can::Id::GnssGroundSpeed, groundSpeed);
      Put(can::Id::GnssTrueTrack, track);
      PutWord(can::Id::GnssStatus, 3);
      PutWord(can::Id::UtcDate, 2460311);
      // Seconds since midnight: 43200 is 12:00 UTC.
      Put(can::Id::UtcTime, 43200.0f);
   }
   void PutIns(float lon, float lat, float alt)
   {
      Put(can::Id::InsLongitude, lon);
      Put(can::Id::InsLatitude, lat);
      // The altitude goes in as the baro-corrected one, so this call also changes what is read as
      // that altitude.
      Put(can::Id::BaroCorrectedAltitude, alt);
   }
};

} // namespace testmodel
