/*
 * Describes the level correction and the compass offset to the settings tables. The three mount
 * angles bind straight to their members through RecordMember, while the offset has its own get and
 * set, because it is one element of an array with its sign turned.
 */
#include "options/flash/FlashCalibrateFields.h"

namespace flash::calibrate {

namespace {

using option::field::Info;
namespace key = unit::key;

// The bounds are 30 degrees in radians. Yaw moves by 0.017453292, one degree, and roll and pitch
// by a tenth of that.
constexpr Info Correction[] = {
   RecordMember<&RollPitchYaw::yaw>({.name = "yaw", .title = "Yaw", .lower = -0.5235988, .upper = 0.5235988,
                                     .step = 0.017453292, .decimals = 1, .systemUnit = key::rad,
                                     .fixedUnit = key::deg}),
   RecordMember<&RollPitchYaw::roll>({.name = "roll", .title = "Roll", .lower = -0.5235988, .upper = 0.5235988,
                                      .step = 0.0017453292, .decimals = 1, .systemUnit = key::rad,
                                      .fixedUnit = key::deg}),
   RecordMember<&RollPitchYaw::pitch>({.name = "pitch", .title = "Pitch", .lower = -0.5235988, .upper = 0.5235988,
                                       .step = 0.0017453292, .decimals = 1, .systemUnit = key::rad,
                                       .fixedUnit = key::deg}),
};

const option::field::Block CorrectionBlock{CorrectionKey, "AHRSCorrection", Correction,
                                           &option::field::Make<CorrectionRecord>, nullptr};

} // namespace

const option::field::Block& CorrectionFields() noexcept
{
   return CorrectionBlock;
}

} // namespace flash::calibrate

namespace flash::teso {

namespace {

using option::field::Info;
namespace key = unit::key;

// The offset turns the heading the other way than the constant term.
double GetOffset(const option::Base& base)
{
   return -static_cast<double>(static_cast<const UserCalibrationRecord&>(base).value[4]);
}

void SetOffset(option::Base& base, double offset)
{
   // The cast is unchecked, so base must be the record type that UserBlock's factory makes.
   auto& record = static_cast<UserCalibrationRecord&>(base);
   // The sign turns here and again in GetOffset, so the two must change together: an offset of 0.1
   // rad is stored as -0.1 and shown as 0.1.
   record.Set(record.value[4], static_cast<float>(-offset));
}

// The range is 10 degrees either way; being symmetric, it holds for the stored, negated value too.
constexpr Info User[] = {
   {.name = "offset", .title = "Offset", .lower = -0.17453294, .upper = 0.17453294, .step = 0.017453292,
    .decimals = 1, .systemUnit = key::rad, .fixedUnit = key::deg, .get = &GetOffset, .set = &SetOffset},
};

const option::field::Block UserBlock{UserCalibrationKey, "CompassCalibration", User,
                                     &option::field::Make<UserCalibrationRecord>, nullptr};

} // namespace

const option::field::Block& UserCalibrationFields() noexcept
{
   return UserBlock;
}

} // namespace flash::teso
