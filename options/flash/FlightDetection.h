#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/flash/IsFlyingData.h"

namespace option {

// The air-data unit's flight-detection settings as the logger settings
// edit them: a record of the unit's, pulled and pushed, never stored in the
// option set. Its key is none of the option set's.
struct FlightDetection : Base
{
   static constexpr Key RecordKey = 0xF047;

   // The fields the logger settings edit.
   static const field::Block& Fields();

   vazu::IsFlyingData::Data data;
};

} // namespace option
