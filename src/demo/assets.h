// Loading of the data files at start-up: the 16 pictures, the model and the module.
// Prints only the one message for a picture that cannot be loaded; the reason of any
// failure is kept for the caller (asset_failure). The loading steps return
// 0, or -1 on failure; picture_fits_role is a predicate.
#pragma once
#include <cstdint>

#include "demo/picture_roles.h"

// The file names of the pictures, in load order.
extern const char* const picture_list[16];
// The file names of the model and the module.
constexpr const char* model_file_name = "gun.bare";
constexpr const char* module_file_name = "trevakul_4.mod";

// Loads the pictures from `dir` in order, packing each. On the first failure prints
// "Couldn't open pic: NAME" on standard output (no line end) and returns -1.
int load_pictures(const char* dir);
// Reads the model file into model_data (big-endian on disk) and checks it; a file shorter
// than model_data leaves the rest zero.
int load_model(const char* path);
// Start-up's loading steps in order: pictures, model, the tables built from them
// (build_start_tables), module, all from the folder `dir` ("data" for the demo).
int load_assets(const char* dir);
// Reads the module file into module_data, recording module_size.
int load_module(const char* path);
// After a failed load, "PATH: REASON" for the file that failed (its reason is the system's
// when it could not be opened or read, a FIFO, a device or a folder being refused at
// once); "" when no load has failed. Nothing prints it here: the demo prints it for the
// model and the module, whose failure the picture message does not cover.
const char* asset_failure();
// Whether the failure was a picture's, already told by its message on standard output.
bool asset_failure_printed();
