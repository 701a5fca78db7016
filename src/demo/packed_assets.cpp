// Writing and reading the packed asset image (layout in packed_assets.h).
#include "demo/packed_assets.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "demo/demo_data.h"
#include "demo/picture_roles.h"
#include "fx/model.h"

namespace {

constexpr uint32_t packed_magic = 0x564B5044;   // "VKPD"
constexpr uint32_t largest_side = 2048;         // as the PNG loader accepts

// Writes `count` words big-endian, in one write.
bool put(FILE* file, const uint32_t* words, size_t count)
{
    // The whole run of words is converted into one buffer of count * 4 bytes, so each call makes a
    // single fwrite.
    std::vector<uint8_t> bytes(count * 4);
    for (size_t k = 0; k < count; ++k) {
        const uint32_t v = words[k];
        bytes[4 * k] = uint8_t(v >> 24);
        bytes[4 * k + 1] = uint8_t(v >> 16);
        bytes[4 * k + 2] = uint8_t(v >> 8);
        bytes[4 * k + 3] = uint8_t(v);
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool put(FILE* file, uint32_t v) { return put(file, &v, 1); }

// A cursor over the image that refuses to read past its end.
struct reader {
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;

    bool get(uint32_t& v)
    {
        // Written as size - at so that it cannot overflow. at only grows by 4 after this check
        // passes, so it never exceeds size.
        if (size - at < 4)
            return false;
        const uint8_t* b = bytes + at;
        v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        at += 4;
        return true;
    }
};

}   // namespace

int write_packed_assets(const char* path)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return -1;
    bool ok = put(file, packed_magic);
    for (int i = 0; i < picture_count && ok; ++i) {
        const picture& pic = pictures[i];
        // Only pictures of format 4 that have pixels are written. Any other picture fails the
        // whole write, and later pictures are not tried.
        ok = pic.format == 4 && pic.pixels && put(file, uint32_t(pic.width)) &&
             put(file, uint32_t(pic.height));
        ok = ok && put(file, reinterpret_cast<const uint32_t*>(pic.pixels),
                       size_t(pic.width) * size_t(pic.height));
    }
    ok = ok && put(file, reinterpret_cast<const uint32_t*>(model_data), model_data_bytes / 4);
    // The size is checked against the buffer before the bytes are written, so the count written
    // and the bytes that follow always agree.
    ok = ok && module_size <= sizeof module_data && put(file, module_size) &&
         std::fwrite(module_data, 1, module_size, file) == module_size;
    // The file is closed even after a failed step. A failing fclose also gives -1, since buffered
    // bytes may not have reached the file.
    return std::fclose(file) == 0 && ok ? 0 : -1;
}

int read_packed_assets(const uint8_t* bytes, size_t size)
{
    reader in{bytes, size};
    uint32_t v = 0;
    if (!in.get(v) || v != packed_magic)
        return -1;
    for (int i = 0; i < picture_count; ++i) {
        uint32_t width = 0, height = 0;
        // Every check comes before any allocation. The remaining words are compared by division,
        // so width * height * 4 cannot overflow. For example, 2048 x 2048 needs 4194304 words, or
        // 16 MiB, still unread.
        if (!in.get(width) || !in.get(height) || width == 0 || height == 0 ||
            width > largest_side || height > largest_side ||
            (in.size - in.at) / 4 < size_t(width) * height)
            return -1;
        std::free(pictures[i].pixels);
        uint32_t* words = static_cast<uint32_t*>(std::malloc(size_t(width) * height * 4));
        // The slot is replaced before the null check, so after a failed allocation it holds a null
        // pixel pointer with the new sizes.
        pictures[i] =
            picture{4, int32_t(width), int32_t(height), reinterpret_cast<uint8_t*>(words), {}};
        if (!words)
            return -1;
        // The results are not checked because the test above already proved that enough words
        // remain.
        for (size_t k = 0; k < size_t(width) * height; ++k)
            in.get(words[k]);
        if (!picture_fits_role(i))
            return -1;
    }
    for (int k = 0; k < model_data_bytes / 4; ++k) {
        if (!in.get(v))
            return -1;
        model_data[k] = int32_t(v);
    }
    if (!model_check(model_data, model_data_bytes / 4))
        return -1;
    uint32_t length = 0;
    // The length must equal exactly the bytes left, so an image with trailing bytes is refused.
    if (!in.get(length) || length > sizeof module_data || in.size - in.at != length)
        return -1;
    // put_module_data also zeroes module_data past the image, as a file read would leave it.
    put_module_data(bytes + in.at, length);
    // Tables are built only once every part has been accepted. An earlier return leaves the
    // pictures replaced so far in place.
    build_start_tables();
    return 0;
}

int read_packed_assets_file(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return -1;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    // Reads 64 KiB chunks until fread returns 0. ferror then tells a read error apart from the end
    // of the file.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool read_all = std::ferror(file) == 0;
    std::fclose(file);
    return read_all ? read_packed_assets(bytes.data(), bytes.size()) : -1;
}
