// The whole generation: everything in data/ and the rectangle table's source file.
#pragma once
#include <string>

// Writes the pictures, gun.bare and trevakul_4.mod into dir, creating it if needed.
// Returns the program's exit status: 0; 1 after printing what could not be written; 2,
// before anything is written, when a file would overwrite the program itself.
int forge_data(const std::string& dir);

// Writes the source file of mosaic_rect_table to path. Returns 0 or 1 as above.
int forge_rects_table(const std::string& path);
