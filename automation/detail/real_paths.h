#pragma once

// Where a file name really leads. Not part of the library's interface.

#include <string>

// The name as an absolute path with its symbolic links followed and "." and
// ".." taken out, so that every name of one file gives the same text; a
// name that does not exist yet is judged by its real folder. The name made
// absolute and plain when the system cannot say more.
std::string real_path(const std::string& name);
