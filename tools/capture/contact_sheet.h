// The contact sheet: one frame of each scene and of each overlay entry from one run of
// the demo, in a grid PNG, each labelled with its music position.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "capture_options.h"
#include "demo/overlay.h"
#include "frame_image.h"

struct sheet_tile {
    uint32_t position;   // the first frame at or after this position is taken
    uint32_t last;       // past this position the frame no longer shows what the tile names
    std::string label;   // what the tile shows; the frame's position is added
};

// The tiles: each scene at a position chosen to show it well, and each overlay entry at
// the middle of its span (in rows), never after the demo's end position. A tile's `last`
// is the end of its scene's or its overlay's span, at most the demo's last position.
std::vector<sheet_tile> sheet_tiles(const overlay_entry* table);

// The sheet for `tiles` tiles in rows of four, each with its label band below it, all in
// the background grey.
rgb_image blank_sheet(size_t tiles);
// The sheet as one run fills it, tile by tile in position order.
struct sheet_fill {
    const std::vector<sheet_tile>& tiles;
    rgb_image& sheet;         // laid out for the tiles, filled with the background
    size_t next = 0;          // the first tile still to take
    size_t not_reached = 0;   // tiles whose span play jumped over
};
// Takes work_frame, drawn at music position `position`, for every tile still to take
// whose position it has come to, with its label. A tile whose span the position has gone
// past (a jump past the demo's end, say) was not reached: it stays empty, labelled so.
void take_tiles(sheet_fill& fill, uint32_t position);
int run_contact_sheet(const capture_options& options);
