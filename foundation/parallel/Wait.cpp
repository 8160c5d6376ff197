/*
 * Hands out one shared wait whose poll does nothing, built on first use.
 */
#include "foundation/parallel/Wait.h"

namespace common {

namespace {

class NoWait final : public Wait
{
public:
   void Poll() override {}
};

} // namespace

Wait& Wait::None() noexcept
{
   static NoWait none;
   return none;
}

} // namespace common
