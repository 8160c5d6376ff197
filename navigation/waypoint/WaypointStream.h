#pragma once

#include "navigation/core/Waypoint.h"
#include "navigation/waypoint/AbstractWaypoint.h"

#include <memory>

// A waypoint of any class in a stream: its class code as one byte, then the
// record of that class.
namespace vazu::waypoint {

// A new, empty waypoint of the class; null (with a message) for a code that
// names no class.
std::unique_ptr<AbstractWaypoint> CreateWaypoint(ClassType type);
void WriteStream(file::AbstractFile& f, const AbstractWaypoint& waypoint);
// Null for an undefined class code or a record that does not read.
std::unique_ptr<AbstractWaypoint> ReadStream(file::AbstractFile& f);

// The navigation waypoint routes and direct-to use: the first ten characters
// of the key name and the full coordinate; the empty waypoint for null.
navigation::Waypoint MakeWaypoint(const AbstractWaypoint* waypoint);

} // namespace vazu::waypoint
