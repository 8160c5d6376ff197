// The sensor diagnostic rows in their formats, from raw store values.

#include "panel/items/diagnostic/Test.h"

#include "panel/items/Sources.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>

namespace diagnostictest {

// Inside a test "Test" is gtest's own base.
using Diagnostic = panel::item::Test;

class FakeRawValues : public panel::item::AbstractRawValueSource
{
public:
   std::uint32_t GetRaw(std::uint16_t id) const override
   {
      const auto found = values.find(id);
      return found != values.end() ? found->second : 0u;
   }
   std::map<std::uint16_t, std::uint32_t> values;
};

TEST(SensorDiagnostic, RowsInTheirFormats)
{
   FakeRawValues none; // no air-data unit: every value reads 0
   using Rows = std::array<std::string, Diagnostic::RowCount>;
   EXPECT_EQ(Diagnostic::FormatRows(none),
             (Rows{"Pen: 0.00", "Cond: 0.0", "AbsG: 0.0", "Gx: 0", "Gy: 0", "Gz: 0", "Err: G0 Y0"}));

   FakeRawValues unit;
   const auto f = [](float v) { return std::bit_cast<std::uint32_t>(v); };
   unit.values = {{358, f(1.2345f)}, {356, f(12.34f)},   {355, f(1.26f)},   {1513, f(0.000123456f)},
                  {1514, f(-2.5f)},  {1515, f(1234.5f)}, {357, 0x00030005u}};
   EXPECT_EQ(Diagnostic::FormatRows(unit),
             (Rows{"Pen: 1.23", "Cond: 12.3", "AbsG: 1.3", "Gx: 0.000123", "Gy: -2.5", "Gz: 1.23e+03", "Err: G3 Y5"}));
   const Diagnostic item(&unit, QRect(0, 0, 200, 140));
   EXPECT_EQ(item.GetName(), QStringLiteral("Test"));
}

} // namespace diagnostictest
