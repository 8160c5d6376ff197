#pragma once

#include "foundation/parallel/Wait.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// The display's wait with a pilot who leaves the named wait running once
// `leave` holds (asked at each of its polls): its polls throw then, as the
// display's do. Notes the named waits begun.
class LeavingWait final : public common::Wait
{
public:
   LeavingWait(common::Wait& inner, std::function<bool()> leave) : m_inner(inner), m_leave(std::move(leave)) {}
   // After so many polls inside a named wait.
   LeavingWait(common::Wait& inner, int polls) : LeavingWait(inner, [polls]() mutable { return --polls <= 0; }) {}

   void Poll() override
   {
      m_inner.Poll();
      if (!m_named.empty() && m_leave()) {
         m_left = true;
         throw common::WaitLeft();
      }
   }
   void Begin(std::string what) override
   {
      begun.push_back(what);
      m_named.push_back(std::move(what));
   }
   bool End() noexcept override
   {
      m_named.pop_back();
      return std::exchange(m_left, false);
   }

   std::vector<std::string> begun;

private:
   common::Wait& m_inner;
   std::function<bool()> m_leave;
   std::vector<std::string> m_named;
   bool m_left = false;
};

} // namespace apptest
