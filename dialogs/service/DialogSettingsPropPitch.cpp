/*
 * Declares the two blade angle rows of the propeller block as one constant table, built on first
 * use.
 */
#include "dialogs/service/DialogSettingsPropPitch.h"

namespace dialog::service {

namespace {

constexpr settings::Row PropRows[] = {
   {.block = option::key::Prop, .field = "minAngle"},
   {.block = option::key::Prop, .field = "maxAngle"},
};

} // namespace

const settings::Declaration& PropPitch()
{
   static const settings::Declaration d{Id::SettingsPropPitch, PropRows};
   return d;
}

} // namespace dialog::service
