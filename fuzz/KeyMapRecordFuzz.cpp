// The stick-grip key map record of the old service protocol (download 128):
// version, count, 12-byte items. A refused record leaves the map; a taken
// one holds no more items than the record had bytes for.
//
// Input: the record.

#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "options/OptionFiko.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   std::vector<std::uint8_t> bytes = fuzz::ToVector(std::span<const std::uint8_t>(data, data == nullptr ? 0 : size));
   file::MemoryFile f(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
   using F = fiko::config::Function;
   using A = fiko::config::Action;
   option::Fiko fiko;
   const std::vector<option::Fiko::Item> before = {{1, 0, F::Key1, A::Ok, A::NotUsed, 0}};
   fiko.SetItems(before);
   if (!option::serialize::Fiko::Read(f, fiko)) {
      FUZZ_CHECK(fiko.GetItems() == before);
      return 0;
   }
   FUZZ_CHECK(4 + 12 * fiko.GetItems().size() <= bytes.size());
   return 0;
}
