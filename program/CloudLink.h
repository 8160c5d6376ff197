#pragma once

namespace core {
class CloudClient;
class TarvoApplication;
} // namespace core

namespace program {

// Creates the cloud link on a display with a serial number above 1000 (owned
// by the application from then on) and lets the application's network check
// reconnect it.
void InstallCloudLink(core::TarvoApplication& application);
// The cloud link made, null on a display without one (or after quit).
core::CloudClient* GetCloudLink();

} // namespace program
