#pragma once

#include "services/update/SpaceBudget.h"

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace update {

// A name carried by a bundle may only name a place below its destination:
// not empty, not absolute, no ".." component.
bool IsSafeRelativeName(std::string_view name);

// Where a file of an update really goes: its folder with every link
// resolved, which must be root or lie below it (a folder link planted in the
// destination must not carry a file out of it), followed by its own name as
// it stands, never followed. Empty when the folder is missing or lies
// elsewhere, or the name is no file name.
std::filesystem::path RealTarget(const std::filesystem::path& target, const std::filesystem::path& root);

// RealTarget after making the missing folders of target (each with mode,
// each taken from the budget first when one is given). Root is made when
// missing; below it only folders under a place already checked to lie
// inside root are made. noRoom tells a path refused for want of room.
struct PreparedTarget
{
   std::filesystem::path path; // empty when refused
   bool noRoom = false;
};
PreparedTarget PrepareTarget(const std::filesystem::path& target, const std::filesystem::path& root, mode_t mode,
                             SpaceBudget* budget = nullptr);

} // namespace update
