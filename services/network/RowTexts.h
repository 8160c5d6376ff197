#pragma once

#include <QString>

namespace network {

// The three texts of a status row: the line under the title and the small
// texts at the right, above and below.
struct RowTexts
{
   QString description;
   QString top;
   QString bottom;

   bool operator==(const RowTexts&) const = default;
};

} // namespace network
