#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Base64 with the standard alphabet and "=" padding (RFC 4648).
namespace base64 {

std::string encode(std::span<const std::uint8_t> bytes);
std::string encode(std::string_view text);

// Decodes up to the first "="; a final group of 3 or 2 characters gives 2 or 1
// bytes. Empty text and text that is not valid Base64 give an empty vector.
std::vector<std::uint8_t> decode(std::string_view text);

} // namespace base64
