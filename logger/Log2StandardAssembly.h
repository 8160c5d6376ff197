#pragma once

#include "can/Id.h"
#include "logger/Log2Assembly.h"
#include "logger/Log2Codecs.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vazu {
class ModelVisible;
}

namespace logger2::base {

// The assembly on the aircraft-state model: samples the live values every
// every-log period (the attitude and air data) and every intermittent
// period (speeds, altitudes, engine values, status words), detects
// power-on, engine start and stop, take-off and landing, and keeps the hour
// counters. The product names the values.
class StandardAssembly : public AbstractAssembly
{
public:
   // Keys of the live value store heard longer ago are left out at an
   // engine start.
   static constexpr std::uint32_t KeyTooOldMs = 5000;

   StandardAssembly(vazu::ModelVisible& model, std::uint32_t pageSize, std::uint32_t everyLogMs,
                    std::uint32_t intermittentMs);

   bool InitFromPage(const Page& page) override;
   std::optional<float> GetStartupFuelLevel() const override { return m_startupTotalFuel; }
   std::optional<float> GetStartupBaroCorrection() const override { return m_startupBaro; }
   void SetHours(CounterId id, float value) override { m_counters.Set(id, value); }
   float GetHours(CounterId id) const override { return static_cast<float>(m_counters.Get(id)); }

   // Pilot and second crew member.
   virtual std::pair<std::string, std::string> GetPilots() const = 0;
   virtual std::span<const PreciseId> GetPreciseIdsEveryLog() const = 0;
   virtual std::span<const FlightId> GetFlightIdsEveryLog() const = 0;
   virtual std::span<const FlightId> GetFlightIdsIntermittent() const = 0;
   virtual std::vector<can::Id> GetNonFlightIdsIntermittent() const = 0;
   virtual std::span<const U32Id> GetU32IdsIntermittent() const = 0;

   // The keys of the non-flight ids heard in the last 5 s, with the further
   // elements of CHT and EGT that are fresh.
   std::vector<std::uint16_t> GetNonFlyingKeysInUse() const;
   const data::KeyVector& GetNonFlightKeys() const noexcept { return m_nonFlight; }

protected:
   Records CreateNewPageRecords() override;
   Records CreateUpdateRecords() override;
   common::DateTime GetDateTime() const override;

   vazu::ModelVisible& GetModel() const noexcept { return m_model; }

private:
   bool IsFlying() const;
   bool IsEngineRunning() const;
   Record CheckPowerOn();
   Record CheckFlying();
   Record CheckEngineRunning();
   Record MakePrecise(std::span<const PreciseId> ids, std::uint32_t now) const;
   Record MakeFlight(std::span<const FlightId> ids, std::uint32_t now) const;
   Record MakeU32(std::span<const U32Id> ids, std::uint32_t now) const;
   std::optional<Record> MakeNonFlightValues();

   vazu::ModelVisible& m_model;
   std::uint32_t m_everyLogMs;
   std::uint32_t m_intermittentMs;
   std::uint32_t m_lastEveryLog;
   std::uint32_t m_lastIntermittent;
   bool m_powerOnLogged = false;
   bool m_flying = false;
   bool m_engineRunning = false;
   Counters m_counters;
   data::KeyVector m_nonFlight;
   float m_startupBaro = 0.0f;
   float m_startupFuelUsed = 0.0f;
   float m_startupTotalFuel = 0.0f;
};

} // namespace logger2::base
