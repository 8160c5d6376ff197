#pragma once

// The autopilot limits block of the air-data unit, as the unit flash blocks
// of the options library define it.
namespace flash::autopilot {

struct Limits
{
   float iasLow = 40.0f;     // "IAS low"
   float iasHigh = 65.0f;    // "IAS high"
   float maxVS = 6.0f;       // "Max VS"
   float maxRoll = 0.2618f;  // "Max roll"
   float maxPitch = 0.5236f; // "Max pitch"
   friend bool operator==(const Limits&, const Limits&) = default;
};

} // namespace flash::autopilot
