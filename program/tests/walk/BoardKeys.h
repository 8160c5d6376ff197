#pragma once

// The unit's key handler on the walk's road, for the walks that press the
// board's keys.

#include "program/tests/walk/PilotWalk.h"

#include "app/GuiWait.h"
#include "app/input/DesktopKeys.h"
#include "app/input/InputStamp.h"
#include "app/input/KeyHandler.h"
#include "panel/MainPanelKeys.h"

#include <QKeyEvent>
#include <QTimer>

#include <functional>

namespace walktest {

// The unit's key handler on the walk's road, as the program puts it there
// when it reads the unit's keys and a desktop keyboard stands in for them:
// OK, Cancel and the knob act on a key's release, a key held 500 ms is a
// long press (seen by the handler's tick, judged in the order of the keys
// made around it). Made and ended on the display's thread.
class BoardKeys
{
public:
   explicit BoardKeys(Walk& walk) : m_walk(walk), m_window(*walk.window), m_handler(core::KeyTarget{&m_window, nullptr})
   {
      m_handler.SetJudge(
         [](std::uint32_t at, std::function<void()> judgement) { tarvo::GuiWait::Get().At(at, std::move(judgement)); });
      QObject::connect(&m_tick, &QTimer::timeout, [this] {
         if (tarvo::GuiWait::Get().JudgesKeys()) {
            m_handler.Update();
         }
      });
      m_tick.start(core::KeyHandlerV3A20::UpdatePeriodMs);
      // The program's own key step.
      m_walk.keys = [this](QObject* watched, QKeyEvent& key, core::InputSource source) {
         return core::InputRoad::ToKeys(&m_handler, watched, key, source);
      };
      m_walk.withdraw = [this](int key) { m_handler.Withdraw(key); };
      m_walk.heldOn = [this](int key) { return m_handler.HoldOn(key); };
   }
   ~BoardKeys()
   {
      m_walk.keys = core::InputRoad::DesktopStage();
      m_walk.withdraw = {};
      m_walk.heldOn = {};
   }
   BoardKeys(const BoardKeys&) = delete;
   BoardKeys& operator=(const BoardKeys&) = delete;

private:
   Walk& m_walk;
   panel::MainPanelKeys m_window;
   core::KeyHandlerV3A20 m_handler;
   QTimer m_tick;
};

} // namespace walktest
