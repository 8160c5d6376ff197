#pragma once

#include "devices/model/traffic/Alert.h"
#include "devices/model/traffic/ErrorContainer.h"
#include "devices/model/traffic/Model.h"
#include "devices/model/traffic/Zones.h"
#include "mapdata/geo/MapBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace can {
class TrafficReceiver;
}
namespace option {
struct Traffic;
}

namespace vazu::traffic {

// A sound that plays at most once a period.
class Voice
{
public:
   using PlayFunction = std::function<void(std::string_view)>;

   Voice(PlayFunction play, std::string sound, int periodMs);

   // More than the period has passed since it last played.
   bool IsReady() const;
   void Play();
   const std::string& GetSound() const noexcept { return m_sound; }
   int GetPeriodMs() const noexcept { return m_periodMs; }

private:
   PlayFunction m_play;
   std::string m_sound;
   int m_periodMs;
   std::uint32_t m_lastMs;
};

// The traffic part of every display's aircraft-state model: the picture,
// the FLARM alarms, zones and errors, and the two voice prompts. Updated
// once a second on the GUI thread.
class Module
{
public:
   static constexpr std::uint32_t AlarmEventMs = 3000;
   static constexpr std::uint32_t NewTrafficEventMs = 5000;

   Module(const Voice::PlayFunction& play, std::string&& alertSound, int alertRepeatMs, std::string&& newTargetSound,
          int newTargetRepeatMs);

   // Before the first Update.
   void Initialize(can::TrafficReceiver* receiver) noexcept;
   void Update(const map::Coordinate3D& own, const option::Traffic& options, bool flying);

   Model& GetModel() noexcept { return m_model; }
   const Model& GetModel() const noexcept { return m_model; }
   Alert& GetAlert() noexcept { return m_alert; }
   const Alert& GetAlert() const noexcept { return m_alert; }
   ErrorContainer& GetErrors() noexcept { return m_errors; }
   const ErrorContainer& GetErrors() const noexcept { return m_errors; }
   Zones& GetZones() noexcept { return m_zones; }
   const Zones& GetZones() const noexcept { return m_zones; }
   const Voice& GetAlertVoice() const noexcept { return m_alertVoice; }
   const Voice& GetNewTrafficVoice() const noexcept { return m_newTrafficVoice; }

private:
   Model m_model;
   Alert m_alert;
   ErrorContainer m_errors;
   Zones m_zones;
   Voice m_alertVoice;
   Voice m_newTrafficVoice;
};

} // namespace vazu::traffic
