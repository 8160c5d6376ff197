// The driver of the fuzz targets in the normal (GCC) build: runs the target
// over every file of the folders given on the command line, then over a
// bounded number of pseudo-random mutations of them. The generator is seeded,
// so every run replays the same inputs and a failure can be repeated.
//
//   fuzz_<Name> [--runs=N] [--seed=S] [--max-len=L] <folder or file>...
//
// A crash or sanitizer report ends the program as it would under libFuzzer;
// under AddressSanitizer the input that failed is first written to
// "replay-crash-<run>" in the working folder. --trace names each input before
// it runs (so the last one named is the one that failed), and --dump=N writes
// mutated input N to standard output.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// Present when a sanitizer is linked in.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

using Bytes = std::vector<std::uint8_t>;

// xorshift64*: the same sequence with every compiler and library.
class Random
{
public:
   explicit Random(std::uint64_t seed) noexcept : m_state(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {}

   std::uint64_t Next() noexcept
   {
      m_state ^= m_state >> 12;
      m_state ^= m_state << 25;
      m_state ^= m_state >> 27;
      return m_state * 0x2545F4914F6CDD1Dull;
   }
   // Uniform enough in [0, n); 0 for n == 0.
   std::size_t Below(std::size_t n) noexcept { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

private:
   std::uint64_t m_state;
};

bool ReadFile(const std::filesystem::path& path, Bytes& out)
{
   std::ifstream in(path, std::ios::binary);
   if (!in) {
      return false;
   }
   out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   return !in.bad();
}

// Files of a folder (sorted, so the order does not depend on the file
// system) or the file itself. A missing folder adds nothing.
void Collect(const std::filesystem::path& path, std::vector<std::filesystem::path>& files)
{
   std::error_code ec;
   if (std::filesystem::is_directory(path, ec)) {
      std::vector<std::filesystem::path> found;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
         if (entry.is_regular_file(ec) && entry.path().filename().string().front() != '.') {
            found.push_back(entry.path());
         }
      }
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
   } else if (std::filesystem::is_regular_file(path, ec)) {
      files.push_back(path);
   }
}

constexpr std::uint8_t Interesting8[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF, 0x10, 0x20, 0x40};
constexpr std::uint32_t Interesting32[] = {0u,       1u,          0x7Fu,       0x80u,       0xFFu,
                                           0x100u,   0x7FFFu,     0x8000u,     0xFFFFu,     0x10000u,
                                           0x3FFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};

// One to four edits of the kinds libFuzzer makes: bit flips, bytes and words
// set to boundary values, inserted, erased, copied and spliced ranges.
Bytes Mutate(const Bytes& base, const std::vector<Bytes>& pool, Random& rng, std::size_t maxLen)
{
   Bytes b = base;
   const std::size_t edits = 1 + rng.Below(4);
   for (std::size_t e = 0; e < edits; ++e) {
      switch (rng.Below(9)) {
      case 0: // flip a bit
         if (!b.empty()) {
            b[rng.Below(b.size())] ^= static_cast<std::uint8_t>(1u << rng.Below(8));
         }
         break;
      case 1: // random byte
         if (!b.empty()) {
            b[rng.Below(b.size())] = static_cast<std::uint8_t>(rng.Next());
         }
         break;
      case 2: // boundary byte
         if (!b.empty()) {
            b[rng.Below(b.size())] = Interesting8[rng.Below(std::size(Interesting8))];
         }
         break;
      case 3: // boundary word, either byte order
         if (b.size() >= 4) {
            std::uint32_t v = Interesting32[rng.Below(std::size(Interesting32))];
            if (rng.Below(2) != 0) {
               v = __builtin_bswap32(v);
            }
            std::memcpy(b.data() + rng.Below(b.size() - 3), &v, 4);
         }
         break;
      case 4: { // insert random bytes
         const std::size_t n = 1 + rng.Below(8);
         const std::size_t at = rng.Below(b.size() + 1);
         Bytes add(n);
         for (auto& x : add) {
            x = static_cast<std::uint8_t>(rng.Next());
         }
         b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), add.begin(), add.end());
         break;
      }
      case 5: // erase a range
         if (!b.empty()) {
            const std::size_t at = rng.Below(b.size());
            const std::size_t n = 1 + rng.Below(std::min<std::size_t>(b.size() - at, 16));
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
         }
         break;
      case 6: // copy a range inside the input
         if (b.size() >= 2) {
            const std::size_t from = rng.Below(b.size());
            const std::size_t n = 1 + rng.Below(std::min<std::size_t>(b.size() - from, 32));
            const Bytes chunk(b.begin() + static_cast<std::ptrdiff_t>(from),
                              b.begin() + static_cast<std::ptrdiff_t>(from + n));
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(rng.Below(b.size() + 1)), chunk.begin(), chunk.end());
         }
         break;
      case 7: // splice: the head of this input, the tail of another
         if (!pool.empty()) {
            const Bytes& other = pool[rng.Below(pool.size())];
            const std::size_t cut = rng.Below(b.size() + 1);
            const std::size_t from = rng.Below(other.size() + 1);
            b.resize(cut);
            b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
         }
         break;
      default: // truncate
         b.resize(rng.Below(b.size() + 1));
         break;
      }
   }
   if (b.size() > maxLen) {
      b.resize(maxLen);
   }
   return b;
}

// The input being run, for the death callback.
const std::vector<std::uint8_t>* g_current = nullptr;
long long g_run = -1;

void WriteCurrentInput()
{
   if (g_current == nullptr) {
      return;
   }
   const std::string name = g_run < 0 ? std::string("replay-crash-file") : "replay-crash-" + std::to_string(g_run);
   if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(g_current->data(), 1, g_current->size(), f);
      std::fclose(f);
      std::fprintf(stderr, "replay: failing input written to %s\n", name.c_str());
   }
}

void Run(const std::vector<std::uint8_t>& input, long long run)
{
   g_current = &input;
   g_run = run;
   LLVMFuzzerTestOneInput(input.data(), input.size());
   g_current = nullptr;
}

bool ParseNumber(std::string_view arg, std::string_view name, std::uint64_t& value)
{
   if (arg.substr(0, name.size()) != name) {
      return false;
   }
   value = std::strtoull(std::string(arg.substr(name.size())).c_str(), nullptr, 0);
   return true;
}

} // namespace

int main(int argc, char** argv)
{
   if (LLVMFuzzerInitialize != nullptr) {
      LLVMFuzzerInitialize(&argc, &argv);
   }
   if (__sanitizer_set_death_callback != nullptr) {
      __sanitizer_set_death_callback(&WriteCurrentInput);
   }
   std::uint64_t runs = 2000;
   std::uint64_t seed = 1;
   std::uint64_t maxLen = 1u << 16;
   std::uint64_t dump = 0;
   bool dumpSet = false;
   bool trace = false;
   std::vector<std::filesystem::path> files;
   for (int i = 1; i < argc; ++i) {
      const std::string_view arg = argv[i];
      if (ParseNumber(arg, "--runs=", runs) || ParseNumber(arg, "--seed=", seed)
          || ParseNumber(arg, "--max-len=", maxLen)) {
         continue;
      }
      if (arg == "--trace") {
         trace = true;
         continue;
      }
      if (ParseNumber(arg, "--dump=", dump)) {
         dumpSet = true;
         continue;
      }
      Collect(argv[i], files);
   }

   std::vector<Bytes> pool;
   for (const auto& path : files) {
      Bytes b;
      if (!ReadFile(path, b)) {
         std::fprintf(stderr, "replay: cannot read %s\n", path.string().c_str());
         return 2;
      }
      if (!dumpSet) {
         std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.string().c_str(), b.size());
         Run(b, -1);
      }
      pool.push_back(std::move(b));
   }
   if (!dumpSet) {
      Run(Bytes{}, -1);
   }

   Random rng(seed);
   for (std::uint64_t run = 0; run < runs; ++run) {
      const Bytes empty;
      const Bytes& base = pool.empty() ? empty : pool[rng.Below(pool.size())];
      const Bytes input = Mutate(base, pool, rng, static_cast<std::size_t>(maxLen));
      if (dumpSet) {
         if (run == dump) {
            std::fwrite(input.data(), 1, input.size(), stdout);
            return 0;
         }
         continue;
      }
      if (trace) {
         std::fprintf(stderr, "replay: run %llu (%zu bytes)\n", static_cast<unsigned long long>(run), input.size());
      }
      Run(input, static_cast<long long>(run));
   }
   if (!dumpSet) {
      std::fprintf(stderr, "replay: %zu files and %llu mutated inputs passed\n", pool.size(),
                   static_cast<unsigned long long>(runs));
   }
   return 0;
}
