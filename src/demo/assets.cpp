// Loading of the data files into the demo's static buffers.
#include "demo/assets.h"

#include <cstdio>
#include <cstring>

#include "base/data_file.h"

#include "demo/demo_data.h"
#include "fx/model.h"

const char* const picture_list[16] = {
    "circle32.png",  "circle34.png",  "heart.png",         "trulgun.png",
    "karvazonk.png", "garvohunt.png", "towers.png",        "stara.png",
    "gringot.png",   "veskarra.png",  "tovvimarmummo.png", "luot1.png",
    "greetz.png",    "noise.png",     "whitenoise.png",    "stara.png",
};

namespace {

// Longest path a data file may have, terminating NUL included.
constexpr size_t path_size = 4096;

char failure[path_size + 64];
bool picture_failed = false;

void set_failure(const char* path, const char* reason)
{
    std::snprintf(failure, sizeof failure, "%s: %s", path, reason);
}

// Opens a data file, recording why when it cannot be.
FILE* open_or_record(const char* path)
{
    const char* reason = nullptr;
    FILE* file = open_data_file(path, &reason);
    if (!file)
        set_failure(path, reason);
    return file;
}

// dir/name into `path`; false, with the failure recorded, when it does not fit.
bool data_path(char (&path)[path_size], const char* dir, const char* name)
{
    const int length = std::snprintf(path, sizeof path, "%s/%s", dir, name);
    if (length > 0 && size_t(length) < sizeof path)
        return true;
    set_failure(path, "the path is too long");
    return false;
}

}   // namespace

int load_pictures(const char* dir)
{
    for (int index = 0; index < picture_count; ++index) {
        char path[path_size];
        const bool path_fits = data_path(path, dir, picture_list[index]);
        const bool loaded = path_fits && load_picture(path, &pictures[index]) == 0;
        if (loaded)
            pack_picture(&pictures[index]);
        if (!loaded || !picture_fits_role(index)) {
            // A path too long is recorded already; otherwise the system's reason when the
            // file cannot be opened, else the picture itself is at fault.
            if (path_fits) {
                const char* reason = "not a usable picture";
                if (FILE* file = open_data_file(path, &reason))
                    std::fclose(file);
                set_failure(path, reason);
            }
            picture_failed = true;
            std::printf("Couldn't open pic: %s", picture_list[index]);
            std::fflush(stdout);
            return -1;
        }
    }
    return 0;
}

int load_model(const char* path)
{
    FILE* file = open_or_record(path);
    if (!file)
        return -1;
    // The file holds big-endian integers; what a short file does not fill stays zero, and
    // the check decides whether that is a model.
    uint8_t bytes[model_data_bytes] = {};
    (void)std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    for (size_t k = 0; k < sizeof bytes / 4; ++k) {
        const uint8_t* b = bytes + 4 * k;
        model_data[k] =
            int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
    }
    if (!model_check(model_data, sizeof bytes / 4)) {
        set_failure(path, "not a usable model");
        return -1;
    }
    return 0;
}

int load_module(const char* path)
{
    FILE* file = open_or_record(path);
    if (!file)
        return -1;
    module_size = uint32_t(std::fread(module_data, 1, sizeof module_data, file));
    std::fclose(file);
    return 0;
}

const char* asset_failure() { return failure; }

bool asset_failure_printed() { return picture_failed; }

int load_assets(const char* dir)
{
    failure[0] = '\0';
    picture_failed = false;
    if (load_pictures(dir) != 0)
        return -1;
    char path[path_size];
    if (!data_path(path, dir, model_file_name) || load_model(path) != 0)
        return -1;
    build_start_tables();
    return data_path(path, dir, module_file_name) ? load_module(path) : -1;
}
