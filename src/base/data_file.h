// Data files are read only when they are regular files: a FIFO, a device or a folder named
// in a data file's place is refused at once, as a missing file is, instead of waiting for a
// writer that may never come.
#pragma once
#include <cstdio>

// Opens `path` for reading. Returns null when it cannot be opened or is not a regular file;
// then `*reason`, when given, says why (a static text).
std::FILE* open_data_file(const char* path, const char** reason = nullptr);
