/*
 * Hands out one shared Services object, built on first use.
 */
#include "panel/panels/options/OptionServices.h"

namespace panel::option {

Services& Services::Get()
{
   static Services services;
   return services;
}

} // namespace panel::option
