#pragma once

#include "foundation/tests/support/ScratchDir.h"

namespace cantest {

// The tests' scratch folder (foundation/tests/support/ScratchDir.h).
using TestFolder = scratch::Folder;

} // namespace cantest
