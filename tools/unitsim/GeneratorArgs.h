#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace unitsim {

// The options every data generator takes: --out <folder>, --count N,
// --seed S, --unitsim, and the plain flags of its own.
struct GeneratorArgs
{
   std::filesystem::path out;
   std::optional<std::uint32_t> count;
   std::optional<std::uint32_t> seed;
   bool unitsim = false;
   std::set<std::string, std::less<>> flags;

   bool Has(std::string_view flag) const { return flags.find(flag) != flags.end(); }
};

// False on an option it does not know, a value missing, or no --out.
inline bool ReadGeneratorArgs(int argc, char** argv, std::initializer_list<std::string_view> ownFlags,
                              GeneratorArgs& args)
{
   for (int i = 1; i < argc; ++i) {
      const std::string_view a = argv[i];
      const bool hasValue = i + 1 < argc;
      if (a == "--out" && hasValue) {
         args.out = argv[++i];
      } else if (a == "--count" && hasValue) {
         args.count = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      } else if (a == "--seed" && hasValue) {
         args.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      } else if (a == "--unitsim") {
         args.unitsim = true;
      } else if (std::find(ownFlags.begin(), ownFlags.end(), a) != ownFlags.end()) {
         args.flags.emplace(a);
      } else {
         return false;
      }
   }
   return !args.out.empty();
}

} // namespace unitsim
