/*
 * Keeps one program-wide host, created with empty functions on first use and replaced whole by
 * Install.
 */
#include "dialogs/base/BaseHost.h"

#include <utility>

namespace dialog {

namespace {

BaseHost& Installed() noexcept
{
   static BaseHost host;
   return host;
}

} // namespace

void BaseHost::Install(BaseHost host)
{
   Installed() = std::move(host);
}

const BaseHost& BaseHost::Get() noexcept
{
   return Installed();
}

} // namespace dialog
