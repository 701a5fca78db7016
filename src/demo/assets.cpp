// Loading of the data files into the demo's static buffers.
#include "demo/assets.h"

#include <cstdio>
#include <cstring>

#include "demo/demo_data.h"
#include "fx/halftone.h"
#include "fx/model.h"
#include "fx/rects.h"

const char* const picture_list[16] = {
    "circle32.png",  "circle34.png",  "heart.png",         "trulgun.png",
    "karvazonk.png", "garvohunt.png", "towers.png",        "stara.png",
    "gringot.png",   "veskarra.png",  "tovvimarmummo.png", "luot1.png",
    "greetz.png",    "noise.png",     "whitenoise.png",    "stara.png",
};

namespace {

// Longest path a data file may have, terminating NUL included.
constexpr size_t path_size = 4096;

// dir/name into `path`; false when it does not fit.
bool data_path(char (&path)[path_size], const char* dir, const char* name)
{
    const int length = std::snprintf(path, sizeof path, "%s/%s", dir, name);
    return length > 0 && size_t(length) < sizeof path;
}

}   // namespace

int load_pictures(const char* dir)
{
    for (int index = 0; index < picture_count; ++index) {
        char path[path_size];
        const bool loaded =
            data_path(path, dir, picture_list[index]) && load_picture(path, &pictures[index]) == 0;
        if (loaded)
            pack_picture(&pictures[index]);
        if (!loaded || !picture_fits_role(index)) {
            std::printf("Couldn't open pic: %s", picture_list[index]);
            std::fflush(stdout);
            return -1;
        }
    }
    return 0;
}

int load_model(const char* path)
{
    FILE* file = std::fopen(path, "rb");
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
    return model_check(model_data, sizeof bytes / 4) ? 0 : -1;
}

int load_module(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return -1;
    module_size = uint32_t(std::fread(module_data, 1, sizeof module_data, file));
    std::fclose(file);
    return 0;
}

int load_assets(const char* dir)
{
    if (load_pictures(dir) != 0)
        return -1;
    char path[path_size];
    if (!data_path(path, dir, "gun.bare") || load_model(path) != 0)
        return -1;
    build_dot_kernel(frame_width, frame_height);
    build_effect_tables();
    if (!data_path(path, dir, "trevakul_4.mod"))
        return -1;
    return load_module(path);
}
