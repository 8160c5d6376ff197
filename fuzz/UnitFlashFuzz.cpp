// Unit flash blocks pulled from the air-data unit, the compass, the
// autopilot and the input/output box: bare FlatBuffers buffers that each
// parser verifies before it reads them.
//
// Input: a parser byte, then the block (copied: a received block lies in a
// buffer of its own, aligned as FlatBuffers expects).

#include "fuzz/support/FuzzInput.h"
#include "options/flash/FlashAutopilot.h"
#include "options/flash/FlashBase.h"
#include "options/flash/FlashPemo.h"
#include "options/flash/FlashTeso.h"
#include "options/flash/FlashUlvo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

template <typename T, typename Parser>
void Parse(std::span<const std::uint8_t> block)
{
   T value{};
   Parser::Parse(block, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t pick = in.U8();
   const std::vector<std::uint8_t> copy = fuzz::ToVector(in.Rest());
   const std::span<const std::uint8_t> block(copy);
   using flash::base::Parser;
   switch (pick % 18) {
   case 0: Parse<flash::Info, Parser>(block); break;
   case 1: Parse<flash::calibrate::Scalar, Parser>(block); break;
   case 2: Parse<flash::calibrate::Vector, Parser>(block); break;
   case 3: Parse<flash::calibrate::RollPitchYaw, Parser>(block); break;
   case 4: Parse<flash::CASCorrection, Parser>(block); break;
   case 5: (void)Parser::ParseCalibrationPoint(block); break;
   case 6: Parse<vazu::IsFlyingData::Data, Parser>(block); break;
   case 7: Parse<flash::pemo::Details, flash::pemo::Parser>(block); break;
   case 8: Parse<flash::autopilot::Limits, flash::autopilot::Parser>(block); break;
   case 9: Parse<flash::autopilot::Parameters, flash::autopilot::Parser>(block); break;
   case 10: Parse<flash::autopilot::Loops, flash::autopilot::Parser>(block); break;
   case 11: Parse<flash::autopilot::Mixer, flash::autopilot::Parser>(block); break;
   case 12: Parse<flash::teso::Calibration3D, flash::teso::Parser>(block); break;
   case 13: Parse<flash::teso::Snapshot, flash::teso::Parser>(block); break;
   case 14: Parse<flash::teso::UserCalibration, flash::teso::Parser>(block); break;
   case 15: Parse<flash::ulvo::Config, flash::ulvo::Parser>(block); break;
   case 16: Parse<flash::ulvo::Status, flash::ulvo::Parser>(block); break;
   default: break;
   }
   return 0;
}
