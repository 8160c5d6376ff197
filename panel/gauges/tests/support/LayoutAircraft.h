#pragma once

// An aircraft's parameter set for the layout texts: displayable parameters
// by CAN id with their value counts, optionally the fuel tanks.

#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <deque>
#include <initializer_list>
#include <utility>

namespace layouttest {

class Aircraft
{
public:
   // Every id displayable with one value, except those given a count.
   Aircraft(std::initializer_list<unsigned> ids, std::initializer_list<std::pair<unsigned, int>> counts = {})
   {
      for (const unsigned id : ids) {
         int count = 1;
         for (const auto& [cid, n] : counts) {
            count = cid == id ? n : count;
         }
         Add(id, count, true);
      }
   }

   // A parameter of count values; shown or present but not displayable.
   parameter::Parameter& Add(unsigned id, int count, bool displayable)
   {
      m_feeds.emplace_back();
      parameter::Parameter p = testsupport::MakeParameter(static_cast<can::Id>(id), parameter::Function::EngineRPM,
                                                          m_feeds.back(), count);
      testsupport::SetBands(p, 0.0f, {{50.0f, parameter::Color::Green}, {100.0f, parameter::Color::Red}});
      p.SetDisplayable(displayable);
      parameters.Insert(std::move(p));
      return *parameters.Find(static_cast<can::Id>(id));
   }

   // The fuel tanks from the levels 668 and 669 (when displayable) and the
   // total 1763.
   void Tanks()
   {
      for (const unsigned id : {668u, 669u, 1763u}) {
         if (!parameters.Contains(static_cast<can::Id>(id))) {
            Add(id, 1, false);
         }
      }
      parameters.InitFuelLevel();
   }

   parameter::ParameterContainer parameters;

private:
   std::deque<testsupport::Feed> m_feeds;
};

} // namespace layouttest
