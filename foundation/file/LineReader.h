#pragma once

#include <cstdint>

namespace file {

class AbstractFile;

// The line reader of every file kind but FileQt. Stores at most count - 1
// characters of one line into buf and ends them with a zero byte; the rest
// of a longer line is left for the next call. Carriage returns are dropped,
// a line feed ends the line and is not stored. A zero byte in the data ends
// the text like the end of the file: the result is null once no character
// of a line is left (buf[0] is then 0).
char* ReadLineDefault(AbstractFile& f, char* buf, std::int32_t count);

} // namespace file
