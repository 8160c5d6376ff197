/*
 * Checks the service password, converts the display settings to and from their stored form, and
 * lists those the settings dialogs edit. Unpack writes to the block only after the envelope and
 * the table have passed, and clears the dirty flag last. The serializer is a friend because the
 * password is private; the field list has no entry for the password, debugMode, spareText or the
 * two addresses.
 */
#include "options/OptionTarvoMisc.h"

#include "OptionTarvoMisc_generated.h"

namespace option {

// Differences are gathered with OR, so a bit once set in diff stays set to the end. A length
// mismatch sets bit 0 at the start: with the password "abc", the text "abcabc" matches at every
// wrapped index and still fails. With no password set, only an empty text passes.
bool TarvoMisc::CheckServicePassword(std::string_view text) const noexcept
{
   // Every byte is looked at, whatever matches first.
   unsigned char diff = text.size() == m_servicePassword.size() ? 0 : 1;
   const std::size_t n = m_servicePassword.size();
   for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char a = static_cast<unsigned char>(text[i]);
      // The index wraps at n so that a longer text stays inside the password; n is tested first
      // because i % 0 is undefined.
      const unsigned char b = n != 0 ? static_cast<unsigned char>(m_servicePassword[i % n]) : 0;
      diff |= static_cast<unsigned char>(a ^ b);
   }
   return diff == 0;
}

namespace serialize {

namespace {

// FlatBuffers returns null for a string the table lacks, and that takes the fallback; a stored
// empty string is not null and stays empty. Copying by size keeps embedded zero bytes.
std::string Text(const flatbuffers::String* stored, std::string_view absent)
{
   return stored != nullptr ? std::string(stored->data(), stored->size()) : std::string(absent);
}

} // namespace

std::vector<std::uint8_t> TarvoMisc::Pack(const Base& block) const
{
   const auto& misc = static_cast<const option::TarvoMisc&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // The strings must exist before CreateTarvoMiscFB starts the table, as FlatBuffers does not
   // allow nesting. All four offsets have the same type, so swapped arguments below would compile
   // and store a text in the wrong field.
   const auto spare = fbb.CreateString(misc.spareText);
   const auto password = fbb.CreateString(misc.m_servicePassword);
   const auto metar = fbb.CreateString(misc.metarUrl);
   const auto radar = fbb.CreateString(misc.radarUrl);
   fbb.Finish(fbs::CreateTarvoMiscFB(fbb, misc.logbookLocalTime, misc.debugMode, misc.videoInput, misc.internalBattery,
                                     misc.recorder, misc.audioVolume, misc.windArrowThreshold, spare, password, metar,
                                     radar));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool TarvoMisc::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "TarvoMisc";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::TarvoMiscFB* root = ReadStoredTable<fbs::TarvoMiscFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   auto& misc = static_cast<option::TarvoMisc&>(block);
   misc.logbookLocalTime = root->logbook_local_time();
   misc.debugMode = root->debug_mode();
   misc.videoInput = root->video_input();
   misc.internalBattery = root->internal_battery();
   misc.recorder = root->recorder();
   misc.audioVolume = root->audio_volume();
   misc.windArrowThreshold = root->wind_arrow_threshold();
   misc.spareText = Text(root->spare_text(), {});
   misc.m_servicePassword = Text(root->service_password(), {});
   // A table without the address fields gets the built-in addresses, while an address the user
   // emptied comes back empty, since Pack writes empty strings too.
   misc.metarUrl = Text(root->metar_url(), option::URL_METAR);
   misc.radarUrl = Text(root->radar_url(), option::URL_EU_WEATHER);
   misc.SetDirty(false);
   return true;
}

} // namespace serialize

namespace {

using field::Editor;

constexpr field::Choice LogbookTimes[] = {{"UTC", 0}, {"Local time", 1}};
// The service menu's choices, in the order offered; read at start.
constexpr field::Choice Recorders[] = {{"Disabled", TarvoMisc::RecorderDisabled},
                                       {"GDL90", TarvoMisc::RecorderGDL90},
                                       {"CAN NOD data", TarvoMisc::RecorderCANValues},
                                       {"Kalman", TarvoMisc::RecorderKalman}};
// The number beside the label is the value kept in the field, not the position in the list: PAL is
// offered first but is 2.
constexpr field::Choice VideoStandards[] = {{"PAL", TarvoMisc::PAL}, {"NTSC", TarvoMisc::NTSC}};
constexpr field::Choice Batteries[] = {{"Unknown", TarvoMisc::BatteryUnknown},
                                       {"Not present", TarvoMisc::BatteryNotPresent},
                                       {"Present", TarvoMisc::BatteryPresent}};

// Designated initializers must follow the declaration order of the members. The volume is held as
// 0 to 1 and shown in percent, so the default 0.6 reads 60 and a step of 0.05 moves it by 5.
constexpr field::Info TarvoMiscFields[] = {
   field::Member<&TarvoMisc::logbookLocalTime>(
      {.name = "logbookLocalTime", .title = "Logbook time", .editor = Editor::Choice, .choices = LogbookTimes}),
   field::Member<&TarvoMisc::windArrowThreshold>({.name = "windArrowThreshold",
                                                  .title = "Wind arrow threshold",
                                                  .lower = 0,
                                                  .upper = 10,
                                                  .step = 1,
                                                  .systemUnit = unit::key::mps,
                                                  .group = parameter::UnitGroup::WindSpeed}),
   field::Member<&TarvoMisc::audioVolume>(
      {.name = "audioVolume", .title = "Volume", .lower = 0, .upper = 1, .step = 0.05, .systemUnit = unit::key::ratio,
       .fixedUnit = unit::key::percent}),
   field::Member<&TarvoMisc::recorder>({.name = "recorder",
                                        .title = "Recorder",
                                        .editor = Editor::Choice,
                                        .choices = Recorders,
                                        .flags = field::Restart}),
   field::Member<&TarvoMisc::videoInput>({.name = "videoInput",
                                          .title = "Video input",
                                          .editor = Editor::Choice,
                                          .choices = VideoStandards,
                                          .flags = field::Restart}),
   field::Member<&TarvoMisc::internalBattery>({.name = "internalBattery",
                                               .title = "Internal battery",
                                               .editor = Editor::Choice,
                                               .choices = Batteries,
                                               .flags = field::Restart}),
};

} // namespace

// The block is built on the first call and shared by later ones, so the returned reference stays
// valid between calls.
const field::Block& TarvoMisc::Fields()
{
   static const field::Block block{key::TarvoMisc, "TarvoMisc", TarvoMiscFields, &field::Make<TarvoMisc>,
                                   &field::MakeSerializer<serialize::TarvoMisc>};
   return block;
}

} // namespace option
