// The silent stand-in module: an empty pattern played for fourteen order entries.
#include "player/silent_module.h"

#include <cstring>

#include "player/module_loader.h"

uint32_t build_silent_module(uint8_t* buffer, uint32_t buffer_size)
{
    if (buffer_size < silent_module_bytes)
        return 0;
    std::memset(buffer, 0, buffer_size);
    // Every order entry plays pattern 0.
    buffer[song_length_offset] = uint8_t(silent_module_orders);
    std::memcpy(buffer + module_tag_offset, "M.K.", 4);
    return silent_module_bytes;
}
