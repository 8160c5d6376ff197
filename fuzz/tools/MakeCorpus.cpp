// Writes the seed corpora of the fuzz targets with the project's own writers:
//
//   fuzz_make_corpus <folder>
//
// makes <folder>/<Target>/<seed> for every target (fuzz/corpus is the
// committed set). Each seed is a small valid input in the target's input
// form (see the comment at the top of each target).

#define Z_SOLO // zlib's one-call helpers clash with namespace compress
#include <zlib.h>

#include "app/TarvoCanHandler.h"
#include "can/DirectNOD.h"
#include "can/transfer/SettingsTransfer.h"
#include "devices/nmea/Builder.h"
#include "devices/radio/RadioBlob.h"
#include "devices/transponder/SquawkBlob.h"
#include "foundation/compress/Blob.h"
#include "foundation/compress/Lzo.h"
#include "foundation/compress/Zeros.h"
#include "foundation/file/AbstractFile.h"
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/LzoFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/geometry/Polygon.h"
#include "foundation/pixmap/Pixmap16.h"
#include "foundation/time/MonotonicClock.h"
#include "fuzz/support/CanScript.h"
#include "fuzz/support/CanUnit.h"
#include "fuzz/support/Fixup.h"
#include "gl/FontTexture.h"
#include "logger/Log2Codecs.h"
#include "logger/Log2Page.h"
#include "mapdata/vector/Drawing.h"
#include "navigation/core/NavigationCore.h"
#include "navigation/core/NavigationData.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/NavAid.h"
#include "navigation/waypoint/TransitVFR.h"
#include "navigation/waypoint/UserWaypointsBlob.h"
#include "navigation/waypoint/WaypointVFR.h"
#include "options/OptionFiko.h"
#include "options/OptionUnits.h"
#include "options/Options.h"
#include "options/database/Database.h"
#include "options/flash/FlashAutopilot.h"
#include "options/flash/FlashBase.h"
#include "options/flash/FlashPemo.h"
#include "options/flash/FlashTeso.h"
#include "options/flash/FlashUlvo.h"
#include "options/rilo/RiloData.h"
#include "state/checklist/SerializeJSON.h"
#include "state/crew/Crew.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterLoaderBase.h"
#include "tools/airgen/AirspaceGenerator.h"
#include "tools/chartgen/ChartGenerator.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Set once by main before the first maker runs; Save builds its paths from it.
fs::path g_out;
// Raised after a file was written without a stream error, so the number main prints counts
// finished seeds.
int g_written = 0;

// The folder is made on demand and an existing file of the same name is replaced. Seeds of a
// former run under other names stay in the folder, so renaming a seed leaves its old file behind.
void Save(const char* target, const std::string& name, std::span<const std::uint8_t> bytes)
{
   const fs::path folder = g_out / target;
   fs::create_directories(folder);
   std::ofstream f(folder / name, std::ios::binary | std::ios::trunc);
   f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   // A failed open leaves the stream in its error state and the write then does nothing, so this
   // one test covers both. The exit code 1 keeps a half-written corpus from looking like a good
   // run.
   if (!f) {
      std::fprintf(stderr, "MakeCorpus: cannot write %s/%s\n", target, name.c_str());
      std::exit(1);
   }
   ++g_written;
}

// The length comes from the view, so zero bytes inside a std::string are kept. A bare literal
// becomes a view that ends at its first zero, which is why callers build a leading zero selector
// with std::string(1, '\0').
void Save(const char* target, const std::string& name, std::string_view text)
{
   Save(target, name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Puts the target's selector or mode bytes in front of a body. The body is copied, so it may be a
// temporary or a span into a buffer that dies after the call.
Bytes Prefixed(std::initializer_list<std::uint8_t> head, std::span<const std::uint8_t> body)
{
   Bytes b(head);
   b.insert(b.end(), body.begin(), body.end());
   return b;
}

// A literal passed here also ends at its first zero byte, and its terminator is not copied.
Bytes AsBytes(std::string_view s)
{
   return Bytes(s.begin(), s.end());
}

// The bytes a memory file holds after the writer ran.
template <typename Fn>
Bytes Written(Fn&& write, std::uint32_t capacity = 1u << 20)
{
   // The capacity is fixed up front, 1 MiB unless the caller gives another, and bounds what one
   // writer can produce.
   file::MemoryFile f(capacity);
   f.Open(0);
   write(f);
   // The end is taken from the file position, not from a size. A writer must therefore leave the
   // position behind its last byte; one that seeks back would cut the seed short.
   return Bytes(f.GetData(), f.GetData() + f.GetPos());
}

// Compresses in one call. By zlib's convention windowBits also chooses the wrapper: 15 gives a
// zlib stream, 15 + 16 a gzip stream with the same window.
Bytes Deflate(std::span<const std::uint8_t> in, int windowBits)
{
   // Zeroed allocator fields make zlib use its default allocator.
   z_stream s{};
   deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
   // deflateBound is asked after deflateInit2 so that it counts the chosen level and wrapper. With
   // that room the single Z_FINISH call below can take the whole input; the 32 bytes are extra
   // margin.
   Bytes out(deflateBound(&s, static_cast<uLong>(in.size())) + 32);
   // zlib declares next_in without const, but deflate only reads through it.
   s.next_in = const_cast<Bytef*>(in.data());
   s.avail_in = static_cast<uInt>(in.size());
   s.next_out = out.data();
   s.avail_out = static_cast<uInt>(out.size());
   deflate(&s, Z_FINISH);
   // The buffer was sized for the worst case, so it is cut to what was really produced.
   out.resize(s.total_out);
   deflateEnd(&s);
   return out;
}

// Shared test payload of 300 bytes, mostly zeros with scattered values and one text, so that both
// runs and literals occur. It is built on first use and the reference stays valid to the end of
// the program, so callers may hold spans into it.
const Bytes& Sample()
{
   static const Bytes b = [] {
      Bytes v(300, 0);
      // Every seventh byte gets a value cut to 8 bits: index 0 gives 1, index 7 gives 92, index 14
      // gives 183 and index 21 gives 274 - 256 = 18. The six bytes between stay zero.
      for (std::size_t i = 0; i < v.size(); i += 7) {
         v[i] = static_cast<std::uint8_t>(i * 13 + 1);
      }
      const char text[] = "Oil pressure front";
      // sizeof counts the terminating zero, so 19 bytes are copied to indexes 100 to 118 and
      // replace the pattern there.
      std::memcpy(v.data() + 100, text, sizeof text);
      return v;
   }();
   return b;
}

// --- foundation -------------------------------------------------------------

void Compression()
{
   // Three shapes of input: zeros mixed with data, nothing at all, and ten letters without a
   // single zero byte.
   Save("Zeros", "sample", compress::zeros::Compress(Sample()));
   Save("Zeros", "empty", compress::zeros::Compress(Bytes{}));
   Save("Zeros", "dense", compress::zeros::Compress(AsBytes("abcdefghij")));

   const Bytes lzo = compress::lzo::Compress(Sample());
   // The same compressed stream is saved twice and only the first byte differs, so the two seeds
   // part at the target's choice and not in their data.
   Save("Lzo", "sample", Prefixed({0}, lzo));
   Save("Lzo", "sample-fixed", Prefixed({3}, lzo));
   // 200 equal letters give the compressor one long repeat, and the four letters after it end the
   // stream with bytes that do not match the run.
   Save("Lzo", "text", Prefixed({0}, compress::lzo::Compress(AsBytes(std::string(200, 'x') + "tail"))));
   Save("Lzo", "empty", Prefixed({0}, compress::lzo::Compress(Bytes{})));

   Save("Gzip", "gzip", Deflate(Sample(), 15 + 16));
   Save("Gzip", "zlib", Deflate(Sample(), 15));
   Save("Gzip", "gzip-text", Deflate(AsBytes("hello hello hello hello\n"), 15 + 16));

   using common::BLOBCompression;
   using common::BLOBFormat;
   // One payload under three compressions, so these seeds differ in how the payload is packed. The
   // fourth seed also changes the format and carries a payload of three bytes.
   Save("Blob", "none", common::PackBLOB(BLOBFormat::FlatBuffers, BLOBCompression::None, Sample()));
   Save("Blob", "zeros", common::PackBLOB(BLOBFormat::FlatBuffers, BLOBCompression::Zeros, Sample()));
   Save("Blob", "lzo", common::PackBLOB(BLOBFormat::FlatBuffers, BLOBCompression::LZO, Sample()));
   Save("Blob", "plain-none", common::PackBLOB(BLOBFormat::None, BLOBCompression::None, AsBytes("abc")));
}

void Files()
{
   // Records: flags, operation count, operations (op, argument), content.
   const Bytes records = Written([](file::AbstractFile& f) {
      // The order of these writes is the layout of the content. The operations in ops walk over it
      // from the front, so a write added, dropped or moved here needs the matching change there.
      file::Write(f, std::uint16_t{1});
      file::Write(f, std::string_view("Name of a record"));
      file::Write(f, std::uint32_t{0xDEADBEEF});
      file::Write(f, Bytes{1, 2, 3, 4, 5});
      file::WriteOp(f, std::vector<std::int32_t>{1, 2, 3, 4});
      file::WriteFn(f, std::vector<std::string>{"a", "bc"},
                    [](file::AbstractFile& g, const std::string& s) { return file::Write(g, std::string_view(s)); });
      file::Write(f, std::uint32_t{1});
      file::Write(f, std::uint16_t{2});
      file::Write(f, std::string_view("named"));
      file::Write(f, std::uint32_t{7});
      // 24 is the text without its terminator: 8 letters, CR LF, 8 letters, two line feeds and 4
      // letters. It holds both line endings, an empty line and a last line without an ending.
      f.Write("line one\r\nline two\n\nlast", 24);
   });
   // Read as pairs of operation and argument: 22 bytes are 11 operations, the count written into
   // the head below.
   const std::uint8_t ops[] = {11, 1, 5, 0, 2, 0, 6, 0, 7, 0, 8, 0, 10, 0, 13, 20, 13, 3, 14, 0, 12, 8};
   // The three seeds share operations and content, and only the flags byte and the name change.
   for (std::uint8_t flags : {0, 1, 2}) {
      Bytes b{flags, static_cast<std::uint8_t>(sizeof ops / 2)};
      b.insert(b.end(), std::begin(ops), std::end(ops));
      b.insert(b.end(), records.begin(), records.end());
      Save("Records", "records-" + std::to_string(flags), b);
   }
   // Four pairs, and the head in the next statement holds that 4 as a plain number, so both must
   // change together.
   const std::uint8_t lineOps[] = {13, 5, 13, 39, 15, 0, 13, 0};
   Bytes lines{0, 4};
   lines.insert(lines.end(), std::begin(lineOps), std::end(lineOps));
   const std::string text = "first line\nsecond\r\n\nfourth with a zero\0 after";
   lines.insert(lines.end(), text.begin(), text.end());
   Save("Records", "lines", lines);

   // MemoryFile containers: mode, capacity / 16, the file.
   const char* magic = "FUZZMAGC";
   // The inner file holds the payload and the outer one receives the finished container. The
   // payload starts at CrcHeaderSize, which keeps it clear of the header's room at the front.
   const Bytes crc = Written([&](file::AbstractFile& out) {
      file::MemoryFile m(4096);
      m.Open(file::MemoryFile::CrcHeaderSize);
      file::Write(m, std::string_view("payload of a container"));
      file::Write(m, std::uint32_t{42});
      m.SaveMagicSizeCrc(out, magic);
   });
   // The capacity field is low byte first: 0x00, 0x01 is 256, and times 16 that is 4096, the size
   // of the memory file the container was made in.
   Save("MemoryFile", "crc", Prefixed({0, 0x00, 0x01}, crc));
   // The fixed variants carry the same file with the mode raised by 4: 0 and 4 here, then 1 and 5,
   // and 2 and 6 below.
   Save("MemoryFile", "crc-fixed", Prefixed({4, 0x00, 0x01}, crc));
   // Here the payload starts at position 0, as no header room is kept in the inner file.
   const Bytes lzoContainer = Written([&](file::AbstractFile& out) {
      file::MemoryFile m(1u << 18);
      m.Open(0);
      m.Write(Sample().data(), static_cast<std::uint32_t>(Sample().size()));
      m.SaveCompressed(out, magic);
   });
   Save("MemoryFile", "lzo", Prefixed({1, 0x00, 0x04}, lzoContainer));
   Save("MemoryFile", "lzo-fixed", Prefixed({5, 0x00, 0x04}, lzoContainer));
   const Bytes lzoFile = Written([&](file::AbstractFile& out) {
      // 8 is the length of the magic without its terminator; the compressed data follows it
      // directly.
      out.Write(magic, 8);
      file::CompressLZO(out, Sample());
   });
   // Capacity 300 / 16 does not divide: the exact-size read fails, the other not.
   Save("MemoryFile", "lzofile", Prefixed({2, 19, 0}, lzoFile));
   // 19 * 16 is 304, four bytes more than the 300 bytes of Sample(). With 18 the capacity would be
   // 288 and the content would not fit.
   Save("MemoryFile", "lzofile-fixed", Prefixed({6, 19, 0}, lzoFile));
   // The capacity is 8 * 16 = 128 bytes for a content of 300, so this seed has a file larger than
   // its memory.
   Save("MemoryFile", "load", Prefixed({3, 8, 0}, Sample()));

   // Good rows come first, then rows that strain one rule each: empty fields, a parent folder, an
   // empty and a dot path part, and sizes that pass 32 bits, are negative or are no number.
   // Keeping one oddity to a row lets a mutation reach it without disturbing the others.
   Save("FolderTree", "list",
        "maps/europe/alps.map;Alps;123456;1.2.2024\n"
        "maps/europe/jura.map;Jura;999;31.12.2023\n"
        "firmware/unit.bin;Unit;4096;\n"
        "readme.txt;;;\n"
        "../escape;x;1;1.1.2020\n"
        "a//b;x;1;1.1.2020\n"
        "maps/./x;x;1;1.1.2020\n"
        "big.bin;x;99999999999;1.1.2020\n"
        "neg.bin;x;-1;1.1.2020\n"
        "bad.bin;x;size;1.1.2020\n");

   // One document with a declaration, a comment, attributes, typed values and a CDATA section
   // whose text contains markup characters, so the parser meets each of them in a single seed.
   Save("Xml", "doc",
        std::string(1, '\1')
           + "<?xml version=\"1.0\"?>\n<Root version=\"2\" name=\"x\">\n <!-- comment -->\n"
             " <Name>Display</Name>\n <Value unit=\"m\">12.5</Value>\n <Flag>yes</Flag>\n"
             " <List><Item id=\"1\">a</Item><Item id=\"2\"><![CDATA[b<c>]]></Item></List>\n</Root>\n");
   Save("Xml", "any", std::string(1, '\0') + "<a b=\"1\"><c>2</c><d/></a>");

   // Layout texts: a gauge, a strip read as a row and as a column, an older strip.
   Save("Layout", "gauge",
        std::string(1, '\0')
           + "<gauge type=\"gen-tbf\"><scale><parameter can-id=\"500:0\" title=\"a&quot;b&lt;c&amp;d\"/></scale>"
             "<scale></scale><fuel><parameter can-id=\"668:0\" title=\"\"/></fuel></gauge>");
   // Shared by the two seeds below, which differ only in their first byte. It nests one group in
   // another and gives can-id both with and without the part after the colon.
   const std::string strip =
      "<engine scale=\"0.000\"><engine-status/><arc><parameter can-id=\"500:0\" title=\"\"/></arc>"
      "<stretch>1</stretch><group scale=\"0.250\"><bar><parameter can-id=\"532:0\" title=\"\"/>"
      "</bar><space>8</space><group><dual-arc><parameter can-id=\"500\"/><parameter "
      "can-id=\"700\"/></dual-arc><fuel-comp/><fuel-level/><designation/></group></group></engine>";
   Save("Layout", "row", std::string(1, '\1') + strip);
   Save("Layout", "column", std::string(1, '\2') + strip);
   // In this form space and stretch carry their number in an attribute, where the strip above has
   // it as element text.
   Save("Layout", "older",
        std::string(1, '\3')
           + "<engine><bar><parameter can-id=\"532\"/></bar><group orientation=\"0\" size=\"0.3000\"><space "
             "size=\"12\"/><stretch factor=\"2\"/><fuel-level/></group></engine>");

   Bytes io{4, 3, 0, 2, 0, 4, 3, 5, 2};
   // The body contains no zero byte, so building it from a literal keeps all 15 bytes: a 5 with
   // the five letters it counts, four single bytes and five more letters.
   const std::string ioBody = "\x05hello\x01\x02\x03\x04world";
   io.insert(io.end(), ioBody.begin(), ioBody.end());
   Save("MemoryIO", "reads", io);

   Save("Text", "numbers", std::string(1, '\0') + " -12.5e3,0x1F,31.12.2024,\"a,b\",DE,42");
   // Holds UTF-8 sequences of two, three and four bytes. The last one, ED A0 80, encodes a
   // surrogate, which UTF-8 does not allow, so the seed also has an invalid sequence.
   Save("Text", "utf8", std::string(1, '\1') + "Gr\xC3\xBC\xC3\x9F Gott \xE2\x82\xAC \xF0\x9F\x9B\xA9 \xED\xA0\x80");
   Save("Text", "base64", std::string(1, '\2') + "SGVsbG8sIHdvcmxkIQ==");
   // A leap day that exists because 2024 is a leap year; changing the year by one makes the date
   // invalid.
   Save("Text", "date", std::string(1, '\1') + "2024-02-29");

   // The point at 50, 50 pulls the upper edge inward, so despite its name the seed is a concave
   // outline of five points.
   Save("Polygon", "square", Written([](file::AbstractFile& f) {
           gui::Polygon p(std::vector<gui::Point>{{0, 0}, {100, 0}, {100, 100}, {50, 50}, {0, 100}});
           p.Write(f);
        }));
   Save("Pixmap", "small",
        Prefixed({3}, Written([](file::AbstractFile& f) {
                    gui::Pixmap16 p(gui::Size{7, 5});
                    for (std::int32_t y = 0; y < 5; ++y) {
                       // Only 3 of the 7 columns are painted, so each row has set pixels followed
                       // by four untouched ones.
                       for (std::int32_t x = 0; x < 3; ++x) {
                          // The top byte is always full. The row's part outgrows its own byte at y
                          // = 4, where 4 * 0x4000 is 0x10000: the pixel at x = 2, y = 4 is
                          // 0xFF010080.
                          p.PutPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 0x40 + y * 0x4000));
                       }
                    }
                    p.Write(f);
                 })));
}

// --- map data ---------------------------------------------------------------

void MapData()
{
   qvz::Drawing drawing;
   qvz::Polyline road(1, 2);
   road.AddLine({{0.25f, 0.8f}, {0.2501f, 0.8002f}, {0.2503f, 0.8003f}});
   // A second line with a single point, the smallest one that still has a position, beside the
   // ordinary line of three.
   road.AddLine({{0.26f, 0.81f}});
   drawing.GetPolylines().Add(road);
   qvz::Area lake(10, 1);
   // Four corners and six indexes: triangles 0, 1, 2 and 0, 2, 3 share the diagonal. An index must
   // stay below the number of corners, so removing a corner means changing the list too.
   lake.Set({{0.25f, 0.8f}, {0.251f, 0.8f}, {0.251f, 0.801f}, {0.25f, 0.801f}}, {0, 1, 2, 0, 2, 3});
   drawing.GetAreas().Add(lake);
   drawing.GetPlaces().Add(qvz::Place("Bled", 3, {0.2498f, 0.8027f}));
   // The edge case beside the ordinary place: an empty name, a negative number, and coordinates
   // just inside minus pi and minus half pi.
   drawing.GetPlaces().Add(qvz::Place("", -1, {-3.14f, -1.57f}));
   Save("VectorTile", "small", Written([&drawing](file::AbstractFile& f) {
           // The record version goes first and the drawing follows; the empty seed keeps the same
           // order, so it differs from this one only by having no content.
           file::Write(f, qvz::RecordVersion);
           drawing.Write(f);
        }));
   Save("VectorTile", "empty", Written([](file::AbstractFile& f) {
           file::Write(f, qvz::RecordVersion);
           qvz::Drawing().Write(f);
        }));
}

// --- state ------------------------------------------------------------------

void Settings()
{
   // Declared before the other locals so that it outlives them, as locals are destroyed in reverse
   // order.
   common::FakeMonotonicClock clock(1000000);
   can::DirectNOD store;
   option::Units units;
   parameter::ParamStorage empty;
   parameter::ParameterContainer container;
   parameter::ParameterLoaderBase::CreateNODs(container, empty, units, store);
   int n = 0;
   for (auto& [id, p] : container.GetMap()) {
      // Stops at the seventh entry, so the first six parameters in map order get settings of their
      // own and the rest stay as CreateNODs left them.
      if (++n > 6) {
         break;
      }
      p.SetDisplayable(true);
      p.SetTimeConstant(1500.0f);
      p.SetName(parameter::NameLength::Short, "Short");
      // The new band starts 1 above the low end of the parameter's own range, so the position
      // follows each parameter instead of being one fixed value.
      p.GetBands().Append(p.GetBands().GetLow() + 1.0f, parameter::Color::Red, 0.1f);
   }
   // Every parameter, compressed as stored; a few of them as plain buffers.
   Save("ParamStorage", "blob-all", Prefixed({2}, parameter::ParamStorage::Save(container)));
   // Takes the same first six entries that were changed above, since the container's order has not
   // changed in between.
   parameter::ParameterContainer few;
   n = 0;
   for (auto& [id, p] : container.GetMap()) {
      if (++n > 6) {
         break;
      }
      // Moves the parameter out of the full container, which must not be saved after this point.
      // That is why the seed with all parameters is written before this loop.
      few.Insert(std::move(p));
   }
   Save("ParamStorage", "blob", Prefixed({2}, parameter::ParamStorage::Save(few)));
   Save("ParamStorage", "buffer", Prefixed({3}, parameter::BuildFB(few)));

   const vazu::crew::Crew crew("Alice", "Bob", {{"Alice"}, {"Bob"}, {"Carol"}}, true);
   const Bytes crewBlob = vazu::crew::fbs::MakeBLOB(crew);
   Save("Crew", "blob", Prefixed({0}, crewBlob));
   const auto unpacked = common::UnpackBLOB(crewBlob);
   // Mode 0 has the packed blob and mode 1 just its payload, so mutations can reach the buffer's
   // reader without keeping the packing intact.
   Save("Crew", "buffer", Prefixed({1}, unpacked.Payload()));

   using vazu::checklist::Item;
   using vazu::checklist::Node;
   // The tree has a group at the root, a checklist with two items and a group without children, so
   // an inner node, a leaf with content and an empty branch are all saved.
   auto root = std::make_unique<Node>("Checklists", Node::Type::Group);
   auto before = std::make_unique<Node>("Before take-off", Node::Type::Checklist);
   before->AddItem(Item("Fuel", "On", "Fuel on", {}));
   before->AddItem(Item("Flaps", "Set", "Flaps", {0x49, 0x44, 0x33, 0x04, 0x00}));
   // Ownership passes to the root here and before is null afterwards, so its items have to be
   // added first.
   root->AddChild(std::move(before));
   root->AddChild(std::make_unique<Node>("Empty group", Node::Type::Group));
   Save("Checklist", "tree", vazu::checklist::SerializeJSON::Save(*root, tts::voicerss::DEFAULT_LANG_VOICE));

   option::Fiko fiko;
   fiko.AutoConfigure(true, 1001, {10, 2222}, {28, 3333}, 4444, false);
   const Bytes fikoBlob = fiko.Pack();
   Save("Options", "fiko", Prefixed({option::key::Fiko, 0}, fikoBlob));
   // The unpacked temporary lives until the end of this statement and Prefixed copies the payload
   // within it, so no view outlasts its data.
   Save("Options", "fiko-buffer", Prefixed({option::key::Fiko, 1}, common::UnpackBLOB(fikoBlob).Payload()));

   vazu::navigation::CoreGuard core;
   core.SetRoute(vazu::navigation::Route("Trip", {vazu::navigation::Waypoint("A", {0.1f, 0.2f, 100.0f}),
                                                  vazu::navigation::Waypoint("B", {0.3f, 0.4f, 200.0f})}));
   core.SetRouteDirectTo(1);
   core.SetBugAltitude(1500.0f);
   // Taken after the route, the direct-to and the altitude bug were set, so the bytes hold all
   // three. They are used again below as the body of the first model transfer.
   const Bytes coreBytes = core.GetBytes();
   Save("Navigation", "route", coreBytes);

   // Waypoints: the decoder's selector byte, then a database block, a
   // transit block, one user record or the user list.
   {
      namespace wp = vazu::waypoint;
      const auto withSelector = [](std::uint8_t selector, std::span<const std::uint8_t> body) {
         Bytes b{selector};
         b.insert(b.end(), body.begin(), body.end());
         return b;
      };
      // Works for any object with a Write method that accepts the file; the result is a copy, so
      // it may outlive the file.
      const auto written = [](const auto& writer) {
         file::ByteArrayFile f;
         writer.Write(f);
         return Bytes(f.GetArray().begin(), f.GetArray().end());
      };
      wp::HashContainer db;
      auto field = std::make_unique<wp::airfield::Airfield>();
      field->Set(7, "Ljubljana", "LJLJ", 1, {0.25f, 0.8f, 388.0f}, 195);
      field->GetFrequencies().emplace_back(118.0f, 19, "Tower", "");
      wp::airfield::Runway::Direction d1;
      wp::airfield::Runway::Direction d2;
      // The two directions of one strip, about pi apart in radians: 2.1 is near 120 degrees and
      // 5.2 near 298, matching the names 12 and 30.
      d1.SetDCA("12", {0.2501f, 0.8001f}, 2.1f);
      d2.SetDCA("30", {0.2502f, 0.7999f}, 5.2f);
      field->GetRunways().emplace_back("12/30", 3300, 45, wp::airfield::Runway::Surface::Concrete,
                                       wp::airfield::Runway::Operation::Active, d1, d2);
      // The container takes ownership, so the frequency and the runway must be in place before
      // this call; field is null after it.
      db.Add(std::move(field));
      db.Add(std::make_unique<wp::NavAid>("LJU", map::Coordinate3D{0.26f, 0.8f, 300.0f}, wp::NavAid::Type::VOR, 114.5f,
                                          0, "Brnik VOR", ""));
      db.Add(std::make_unique<wp::WaypointVFR>("North", 1, map::Coordinate3D{0.25f, 0.81f, 0.0f}, 0, "Lake"));
      Save("Waypoints", "database", withSelector(0, written(db)));
      wp::TransitVFRContainer transits;
      auto transit = std::make_unique<wp::TransitVFR>();
      transit->name = "East";
      transit->points = {{0.25f, 0.8f}, {0.26f, 0.81f}};
      transits.Add(std::move(transit));
      Save("Waypoints", "transits", withSelector(1, written(transits)));
      wp::UserWaypoints users;
      // The two entries use different constructors, one with a number and one with a name and a
      // description, so the list holds both forms.
      users.Add(wp::User({0.25f, 0.8f, 412.0f}, 3, {}));
      users.Add(wp::User({0.26f, 0.8f, 300.0f}, "Strip", "Grass", static_cast<wp::UserType>(3)));
      // Selector 2 takes a single record, the first of the list; selector 3 below takes the whole
      // list with that record in it.
      Save("Waypoints", "marker", withSelector(2, wp::fbs::MakeBLOB(users.GetAll()[0])));
      Save("Waypoints", "users", withSelector(3, wp::fbs::MakeBLOB(users)));
   }

   // Airspace: the block after the file's magic, with the zones of the
   // unit simulator's flight.
   {
      const Bytes file = airgen::MakeFile(airgen::MakeUnitSimZones());
      // The target starts behind the magic, so those bytes are cut from the front and the zones
      // begin the seed.
      Save("Airspace", "zones", Bytes(file.begin() + vazu::airspace::Airspace::MagicSize, file.end()));
   }

   // Model records: operation, then a transfer (node, data id and index,
   // length, bytes), a value (key, word) or a clock step (ms).
   Bytes model;
   // Appends one transfer record. Data id and length are 16 bits, low byte first, so a body may
   // have at most 65535 bytes; Sample() with its 300 bytes gives 0x2C, 0x01. The node is the same
   // 7 for all transfers here.
   const auto add = [&](std::uint8_t op, std::uint16_t dii, std::span<const std::uint8_t> bytes) {
      model.push_back(op);
      model.push_back(7);
      model.push_back(static_cast<std::uint8_t>(dii));
      model.push_back(static_cast<std::uint8_t>(dii >> 8));
      model.push_back(static_cast<std::uint8_t>(bytes.size()));
      model.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
      model.insert(model.end(), bytes.begin(), bytes.end());
   };
   // Appends one value record. The 2 set in the operation byte marks it as a value, and callers
   // add further bits through op.
   const auto value = [&](std::uint8_t op, can::Id id, std::uint32_t word, std::uint8_t element = 0) {
      // The id fills the low 11 bits and the element number starts at bit 11, since the shift
      // binds before the or. Element 2 adds 0x1000 to the id.
      const auto key = static_cast<std::uint16_t>(can::ToU16(id) | element << 11);
      model.push_back(static_cast<std::uint8_t>(2 | op));
      model.push_back(static_cast<std::uint8_t>(key));
      model.push_back(static_cast<std::uint8_t>(key >> 8));
      for (int i = 0; i < 4; ++i) {
         // The word goes out low byte first whatever the host's byte order: 5200.0f has the bits
         // 0x45A28000 and is stored as 00 80 A2 45.
         model.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
      }
   };
   const auto f32 = [](float v) { return std::bit_cast<std::uint32_t>(v); };
   add(0, 64, coreBytes);
   add(1 | 4, 67, fikoBlob);
   add(0, 8, Sample());
   // The data id is 0x400 + 0x40 + 2 = 0x442. The second transfer of this form below has 9 and 1
   // in place of 8 and 2, which gives 0x449.
   add(0, 0x400 | (8 << 3) | 2, Sample());
   add(4, 9, Sample());
   add(0, 0x400 | (9 << 3) | 1, AsBytes("errors"));
   value(0, can::Id::EngineStatus1, 300u << 20);
   value(0, can::Id::EngineRPM, f32(5200.0f));
   value(0, can::Id::IndicatedAirspeed, f32(45.0f));
   value(0, can::Id::InsLatitude, f32(0.8f));
   value(0, can::Id::InsLongitude, f32(0.25f));
   value(0, can::Id::BaroCorrectedAltitude, f32(900.0f));
   value(4 | 8, can::Id::CHT, f32(150.0f), 2);
   model.insert(model.end(), {3 | 4 | 8, 0xE8, 0x03}); // one second on
   // Comes after the clock step and repeats the first value record's id and its upper 12 bits, 300
   // or 0x12C, while the low 20 bits change from zero to 0x5A5A5. Moving it before the step would
   // lose the time between the two.
   value(4 | 8, can::Id::EngineStatus1, (300u << 20) | 0x5A5A5u);
   Save("Model", "transfers", model);

   rilo::Data data;
   data.channels.SetChannelCount(3);
   data.channelsValid = true;
   data.engineType = 2;
   data.fuelFlowFactor = 1.25f;
   const rilo::Backup backup(3, 123456, data);
   const Bytes backupFile = Written([&](file::AbstractFile& f) { backup.Save(f); });
   // The same backup under modes 0 and 1; mode 2 has the data alone, without what Backup adds
   // around it.
   Save("RiloBackup", "backup", Prefixed({0}, backupFile));
   Save("RiloBackup", "backup-fixed", Prefixed({1}, backupFile));
   Save("RiloBackup", "data", Prefixed({2}, Written([&](file::AbstractFile& f) { data.Write(f); })));
}

void Firmware()
{
   // A hash-checked image: the head, check words (fixed up by the target),
   // the identity at 0x4098 and a little code.
   Bytes image(0x4100, 0);
   // A repeating byte pattern (0, 31, 62 and so on, cut to 8 bits) stands for the code. It covers
   // the whole image, so the identity words must be written after it.
   for (std::size_t i = 0; i < image.size(); ++i) {
      image[i] = static_cast<std::uint8_t>(i * 31);
   }
   // Put32 silently does nothing when the four bytes do not fit. The last word here ends at
   // 0x40A4, inside the 0x4100 bytes; a shorter image would lose its identity without any message.
   fuzz::Put32(image, 0x4098, 0x21);
   fuzz::Put32(image, 0x409C, 0x10);
   fuzz::Put32(image, 0x40A0, 1234);
   Save("Firmware", "hash-image", Prefixed({2}, image));

   Bytes esp(256, 0xE9);
   const char version[] = "2.1,345,3.1";
   // Copies 12 bytes including the terminating zero, to indexes 48 to 59. The zero is needed
   // because the filling around it is 0xE9 and would otherwise run on from the text.
   std::memcpy(esp.data() + 48, version, sizeof version);
   Save("Firmware", "esp-image", Prefixed({3}, esp));
}

// --- CAN --------------------------------------------------------------------

// A peer node and the display on one simulated bus. Every frame that reaches
// the display and every update pass it makes is written to the script, so the
// target replays exactly what the display saw.
class Bus
{
public:
   static constexpr std::uint8_t PeerNode = 20;

   // Both units are of the same class and start with the same default node id. The peer needs its
   // own, or frames for one node would be addressed to the other.
   Bus() { peerUnit.SetNodeId(PeerNode); }

   // One step is one millisecond of bus time. Passes of the peer are left out of the script, as a
   // replay has no peer and sees just the frames that it sent. Whatever the display does here must
   // have its record, in the same order, or the replay drifts away from this run.
   void Step(int steps)
   {
      for (int i = 0; i < steps; ++i) {
         peer.UpdatePass();
         DeliverToDisplay();
         display.UpdatePass();
         // Stands for the display pass just made; the writer stores passes minus one, so 1 is
         // written as 0.
         script.AddUpdate(1);
         // The peer's answers to these frames wait in its outbox and reach the display in the next
         // step.
         DeliverToPeer();
         clock.Advance(1);
         display.UpdatePass();
         // An advance record already includes one update pass, so the pass after the clock moved
         // gets no update record of its own.
         script.AddAdvance(1);
      }
   }

   void DeliverToDisplay()
   {
      std::vector<can::Message> frames;
      // Taking the whole outbox leaves it empty, so a frame is delivered once. Frames the display
      // posts while it processes these go to the other outbox and wait for DeliverToPeer.
      frames.swap(peerOut);
      for (const can::Message& m : frames) {
         const std::uint8_t d = m.GetDestination();
         // Frames for other nodes are dropped from the script and the display alike. Destination 0
         // means all nodes.
         if (d == 0 || d == fuzz::canscript::DisplayNode) {
            script.AddFrame(m);
            display.Process(m);
         }
      }
   }
   // Nothing is recorded here, because what the peer receives is not part of the display's input.
   void DeliverToPeer()
   {
      std::vector<can::Message> frames;
      frames.swap(displayOut);
      for (const can::Message& m : frames) {
         peer.Process(m);
      }
   }
   // Hands the display a ready-made frame at once, past the outbox and its destination filter. The
   // source may be any node, not just PeerNode.
   void FromPeer(const can::Message& m)
   {
      script.AddFrame(m);
      display.Process(m);
   }

   // Member order matters from here on: members are built in this order and destroyed in reverse.
   // The fixed time must be in place before the handlers, which store the UTC time when they are
   // made; otherwise it would come from the real clock.
   common::system::ScopedTimeBackend time{std::make_unique<fuzz::FixedTime>()};
   common::FakeMonotonicClock clock{5000000};
   can::DirectNOD peerNod;
   can::DirectNOD displayNod;
   // The units keep the addresses of these vectors, so the vectors come first and a Bus must stay
   // where it was built; a copy's units would still post into the outboxes of the original.
   std::vector<can::Message> peerOut;
   std::vector<can::Message> displayOut;
   fuzz::CanUnit peerUnit{&peerOut};
   fuzz::CanUnit displayUnit{&displayOut};
   // Each handler has a unit and a store of its own, so the two nodes share nothing but the clocks
   // and the frames passed between them.
   tarvo::CANHandler peer{&peerUnit, peerNod, 1111};
   tarvo::CANHandler display{&displayUnit, displayNod, 4242};
   fuzz::canscript::Writer script;
};

void Can()
{
   namespace service = can::service;
   {
      // Each seed has a fresh Bus in its own block, so clock, handlers and script start anew and
      // no seed depends on the one before.
      Bus bus;
      option::Fiko fiko;
      fiko.AutoConfigure(true, 1001, {10, 2222}, {0, 0}, 0, false);
      bus.peer.GetPushRequest().Start(fuzz::canscript::DisplayNode, service::push::Dii(service::push::DId::FikoOption),
                                      fiko.Pack());
      bus.Step(40);
      // Only recorded, not carried out here: the record asks the replay to take what has been
      // collected, so it comes after the steps in which the push runs.
      bus.script.AddRaw(std::vector<std::uint8_t>{fuzz::canscript::Take, 0, 0, 0});
      Save("CanHandler", "push-small", bus.script.Bytes());
   }
   {
      Bus bus;
      Bytes big(2500);
      for (std::size_t i = 0; i < big.size(); ++i) {
         // Mixing in the upper byte makes the 256-byte stretches differ: indexes 0, 256 and 512
         // give 0, 1 and 2. With the plain index the stretches would be equal, and a block stored
         // in the wrong place would go unnoticed.
         big[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
      }
      bus.peer.GetPushRequest().Start(fuzz::canscript::DisplayNode, service::push::Dii(service::push::DId::Options),
                                      big);
      // Three times the steps of the small push, as 2500 bytes need many more frames.
      bus.Step(120);
      Save("CanHandler", "push-blocks", bus.script.Bytes());
   }
   {
      Bus bus;
      vazu::navigation::CoreGuard core;
      core.SetDirectTo(vazu::navigation::Waypoint("HOME", {0.2f, 0.8f, 300.0f}));
      bus.peer.GetServiceHandler().Broadcast(service::broadcast::Dii(service::broadcast::DId::NavSync), core.GetBytes(),
                                             can::CopySelf::No);
      // Gives the first broadcast time on the bus before the second one is started.
      bus.Step(20);
      bus.peer.GetServiceHandler().Broadcast(service::broadcast::Dii::MakeSmall(8, 2), Sample(), can::CopySelf::No);
      bus.Step(60);
      Save("CanHandler", "broadcasts", bus.script.Bytes());
   }
   {
      Bus bus;
      bus.peer.GetServiceHandler().ExecuteNoReply(fuzz::canscript::DisplayNode,
                                                  service::execute::Dii(service::execute::DId::SaveToFlash),
                                                  can::Register::FromU32(1), 2);
      bus.Step(10);
      auto& old = bus.peer.GetServiceHandler().GetOldServices();
      // Both ends are CanUnit objects, which accept downloads and uploads and answer with data, so
      // the exchange goes on past the request. The steps between the calls let one service run
      // before the next begins.
      old.StartDownloadService(fuzz::canscript::DisplayNode, 4, 1000, 1);
      bus.Step(30);
      old.StartUploadService(fuzz::canscript::DisplayNode, 3, 2000);
      bus.Step(30);
      old.RequestModuleInformation(fuzz::canscript::DisplayNode, 1, 0);
      bus.Step(5);
      old.ConfigureModule(fuzz::canscript::DisplayNode, 2, can::oldservice::DataType::Float,
                          can::Register::FromFloat(1.5f), 0);
      bus.Step(5);
      Save("CanHandler", "commands-old-services", bus.script.Bytes());
   }
   {
      // The display pushes to the peer: its own request in the script.
      Bus bus;
      const Bytes payload = Sample();
      // Written by hand, as Writer has no method for this record. Node, data id, length and
      // payload must agree with the Start call below: the peer's recorded answers belong to that
      // request and would not fit another one. The length is low byte first, 0x2C, 0x01 for 300.
      Bytes start{fuzz::canscript::Start,
                  1,
                  Bus::PeerNode,
                  67,
                  0,
                  static_cast<std::uint8_t>(payload.size()),
                  static_cast<std::uint8_t>(payload.size() >> 8)};
      start.insert(start.end(), payload.begin(), payload.end());
      bus.script.AddRaw(start);
      bus.display.GetPushRequest().Start(Bus::PeerNode, service::push::Dii(service::push::DId::FikoOption), payload);
      // Step begins with a pass of the peer, so frames the display posted on starting are handed
      // over first and that pass can already answer them.
      bus.DeliverToPeer();
      bus.Step(40);
      Save("CanHandler", "push-from-display", bus.script.Bytes());
   }
   {
      // Values, status, traffic, console and signs of life.
      Bus bus;
      // The frames up to the Step call below arrive without an update pass between them, so the
      // display has processed them all before its first pass.
      bus.FromPeer(can::MakeSignOfLife(Bus::PeerNode, 7, 987654));
      bus.FromPeer(can::MakeFloatMessage(can::Id::EngineRPM, Bus::PeerNode, 5100.0f));
      bus.FromPeer(can::MakeFloatMessage(can::Id::IndicatedAirspeed, Bus::PeerNode, 42.0f));
      can::Message cht = can::MakeFloatMessage(can::Id::CHT, Bus::PeerNode, 180.0f);
      cht.data[2] = 3;
      bus.FromPeer(cht);
      can::Message report = can::MakeMessage(can::Id::AutopilotStatusReport, 40, 0);
      report.SetWord(0, 0x01000100);
      bus.FromPeer(report);
      for (can::Id id : {can::Id::TrafficDeviceStatus, can::Id::TrafficItemStatic, can::Id::TrafficItemDynamic,
                         can::Id::FlarmAlertPacked}) {
         can::Message t = can::MakeMessage(id, 50, 0);
         // The eight bytes are all different, so a field read from the wrong place shows a
         // different value. The same payload is used for all four ids.
         t.SetU64(0x0102030405060708ull);
         bus.FromPeer(t);
      }
      can::Message text = can::MakeMessage(can::Id::ConsolePrint, 51, 0);
      // The text starts at data byte 1 and is copied without its terminator, so it fills bytes 1
      // to 6 of the 8.
      std::memcpy(text.data.data() + 1, "hello\n", 6);
      bus.FromPeer(text);
      bus.Step(2);
      // 51 is the source of the console text above. The record comes after the two steps, when
      // that text has been processed.
      bus.script.AddRaw(std::vector<std::uint8_t>{fuzz::canscript::Take, 51, 0, 0});
      Save("CanHandler", "values-markers", bus.script.Bytes());
   }
}

// One unit flash block of each kind the parsers read, as its maker builds it.
template <typename T, typename Maker>
void FlashSeed(std::uint8_t pick, const char* name, const T& value)
{
   // Scratch room for the maker, which returns a span into it. The buffer must live until Save is
   // done, and the seed has the length of the span, not 4096.
   std::vector<std::uint8_t> buffer(4096);
   const std::span<std::uint8_t> block = Maker::MakeSpan(buffer, value);
   Save("UnitFlash", name, Prefixed({pick}, block));
}

// Files from the USB stick, each behind the byte choosing its reader.
std::vector<std::pair<std::string, std::string>> ImportSeeds()
{
   // The first character, 0 to 3, picks the reader. The formats state positions differently: the
   // cup row has degrees and minutes in one number, the gpx points name lat and lon as attributes,
   // and kml lists longitude before latitude, so 13.8,46.4 is 46.4 north.
   return {
      {"cup", std::string(1, '\0')
                 + "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n"
                   "\"Field\",F,SI,4612.345N,01130.000E,300m,5,87,1234m,122.500,\"Grass\"\n"
                   "-----Related Tasks-----\n"},
      {"gpx", std::string(1, '\x01')
                 + "<gpx><wpt lat=\"46.5\" lon=\"14.5\"><ele>400</ele><name>Lake</name><desc>d</desc></wpt></gpx>\n"},
      {"kml", std::string(1, '\x02')
                 + "<kml><Document><Placemark><name>Peak</name><Point><coordinates>13.8,46.4,2864</coordinates>"
                   "</Point></Placemark><Folder><Placemark><name>Line</name><LineString><coordinates>1,1 2,2"
                   "</coordinates></LineString></Placemark></Folder></Document></kml>\n"},
      {"route", std::string(1, '\x03')
                   + "<gpx><rte><name>Out</name><rtept lat=\"46.2\" lon=\"14.4\"><sym>#</sym><name>A</name></rtept>"
                     "<rtept lat=\"46.5\" lon=\"15.7\"/></rte></gpx>\n"},
   };
}

// A small raster chart (mode 2: repaired head) and an approach chart, as
// file and as body (modes 1 and 3).
void Charts()
{
   chartgen::RasterChart raster;
   raster.SetArea(0.25f, 0.80f, 0.26f, 0.81f, 40, 24);
   // The image has the same 40 by 24 that the area was set with; change both together.
   raster.levels.push_back({chartgen::MakeTestImage(40, 24), 16, 16, 1.0});
   Save("Charts", "raster", Prefixed({2}, chartgen::MakeRasterChart(raster)));
   chartgen::ApproachChartFile approach;
   approach.west = 0.25;
   approach.east = 0.26;
   approach.south = 0.80;
   approach.north = 0.81;
   approach.image = chartgen::MakeTestImage(8, 8);
   // The corners come from the four edges, so this call has to follow their assignment.
   approach.SetQuad(approach.west, approach.south, approach.east, approach.north);
   const chartgen::ApproachBytes bytes = chartgen::MakeApproachChart(approach);
   Save("Charts", "approach", Prefixed({1}, bytes.file));
   // body is an offset into file, so this seed is the tail of the previous one, under its own mode
   // byte.
   Save("Charts", "approach-body", Prefixed({3}, std::span<const std::uint8_t>(bytes.file).subspan(bytes.body)));
}

void Decoders()
{
   // The first argument is the selector byte of the seed and has to name the parser for the type
   // beside it. The numbers have gaps, as not every selector gets a seed here. Each value is
   // default-made, so mutations start from a well-formed block.
   FlashSeed<flash::Info, flash::base::Maker>(0, "info", flash::Info{});
   FlashSeed<flash::calibrate::Scalar, flash::base::Maker>(1, "scalar", flash::calibrate::Scalar{});
   FlashSeed<flash::calibrate::Vector, flash::base::Maker>(2, "vector", flash::calibrate::Vector{});
   FlashSeed<flash::CASCorrection, flash::base::Maker>(4, "cas", flash::CASCorrection{});
   FlashSeed<flash::pemo::Details, flash::pemo::Maker>(7, "pemo-details", flash::pemo::Details{});
   FlashSeed<flash::autopilot::Limits, flash::autopilot::Maker>(8, "ap-limits", flash::autopilot::Limits{});
   FlashSeed<flash::autopilot::Loops, flash::autopilot::Maker>(10, "ap-loops", flash::autopilot::Loops{});
   FlashSeed<flash::teso::Calibration3D, flash::teso::Maker>(12, "teso-calibration", flash::teso::Calibration3D{});
   FlashSeed<flash::ulvo::Config, flash::ulvo::Maker>(15, "ulvo-config", flash::ulvo::Config{});
   FlashSeed<flash::ulvo::Status, flash::ulvo::Maker>(16, "ulvo-status", flash::ulvo::Status{});

   {
      // SQLite's name for a database kept in memory, so making the seed leaves no database file
      // behind.
      vazu::database::Database db(":memory:");
      const Bytes layout{1, 2, 3, 0x10};
      db.ImplSetBLOB(vazu::database::id::Option(104), layout);
      db.ImplSetBLOB(4, Bytes{9, 9});
      const auto ids = vazu::database::transfer::MakeKeys(10, false, 28, true);
      Save("SettingsImage", "master-to-slave", vazu::database::transfer::MakeBLOB(db, ids));
   }

   const vazu::navigation::Waypoint home("HOME", map::Coordinate3D(0.25f, 0.8f, 300.0f));
   vazu::waypoint::UserWaypoints user;
   user.Add(vazu::waypoint::User(home.coordinate, home.name, "", {}));
   user.Add(vazu::waypoint::User(map::Coordinate3D(0.26f, 0.81f, 420.0f), "FIELD", "", {}));
   Save("NavigationRows", "user-waypoints", Prefixed({1}, vazu::waypoint::fbs::MakeBLOB(user)));
   // The first record of the list that the seed above holds in full.
   Save("NavigationRows", "marker", Prefixed({2}, vazu::waypoint::fbs::MakeBLOB(user.GetAll()[0])));
   vazu::navigation::Routes routes;
   routes.AddToFront(vazu::navigation::Route(
      "Round", {home, vazu::navigation::Waypoint("TURN", map::Coordinate3D(0.27f, 0.8f, 500.0f)),
                vazu::navigation::Waypoint("BACK", map::Coordinate3D(0.26f, 0.79f, 400.0f))}));
   // The maker returns an optional; without a value the seed would be the mode byte alone.
   Save("NavigationRows", "routes", Prefixed({0}, vazu::navigation::fbs::MakeBLOB(routes).value_or(Bytes{})));

   // Version 1, two items.
   const Bytes record{1, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 4, 5, 0};
   // 28 bytes: a head of 4 with version 1 and count 2, low byte first, then two items of 12 bytes
   // each.
   Save("KeyMapRecord", "two-items", record);

   opengl::FontTexture font;
   for (std::uint32_t c = 'A'; c <= 'C'; ++c) {
      opengl::FontGlyph glyph;
      glyph.advance = 100;
      glyph.size = QSize(80, 120);
      // A pair entry with the letter A for all three glyphs, so for A itself the pair is with its
      // own letter.
      glyph.kerning = {{'A', -5}};
      font.glyphs[opengl::MakeGlyphKey(c)] = glyph;
   }
   font.faces[1].values = {1, 2, 3, 256};
   font.image = QImage(8, 4, QImage::Format_Alpha8);
   // A new QImage has undefined pixels; without the fill the seed could change from run to run.
   font.image.fill(9);
   Save("FontFile", "three-glyphs", Written([&font](file::AbstractFile& f) { opengl::Write(f, font); }));

   // Radar images as downloaded: a small PNG with an alpha channel, and one
   // past the texture limit that is scaled down.
   for (const auto& [name, size] : {std::pair{"small", QSize(12, 9)}, std::pair{"wide", QSize(2100, 3)}}) {
      QImage radar(size, QImage::Format_ARGB32);
      // Alpha 128 is about half transparent, so the PNG keeps a real alpha channel.
      radar.fill(QColor(0, 120, 255, 128));
      QByteArray png;
      // The buffer writes into png, which is declared first and so outlives it.
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      radar.save(&buffer, "PNG");
      Save("WeatherImage", name,
           std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                         static_cast<std::size_t>(png.size())));
   }

   // The heartbeat and an ownship report of the GDL 90 document's examples,
   // with a piece length of 7 bytes.
   Save("Gdl90", "heartbeat",
        Bytes{6, 0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02, 0xB3, 0x8B, 0x7E, 0x7E, 0x0A, 0x00, 0x7E});
   // The first byte sets the piece length, one less than the bytes per read: 0x10 gives reads of
   // 17 bytes, which split the sentences at places unrelated to their line ends.
   Save("Nmea", "fix",
        std::string("\x10") + "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
           + "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
   // A route, its waypoints, a bearing to the active one and a frequency, as
   // a navigator sends them (checksums by the builder).
   std::string navigator(1, '\x20');
   for (const char* body :
        {"$GPWPL,4807.038,N,01131.000,E,HOME*", "$GPWPL,4810.000,N,01140.000,E,TURN*", "$GPRTE,1,1,c,R1,HOME,TURN*",
         "$GPRMB,A,0.66,L,HOME,TURN,4810.000,N,01140.000,E,001.3,052.5,000.5,V*"}) {
      // Each body ends in the star, so the builder's result can follow directly.
      navigator += body + nmea::builder::Sign(body);
   }
   // This sentence has no star and no checksum field, so it is added as it stands.
   navigator += "$PGRMC00F;0041\r\n";
   Save("Nmea", "navigator", navigator);
   Bytes bulk{0};
   // The csv is gzip data inside the seed, behind the plain selector byte 0; the two text seeds
   // below are not compressed.
   const Bytes csv = Deflate(AsBytes("raw_text,station_id\n"
                                     "KJFK 121251Z 31012KT 10SM FEW250 M04/M17 A3022,KJFK\n"
                                     "EGLL 121250Z 24008KT 9999 SCT020 08/05 Q1012,EGLL\n"),
                             15 + 16);
   bulk.insert(bulk.end(), csv.begin(), csv.end());
   Save("Metar", "bulk", bulk);
   // One report with gusts, a varying wind direction, weather, a cloud type and a trend group,
   // more than the bulk rows have.
   Save("Metar", "report",
        std::string(1, '\x02')
           + "EDDM 121250Z 24010G25KT 200V280 9999 -RA FEW020 BKN040CB 12/08 Q1013 TEMPO 4000 TSRA");
   Save("Metar", "fisb",
        std::string(1, '\x01')
           + "METAR KJFK 121251Z 31012KT 10SM FEW250 M04/M17 A3022\n"
             "SPECI EGLL 121250Z 24008KT 9999 SCT020 08/05 Q1012");
   for (const auto& [name, seed] : ImportSeeds()) {
      Save("Imports", name, seed);
   }
}

} // namespace

// LogPage: two pages as the assembly writes them (head, then records), and
// the magics of a store in its second pass.
void FlightLog()
{
   using namespace logger2;
   // Builds one chunk: a 16-bit length, low byte first, then the page head and its records. The
   // length counts head and records but not its own two bytes.
   const auto page = [](const std::vector<std::pair<base::RecordId, Bytes>>& records) {
      base::Page p(512);
      memio::Writer writer(p.GetRecordArea());
      for (const auto& [id, payload] : records) {
         // Records go into the page one behind the other in the order given, so the lists below
         // fix the layout.
         writer.WriteRecord(id, payload);
      }
      const auto head = base::Head(base::Bit(base::EventBit::AnyEngineStart), 3, {common::JulianDay(2460000), 36000000},
                                   123456)
                           .ToBytes();
      Bytes bytes(head.begin(), head.end());
      // Copies just the used part of the record area, so the free rest of the page does not reach
      // the seed.
      bytes.insert(bytes.end(), p.GetRecordArea().begin(), p.GetRecordArea().begin() + writer.GetUsedSize());
      Bytes chunk{static_cast<std::uint8_t>(bytes.size()), static_cast<std::uint8_t>(bytes.size() >> 8)};
      chunk.insert(chunk.end(), bytes.begin(), bytes.end());
      return chunk;
   };
   data::PreciseContent precise;
   precise.Set(base::PreciseId::GNSSLongitude, 0.25);
   precise.Set(base::PreciseId::EngineTotalTime, 100.5);
   data::FlightContent flight;
   flight.Set(base::FlightId::Roll, 0x3800);
   data::U32Content words;
   words.Set(base::U32Id::GNSSStatus, 3);
   // The second key is 1500 with a 1 from bit 11 on, 1500 + 2048 = 3548; the shift binds before
   // the or. There are two keys here and two values in the second page, so keep the counts alike.
   Bytes input = page({{base::RecordId::Precise, memio::Precise::ToBytes(precise)},
                       {base::RecordId::Delay, memio::Delay::ToBytes(0)},
                       {base::RecordId::NonFlightKeys, memio::WordsToBytes({500, 1500 | 1 << 11})},
                       {base::RecordId::String, memio::String::ToBytes({"Ana|Bor", data::String::Id::Pilot})}});
   const Bytes second = page({{base::RecordId::Delay, memio::Delay::ToBytes(250)},
                              {base::RecordId::Flight, memio::Flight::ToBytes(flight)},
                              {base::RecordId::NonFlightValues, memio::WordsToBytes({0x6CB0, 0x59A0})},
                              {base::RecordId::U32, memio::U32::ToBytes(words)},
                              {base::RecordId::Message, memio::Message::ToBytes({7, 2, "Oil pressure"})},
                              {base::RecordId::Acknowledge, memio::Ackwnoledge::ToBytes({7, 1})}});
   input.insert(input.end(), second.begin(), second.end());
   for (int i = 0; i < 20; ++i) {
      // The first seven of the 20 entries have the newer mark and the other 13 the older one, as
      // in a store that was filled once and is seven pages into its next pass.
      const std::uint16_t magic = i < 7 ? 0x0701 : 0x0700;
      input.push_back(static_cast<std::uint8_t>(magic));
      input.push_back(static_cast<std::uint8_t>(magic >> 8));
   }
   Save("LogPage", "two-pages-and-a-store", input);
}

// Each driver's own traffic, as its device sends it: the mode byte of the
// target, then the bytes on the port.
void Devices()
{
   // The text is taken as a view, so a seed with zero bytes must come with its length; a plain
   // literal would end at the first zero.
   const auto seed = [](const char* name, std::uint8_t mode, std::string_view text) {
      Bytes bytes{mode};
      bytes.insert(bytes.end(), text.begin(), text.end());
      Save("Devices", name, bytes);
   };
   seed("atr833", 0, std::string_view("\x02\x72\x10\x62\x02\x72\x12\x7A\xA0\xBA\x02\x72\x13\x82\x02\x02\xE3", 17));
   // The four zeros after the letters make the explicit 20 necessary: without it the seed would
   // stop after ten bytes. Recount it when the bytes change.
   seed("krt2", 1, std::string_view("S\x01\x02R\x7A\xA0LJLJ\0\0\0\0\xDA\x06\x02\x43\x02\x42", 20));
   seed("trig", 2, "$PGRMC01G5ID0000018;\r\n");
   seed("trt800", 3, "$FAVTSA,1,2,3,7000,2000*0E\r\n$FAVACK,3*07\r\n");
   seed("acd", 4, "$PAAVS,COM,119125,121500,0,0*30\r\n$PAAVS,XPDR,2000,0,0,0*55\r\n$PAAVE,XPDR,2,17,*69\r\n");
   // Three readings in one seed: a whole number, a negative one and one with a decimal point.
   seed("co", 5, "$C123\r\n$C-27\r\n$C30.5\r\n");
   seed("gd40", 6, "$PCOG452CO000014\r\n$PCOG452CP0004500\r\n$PCOG452CT00023\r\n");
   Bytes radio{7};
   // A default-made value is enough for a well-formed blob; mutations supply the rest.
   const Bytes radioBlob = vazu::radio::fbs::MakeBLOB({});
   radio.insert(radio.end(), radioBlob.begin(), radioBlob.end());
   Save("Devices", "radio-broadcast", radio);
   Bytes squawks{8};
   const Bytes squawkBlob = vazu::transponder::fbs::MakeBLOB({7000, 0});
   squawks.insert(squawks.end(), squawkBlob.begin(), squawkBlob.end());
   Save("Devices", "squawk-broadcast", squawks);
}

int main(int argc, char** argv)
{
   // Returns 2 before anything is written, which a caller can tell from the 1 of a failed write.
   if (argc != 2) {
      std::fprintf(stderr, "usage: fuzz_make_corpus <folder>\n");
      return 2;
   }
   // Must come before the makers, since Save would otherwise write relative to the current folder.
   // The makers themselves do not build on each other's output, so their order is free.
   g_out = argv[1];
   Compression();
   Files();
   MapData();
   Settings();
   Firmware();
   Can();
   FlightLog();
   Decoders();
   Charts();
   Devices();
   std::printf("MakeCorpus: %d seeds written to %s\n", g_written, g_out.string().c_str());
   return 0;
}
