/*
 * Converts the per-parameter settings between live Parameter objects and a compressed FlatBuffers
 * buffer. On the way in, Load checks and decompresses the block, LoadBuffer verifies the bytes and
 * sets m_root, and ApplyTo looks up an item by id, tests it with IsConsistent and writes it into
 * the parameter. On the way out, BuildParameterFB makes one item, BuildFB collects and sorts them,
 * and Save compresses the result. The root points into m_buffer, so the two are replaced together.
 */
#include "state/parameter/ParamStorage.h"

#include "foundation/compress/Lzo.h"
#include "foundation/log/Log.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace parameter {

namespace {

constexpr std::size_t ContainerBuilderSize = 32768;
constexpr std::size_t ItemBuilderSize = 1024;
constexpr std::uint8_t MaxColor = 5;

// FlatBuffers returns null for a vector that is absent from the buffer; counting it as length 0
// lets IsConsistent treat absent and empty alike.
template <typename T>
flatbuffers::uoffset_t SizeOf(const flatbuffers::Vector<T>* v) noexcept
{
   return v ? v->size() : 0;
}

// An absent vector passes, as it holds no number that could be wrong.
bool AllFinite(const flatbuffers::Vector<float>* v) noexcept
{
   return !v || std::all_of(v->begin(), v->end(), [](float x) { return std::isfinite(x); });
}

std::string ToString(const flatbuffers::String* s)
{
   return s ? s->str() : std::string();
}

} // namespace

bool ParamStorage::Load(std::span<const std::uint8_t> blob)
{
   // The old contents go first, so after a failed load HasRoot is false and no earlier settings
   // remain in use.
   m_buffer.clear();
   m_root = nullptr;
   m_rejected = false;
   if (blob.empty())
      return true;

   // The recorded size is checked before anything is allocated for it: the
   // BLOB may come from another display.
   const auto header = compress::lzo::ReadHeader(blob);
   if (!header || header->uncompressedSize > MaxBufferSize) {
      TARVO_WARN(state, "ParamStorage: stored settings are not a valid block ({} bytes), ignored.", blob.size());
      m_rejected = true;
      return false;
   }
   std::vector<std::uint8_t> buffer = compress::lzo::Decompress(blob);
   if (buffer.empty()) {
      TARVO_WARN(state, "ParamStorage: stored settings do not decompress, ignored.");
      m_rejected = true;
      return false;
   }
   return LoadBuffer(std::move(buffer));
}

bool ParamStorage::LoadBuffer(std::vector<std::uint8_t> buffer)
{
   m_buffer.clear();
   m_root = nullptr;
   m_rejected = false;
   if (buffer.empty())
      return true;
   // Verification proves that all offsets stay inside the buffer, which the generated accessors do
   // not check themselves. It says nothing about matching lengths or value ranges; IsConsistent
   // does that per item.
   flatbuffers::Verifier verifier(buffer.data(), buffer.size());
   if (!fbs::VerifyParamRootBuffer(verifier)) {
      TARVO_WARN(state, "ParamStorage: stored settings fail verification ({} bytes), ignored.", buffer.size());
      m_rejected = true;
      return false;
   }
   // The root is taken after the move, from the member that keeps the bytes alive. Every item
   // handed out by Lookup points into this buffer and ends with the next load.
   m_buffer = std::move(buffer);
   m_root = fbs::GetParamRoot(m_buffer.data());
   return true;
}

const fbs::ParamItem* ParamStorage::Lookup(can::Id id) const noexcept
{
   if (!m_root || !m_root->items())
      return nullptr;
   // A binary search, so it finds items reliably only in a vector sorted by id, as BuildFB writes
   // it.
   return m_root->items()->LookupByKey(can::ToU16(id));
}

// 0 means either that there is no item for the id or that the item stores 0.
unsigned ParamStorage::GetCount(can::Id id) const noexcept
{
   const fbs::ParamItem* item = Lookup(id);
   return item ? item->count() : 0u;
}

bool ParamStorage::ApplyTo(Parameter* parameter) const
{
   if (!parameter)
      return false;
   const fbs::ParamItem* item = Lookup(parameter->GetId());
   return item && ApplyTo(parameter, item);
}

// The result of each parameter is ignored on purpose of the loop: one without an item, or with an
// inconsistent one, keeps its settings while the others are still applied.
void ParamStorage::ApplyTo(ParameterContainer& container) const
{
   for (auto& [id, parameter] : container.GetMap())
      ApplyTo(&parameter);
}

// Everything the static ApplyTo dereferences or indexes without a further test has to be checked
// here. Three values with only two colours, for example, fail, because the loop there would read a
// third colour.
bool ParamStorage::IsConsistent(const fbs::ParamItem& item) noexcept
{
   if (!item.name() || !item.short_name() || !item.abbreviation() || !item.bands() || !item.attributes())
      return false;
   if (!std::isfinite(item.time_constant()) || item.time_constant() < 0.0f)
      return false;

   const fbs::Bands& bands = *item.bands();
   const auto n = SizeOf(bands.values());
   if (SizeOf(bands.colors()) != n || SizeOf(bands.relative()) != n)
      return false;
   // The messages vector decides whether bands carry alarms. When it is present, ApplyTo reads all
   // five alarm vectors at every band index, so each needs n entries; when it is absent, none of
   // them is read.
   if (bands.messages()) {
      if (SizeOf(bands.messages()) != n || SizeOf(bands.audios()) != n || SizeOf(bands.delays()) != n
          || SizeOf(bands.conditions()) != n || SizeOf(bands.signals()) != n)
         return false;
   }
   // The colours are cast to Color without a further test, so 5 still passes and 6 rejects the
   // whole item.
   if (bands.colors()
       && std::any_of(bands.colors()->begin(), bands.colors()->end(), [](std::uint8_t c) { return c > MaxColor; }))
      return false;
   if (!std::isfinite(bands.low()) || !AllFinite(bands.values()) || !AllFinite(bands.relative()))
      return false;

   const fbs::Attributes& attributes = *item.attributes();
   return SizeOf(attributes.keys()) == SizeOf(attributes.values()) && AllFinite(attributes.values());
}

bool ParamStorage::ApplyTo(Parameter* parameter, const fbs::ParamItem* item)
{
   if (!parameter || !item)
      return false;
   // Tested before the first write, so that a parameter is never left with half an item.
   if (!IsConsistent(*item)) {
      TARVO_WARN(state, "ParamStorage: stored settings of id {} are inconsistent, ignored.",
                 static_cast<unsigned>(item->id()));
      return false;
   }

   const fbs::Bands& stored = *item->bands();
   Bands& bands = parameter->GetBands();
   // Starts from empty bands, because Append would otherwise add the stored bands behind the
   // present ones.
   bands = Bands();
   bands.SetLow(stored.low());
   const auto n = SizeOf(stored.values());
   for (flatbuffers::uoffset_t i = 0; i < n; ++i) {
      const Band band{stored.values()->Get(i), static_cast<Color>(stored.colors()->Get(i)), stored.relative()->Get(i)};
      if (stored.messages()) {
         bands.Append(band,
                      Alarm(ToString(stored.messages()->Get(i)), ToString(stored.audios()->Get(i)),
                            static_cast<vazu::alarms::ConditionBit>(stored.conditions()->Get(i)),
                            static_cast<vazu::alarms::SignalBit>(stored.signals()->Get(i)), stored.delays()->Get(i)));
      } else {
         bands.Append(band.value, band.color, band.relative);
      }
   }

   parameter->SetName(NameLength::Long, item->name()->str());
   parameter->SetName(NameLength::Short, item->short_name()->str());
   parameter->SetName(NameLength::Abbreviation, item->abbreviation()->str());
   // Same rule as at start-up: only vectors take more than one element, and the
   // element index travels in 5 bits. A stored 0 keeps the present count.
   unsigned count = item->count();
   // A scalar stored with 6 gets 1 element. A vector stored with 0 keeps its present 4; if it has
   // none either, the clamp below raises the count to 1. The max with 0 keeps a negative count
   // from turning into a huge unsigned one.
   if (!can::IsVector(parameter->GetId()))
      count = 1;
   else if (count == 0)
      count = static_cast<unsigned>(std::max(parameter->GetCount(), 0));
   count = std::clamp(count, 1u, ParameterLoaderBase::MaxElementCount);
   parameter->SetCount(static_cast<int>(count));
   parameter->SetTimeConstant(item->time_constant());
   parameter->SetDisplayable(item->displayable() != 0);

   const fbs::Attributes& attributes = *item->attributes();
   const auto m = SizeOf(attributes.keys());
   for (flatbuffers::uoffset_t i = 0; i < m; ++i) {
      const auto key = static_cast<Attribute>(attributes.keys()->Get(i));
      const float value = attributes.values()->Get(i);
      // An attribute the parameter already has wins over the stored one, and of duplicate keys the
      // first non-zero one is taken. Zeros need no entry, since GetAttribute returns 0 for a
      // missing attribute anyway.
      if (value != 0.0f && !parameter->HasAttribute(key))
         parameter->SetAttribute(key, value);
   }
   return true;
}

// Strings, vectors and sub-tables are all finished before CreateParamItem starts the item's own
// table, because FlatBuffers does not allow nested building. The returned offset is valid only
// with this builder.
flatbuffers::Offset<fbs::ParamItem> BuildParameterFB(flatbuffers::FlatBufferBuilder& builder,
                                                     const Parameter* parameter)
{
   const Bands& bands = parameter->GetBands();
   const int count = bands.GetCount();
   std::vector<float> values;
   std::vector<std::uint8_t> colors;
   std::vector<float> relative;
   std::vector<flatbuffers::Offset<flatbuffers::String>> messages;
   std::vector<flatbuffers::Offset<flatbuffers::String>> audios;
   std::vector<std::uint16_t> delays;
   std::vector<std::uint16_t> conditions;
   std::vector<std::uint16_t> signals;
   for (int i = 0; i < count; ++i) {
      const auto& ba = bands.GetBand(i);
      values.push_back(ba.band.value);
      colors.push_back(static_cast<std::uint8_t>(ba.band.color));
      relative.push_back(ba.band.relative);
      messages.push_back(builder.CreateString(ba.alarm.message));
      audios.push_back(builder.CreateString(ba.alarm.audio));
      delays.push_back(ba.alarm.delay);
      conditions.push_back(static_cast<std::uint16_t>(ba.alarm.conditions));
      signals.push_back(static_cast<std::uint16_t>(ba.alarm.signals));
   }
   // All vectors are passed even when there are no bands, so messages is present in what is
   // written and ApplyTo takes the alarm branch when reading it back.
   const auto bandsOffset = fbs::CreateBandsDirect(builder, bands.GetLow(), &values, &colors, &relative, &messages,
                                                   &audios, &delays, &conditions, &signals);

   std::vector<std::uint8_t> keys;
   std::vector<float> attributeValues;
   for (const auto& [key, value] : parameter->GetAttributes()) {
      keys.push_back(static_cast<std::uint8_t>(key));
      attributeValues.push_back(value);
   }
   const auto attributesOffset = fbs::CreateAttributesDirect(builder, &keys, &attributeValues);

   const auto name = builder.CreateString(parameter->GetName(NameLength::Long));
   const auto shortName = builder.CreateString(parameter->GetName(NameLength::Short));
   const auto abbreviation = builder.CreateString(parameter->GetName(NameLength::Abbreviation));

   return fbs::CreateParamItem(builder, can::ToU16(parameter->GetId()), parameter->GetDisplayable() ? 1 : 0,
                               static_cast<std::uint8_t>(parameter->GetCount()), name, shortName, abbreviation,
                               parameter->GetTimeConstant(), bandsOffset, attributesOffset);
}

std::vector<std::uint8_t> BuildFB(const ParameterContainer& container)
{
   flatbuffers::FlatBufferBuilder builder(ContainerBuilderSize);
   std::vector<std::pair<std::uint16_t, flatbuffers::Offset<fbs::ParamItem>>> built;
   built.reserve(container.GetSize());
   for (const auto& [id, parameter] : container.GetMap())
      built.emplace_back(can::ToU16(parameter.GetId()), BuildParameterFB(builder, &parameter));
   // LookupByKey needs ascending ids. The items themselves are already in the builder; only their
   // offsets are put in order, and these stay valid whatever the order.
   std::stable_sort(built.begin(), built.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
   std::vector<flatbuffers::Offset<fbs::ParamItem>> items;
   items.reserve(built.size());
   for (const auto& b : built)
      items.push_back(b.second);
   const auto root = fbs::CreateParamRoot(builder, builder.CreateVector(items));
   builder.Finish(root);
   TARVO_LOG(state, "ParamStorage: buffer size {} bytes.", static_cast<int>(builder.GetSize()));
   // Copied out, because the builder frees its memory on return.
   return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

std::vector<std::uint8_t> ParamStorage::Save(const ParameterContainer& container)
{
   return compress::lzo::Compress(BuildFB(container));
}

// Null gives an empty buffer, which GetVerifiedParameterItem in turn answers with null.
std::vector<std::uint8_t> ParamStorage::GetParameterFB(const Parameter* parameter)
{
   if (!parameter)
      return {};
   flatbuffers::FlatBufferBuilder builder(ItemBuilderSize);
   builder.Finish(BuildParameterFB(builder, parameter));
   return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

// The returned item points into the caller's bytes, so these must outlive it. Only the structure
// is verified; the static ApplyTo still tests the contents.
const fbs::ParamItem* ParamStorage::GetVerifiedParameterItem(std::span<const std::uint8_t> buffer)
{
   if (buffer.empty())
      return nullptr;
   flatbuffers::Verifier verifier(buffer.data(), buffer.size());
   // The null argument means that no file identifier is expected; GetParameterFB writes none.
   if (!verifier.VerifyBuffer<fbs::ParamItem>(nullptr))
      return nullptr;
   return flatbuffers::GetRoot<fbs::ParamItem>(buffer.data());
}

} // namespace parameter
