// The packed asset image: what the writer puts out the reader gives back word for word,
// and an image that is cut, padded, mislabelled or holds something a role cannot use is
// refused without reading past its end.
#include "demo/packed_assets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "demo/demo_data.h"

namespace {

// Releases every picture's pixels and resets each entry to an empty picture, so the null pointers
// left behind make a later free in make_picture harmless.
void free_pictures()
{
    for (picture& pic : pictures) {
        std::free(pic.pixels);
        pic = picture{};
    }
}

void make_picture(int index, int width, int height)
{
    // The byte count is computed in size_t, one 32-bit word per pixel. Each word depends on its
    // pixel number and the picture index, so no two pictures match and a misplaced pixel changes
    // the value.
    uint32_t* words = static_cast<uint32_t*>(std::malloc(size_t(width) * height * 4));
    for (int k = 0; k < width * height; ++k)
        words[k] = uint32_t(k) * 2654435761u + uint32_t(index);
    // Frees the picture's previous pixels first. make_assets runs again for every refusal case,
    // and some cases then rebuild one picture.
    std::free(pictures[index].pixels);
    pictures[index] = picture{4, width, height, reinterpret_cast<uint8_t*>(words), {}};
}

// Assets of the sizes the roles need, a one-vertex model and a short module.
void make_assets()
{
    // The second test refuses circle32 when it is one column narrower and circle34 when it is one
    // row shorter.
    for (int i = 0; i < picture_count; ++i)
        make_picture(i,
                     i == pic_circle32   ? 351
                     : i == pic_circle34 ? 353
                                         : 320,
                     i == pic_circle32   ? 271
                     : i == pic_circle34 ? 273
                                         : 240);
    // Zeroing the whole buffer leaves the face count at word 4 set to 0. The face-index case
    // writes words 4 to 7.
    std::memset(model_data, 0, sizeof model_data);
    model_data[0] = 1;   // one vertex (three coordinates), no face
    model_data[1] = -70000;
    model_data[2] = 65536;
    model_data[3] = 12;
    std::memset(module_data, 0, sizeof module_data);
    // The 1084 here must match the module length expected at 115 and the offset reckoned at 173.
    module_size = 1084;
    for (uint32_t k = 0; k < module_size; ++k)
        module_data[k] = uint8_t(k * 7 + 3);
}

// The writer's output for the assets in memory (empty when it fails).
std::vector<uint8_t> written()
{
    // mkstemp replaces the trailing Xs and creates the file. Closing the descriptor lets the
    // writer open the file by its path.
    char path[] = "/tmp/veskarra_packed_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    std::vector<uint8_t> bytes;
    // If the writer fails, the bytes stay empty. Every caller asserts that they are not.
    if (write_packed_assets(path) == 0) {
        FILE* file = std::fopen(path, "rb");
        uint8_t chunk[65536];
        // Reads in 64 KiB chunks until fread returns 0. If the file cannot be opened, the result
        // is empty.
        for (size_t n; file && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + n);
        if (file)
            std::fclose(file);
    }
    // The temporary file is removed whether or not writing succeeded.
    std::remove(path);
    return bytes;
}

// Each test starts from freshly built assets. TearDown frees the pixels that make_picture
// allocated.
struct packed_assets : ::testing::Test {
    void SetUp() override { make_assets(); }
    void TearDown() override { free_pictures(); }
};

TEST_F(packed_assets, the_reader_gives_back_what_the_writer_wrote)
{
    const std::vector<uint8_t> image = written();
    ASSERT_FALSE(image.empty());
    std::vector<std::vector<uint32_t>> words;
    for (const picture& pic : pictures) {
        const uint32_t* w = reinterpret_cast<const uint32_t*>(pic.pixels);
        words.emplace_back(w, w + pic.width * pic.height);
    }
    const std::vector<int32_t> model(model_data, model_data + model_data_bytes / 4);
    const std::vector<uint8_t> module(module_data, module_data + module_size);

    // Everything the reader fills is spoiled first, so nothing is taken over by chance.
    make_picture(pic_stara, 320, 240);
    // Filling with 0x5A and 0xAA means any model or module byte that matches afterwards must have
    // come from the image.
    std::memset(model_data, 0x5A, sizeof model_data);
    std::memset(module_data, 0xAA, sizeof module_data);
    module_size = 0;
    // read_packed_assets takes the image bytes and their count. It returns 0 on success.
    ASSERT_EQ(read_packed_assets(image.data(), image.size()), 0);

    for (int i = 0; i < picture_count; ++i) {
        const picture& pic = pictures[i];
        ASSERT_EQ(pic.format, 4);
        const uint32_t* w = reinterpret_cast<const uint32_t*>(pic.pixels);
        EXPECT_EQ(std::vector<uint32_t>(w, w + pic.width * pic.height), words[i])
            << "picture " << i;
    }
    // circle34's size is not the frame size, so these values show that each picture's own
    // dimensions are read back.
    EXPECT_EQ(pictures[pic_circle34].width, 353);
    EXPECT_EQ(pictures[pic_circle34].height, 273);
    EXPECT_EQ(std::vector<int32_t>(model_data, model_data + model_data_bytes / 4), model);
    ASSERT_EQ(module_size, 1084u);
    EXPECT_EQ(std::vector<uint8_t>(module_data, module_data + module_size), module);
    // The rest of the module buffer is zero, as after reading the module file.
    EXPECT_EQ(module_data[module_size], 0);
    // Zeros from the end of the module up to the last byte of its buffer show that the reader
    // clears the whole tail.
    EXPECT_EQ(module_data[sizeof module_data - 1], 0);
}

// Byte offsets in the image: the magic, then picture 0's width and height.
constexpr size_t first_width_at = 4;

// Stores the word most significant byte first. For example, 65536 becomes the bytes 00 01 00 00.
void put_word(std::vector<uint8_t>& image, size_t at, uint32_t v)
{
    image[at] = uint8_t(v >> 24);
    image[at + 1] = uint8_t(v >> 16);
    image[at + 2] = uint8_t(v >> 8);
    image[at + 3] = uint8_t(v);
}

// A case can change the assets before writing or the bytes after writing. The writer is still
// expected to produce an image, so only the reader refuses.
struct refusal {
    const char* what;
    std::function<void()> change_assets;                       // before writing
    std::function<void(std::vector<uint8_t>&)> change_image;   // after writing
};

TEST_F(packed_assets, an_image_that_cannot_be_used_is_refused)
{
    const refusal cases[] = {
        {"another magic", [] {}, [](std::vector<uint8_t>& b) { b[3] ^= 1; }},
        {"cut inside the module", [] {}, [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"cut inside a picture", [] {},
         [](std::vector<uint8_t>& b) { b.resize(first_width_at + 8 + 1000); }},
        {"cut inside the magic", [] {}, [](std::vector<uint8_t>& b) { b.resize(3); }},
        {"a byte past the module", [] {}, [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"a picture of 65536 x 65536", [] {},
         [](std::vector<uint8_t>& b) {
             // At 4 bytes a pixel, 65536 x 65536 pixels is 2^34 bytes, which does not fit in 32
             // bits.
             put_word(b, first_width_at, 65536);
             put_word(b, first_width_at + 4, 65536);
         }},
        {"a picture of no width", [] {},
         [](std::vector<uint8_t>& b) { put_word(b, first_width_at, 0); }},
        {"circle32 too narrow for its shifted window", [] { make_picture(pic_circle32, 350, 271); },
         [](std::vector<uint8_t>&) {}},
        {"circle34 too short for its shifted window", [] { make_picture(pic_circle34, 353, 272); },
         [](std::vector<uint8_t>&) {}},
        {"a frame-sized picture one row short", [] { make_picture(pic_heart, 320, 239); },
         [](std::vector<uint8_t>&) {}},
        {"a frame-sized picture of another width", [] { make_picture(pic_noise, 321, 240); },
         [](std::vector<uint8_t>&) {}},
        {"a model with a face index past its vertices",
         [] {
             // The face lists the vertices 0, 0 and 1, but the model has only vertex 0.
             model_data[4] = 1;   // one face
             model_data[5] = 0;
             model_data[6] = 0;
             model_data[7] = 1;   // vertex 1 of 1
         },
         [](std::vector<uint8_t>&) {}},
        {"a module longer than its buffer", [] {},
         [](std::vector<uint8_t>& b) {
             // The module comes last in the image, so its length word starts 4 + 1084 bytes before
             // the end.
             const size_t length_at = b.size() - 1084 - 4;
             put_word(b, length_at, module_data_bytes + 1);
             // Padding the image to the claimed length means the refusal comes from the buffer's
             // size rather than from the image ending early.
             b.resize(length_at + 4 + module_data_bytes + 1, 0);
         }},
    };
    // Rebuilding the assets for each case undoes the changes the previous case made.
    for (const refusal& c : cases) {
        make_assets();
        c.change_assets();
        std::vector<uint8_t> image = written();
        ASSERT_FALSE(image.empty()) << c.what;
        c.change_image(image);
        EXPECT_EQ(read_packed_assets(image.data(), image.size()), -1) << c.what;
    }
}

}   // namespace
