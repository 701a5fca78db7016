// Storage of the demo's assets and frames, all starting at zero, and the tables built from
// the loaded assets.
#include "demo/demo_data.h"

#include <cstring>

#include "fx/halftone.h"
#include "fx/rects.h"

picture pictures[picture_count];
int32_t model_data[model_data_bytes / 4];
uint8_t module_data[module_data_bytes];
uint32_t module_size;

// Aligned to 16 bytes, so that block copies between them (copy_block) and wide loads
// take their fastest path.
alignas(16) uint32_t work_frame[frame_words];
alignas(16) uint32_t scene_a[frame_words];
alignas(16) uint32_t scene_b[frame_words];
alignas(16) uint32_t scene_c[frame_words];

void put_module_data(const uint8_t* bytes, uint32_t length)
{
    std::memset(module_data, 0, sizeof module_data);
    if (length)   // an empty image may come without storage
        std::memcpy(module_data, bytes, length);
    module_size = length;
}

void build_start_tables()
{
    build_dot_kernel(frame_width, frame_height);
    build_effect_tables();
}
