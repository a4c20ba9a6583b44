#pragma once
// Opening a file named on the command line for binary reading. A folder is not a file
// that can be opened: some systems open a folder for reading and fail every read, which
// would make it look like an empty container or IGC file.
#include <cstdio>

// The open file, or nullptr when the path cannot be opened or names a folder.
std::FILE* openInputFile(const char* path);
