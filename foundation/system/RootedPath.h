#pragma once

#include <string>

namespace common {

// Every absolute path the program touches on the board (/tmp, /db, /map, /etc,
// /dev, /sys, /proc, /rw) goes through here. On the board TARVO_ROOT is unset
// and the path is unchanged; tests and the desktop run point it at a folder of
// their own so the machine's files and clock are never touched.
std::string RootedPath(const std::string& absolutePath);

// The root in use ("" on the board), read from the environment on each call.
std::string GetRoot();

} // namespace common
