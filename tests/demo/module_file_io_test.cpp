// The module file read at start-up: the image is the file's first bytes, as many as the
// module buffer holds, and module_size says how many were read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "demo/assets.h"
#include "demo/demo_data.h"

namespace {

// A folder of the test's own under the system's temporary directory (TMPDIR when set),
// removed with what the test wrote into it.
class module_file : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = (std::filesystem::temp_directory_path() / "veskarra-module-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(&folder[0]));
    }
    void TearDown() override
    {
        std::remove(path().c_str());
        rmdir(folder.c_str());
    }
    std::string path() const { return folder + "/module.mod"; }

    // Writes `size` bytes of a pattern that differs from byte to byte over any 255-byte
    // span into the folder's file.
    void write_module_file(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i % 251 + 1);
        FILE* file = std::fopen(path().c_str(), "wb");
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(size, std::fwrite(bytes.data(), 1, size, file));
        std::fclose(file);
    }

    std::string folder;
};

TEST_F(module_file, keeps_the_first_bytes_that_fit_the_buffer)
{
    static_assert(module_data_bytes == 1000000, "the module buffer holds 1,000,000 bytes");
    struct file_case {
        size_t size;
        uint32_t kept;
    };
    const file_case cases[] = {
        {1000100, 1000000},   // longer than the buffer: exactly its first 1,000,000 bytes
        {1000001, 1000000},
        {1000000, 1000000},
        {5000, 5000},
    };
    for (const file_case& c : cases) {
        std::fill(module_data, module_data + module_data_bytes, uint8_t(0));
        write_module_file(c.size);
        ASSERT_EQ(0, load_module(path().c_str())) << c.size;
        EXPECT_EQ(c.kept, module_size) << c.size;
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < c.kept; ++i)
            wrong += module_data[i] != uint8_t(i % 251 + 1);
        EXPECT_EQ(0u, wrong) << c.size;
        if (c.kept < module_data_bytes) {
            EXPECT_EQ(0, module_data[c.kept]) << c.size;   // nothing past the file
        }
    }
    std::fill(module_data, module_data + module_data_bytes, uint8_t(0));
    module_size = 0;
}

}   // namespace
