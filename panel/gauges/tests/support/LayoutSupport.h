#pragma once

// What the layout text tests share: an aircraft's parameter set
// (displayable parameters by CAN id with their value counts, optionally
// the fuel tanks) and xmllint's verdict on a text.

#include "foundation/tests/support/PeerProcess.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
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

// Whether xmllint finds the text well-formed; nullopt without xmllint.
inline std::optional<bool> Xmllint(const std::string& text)
{
   if (!peer::Available(QStringLiteral("xmllint"))) {
      return std::nullopt;
   }
   return peer::Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")},
                    QByteArray::fromStdString(text))
      .has_value();
}

inline void ExpectWellFormed(const std::string& text)
{
   const std::optional<bool> lint = Xmllint(text);
   if (lint) {
      EXPECT_TRUE(*lint) << text;
   }
}

} // namespace layouttest
