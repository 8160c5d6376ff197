#include "options/Options.h"

#include "foundation/compress/Blob.h"

#include "OptionFiko_generated.h"

#include <cstdio>
#include <exception>

namespace option {

bool Base::Unpack(std::span<const std::uint8_t>)
{
   return false;
}

bool Fiko::SetKeys(std::vector<KeyAction> keys)
{
   if (keys.size() > MaxKeys) {
      return false;
   }
   for (const KeyAction& k : keys) {
      if (k.key >= KeyCount || k.event >= EventCount) {
         return false;
      }
   }
   m_keys = std::move(keys);
   return true;
}

std::vector<std::uint8_t> Fiko::Pack() const
{
   flatbuffers::FlatBufferBuilder fbb;
   std::vector<fbs::FikoKey> keys;
   keys.reserve(m_keys.size());
   for (const KeyAction& k : m_keys) {
      keys.emplace_back(k.key, k.event, k.action);
   }
   fbb.Finish(fbs::CreateFikoOption(fbb, fbb.CreateVectorOfStructs(keys)));
   return common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::None,
                           std::span<const std::uint8_t>(fbb.GetBufferPointer(), fbb.GetSize()));
}

bool Fiko::Unpack(std::span<const std::uint8_t> blob)
{
   common::UnpackedBLOB unpacked;
   try {
      unpacked = common::UnpackBLOB(blob);
   } catch (const std::exception& e) {
      std::fprintf(stderr, "Fiko option rejected: %s\n", e.what());
      return false;
   }
   const std::span<const std::uint8_t> payload = unpacked.Payload();
   if (!unpacked.ok || unpacked.format != common::BLOBFormat::FlatBuffers || payload.empty()) {
      std::fprintf(stderr, "Fiko option rejected: not a FlatBuffers block (%zu bytes)\n", blob.size());
      return false;
   }
   flatbuffers::Verifier verifier(payload.data(), payload.size());
   if (!fbs::VerifyFikoOptionBuffer(verifier)) {
      std::fprintf(stderr, "Fiko option rejected: malformed block (%zu bytes)\n", payload.size());
      return false;
   }
   const fbs::FikoOption* root = fbs::GetFikoOption(payload.data());
   std::vector<KeyAction> keys;
   if (const auto* list = root->keys()) {
      if (list->size() > MaxKeys) {
         std::fprintf(stderr, "Fiko option rejected: %u keys\n", list->size());
         return false;
      }
      keys.reserve(list->size());
      for (const fbs::FikoKey* k : *list) {
         keys.push_back(KeyAction{k->key(), k->event(), k->action()});
      }
   }
   if (!SetKeys(std::move(keys))) {
      std::fprintf(stderr, "Fiko option rejected: key or event out of range\n");
      return false;
   }
   return true;
}

bool Container::SetBLOB(Key key, std::span<const std::uint8_t> blob)
{
   Base* block = Find(key);
   if (block == nullptr) {
      std::fprintf(stderr, "Option block %u is not registered\n", static_cast<unsigned>(key));
      return false;
   }
   return block->Unpack(blob);
}

Base* Container::Find(Key key) const
{
   const auto it = m_blocks.find(key);
   return it == m_blocks.end() ? nullptr : it->second;
}

void Container::Register(Key key, Base& block)
{
   m_blocks[key] = &block;
}

ModelBase::ModelBase()
{
   Register(key::Azimuth, azimuth);
   Register(key::Aircraft, aircraft);
}

ModelVisible::ModelVisible()
{
   Register(key::FuelComputer, fuelComputer);
   Register(key::EngineCoolDown, engineCoolDown);
   Register(key::Traffic, traffic);
   Register(key::Prop, prop);
   Register(key::Fiko, fiko);
}

} // namespace option
