#pragma once

#include "can/Id.h"

#include <ParamStorage_generated.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace parameter {

class Parameter;
class ParameterContainer;

// The persistent form of what the pilot sets per parameter (settings BLOB 3,
// also sent to a second display): one LZO block holding a FlatBuffers buffer
// of ParamItem tables sorted by id. Every buffer is verified before use; one
// that fails leaves the storage empty and marked rejected, so the parameters
// keep their defaults and the stored BLOB is not overwritten until the pilot
// changes something (see ParameterContainer::IsSaveAllowed).
class ParamStorage
{
public:
   // Above this a stored block is not even decompressed: the settings of all
   // parameters take a few hundred KiB at most.
   static constexpr std::uint32_t MaxBufferSize = 4u * 1024u * 1024u;

   ParamStorage() = default;
   ParamStorage(ParamStorage&&) noexcept = default;
   ParamStorage& operator=(ParamStorage&&) noexcept = default;
   ParamStorage(const ParamStorage&) = delete;
   ParamStorage& operator=(const ParamStorage&) = delete;

   // Replaces the contents with the BLOB. Empty input: nothing stored, true.
   // A block that does not decompress or a buffer that fails verification:
   // nothing stored, rejected, false (logged).
   bool Load(std::span<const std::uint8_t> blob);
   bool Load(const std::vector<std::uint8_t>& blob) { return Load(std::span<const std::uint8_t>(blob)); }
   // Takes an uncompressed buffer (as BuildFB makes it), verified the same way.
   bool LoadBuffer(std::vector<std::uint8_t> buffer);

   bool HasRoot() const noexcept { return m_root != nullptr; }
   // The last Load got bytes it could not use.
   bool IsRejected() const noexcept { return m_rejected; }

   const fbs::ParamItem* Lookup(can::Id id) const noexcept;
   unsigned GetCount(can::Id id) const noexcept;
   bool ApplyTo(Parameter* parameter) const;
   void ApplyTo(ParameterContainer& container) const;

   // Applies one item. False, with the parameter untouched, when the item is
   // not consistent (missing tables or strings, parallel vectors of unequal
   // length, unknown colours, non-finite numbers).
   static bool ApplyTo(Parameter* parameter, const fbs::ParamItem* item);
   // Whether an item can be applied as a whole.
   static bool IsConsistent(const fbs::ParamItem& item) noexcept;

   // The bytes of BLOB 3 for the container; empty when compression failed.
   static std::vector<std::uint8_t> Save(const ParameterContainer& container);
   // A finished buffer whose root is the one ParamItem of the parameter.
   static std::vector<std::uint8_t> GetParameterFB(const Parameter* parameter);
   // Verifies and returns the root item of a GetParameterFB buffer, or null.
   static const fbs::ParamItem* GetVerifiedParameterItem(std::span<const std::uint8_t> buffer);

private:
   std::vector<std::uint8_t> m_buffer;
   const fbs::ParamRoot* m_root = nullptr;
   bool m_rejected = false;
};

// The uncompressed buffer of every parameter of the container.
std::vector<std::uint8_t> BuildFB(const ParameterContainer& container);
flatbuffers::Offset<fbs::ParamItem> BuildParameterFB(flatbuffers::FlatBufferBuilder& builder,
                                                     const Parameter* parameter);

} // namespace parameter
