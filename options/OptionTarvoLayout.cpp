/*
 * Keeps the screen arrangement: texts by key, engine panel extras as bits and a list of hidden
 * roles. Its serializer is a friend and works on the private containers directly. Pack flattens
 * them into FlatBuffers vectors; Unpack replaces them whole and leaves the dirty flag clear.
 */
#include "options/OptionTarvoLayout.h"

#include "OptionTarvoLayout_generated.h"

#include <algorithm>

namespace option {

std::string TarvoLayout::GetKeyString(std::uint32_t key) const
{
   // Using find instead of operator[] keeps a lookup from inserting an empty text, which Pack
   // would then store.
   const auto it = m_texts.find(key);
   return it != m_texts.end() ? it->second : std::string();
}

void TarvoLayout::SetKeyString(std::uint32_t key, std::string text)
{
   m_texts[key] = std::move(text);
   SetDirty(true);
}

// Item n owns bit 1 << n: with Flaps (3) set, adding MetalParticles (7) takes engineExtras from 8
// to 136, and clearing Flaps leaves 128. Numbers from 32 up are ignored, as shifting a 32-bit
// value that far is undefined; IsEngineExtra tests the range before its shift for the same reason.
void TarvoLayout::EnableEngineExtra(layout::EngineItemExtra item, bool enable) noexcept
{
   const auto n = static_cast<std::uint32_t>(item);
   if (n >= 32) {
      return;
   }
   const std::uint32_t bit = 1u << n;
   Set(engineExtras, enable ? engineExtras | bit : engineExtras & ~bit);
}

bool TarvoLayout::IsEngineExtra(layout::EngineItemExtra item) const noexcept
{
   const auto n = static_cast<std::uint32_t>(item);
   return n < 32 && (engineExtras & (1u << n)) != 0;
}

// Asking for the state a role already has changes nothing, so no duplicate is appended and the
// block is not marked dirty.
void TarvoLayout::HidePanelRole(layout::Role role, bool hide)
{
   const auto it = std::find(m_hidden.begin(), m_hidden.end(), role);
   if (hide && it == m_hidden.end()) {
      m_hidden.push_back(role);
      SetDirty(true);
   } else if (!hide && it != m_hidden.end()) {
      m_hidden.erase(it);
      SetDirty(true);
   }
}

bool TarvoLayout::IsPanelRoleHidden(layout::Role role) const noexcept
{
   return std::find(m_hidden.begin(), m_hidden.end(), role) != m_hidden.end();
}

namespace serialize {

std::vector<std::uint8_t> TarvoLayout::Pack(const Base& block) const
{
   const auto& l = static_cast<const option::TarvoLayout&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   std::vector<flatbuffers::Offset<fbs::LayoutStringFB>> texts;
   texts.reserve(l.m_texts.size());
   // FlatBuffers objects can't be built inside one another: each string is finished before its
   // table, and all of them before the vector and the root table. The map's iteration order is
   // unspecified, so equal blocks may pack to different bytes.
   for (const auto& [key, text] : l.m_texts) {
      const auto s = fbb.CreateString(text);
      texts.push_back(fbs::CreateLayoutStringFB(fbb, key, s));
   }
   const auto textVector = fbb.CreateVector(texts);
   std::vector<std::uint8_t> hidden;
   hidden.reserve(l.m_hidden.size());
   for (const layout::Role role : l.m_hidden) {
      hidden.push_back(static_cast<std::uint8_t>(role));
   }
   const auto hiddenVector = fbb.CreateVector(hidden);
   fbb.Finish(fbs::CreateLayoutFB(fbb, textVector, l.firstMini, l.classicCentre, l.secondMini, l.engineExtras,
                                  l.engineType, static_cast<std::uint8_t>(l.startScreen), hiddenVector, l.screenSwipe));
   return PackStoredForm(fbb, common::BLOBCompression::LZO);
}

bool TarvoLayout::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "TarvoLayout";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::LayoutFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   // The writer always writes the texts: a table without them is not ours.
   if (t->texts() == nullptr) {
      ReportRefused(Name, "no layout texts");
      return false;
   }
   auto& l = static_cast<option::TarvoLayout&>(block);
   // Cleared only after the last check, so a refused form leaves the texts alone. If a key is
   // stored twice, the later entry wins.
   l.m_texts.clear();
   for (const fbs::LayoutStringFB* entry : *t->texts()) {
      l.m_texts[entry->key()] = entry->text() != nullptr ? entry->text()->str() : std::string();
   }
   l.firstMini = t->first_mini();
   l.classicCentre = t->classic_centre();
   l.secondMini = t->second_mini();
   l.engineExtras = t->engine_extras();
   l.engineType = t->engine_type();
   l.startScreen = t->start_screen();
   l.screenSwipe = t->screen_swipe();
   // Cleared before the test, so a table without the vector means that no role is hidden, not that
   // the old list stays.
   l.m_hidden.clear();
   if (const auto* hidden = t->hidden_screens()) {
      l.m_hidden.assign(hidden->begin(), hidden->end());
   }
   l.SetDirty(false);
   return true;
}

} // namespace serialize

} // namespace option
