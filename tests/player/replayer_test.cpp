// Row sequencing and note triggering: reset, the order of driver calls on tick 0, the
// row and order steps, song end, pattern delay and speed 0.
#include "replay_helpers.h"

#include "player/module_loader.h"
#include "player/period_table.h"
#include "player/waveforms.h"

namespace {

using rows = std::vector<std::pair<int32_t, uint32_t>>;
using strings = std::vector<std::string>;

// Builds a one-order song whose entry 0 is pattern 0, with a four-channel module tagged "M.K." and
// any other count tagged with its number and "CHN". Sample 1 is read by the tests as volume 48 and
// sample 2 as volume 20 with finetune 8; both return a fresh builder, so each test adds its own
// cells.
module_builder one_sample_module(int channels = 4)
{
    module_builder b(channels, channels == 4 ? "M.K." : std::to_string(channels) + "CHN");
    b.orders({0}).sample(1, {16, 0, 48, 0, 1}).sample(2, {16, 8, 20, 0, 1});
    return b;
}

// Reset leaves order -1, row 63 and tick 5 at speed 6, so the very next tick is the last of a row
// and steps onto order 0, row 0, as the next test checks.
TEST(replayer, reset_sets_the_start_of_the_song_and_keeps_glissando_and_panning)
{
    module_buffer buffer(one_sample_module().build(), 1);
    load_test_module(buffer);
    channels[3].ch_glissando = 1;
    channels[3].ch_panning = 200;
    channels[3].ch_volume = 40;
    channels[3].ch_loop_count = 2;
    // Glissando and panning survive the reset while volume and loop count are cleared, so a
    // maintainer moving fields between the two groups breaks these expectations.
    pt_reset();
    EXPECT_EQ(player.order, -1);
    EXPECT_EQ(player.row, 63u);
    EXPECT_EQ(player.tick, 5u);
    EXPECT_EQ(player.speed, 6u);
    EXPECT_EQ(player.tempo, 125);
    EXPECT_EQ(player.vibrato_wave, sine_wave);
    EXPECT_EQ(channels[3].ch_glissando, 1);
    EXPECT_EQ(channels[3].ch_panning, 200);
    EXPECT_EQ(channels[3].ch_volume, 0);
    EXPECT_EQ(channels[3].ch_loop_count, 0);
    // Index 32 is the first sample of the ramp's second half, which reads -1 here.
    EXPECT_EQ(ramp_wave[32], -1);
}

TEST(replayer, first_tick_plays_row_0_with_the_tick_0_calls_in_order)
{
    module_builder b = one_sample_module();
    // One case per channel: note with sample, sample alone, note alone, and a C command with
    // parameter 80 and neither note nor sample.
    b.note(0, 0, 0, 1, 36).cell(0, 0, 1, 2, 0).note(0, 0, 2, 0, 36).cell(0, 0, 3, 0, 0, 0x0C, 80);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    const std::vector<played_tick> t = run_ticks(1);
    EXPECT_EQ(t[0].order, 0);
    EXPECT_EQ(t[0].row, 0u);
    EXPECT_EQ(t[0].tick, 0u);
    const strings want = {
        // note with sample: volume, default panning 4 x 16, sample, then the trigger
        "select_channel(0)",
        "set_volume(48)",
        "set_panning(64)",
        "set_sample(1)",
        "set_period(428)",
        "set_position(0)",
        // sample without note: the channel keeps playing from where it is
        "select_channel(1)",
        "set_volume(20)",
        "set_panning(192)",
        "set_sample(2)",
        // note without sample, channel never had one: finetune row 0
        "select_channel(2)",
        "set_period(428)",
        "set_position(0)",
        // no sample, no note: only the command's own operation
        "select_channel(3)",
        "set_volume(80)",
    };
    // The whole tick-0 trace is compared, so any change in the order of driver calls within a
    // channel fails here.
    EXPECT_EQ(t[0].calls, want);
    EXPECT_EQ(channels[0].ch_note, 36);
    EXPECT_EQ(channels[0].ch_period, 428);
    EXPECT_EQ(channels[1].ch_volume, 20);
    EXPECT_EQ(channels[1].ch_panning, 192);
}

// Only a sample (note 0) is given, so no period or position call appears; the command decides
// where volume and panning fall around set_sample.
TEST(replayer, sample_change_calls_depend_on_the_command)
{
    struct command_case {
        int command, parameter;
        strings calls;
    };
    // C replaces the sample's volume 48 with its own 10 after the sample; 8 moves the panning call
    // after it with value 99; A leaves the default order untouched.
    const command_case cases[] = {
        {0x0C, 10, {"set_panning(64)", "set_sample(1)", "set_volume(10)"}},
        {0x08, 99, {"set_volume(48)", "set_sample(1)", "set_panning(99)"}},
        {0x0A, 1, {"set_volume(48)", "set_panning(64)", "set_sample(1)"}},
    };
    // Each case builds and loads its own module, and run_ticks clears the log before the tick, so
    // channel_trace sees only tick 0 of row 0.
    for (const command_case& c : cases) {
        module_builder b = one_sample_module();
        b.cell(0, 0, 0, 1, 0, c.command, c.parameter);
        module_buffer buffer(b.build(), 1);
        load_test_module(buffer);
        run_ticks(1);
        EXPECT_EQ(recording_driver::channel_trace(0), c.calls) << c.command;
    }
}

TEST(replayer, notes_with_offset_or_portamento_do_not_restart_the_sample)
{
    // Row 1 uses offset 9 with parameter 2, which the expected trace shows as position 2 x 256 =
    // 512; rows 2 and 3 put notes under 3 and 5, which must not retrigger.
    module_builder b = one_sample_module();
    b.note(0, 0, 0, 1, 24)
        .note(0, 1, 0, 0, 36, 0x09, 2)
        .note(0, 2, 0, 0, 48, 0x03, 0)
        .note(0, 3, 0, 0, 40, 0x05, 0);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    // Six ticks finish row 0 at speed 6, so the single tick after them is tick 0 of row 1.
    run_ticks(6);
    recording_driver::clear();
    run_ticks(1);   // row 1: 9xx
    EXPECT_EQ(recording_driver::channel_trace(0),
              (strings{"set_period(428)", "set_position(512)"}));
    run_ticks(5);
    recording_driver::clear();
    run_ticks(1);   // row 2: note with 3xx only sets the target
    EXPECT_TRUE(recording_driver::channel_trace(0).empty());
    EXPECT_EQ(channels[0].ch_note, 36);
    EXPECT_EQ(channels[0].ch_period, 428);
    // 214 is the target of note 48, while period 428 and note 36 stay from row 1: the portamento
    // note changes the target only.
    EXPECT_EQ(channels[0].ch_target, 214);
    run_ticks(5);
    run_ticks(1);   // row 3: note with 5xy likewise
    EXPECT_EQ(channels[0].ch_target, period_table[0][40]);
    EXPECT_EQ(channels[0].ch_note, 36);
}

// A note under tone portamento triggers nothing, but its finetune is taken all the same:
// sample 2 has finetune -8 (row 8), and E53 on row 0 moved the channel to row 3.
TEST(replayer, portamento_notes_take_their_samples_finetune)
{
    // Sample 2 carries finetune 8, and E53 in the same cell changes it to 3 after the note; the
    // later portamento note must bring back 8.
    for (int command : {0x03, 0x05}) {
        module_builder b = one_sample_module();
        b.note(0, 0, 0, 2, 36, 0x0E, 0x53).note(0, 1, 0, 0, 24, command, 0);
        module_buffer buffer(b.build(), 1);
        load_test_module(buffer);
        // One tick plays row 0; six more finish it and play tick 0 of row 1.
        tick_n(1);
        ASSERT_EQ(channels[0].ch_finetune, 3) << command;
        tick_n(6);
        EXPECT_EQ(channels[0].ch_finetune, 8) << command;
        EXPECT_EQ(channels[0].ch_target, 907) << command;   // row 8, note 24
        EXPECT_EQ(channels[0].ch_note, 36) << command;
        // 453 is the period row 0 triggered with; the portamento note leaves it in place.
        EXPECT_EQ(channels[0].ch_period, 453) << command;
    }
}

TEST(replayer, note_takes_the_finetune_of_the_channels_last_sample)
{
    module_builder b = one_sample_module();
    // Channel 0 reuses sample 2 without naming it on row 1; channel 1 gets sample 2 alone on row 1
    // and a bare note 24 on row 2.
    b.note(0, 0, 0, 2, 36).note(0, 1, 0, 0, 36).cell(0, 1, 1, 2, 0).note(0, 2, 1, 0, 24);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    // Seven ticks cover row 0 and tick 0 of row 1, so index 6 is the row-1 trigger.
    const auto row_0_and_1 = values_per_tick("set_period", 0, 7);
    EXPECT_EQ(row_0_and_1[0], (std::vector<int64_t>{453}));
    // row 1, channel 0: no sample in the cell, finetune -8 from sample 2
    EXPECT_EQ(row_0_and_1[6], (std::vector<int64_t>{453}));
    EXPECT_EQ(channels[0].ch_finetune, 8);
    // row 2, channel 1: its sample came without a note on row 1
    const auto periods = values_per_tick("set_period", 1, 6);
    EXPECT_EQ(periods[5], (std::vector<int64_t>{907}));
}

TEST(replayer, sample_numbers_above_31_count_as_no_sample)
{
    module_builder b = one_sample_module();
    // Sample 0xF7 lies above 31, so row 1 is treated as a bare note: no volume or sample calls,
    // and note 24 takes sample 1's finetune 0, giving period 856.
    b.note(0, 0, 0, 1, 36).note(0, 1, 0, 0xF7, 24);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    run_ticks(6);
    recording_driver::clear();
    run_ticks(1);
    EXPECT_EQ(recording_driver::channel_trace(0), (strings{"set_period(856)", "set_position(0)"}));
    EXPECT_EQ(channels[0].ch_sample, 1);
}

// Cases pair song length and restart entry with the order of each pattern start seen over six
// patterns' worth of ticks.
TEST(replayer, song_end_continues_at_the_restart_order)
{
    struct song_case {
        int length, restart;
        rows starts;
    };
    const song_case cases[] = {
        {3, 1, {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}, {1, 0}}},
        {3, 0, {{0, 0}, {1, 0}, {2, 0}, {0, 0}, {1, 0}, {2, 0}}},
        // Song length 0: the first tick already plays the restart entry; entry 0 never plays.
        {0, 2, {{2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}}},
        {0, 13, {{13, 0}, {13, 0}, {13, 0}, {13, 0}, {13, 0}, {13, 0}}},
    };
    for (const song_case& c : cases) {
        module_builder b = one_sample_module();
        b.orders({0, 1, 2}).song_length(c.length).restart(c.restart);
        for (int p = 0; p < 3; p++)
            b.note(p, 0, 0, 1, 36 + p);
        module_buffer buffer(b.build(), 1);
        load_test_module(buffer);
        rows starts;
        // 6 x 64 x 6 ticks cover six patterns at six ticks a row; only row-0 entries are kept to
        // list the order sequence.
        for (const auto& r : rows_played(6 * 64 * 6)) {
            if (r.second == 0)
                starts.push_back(r);
        }
        EXPECT_EQ(starts, c.starts) << c.length << " " << c.restart;
    }
}

// With length 0 and restart 2, every pattern start plays pattern 2's note 40, and pattern 0's note
// 20 never sounds.
TEST(replayer, song_length_0_plays_the_restart_entry_pattern)
{
    module_builder b = one_sample_module();
    b.orders({0, 1, 2}).song_length(0).restart(2).note(2, 0, 0, 1, 40).note(0, 0, 0, 1, 20);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    const auto periods = values_per_tick("set_period", 0, 6 * 64 * 3);
    for (size_t i = 0; i < periods.size(); i++) {
        // A remainder of 0 modulo 384 marks tick 0 of a pattern's row 0, the only tick where
        // channel 0 gets a period.
        if (i % (6 * 64) == 0) {
            EXPECT_EQ(periods[i], (std::vector<int64_t>{period_table[0][40]})) << i;
        } else {
            EXPECT_TRUE(periods[i].empty()) << i;
        }
    }
}

TEST(replayer, position_commands_choose_the_next_row)
{
    struct jump_case {
        const char* name;
        std::vector<std::pair<int, int>> commands;
        rows next;
    };
    // D parameters are read as two decimal digits: D1F gives 1 x 10 + 15 = 25, D70 gives 70. B07
    // names an entry past the song, so play lands on the restart entry 1; with both commands on
    // one row, B's order and D's row combine.
    const jump_case cases[] = {
        {"B02 alone", {{0x0B, 0x02}}, {{0, 5}, {2, 0}}},
        {"D10 alone", {{0x0D, 0x10}}, {{0, 5}, {1, 10}}},
        {"D1F reads as row 25", {{0x0D, 0x1F}}, {{0, 5}, {1, 25}}},
        {"B02 and D12", {{0x0B, 0x02}, {0x0D, 0x12}}, {{0, 5}, {2, 12}}},
        {"D12 then B00", {{0x0D, 0x12}, {0x0B, 0x00}}, {{0, 5}, {0, 12}}},
        {"B07 past song length", {{0x0B, 0x07}}, {{0, 5}, {1, 0}}},
        {"D70 past the pattern", {{0x0D, 0x70}}, {{0, 5}, {1, 70}}},
    };
    for (const jump_case& c : cases) {
        module_builder b = one_sample_module();
        // All entries use pattern 0, so jumps show only through the order number; restart 1 is
        // where out-of-song jumps land.
        b.orders({0, 0, 0}).restart(1);
        for (size_t i = 0; i < c.commands.size(); i++) {
            b.command(0, 5, static_cast<int>(i), c.commands[i].first, c.commands[i].second);
        }
        module_buffer buffer(b.build(), 1);
        load_test_module(buffer);
        const rows played = rows_played(6 * 7);
        // 42 ticks give seven rows: rows 0 to 5, then the row the command chose.
        ASSERT_EQ(played.size(), 7u) << c.name;
        EXPECT_EQ(rows(played.begin() + 5, played.end()), c.next) << c.name;
    }
}

// A break to a row past 63 plays one row beyond the pattern's end, then the next order
// entry from its top. Inside the stored patterns that row's cells are those of a later
// pattern; past them (sample data, or beyond the image) the row is played as empty.
TEST(replayer, break_past_row_63_plays_one_row_beyond_the_pattern_then_the_next_entry)
{
    struct break_case {
        const char* name;
        std::vector<int> orders;
        int parameter;
        rows next;
        strings beyond;   // tick-0 calls of the row beyond the pattern
    };
    // An empty row still selects each of the four channels on tick 0 with nothing else.
    const strings empty = {"select_channel(0)", "select_channel(1)", "select_channel(2)",
                           "select_channel(3)"};
    const break_case cases[] = {
        {"D65 into the next stored pattern",
         {0, 0, 1},
         0x65,
         {{0, 5}, {1, 65}, {2, 0}},
         {"select_channel(0)", "set_volume(48)", "set_panning(64)", "set_sample(1)",
          "set_period(428)", "set_position(0)", "select_channel(1)", "select_channel(2)",
          "select_channel(3)"}},
        {"D64 onto the sample data", {0, 0}, 0x64, {{0, 5}, {1, 64}, {0, 0}}, empty},
        {"D9F beyond the image", {0, 0}, 0x9F, {{0, 5}, {1, 105}, {0, 0}}, empty},
    };
    for (const break_case& c : cases) {
        module_builder b = one_sample_module();
        b.song_length(static_cast<int>(c.orders.size()));
        for (size_t i = 0; i < c.orders.size(); i++)
            b.order(static_cast<int>(i), c.orders[i]);
        // Pattern 1 row 1 holds a note; with three order entries pattern 1 is stored right after
        // pattern 0, so D65 reaches it as row 64 + 1 of pattern 0.
        b.command(0, 5, 0, 0x0D, c.parameter).note(1, 1, 0, 1, 36);
        module_buffer buffer(b.build(), 1);
        load_test_module(buffer);
        rows played;
        strings beyond;
        // 48 ticks give eight rows; only tick-0 traces are kept, and the one whose row exceeds 63
        // is stored as the row beyond.
        for (int i = 0; i < 6 * 8; i++) {
            recording_driver::clear();
            pt_tick();
            const std::vector<driver_call>& calls = recording_driver::calls();
            if (calls.empty() || calls[0].tick != 0)
                continue;
            played.push_back({calls[0].order, calls[0].row});
            if (calls[0].row > 63)
                beyond = recording_driver::trace();
        }
        ASSERT_EQ(played.size(), 8u) << c.name;
        EXPECT_EQ(rows(played.begin() + 5, played.end()), c.next) << c.name;
        EXPECT_EQ(beyond, c.beyond) << c.name;
    }
}

// A pattern loop on a later channel after Bxx keeps the row inside the pattern with `order`
// already moved; an order index outside the list then plays the restart entry.
TEST(replayer, jump_and_loop_on_one_row_stay_inside_the_order_list)
{
    module_builder b = one_sample_module();
    // E60 marks row 3 as loop start and E61 on row 5 repeats once, on the same row as a jump;
    // pattern 1 repeats this with BFF, an order index outside the two-entry list.
    b.orders({0, 1})
        .restart(1)
        .command(0, 3, 1, 0x0E, 0x60)
        .command(0, 5, 0, 0x0B, 0x00)
        .command(0, 5, 1, 0x0E, 0x61)
        .command(1, 3, 2, 0x0E, 0x60)
        .command(1, 5, 0, 0x0B, 0xFF)
        .command(1, 5, 2, 0x0E, 0x61);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    // The loop sends row 5 back to row 3 under order 1, and entry 1's loop repeats rows 3 to 5;
    // once it is spent, BFF lands on the restart entry at row 0.
    const rows want = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 3},
                       {1, 4}, {1, 5}, {1, 3}, {1, 4}, {1, 5}, {1, 0}};
    EXPECT_EQ(rows_played(6 * 13), want);
}

TEST(replayer, pattern_delay_holds_the_row_while_later_ticks_run)
{
    module_builder b = one_sample_module();
    // Row 1 holds note 36 with A01 on channel 0, EE2 on channel 1 and EE1 on channel 2; the test
    // expects a hold of two extra rows' worth.
    b.note(0, 1, 0, 1, 36, 0x0A, 0x01).command(0, 1, 1, 0x0E, 0xE2).command(0, 1, 2, 0x0E, 0xE1);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    // Row 0 is played first, so t[0] is tick 0 of row 1.
    run_ticks(6);
    const std::vector<played_tick> t = run_ticks(6 * 4);
    // Row 1 lasts three rows' worth of ticks: its tick 0, then two delayed row steps.
    EXPECT_EQ(t[0].row, 1u);
    for (int i : {6, 12}) {
        EXPECT_EQ(t[i].row, 1u) << i;
        EXPECT_EQ(t[i].tick, 0u) << i;
        // The delayed row steps at ticks 6 and 12 repeat tick 0 without any driver call, so the
        // note is not retriggered.
        EXPECT_TRUE(t[i].calls.empty()) << i;
    }
    EXPECT_EQ(t[18].row, 2u);
    int slides = 0;
    for (int i = 0; i < 18; i++)
        slides +=
            static_cast<int>(std::count(t[i].calls.begin(), t[i].calls.end(), "set_volume(47)"));
    // The slide runs on the 5 later ticks of each of the three row slots, 15 steps in all: 48 - 15
    // = 33.
    EXPECT_EQ(channels[0].ch_volume, 48 - 15);
    // The volume 47 is written only once, by the first slide step, so each later step writes a new
    // value.
    EXPECT_EQ(slides, 1);
}

TEST(replayer, speed_0_freezes_the_song_and_retriggers_every_tick)
{
    module_builder b = one_sample_module();
    // F00 on channel 1 of row 2 sets speed 0 beside channel 0's note.
    b.note(0, 2, 0, 1, 36).command(0, 2, 1, 0x0F, 0x00);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    // Twelve ticks play rows 0 and 1 at speed 6, reaching row 2.
    run_ticks(12);
    const std::vector<played_tick> t = run_ticks(20);
    for (const played_tick& p : t) {
        EXPECT_EQ(p.row, 2u);
        EXPECT_EQ(p.tick, 0u);
        // Index 4 follows select_channel, set_volume, set_panning and set_sample of channel 0, so
        // the note is triggered again on every frozen tick.
        EXPECT_EQ(p.calls[4], "set_period(428)");
    }
}

TEST(replayer, nothing_is_played_before_a_module_is_taken)
{
    // Without a taken module, reset and ticking must leave the driver log empty.
    reset_player_for_test();
    pt_reset();
    run_ticks(20);
    EXPECT_TRUE(recording_driver::calls().empty());
}

}   // namespace
