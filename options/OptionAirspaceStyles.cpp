/*
 * Maps an airspace's type and class to a style category, holds the default style of each category
 * and stores the styles as a FlatBuffers list. The category number is the only link between these
 * parts: it is the index into the defaults, into the styles array and into the stored list.
 * Reordering one of them without the others would give zones the wrong look.
 */
#include "options/OptionAirspaceStyles.h"

#include "OptionAirspaceStyles_generated.h"

#include <algorithm>

namespace option {

namespace {

// RRGGBB with an alpha, as one ARGB word.
constexpr std::uint32_t Argb(std::uint32_t rgb, std::uint32_t alpha) noexcept
{
   // The colour must fit in 24 bits, or it would run into the alpha: 0xFF0000 with 0x78 gives
   // 0x78FF0000.
   return (alpha << 24) | rgb;
}

constexpr AirspaceStyle Style(std::uint32_t outline, std::uint8_t style, float width, std::uint32_t band,
                              std::uint32_t fill) noexcept
{
   return AirspaceStyle{Pen{outline, style, width}, band, fill};
}

constexpr std::uint32_t None = NoColor;

// Entries stand in category order, counted from 0: a control zone, type 1, gets category 4 from
// GetCategory and so the fifth entry.
constexpr std::array<AirspaceStyle, AirspaceStyles::CategoryCount> Defaults = {
   Style(Argb(0xFF0000, 0xFF), 1, 2.0f, Argb(0xFF0000, 0x78), None),
   Style(Argb(0xFF0000, 0xFF), 1, 2.0f, None, Argb(0xFF0000, 0x78)),
   Style(Argb(0xFF0000, 0xFF), 2, 2.0f, Argb(0xFF0000, 0x78), None),
   Style(Argb(0xFFCC00, 0xFF), 2, 2.0f, Argb(0xFFCC00, 0x78), None),
   Style(Argb(0x000086, 0xFF), 2, 3.0f, Argb(0xFF0000, 0xFF), Argb(0xFFCC00, 0x28)),
   Style(Argb(0x000086, 0xFF), 1, 2.0f, Argb(0x000086, 0x78), None),
   Style(Argb(0x000000, 0xFF), 1, 2.0f, Argb(0x000000, 0x78), None),
   Style(Argb(0x000086, 0xFF), 1, 2.0f, None, None),
   Style(None, 0, 0.0f, None, None),
   Style(None, 0, 0.0f, None, Argb(0xFFCC00, 0x78)),
   Style(Argb(0xFFCC00, 0xFF), 1, 2.0f, Argb(0xFFCC00, 0x78), None),
   Style(Argb(0xFFCC00, 0xFF), 2, 2.0f, Argb(0xFFCC00, 0x78), None),
   Style(Argb(0x000000, 0xFF), 1, 2.0f, Argb(0x000000, 0x78), None),
   Style(Argb(0x00FF00, 0xFF), 1, 2.0f, None, None),
   Style(Argb(0xD2691E, 0xFF), 1, 2.0f, Argb(0xD2691E, 0x78), None),
   Style(Argb(0xD2691E, 0xFF), 2, 2.0f, None, Argb(0xD2691E, 0x78)),
};

bool IsClassCOrD(std::uint8_t airspaceClass) noexcept
{
   return airspaceClass == 3 || airspaceClass == 4;
}

} // namespace

void AirspaceStyles::UseDefault() noexcept
{
   // Replaces the styles of all categories at once; the dirty flag is not touched here.
   styles = Defaults;
}

AirspaceStyles::Category AirspaceStyles::GetCategory(std::uint8_t type, std::uint8_t airspaceClass) noexcept
{
   // Classes A and B win over the type, so a control zone of class A is category 0 and not 4.
   if (airspaceClass == 1 || airspaceClass == 2) { // A, B
      return 0;
   }
   // The numbers do not run in parallel: type 2 is category 2, but type 3 is category 1 and type 4
   // is category 3. For the types with a plain return the class no longer matters.
   switch (type) {
   case 1: return 4;                                  // CTR
   case 2: return 2;                                  // Restricted
   case 3: return 1;                                  // Prohibited
   case 4: return 3;                                  // Danger
   case 8: return 9;                                  // Airway
   case 10:                                           // Glider area
   case 20: return 8;                                 // HPGLDR
   case 12:                                           // TMZ
   case 16: return 12;                                // Radio mandatory
   case 13: return 15;                                // MATZ
   case 18: return 14;                                // MTMA
   case 19: return 13;                                // NRA
   case 6: return IsClassCOrD(airspaceClass) ? 5 : 7; // TMA
   // Types not listed are split by class alone: type 14 is category 6 in class C or D and 7
   // otherwise. A TMA differs from them only in class C or D, where it is 5.
   default: return IsClassCOrD(airspaceClass) ? 6 : 7;
   }
}

namespace serialize {

std::vector<std::uint8_t> AirspaceStyles::Pack(const Base& block) const
{
   const auto& a = static_cast<const option::AirspaceStyles&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   std::vector<flatbuffers::Offset<fbs::AirspaceStyleFB>> styles;
   styles.reserve(a.styles.size());
   for (const AirspaceStyle& s : a.styles) {
      // The three parts are finished before their style table, and the styles before the list,
      // since FlatBuffers objects cannot be nested while being built.
      const auto outline = MakePen(fbb, s.outline);
      const auto band = fbs::CreateColorFB(fbb, s.band);
      const auto fill = fbs::CreateColorFB(fbb, s.fill);
      styles.push_back(fbs::CreateAirspaceStyleFB(fbb, outline, band, fill));
   }
   fbb.Finish(fbs::CreateAirspaceStylesFB(fbb, fbb.CreateVector(styles)));
   return PackStoredForm(fbb, common::BLOBCompression::Zeros);
}

bool AirspaceStyles::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "AirspaceStyles";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::AirspaceStylesFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   // The writer always writes the list and every style's three parts: a
   // table without them is refused whole.
   const auto* list = t->styles();
   if (list == nullptr) {
      ReportRefused(Name, "no style list");
      return false;
   }
   // Bounds the loop by both sizes: a longer list has its extra styles ignored, and a shorter one,
   // say of 14, replaces just the first 14.
   const flatbuffers::uoffset_t n = std::min<flatbuffers::uoffset_t>(list->size(),
                                                                     option::AirspaceStyles::CategoryCount);
   // Styles are gathered here first, so a bad one halfway through the list refuses the blob
   // without leaving the block half changed.
   std::array<AirspaceStyle, option::AirspaceStyles::CategoryCount> read{};
   for (flatbuffers::uoffset_t i = 0; i < n; ++i) {
      const fbs::AirspaceStyleFB* s = list->Get(i);
      if (s->outline() == nullptr || s->band() == nullptr || s->fill() == nullptr) {
         ReportRefused(Name, "style without outline, band or fill");
         return false;
      }
      read[i] = AirspaceStyle{ParsePen(*s->outline()), s->band()->color(), s->fill()->color()};
   }
   auto& a = static_cast<option::AirspaceStyles&>(block);
   // Copies only the n styles read; categories beyond them keep the style the block already had,
   // not the empty ones of the temporary array.
   std::copy_n(read.begin(), n, a.styles.begin());
   a.SetDirty(false);
   return true;
}

} // namespace serialize

} // namespace option
