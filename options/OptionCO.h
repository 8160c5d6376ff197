#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>
#include <vector>

namespace option {

// The carbon-monoxide sensor (option block 101): the internal sensor's
// version and the calibration coefficients (offset in ppm, then C1 and C2 of
// the version-1.1 temperature correction).
struct CO : Base
{

   // The fields the service dialogs edit.
   static const field::Block& Fields();
   enum Sensor : std::int32_t
   {
      NotPresent = 0,
      Version10 = 1,
      Version11 = 2,
   };
   std::int32_t internalSensor = NotPresent;
   std::vector<float> coefficients{8.0f, 0.0f};

   void SetInternalSensor(std::int32_t value) { Set(internalSensor, value); }
   void SetCoefficient(std::size_t i, float value)
   {
      if (i >= coefficients.size()) {
         SetDirty(true);
         coefficients.resize(i + 1, 0.0f);
      }
      Set(coefficients[i], value);
   }
   // A missing coefficient reads as 0.
   float GetCoefficient(std::size_t i) const noexcept { return i < coefficients.size() ? coefficients[i] : 0.0f; }
};

namespace serialize {

class CO : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
