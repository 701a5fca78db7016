// The demo's loaded assets as one byte-order-neutral image, for hosts that cannot decode
// PNG files themselves: the web page, and the full runs of the cross builds, which start
// from exactly the words a native run decoded. Layout, every number a big-endian 32-bit word:
//   "VKPD" magic; for each of the 16 pictures its width, its height and width * height
//   packed pixel words 0xAARRGGBB; the 2500 model integers; the module's byte count and
//   its bytes.
// The writer runs natively after the PNG loader, so the words are the loader's own; the
// reader never reads past the image it is given and refuses anything a role cannot use.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes the loaded pictures, model and module to `path`. 0, or -1 when it cannot.
int write_packed_assets(const char* path);

// Fills pictures, model_data, module_data and module_size from `size` bytes at `bytes`,
// then builds the tables start-up builds from them (build_start_tables), as load_assets
// does. Pictures read before are freed and replaced. 0, or -1 when the image is truncated, has
// extra bytes, a picture that does not fit its role, a model that fails its check or a
// module larger than module_data.
int read_packed_assets(const uint8_t* bytes, size_t size);
// read_packed_assets on the whole of the file at `path`; -1 also when it cannot be read.
int read_packed_assets_file(const char* path);
