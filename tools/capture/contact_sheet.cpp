// Contact sheet: tiles chosen by music position, gathered in one run, laid out in a grid.
#include "contact_sheet.h"

#include <algorithm>
#include <cstring>

#include "demo/assets.h"
#include "demo/demo_data.h"
#include "demo/timeline.h"
#include "demo_render.h"
#include "frame_image.h"
#include "output_file.h"
#include "player/position_clock.h"
#include "player/song_watch.h"
#include "progress.h"
#include "report.h"
#include "tiny_font.h"

namespace {

// Four tiles per row; blank_sheet and take_tiles both place tiles by this, so the grid's layout
// follows it.
constexpr int columns = 4;
constexpr int gap = 4;
constexpr int label_size = 2;   // font pixels are 2x2
// The band holds one label line at double size plus 8 pixels: take_tiles draws the label 4 pixels
// below the frame, which leaves 4 below it.
constexpr int label_band = label_glyph_height * label_size + 8;
constexpr int cell_width = frame_width + gap;
constexpr int cell_height = frame_height + label_band + gap;
// One past the demo's last position: an overlay's end is clamped to this before it becomes a row,
// so an overlay running past the end takes its middle within the demo.
constexpr uint32_t end_position = last_position + 1;

// A position inside each scene, by scene_id, where it has built up and few overlays cover it.
constexpr uint32_t scene_picks[scene_count] = {50, 420, 560, 800, 950, 1150, 1300, 1350};

// Checked when compiling: moving a scene's span or a pick so that scene_at no longer gives the
// pick's own index stops the build.
constexpr bool picks_inside_their_scenes()
{
    for (int s = 0; s < scene_count; ++s)
        if (scene_at(scene_picks[s]) != s)
            return false;
    return true;
}
static_assert(picks_inside_their_scenes(), "each pick shows its own scene");

// Conversions between music positions and row indices go through the signed functions, so an
// overlay's middle is taken in rows rather than in positions.
uint32_t row_index(uint32_t p) { return uint32_t(position_row_index(int32_t(p))); }
uint32_t index_position(uint32_t i) { return uint32_t(row_index_position(int32_t(i))); }

// Only ASCII letters change; every other byte is kept as it is.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

}   // namespace

std::vector<sheet_tile> sheet_tiles(const overlay_entry* table)
{
    std::vector<sheet_tile> tiles;
    // Scene tiles come first, each ending at its span's last position or at the demo's last,
    // whichever is earlier.
    for (int s = 0; s < scene_count; ++s)
        tiles.push_back({scene_picks[s], std::min(scene_spans[s].last, last_position),
                         upper(scene_spans[s].name)});
    // The table ends at the first entry with no picture, or after overlay_entries entries.
    for (int n = 0; n < overlay_entries && table[n].pic; ++n) {
        const uint32_t first = row_index(table[n].start_pos);
        const uint32_t last = row_index(std::min(table[n].end_pos, end_position));
        // For example, rows 10 to 17 give 10 + 3 = 13, turned back into a position; when last is
        // not past first, the middle is first.
        const uint32_t middle = index_position(first + (last > first ? (last - first) / 2 : 0));
        std::string name = "?";
        // The label names the matching picture's file up to its first '.'; with no match it stays
        // "?".
        for (int p = 0; p < picture_count; ++p)
            if (table[n].pic == &pictures[p]) {
                name = picture_list[p];
                name = name.substr(0, name.find('.'));
            }
        tiles.push_back({middle, std::min(table[n].end_pos, last_position),
                         "OVERLAY " + std::to_string(n) + " " + upper(name)});
    }
    // take_tiles walks tiles in this order and never goes back; the stable sort keeps a scene
    // ahead of an overlay at the same position.
    std::stable_sort(tiles.begin(), tiles.end(), [](const sheet_tile& a, const sheet_tile& b) {
        return a.position < b.position;
    });
    return tiles;
}

rgb_image blank_sheet(size_t tiles)
{
    rgb_image sheet;
    sheet.width = columns * cell_width + gap;
    // Rows round up: for example, 10 tiles give (10 + 3) / 4 = 3 rows. Each cell carries a gap on
    // its right, and the first gap is added once.
    sheet.height = int((tiles + columns - 1) / columns) * cell_height + gap;
    sheet.rgb.assign(size_t(sheet.width) * size_t(sheet.height) * 3, 0x20);
    return sheet;
}

void take_tiles(sheet_fill& fill, uint32_t position)
{
    // Reused between calls; the frame is converted only when at least one tile is due at this
    // position.
    static rgb_image tile;
    if (fill.next < fill.tiles.size() && position >= fill.tiles[fill.next].position)
        frame_to_rgb(work_frame, 1, tile);
    for (; fill.next < fill.tiles.size() && position >= fill.tiles[fill.next].position;
         ++fill.next) {
        const sheet_tile& t = fill.tiles[fill.next];
        // The tile's index in sort order picks its cell: tile 5 goes to column 1 of row 1.
        const int x0 = gap + int(fill.next % columns) * cell_width;
        const int y0 = gap + int(fill.next / columns) * cell_height;
        std::string label = t.label + ": NOT REACHED";
        // If play has jumped past the tile's span, the cell stays grey and is counted; otherwise
        // the frame is copied row by row.
        if (position <= t.last) {
            for (int y = 0; y < frame_height; ++y)
                std::memcpy(
                    &fill.sheet.rgb[(size_t(y0 + y) * size_t(fill.sheet.width) + size_t(x0)) * 3],
                    &tile.rgb[size_t(y) * frame_width * 3], frame_width * 3);
            // The label carries the position actually drawn, which may be later than the tile's
            // position.
            label = std::to_string(position) + " " + t.label;
        } else {
            fill.not_reached += 1;
        }
        draw_text(fill.sheet, x0, y0 + frame_height + 4, label_size, label.c_str(), 0xFFFFFF);
    }
}

namespace {

// One run of the demo that fills the sheet: each tile takes the first frame at or after
// its position.
struct sheet_play {
    sheet_fill fill;
    progress_meter meter;
    position_wait wait = position_wait::may_come;   // why the run stopped waiting, if it did
};

bool take_frame(uint64_t, uint32_t now, void* user)
{
    sheet_play& p = *static_cast<sheet_play*>(user);
    const uint32_t position = uint32_t(music_position());
    take_tiles(p.fill, position);
    progress_show(p.meter, int32_t(position), p.fill.next, now, false);
    if (p.fill.next == p.fill.tiles.size())
        return false;
    p.wait = wait_for_position(int32_t(p.fill.tiles[p.fill.next].position), now);
    if (p.wait == position_wait::may_come)
        return true;
    progress_end(p.meter, int32_t(position), p.fill.next, now);
    return false;
}

}   // namespace

int run_contact_sheet(const capture_options& o)
{
    install_interrupt_handlers();
    std::string error;
    if (!output_check(o.contact_sheet, error))
        return report_failure(error);
    // demo_start needs the program state fresh, so one session serves the whole process.
    static demo_session session;
    session.fps = o.fps;
    session.notes = !o.stderr_taken;
    if (demo_start(session, o.data_dir.c_str(), error) != 0)
        return report_failure(error);
    const std::vector<sheet_tile> tiles = sheet_tiles(overlay_table);
    rgb_image sheet = blank_sheet(tiles.size());

    // sheet_fill holds references to tiles and sheet, which stay alive until the function returns.
    sheet_play play{{tiles, sheet}, {}};
    song_watch_start();
    progress_start(play.meter, o.quiet);
    virtual_play_hooks hooks;
    hooks.user = &play;
    hooks.frame = take_frame;
    // No time limit: only take_frame, an interrupt, a sound that cannot be written, or the demo's
    // own end stops the play.
    const play_end end = demo_play(session, UINT32_MAX, hooks, error);
    const size_t next = play.fill.next;
    // Reasons are reported in order: a position that never comes, the hour passing, the demo
    // ending, and otherwise the error demo_play set.
    if (next < tiles.size()) {
        const int32_t waited = int32_t(tiles[next].position);
        if (play.wait == position_wait::never)
            return report_failure(wait_end_text(play.wait, waited) + ", so position " +
                                  std::to_string(waited) + " never comes");
        if (play.wait == position_wait::past_the_hour)
            return report_failure(wait_end_text(play.wait, waited));
        if (end == play_end::demo_ended)
            return report_failure("the demo ended before position " + std::to_string(waited));
        return report_failure(error);
    }
    // take_frame stops without ending the meter once the last tile is taken, so the meter is ended
    // here.
    progress_end(play.meter, music_position(), next, uint32_t(session.run.state.now));
    if (play.fill.not_reached > 0 && session.notes)
        std::fprintf(stderr,
                     "veskarra-capture: %zu of the %zu tiles were not reached (the music "
                     "position jumped past them): they are marked NOT REACHED\n",
                     play.fill.not_reached, tiles.size());
    // The PNG is written only after every tile has been taken.
    if (publish_png(o.contact_sheet, sheet, error) != 0)
        return report_failure(error);
    return status_ok;
}
