#pragma once

#include <optional>
#include <string>

namespace panel {

// Engine strips stored by earlier versions of the display used attributes
// for sizes ("<group orientation=\"0\" size=\"0.3000\">", "<space size=\"12\"/>",
// "<stretch factor=\"1\"/>", "<parameter can-id=\"500\"/>"). Such a text
// written again in the layout language, sizes and parameters kept; nothing
// for a text in the layout language already, an empty one, or one that
// does not read.
std::optional<std::string> UpgradeStrip(const std::string& stored);

} // namespace panel
