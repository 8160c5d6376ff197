#pragma once

#include "panel/AbstractItem.h"

#include <array>
#include <cstdint>
#include <string>

namespace panel::item {

class AbstractRawValueSource;

// The air-data unit's latest raw diagnostic values for service: filter
// penalty, condition number, absolute acceleration, the three gyro biases
// and the error word, whatever their age (never crossed).
class Test : public AbstractItem
{
public:
   static constexpr std::size_t RowCount = 7;

   Test(const AbstractRawValueSource* source, const QRect& rect);

   void PrepareDraw(PainterGL*) override {}
   void Draw(PainterGL* painter) override;

   // The seven rows of the values read from the source.
   static std::array<std::string, RowCount> FormatRows(const AbstractRawValueSource& source);

private:
   const AbstractRawValueSource* m_source;
};

} // namespace panel::item
