#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace common::compress {

// Receives inflated data as it comes: once (nullptr, 0) before the first
// chunk, then each chunk of up to 16 KiB, then (buffer, 0) at the end.
using GzipSink = std::function<void(const std::uint8_t* data, std::size_t length)>;

// Inflates gzip or zlib data (the header is detected). False for input
// shorter than 5 bytes, corrupt data or a stream that ends early; the sink may
// have received part of the data by then.
bool gzipUncompress(const void* data, std::size_t length, const GzipSink& sink);

// The inflated data; empty on failure.
QByteArray gzipUncompress(const QByteArray& data);

} // namespace common::compress
