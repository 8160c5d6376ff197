/*
 * Reads diagnostic words by id from a raw value source and prints them as text rows over a dark
 * box. Draw fetches and formats the values anew each time, so nothing is cached between frames and
 * there is nothing to prepare.
 */
#include "panel/items/diagnostic/Test.h"

#include "panel/PainterGL.h"
#include "panel/items/Sources.h"

#include <fmt/format.h>

#include <bit>

namespace panel::item {

namespace {

// The air-data unit's diagnostic values.
constexpr std::uint16_t DiagAbsG = 355;
constexpr std::uint16_t DiagConditionNumber = 356;
constexpr std::uint16_t DiagError = 357;
constexpr std::uint16_t DiagPenalty = 358;
constexpr std::uint16_t DiagGyroBiasRoll = 1513;
constexpr std::uint16_t DiagGyroBiasPitch = 1514;
constexpr std::uint16_t DiagGyroBiasYaw = 1515;

constexpr unsigned int DiagBackground = 0xB4000000u; // black, alpha 180
constexpr float DiagRowHeight = 18.0f;

} // namespace

Test::Test(const AbstractRawValueSource* source, const QRect& rect)
   : AbstractItem(QStringLiteral("Test"), rect), m_source(source)
{
}

std::array<std::string, Test::RowCount> Test::FormatRows(const AbstractRawValueSource& source)
{
   // The source delivers the bits of a float in an integer word, so they are reinterpreted; a
   // numeric conversion would give a meaningless value.
   const auto real = [&source](std::uint16_t id) { return std::bit_cast<float>(source.GetRaw(id)); };
   const std::uint32_t error = source.GetRaw(DiagError);
   return {fmt::format("Pen: {:.2f}", real(DiagPenalty)),
           fmt::format("Cond: {:.1f}", real(DiagConditionNumber)),
           fmt::format("AbsG: {:.1f}", real(DiagAbsG)),
           fmt::format("Gx: {:.3g}", real(DiagGyroBiasRoll)),
           fmt::format("Gy: {:.3g}", real(DiagGyroBiasPitch)),
           fmt::format("Gz: {:.3g}", real(DiagGyroBiasYaw)),
           fmt::format("Err: G{} Y{}", error >> 16, error & 0xFFFFu)};
}

void Test::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const float w = static_cast<float>(GetWidth());
   painter->AddArea(QRectF(0, 0, w, GetHeight()), DiagBackground);
   if (m_source == nullptr) {
      return;
   }
   painter->SetFont(15.0f, Qt::white, 1.0f, Qt::black, -1.0f);
   const std::array<std::string, RowCount> rows = FormatRows(*m_source);
   for (std::size_t k = 0; k < rows.size(); ++k) {
      // Rows fill the right half from the top; the last, k = 6, covers 108 to 126.
      painter->AddText(rows[k], QRectF(w / 2, DiagRowHeight * static_cast<float>(k), w / 2, DiagRowHeight), 0.0f, 0.5f);
   }
}

} // namespace panel::item
