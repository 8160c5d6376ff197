// The checklist file ("Checklist.ckl", JSON with Base64 voice clips): the
// parser, the tree built from it, and a save that loads back to the same
// file.

#include "fuzz/support/Check.h"
#include "state/checklist/SerializeJSON.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using vazu::checklist::SerializeJSON;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   std::string text(reinterpret_cast<const char*>(data), data == nullptr ? 0 : size);
   auto [tree, languageVoice] = SerializeJSON::Load(std::move(text));
   if (!tree) {
      return 0;
   }
   const std::string saved = SerializeJSON::Save(*tree, languageVoice);
   auto [again, againVoice] = SerializeJSON::Load(saved);
   // Every checklist that loads saves to a file that loads back to the same
   // tree, voice and file.
   FUZZ_CHECK(again != nullptr);
   FUZZ_CHECK(again->IsSameTree(*tree) && againVoice == languageVoice);
   FUZZ_CHECK(SerializeJSON::Save(*again, againVoice) == saved);
   return 0;
}
