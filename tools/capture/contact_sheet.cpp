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
#include "player/position_reach.h"
#include "progress.h"
#include "report.h"
#include "tiny_font.h"

namespace {

constexpr int columns = 4;
constexpr int gap = 4;
constexpr int label_size = 2;   // font pixels are 2x2
constexpr int label_band = label_glyph_height * label_size + 8;
constexpr int cell_width = frame_width + gap;
constexpr int cell_height = frame_height + label_band + gap;
constexpr uint32_t end_position = last_position + 1;

// A position inside each scene, by scene_id, where it has built up and few overlays cover it.
constexpr uint32_t scene_picks[scene_count] = {50, 420, 560, 800, 950, 1150, 1300, 1350};

constexpr bool picks_inside_their_scenes()
{
    for (int s = 0; s < scene_count; ++s)
        if (scene_at(scene_picks[s]) != s)
            return false;
    return true;
}
static_assert(picks_inside_their_scenes(), "each pick shows its own scene");

uint32_t row_index(uint32_t p) { return uint32_t(position_row_index(int32_t(p))); }
uint32_t index_position(uint32_t i) { return uint32_t(row_index_position(int32_t(i))); }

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
    for (int s = 0; s < scene_count; ++s)
        tiles.push_back({scene_picks[s], upper(scene_spans[s].name)});
    for (int n = 0; n < overlay_entries && table[n].pic; ++n) {
        const uint32_t first = row_index(table[n].start_pos);
        const uint32_t last = row_index(std::min(table[n].end_pos, end_position));
        const uint32_t middle = index_position(first + (last > first ? (last - first) / 2 : 0));
        std::string name = "?";
        for (int p = 0; p < picture_count; ++p)
            if (table[n].pic == &pictures[p]) {
                name = picture_list[p];
                name = name.substr(0, name.find('.'));
            }
        tiles.push_back({middle, "OVERLAY " + std::to_string(n) + " " + upper(name)});
    }
    std::stable_sort(tiles.begin(), tiles.end(), [](const sheet_tile& a, const sheet_tile& b) {
        return a.position < b.position;
    });
    return tiles;
}

int run_contact_sheet(const capture_options& o)
{
    install_interrupt_handlers();
    std::string error;
    if (!output_check(o.contact_sheet, error))
        return report_failure(error);
    static demo_session session;
    session.fps = o.fps;
    session.notes = !o.stderr_taken;
    if (demo_start(session, o.data_dir.c_str(), error) != 0)
        return report_failure(error);
    const std::vector<sheet_tile> tiles = sheet_tiles(overlay_table);
    const int rows = (int(tiles.size()) + columns - 1) / columns;
    rgb_image sheet;
    sheet.width = columns * cell_width + gap;
    sheet.height = rows * cell_height + gap;
    sheet.rgb.assign(size_t(sheet.width) * size_t(sheet.height) * 3, 0x20);

    // One run of the demo: each tile takes the first frame at or after its position.
    struct sheet_play {
        const std::vector<sheet_tile>& tiles;
        rgb_image& sheet;
        progress_meter meter;
        size_t next = 0;      // the first tile still to take
        bool never = false;   // play came back short of the next tile's position
    } play{tiles, sheet, {}};
    position_reach_start();
    progress_start(play.meter, o.quiet);
    virtual_play_hooks hooks;
    hooks.user = &play;
    hooks.frame = [](uint64_t, uint32_t now, void* user) {
        sheet_play& p = *static_cast<sheet_play*>(user);
        const uint32_t position = uint32_t(music_position());
        static rgb_image tile;
        if (p.next < p.tiles.size() && position >= p.tiles[p.next].position)
            frame_to_rgb(work_frame, 1, tile);
        for (; p.next < p.tiles.size() && position >= p.tiles[p.next].position; ++p.next) {
            const int x0 = gap + int(p.next % columns) * cell_width;
            const int y0 = gap + int(p.next / columns) * cell_height;
            for (int y = 0; y < frame_height; ++y)
                std::memcpy(&p.sheet.rgb[(size_t(y0 + y) * size_t(p.sheet.width) + size_t(x0)) * 3],
                            &tile.rgb[size_t(y) * frame_width * 3], frame_width * 3);
            const std::string label = std::to_string(position) + " " + p.tiles[p.next].label;
            draw_text(p.sheet, x0, y0 + frame_height + 4, label_size, label.c_str(), 0xFFFFFF);
        }
        progress_show(p.meter, int32_t(position), p.next, now, false);
        if (p.next < p.tiles.size() && !position_reachable(int32_t(p.tiles[p.next].position))) {
            p.never = true;
            progress_end(p.meter, int32_t(position), p.next, now);
        }
        return p.next < p.tiles.size() && !p.never;
    };
    const play_end end = demo_play(session, UINT32_MAX, hooks, error);
    if (play.next < tiles.size()) {
        if (play.never)
            return report_failure(song_return_text() + ", so position " +
                                  std::to_string(tiles[play.next].position) + " never comes");
        if (end == play_end::demo_ended)
            return report_failure("the demo ended before position " +
                                  std::to_string(tiles[play.next].position));
        return report_failure(error);
    }
    progress_end(play.meter, music_position(), play.next, uint32_t(session.run.state.now));
    output_file out;
    if (output_open(out, o.contact_sheet, error) != 0)
        return report_failure(error);
    int cause = 0;
    if (write_png(out.part, sheet, cause) != 0) {
        output_discard(out);
        return report_failure(output_write_error(out, cause));
    }
    if (output_publish(out, error) != 0)
        return report_failure(error);
    return status_ok;
}
