// Writes resource tables as a C++ source file that registers them before WinMain runs
// (resource_tables.h): what the build links into a program for the platform's window system.
#pragma once

#include <resource_tables.h>

#include <string>

namespace rc {

// The source text; `origin` (the script's name) goes into its opening comment.
std::string tableSource(const resources::Table& table, const std::string& origin);

}  // namespace rc
