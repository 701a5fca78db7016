// The packed image of the real decoded assets (what the page and a cross build's full run
// start from) reads back as the words, bytes and integers that were packed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "demo/assets.h"
#include "demo/demo_data.h"
#include "demo/packed_assets.h"

namespace {

TEST(packed_assets, the_decoded_assets_survive_the_round_trip)
{
    const char* source = std::getenv("VESKARRA_SOURCE_DIR");
    if (!source)
        GTEST_SKIP() << "VESKARRA_SOURCE_DIR not set";
    ASSERT_EQ(load_assets((std::string(source) + "/data").c_str()), 0);
    char path[] = "/tmp/veskarra_packed_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(write_packed_assets(path), 0);

    const std::vector<uint32_t> stara(picture_words(pic_stara),
                                      picture_words(pic_stara) + frame_words);
    const std::vector<uint8_t> module(module_data, module_data + module_size);
    const int32_t vertices = model_data[0];
    // Overwrite what was loaded, so only the file can bring it back.
    std::fill_n(reinterpret_cast<uint32_t*>(pictures[pic_stara].pixels), frame_words, 0u);
    std::fill_n(module_data, module_size, uint8_t{0});
    model_data[0] = 0;
    const int read = read_packed_assets_file(path);
    unlink(path);
    ASSERT_EQ(read, 0);
    EXPECT_EQ(
        std::vector<uint32_t>(picture_words(pic_stara), picture_words(pic_stara) + frame_words),
        stara);
    EXPECT_EQ(std::vector<uint8_t>(module_data, module_data + module_size), module);
    EXPECT_EQ(model_data[0], vertices);
    EXPECT_GE(pictures[pic_circle34].width, 353);
}

}   // namespace
