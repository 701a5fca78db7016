// decoded_compare REFERENCE OTHER [REFERENCE_NAME OTHER_NAME]: reads two decoded-asset files
// (written by veskarra-pack on two machines) through the demo's own reader, and holds the
// second to the first: every picture's size and pixel words, the model's integers and the
// module image. Prints one line a picture with a digest of each side. Status 0 when all
// are the same, 1 when any differs or a file cannot be read.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "demo/assets.h"
#include "demo/demo_data.h"
#include "demo/packed_assets.h"

namespace {

struct part {
    int width = 0, height = 0;
    std::vector<uint32_t> words;
};

// FNV-1a over the values (not the bytes) of the words: the same on either byte order.
uint64_t digest(const std::vector<uint32_t>& words)
{
    uint64_t h = 1469598103934665603ull;
    for (uint32_t w : words) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            h ^= (w >> shift) & 0xff;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// The pictures, then the model and the module as two more parts, of what was read last.
std::vector<part> loaded_parts()
{
    std::vector<part> parts(picture_count + 2);
    for (int i = 0; i < picture_count; ++i) {
        parts[i].width = pictures[i].width;
        parts[i].height = pictures[i].height;
        const uint32_t* words = picture_words(i);
        parts[i].words.assign(words, words + size_t(pictures[i].width) * pictures[i].height);
    }
    parts[picture_count].words.assign(model_data, model_data + model_data_bytes / 4);
    parts[picture_count + 1].words.assign(module_data, module_data + module_size);
    return parts;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr,
                     "usage: decoded_compare REFERENCE OTHER [REFERENCE_NAME OTHER_NAME]\n");
        return 2;
    }
    std::vector<part> sides[2];
    for (int side = 0; side < 2; ++side) {
        if (read_packed_assets_file(argv[1 + side]) != 0) {
            std::printf("%s: not a decoded-asset file the demo reads\n", argv[1 + side]);
            return 1;
        }
        sides[side] = loaded_parts();
    }
    const char* names[2] = {argc == 5 ? argv[3] : "reference", argc == 5 ? argv[4] : "other"};
    bool same_all = true;
    for (size_t i = 0; i < sides[0].size(); ++i) {
        const part& a = sides[0][i];
        const part& b = sides[1][i];
        const bool same = a.width == b.width && a.height == b.height && a.words == b.words;
        same_all = same_all && same;
        const std::string what = i < size_t(picture_count)    ? picture_list[i]
                                 : i == size_t(picture_count) ? "model"
                                                              : "module";
        std::printf("%-18s %s %dx%d %016llx, %s %dx%d %016llx: %s\n", what.c_str(), names[0],
                    a.width, a.height, (unsigned long long)digest(a.words), names[1], b.width,
                    b.height, (unsigned long long)digest(b.words), same ? "equal" : "DIFFERENT");
    }
    return same_all ? 0 : 1;
}
