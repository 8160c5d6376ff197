#pragma once

// The engine unit on the in-process bus for its set-up dialogs: the
// simulated unit answers the transfers and, by a script, the raw and
// channel values; the display's unit object holds the configuration the
// test gives it (as if read from the unit).

#include "app/tests/support/UnitBusRig.h"
#include "can/unit/UnitInfoRilo.h"
#include "dialogs/units/EngineUnit.h"
#include "tools/unitsim/responders/RespondingUnits.h"
#include "ui/tests/support/WidgetApp.h"

#include <QElapsedTimer>

#include <memory>
#include <map>
#include <mutex>

namespace unitstest {

inline rilo::Channel MakeChannel(rilo::LogicalType type, int number, int function, rilo::SensorType sensor = 1)
{
   rilo::Channel c;
   c.words[0] = static_cast<std::uint32_t>(type) | (static_cast<std::uint32_t>(number) << 8);
   c.Reset();
   c.SetFunction(static_cast<rilo::FunctionType>(function));
   c.SetSensor(sensor, false);
   return c;
}

class EngineTest : public uitest::UiTest
{
protected:
   static constexpr std::uint32_t Serial = 20001;

   EngineTest()
   {
      host.model = &rig.model;
      host.units = [this] { return &rig.display.GetUnitList(); };
      // The unit objects' old node services (requests, downloads, burn).
      can::UnitInfoBase::Connect(rig.handler);
   }
   ~EngineTest() override { can::UnitInfoBase::Disconnect(); }

   // The unit with these channels, as read from it.
   unitsim::UnitResponders& Engine(const std::vector<rilo::Channel>& channels, std::uint8_t hardware = 0x21)
   {
      unitsim::UnitResponders& unit = rig.Add(230, 2, Serial, hardware);
      // Shared with the unit's threads, which may outlive the fixture.
      unit.SetInfoScript([script = m_script](std::uint8_t code, std::uint32_t info) -> std::optional<float> {
         std::lock_guard lock(script->mutex);
         auto it = script->values.find({code, info});
         if (it == script->values.end()) {
            return std::nullopt;
         }
         return it->second;
      });
      can::UnitInfoRilo* rilo = Rilo();
      EXPECT_NE(rilo, nullptr);
      if (rilo != nullptr) {
         rilo->GetData() = unitsim::EngineData(channels);
      }
      return unit;
   }

   can::UnitInfoRilo* Rilo() { return dynamic_cast<can::UnitInfoRilo*>(rig.display.GetUnitList().FindSerial(Serial)); }
   dialog::units::EngineUnit Unit() { return dialog::units::EngineUnit(host, Serial); }

   // What the unit answers to a module-information request (44 raw, 45
   // channel value) for a channel.
   void Answer(std::uint8_t code, std::uint32_t channel, float value)
   {
      std::lock_guard lock(m_script->mutex);
      m_script->values[{code, channel}] = value;
   }

   // Waits with the unit kept in the list (the rig sends no signs of life).
   template <typename P>
   bool WaitFor(P done, int ms = 10000)
   {
      QElapsedTimer t;
      t.start();
      while (!done() && t.elapsed() < ms) {
         KeepAlive();
         QTest::qWait(2);
      }
      return done();
   }
   void KeepAlive()
   {
      if (can::UnitInfoBase* unit = rig.display.GetUnitList().FindSerial(Serial)) {
         unit->UpdateSignOfLife();
      }
   }

   apptest::UnitBusRig rig;
   dialog::units::Host host;

private:
   struct Script
   {
      std::mutex mutex;
      std::map<std::pair<std::uint8_t, std::uint32_t>, float> values;
   };
   std::shared_ptr<Script> m_script = std::make_shared<Script>();
};

} // namespace unitstest
