// Packs a forge_song into the bytes of a MOD module: title, 31 sample headers, song length,
// restart order, order list, "M.K." tag, patterns in file cell layout, then sample data.
#include <algorithm>

#include "music.h"
#include "player/period_table.h"

// Row 0 of the period table is finetune 0; `note` must be 0..83, which the pattern writer checks
// before calling.
uint16_t forge_period(int note) { return period_table[0][note]; }

namespace {

// Writes the low 16 bits big-endian: 0x1234 becomes 0x12, 0x34; higher bits are dropped.
void put_word(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// Pads with zero bytes or cuts to exactly `width`, so a text that fills the field has no
// terminating zero.
void put_text(std::vector<uint8_t>& out, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; i++)
        out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

}   // namespace

std::vector<uint8_t> forge_write_module(const forge_song& song)
{
    std::vector<uint8_t> out;
    put_text(out, song.title, 20);
    for (const forge_sample& s : song.samples) {
        put_text(out, s.name, 22);
        // Lengths and loop points are stored in 2-byte words, so a 5000-byte sample writes 2500.
        put_word(out, uint32_t(s.data.size() / 2));
        out.push_back(uint8_t(s.finetune & 0x0F));
        out.push_back(s.volume);
        if (s.loop_length > 2) {
            put_word(out, s.loop_start / 2);
            put_word(out, s.loop_length / 2);
        } else {
            put_word(out, 0);
            put_word(out, 1);   // the usual "no loop" mark
        }
    }
    out.push_back(uint8_t(song.orders.size()));
    out.push_back(song.restart);
    for (size_t i = 0; i < 128; i++)
        out.push_back(i < song.orders.size() ? song.orders[i] : 0);
    put_text(out, "M.K.", 4);
    for (const forge_pattern& p : song.patterns) {
        for (int r = 0; r < forge_rows; r++) {
            for (int c = 0; c < forge_channels; c++) {
                const forge_cell& cell = p.cells[r][c];
                // forge_no_note (84) writes period 0, an empty note.
                uint32_t period = cell.note < 84 ? forge_period(cell.note) : 0;
                // The sample number is split: its high nibble shares byte 0 with the period's top
                // bits, its low nibble shares byte 2 with the command; sample 13 gives 0xD0 |
                // command.
                out.push_back(uint8_t((cell.sample & 0xF0) | (period >> 8)));
                out.push_back(uint8_t(period & 0xFF));
                out.push_back(uint8_t(((cell.sample & 0x0F) << 4) | (cell.command & 0x0F)));
                out.push_back(cell.param);
            }
        }
    }
    // Sample data follows in header order, so each header's length must match its bytes.
    for (const forge_sample& s : song.samples)
        for (int8_t v : s.data)
            out.push_back(uint8_t(v));
    return out;
}
