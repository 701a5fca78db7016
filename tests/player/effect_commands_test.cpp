// The effect commands, traced through the recording driver on small modules at speed 6.
#include "replay_helpers.h"

#include "player/effect_commands.h"
#include "player/period_table.h"
#include "player/waveforms.h"

namespace {

using values = std::vector<std::vector<int64_t>>;

// Sample 1: volume 32, finetune 0. Pattern 0 only; the test adds its cells.
module_builder effect_module()
{
    // Drives the effect commands tick by tick through pt_tick on modules built in memory, while
    // the recording driver captures every set_period, set_volume, set_position and set_panning
    // call per channel. effect_module gives each test one order of pattern 0 and two samples, the
    // second with finetune 15. A test adds its cells, loads the buffer, advances with tick_n and
    // then compares the recorded values per tick, or the channel and player state, with worked
    // numbers. Continuous effects show on ticks 1 to 5 of a row, so most tests run or clear tick 0
    // before recording.
    module_builder b;
    b.orders({0}).sample(1, {16, 0, 32, 0, 1}).sample(2, {16, 0x0F, 64, 0, 1});
    return b;
}

TEST(effect_commands, command_keys)
{
    // command_key keeps the command nibble above the parameter's byte and drops the parameter. For
    // E it also keeps the parameter's high nibble: E A7 gives 0xEA0, E 0F gives 0xE00, and F FF
    // gives 0xF00.
    EXPECT_EQ(command_key({0, 84, 0x1, 0x23}), 0x100u);
    EXPECT_EQ(command_key({0, 84, 0xE, 0xA7}), 0xEA0u);
    EXPECT_EQ(command_key({0, 84, 0xE, 0x0F}), 0xE00u);
    EXPECT_EQ(command_key({0, 84, 0xF, 0xFF}), 0xF00u);
}

TEST(effect_commands, arpeggio_047_cycles_through_the_chord)
{
    // Note 36 is period 428. Tick 0 records 428 twice; then ticks 1 to 5 cycle +4 semitones (339),
    // +7 (285) and the base note (428).
    module_buffer buffer(effect_module().note(0, 0, 0, 1, 36, 0x0, 0x47).build(), 1);
    load_test_module(buffer);
    EXPECT_EQ(values_per_tick("set_period", 0, 6),
              (values{{428, 428}, {339}, {285}, {428}, {339}, {285}}));
    // The arpeggio changes only what is sent; the channel keeps its base period.
    EXPECT_EQ(channels[0].ch_period, 428);
}

TEST(effect_commands, arpeggio_past_the_last_note_reads_the_rows_last_entry)
{
    module_builder b = effect_module();
    b.note(0, 0, 0, 2, 83, 0x0, 0xFF);   // finetune row 15, the table's last row
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    // Note 83 plus up to 15 semitones runs past the end of row 15, and both raised steps are held
    // at its last entry.
    const int64_t last = period_table[15][84];
    EXPECT_EQ(values_per_tick("set_period", 0, 3),
              (values{{period_table[15][83], period_table[15][83]}, {last}, {last}}));
}

TEST(effect_commands, tone_portamento_with_glissando_is_heard_in_semitones)
{
    module_builder b = effect_module();
    // Row 0 turns glissando on (E31) with note 36, and row 1 slides toward note 48 by 5 a tick.
    b.note(0, 0, 0, 1, 36, 0x0E, 0x31).note(0, 1, 0, 0, 48, 0x03, 5);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    tick_n(6);
    std::vector<int32_t> periods;
    recording_driver::clear();
    // i == 0 is row 1's tick 0, which is not collected; ticks 1 to 5 move the channel period by 5
    // each.
    for (int i = 0; i < 6; i++) {
        pt_tick();
        if (i > 0)
            periods.push_back(channels[0].ch_period);
    }
    EXPECT_EQ(periods, (std::vector<int32_t>{423, 418, 413, 408, 403}));
    // The sent period stays 428 while the channel period is at 423 down to 408, and changes to 404
    // only at 403. Only what is sent moves in semitones.
    EXPECT_EQ(recording_driver::values("set_period", 0),
              (std::vector<int64_t>{428, 428, 428, 428, 404}));
}

TEST(effect_commands, volume_portamento_continues_the_slide_without_glissando)
{
    module_builder b = effect_module();
    // Row 1 slides toward note 48 at speed 8, and row 2's 5xy goes on with that slide while
    // lowering the volume by 2 a tick.
    b.note(0, 0, 0, 1, 36, 0x0E, 0x31).note(0, 1, 0, 0, 48, 0x03, 8).command(0, 2, 0, 0x05, 0x02);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    tick_n(12);
    // Rows 0 and 1 have run, and five ticks of 8 have taken 428 to 388.
    EXPECT_EQ(channels[0].ch_period, 428 - 5 * 8);
    const values periods = values_per_tick("set_period", 0, 6);
    // No send on tick 0; after that the sent period follows the unrounded channel period, 8 lower
    // each tick. The volume loses 2 on each of the five ticks, ending at 22.
    EXPECT_EQ(periods, (values{{}, {380}, {372}, {364}, {356}, {348}}));
    EXPECT_EQ(channels[0].ch_volume, 32 - 5 * 2);
    // ... and stops at the target
    module_builder c = effect_module();
    // From note 37 toward note 36 at speed 0xFF, the first tick already reaches 428, and the next
    // one sends 428 again rather than passing it.
    c.note(0, 0, 0, 1, 37).note(0, 1, 0, 0, 36, 0x03, 0xFF);
    module_buffer buffer_c(c.build(), 1);
    load_test_module(buffer_c);
    tick_n(6);
    EXPECT_EQ(values_per_tick("set_period", 0, 3), (values{{}, {428}, {428}}));
}

TEST(effect_commands, slides_stay_between_27_and_3628)
{
    struct slide_case {
        int note, command, parameter;
        std::vector<int64_t> periods;
    };
    // Each case gives the periods sent on ticks 1 to 5. 1xx lowers by its speed each tick down to
    // 27, and 2xx raises up to 3628. Note 82 must start at 30, so a slide of 2 sends 28 and then
    // holds at 27; note 0 with 0xFF is at 3628 from the first tick.
    const slide_case cases[] = {
        {36, 0x1, 0x10, {412, 396, 380, 364, 348}},
        {82, 0x1, 0x02, {28, 27, 27, 27, 27}},
        {36, 0x2, 0x20, {460, 492, 524, 556, 588}},
        {0, 0x2, 0xFF, {3628, 3628, 3628, 3628, 3628}},
    };
    for (const slide_case& c : cases) {
        module_buffer buffer(
            effect_module().note(0, 0, 0, 1, c.note, c.command, c.parameter).build(), 1);
        load_test_module(buffer);
        // Tick 0 runs before recording, so only the per-tick slide steps are compared.
        tick_n(1);
        recording_driver::clear();
        tick_n(5);
        EXPECT_EQ(recording_driver::values("set_period", 0), c.periods) << c.note;
    }
}

TEST(effect_commands, fine_slides_move_by_one_within_the_limits)
{
    struct fine_case {
        int note, parameter;
        int64_t period;
        int32_t after;
    };
    // E1F takes note 36's 428 to 427 and E21 takes it to 429, and the last period sent equals the
    // channel's new period. Note 83 ends at 27.
    const fine_case cases[] = {
        {36, 0x1F, 427, 427},
        {36, 0x21, 429, 429},
        {83, 0x1F, 27, 27},
    };
    for (const fine_case& c : cases) {
        module_buffer buffer(effect_module().note(0, 0, 0, 1, c.note, 0x0E, c.parameter).build(),
                             1);
        load_test_module(buffer);
        tick_n(1);
        EXPECT_EQ(recording_driver::values("set_period", 0).back(), c.period);
        EXPECT_EQ(channels[0].ch_period, c.after);
    }
    struct limit_case {
        int32_t period;
        int parameter;
        size_t sends;
    };
    // The period is set straight after loading, before the row's tick 0. A fine slide that starts
    // on a limit sends nothing, while one step inside the limit sends once.
    const limit_case limits[] = {{27, 0x15, 0}, {28, 0x15, 1}, {3628, 0x25, 0}, {3627, 0x25, 1}};
    for (const limit_case& c : limits) {
        module_buffer buffer(effect_module().command(0, 0, 0, 0x0E, c.parameter).build(), 1);
        load_test_module(buffer);
        channels[0].ch_period = c.period;
        tick_n(1);
        EXPECT_EQ(recording_driver::values("set_period", 0).size(), c.sends) << c.period;
    }
}

TEST(effect_commands, volume_commands_after_c50)
{
    struct volume_case {
        int command, parameter;
        std::vector<int64_t> volumes;
        int32_t after;
    };
    const volume_case cases[] = {
        {0x0A, 0x01, {64, 63, 62, 61, 60}, 60},   // 79 limited to 64, then on down
        {0x0E, 0xA0, {}, 80},
        {0x0E, 0xB0, {79}, 79},
    };
    // For each case, row 0's C50 is sent as 80 on tick 0, then row 0 finishes, and all six ticks
    // of row 1 are recorded with `after` as the final channel volume. A01 starts from 64 and falls
    // one a tick, EA0 sends nothing and leaves 80, and EB0 sends and keeps 79.
    for (const volume_case& c : cases) {
        module_builder b = effect_module();
        b.note(0, 0, 0, 1, 36, 0x0C, 0x50).command(0, 1, 0, c.command, c.parameter);
        module_buffer buffer(b.build(), 1);
        load_test_module(buffer);
        tick_n(1);
        EXPECT_EQ(recording_driver::values("set_volume", 0), (std::vector<int64_t>{80}));
        tick_n(5);
        recording_driver::clear();
        tick_n(6);
        EXPECT_EQ(recording_driver::values("set_volume", 0), c.volumes) << c.parameter;
        EXPECT_EQ(channels[0].ch_volume, c.after) << c.parameter;
    }
}

TEST(effect_commands, volume_slide_nibbles)
{
    struct slide_case {
        int parameter, start;
        std::vector<int64_t> volumes;
    };
    // Row 0 sets the start volume with Cxx and row 1 slides with Axy. 0F lowers by 15 a tick and
    // stops at 0, F0 raises by 15 and stops at 64, 11 raises by 1 (the high nibble is taken when
    // both are set), and 00 resends the same volume each tick.
    const slide_case cases[] = {
        {0x0F, 64, {49, 34, 19, 4, 0}},
        {0xF0, 0, {15, 30, 45, 60, 64}},
        {0x11, 32, {33, 34, 35, 36, 37}},
        {0x00, 32, {32, 32, 32, 32, 32}},
    };
    for (const slide_case& c : cases) {
        module_builder b = effect_module();
        b.note(0, 0, 0, 1, 36, 0x0C, c.start).command(0, 1, 0, 0x0A, c.parameter);
        module_buffer buffer(b.build(), 1);
        load_test_module(buffer);
        // Seven ticks cover row 0 and row 1's tick 0, so the five sends recorded are ticks 1 to 5.
        tick_n(7);
        recording_driver::clear();
        tick_n(5);
        EXPECT_EQ(recording_driver::values("set_volume", 0), c.volumes) << c.parameter;
    }
}

// Note cut, note delay and retrigger at speed 6: on which later tick each acts.
TEST(effect_commands, cut_delay_and_retrigger_timing)
{
    struct timing_case {
        const char* name;
        int note, parameter;
        std::vector<uint32_t> ticks;   // later ticks with a set_volume
    };
    // Note 84 leaves the row 1 cell without a note, while 36 gives it one. Each list holds the
    // later ticks of row 1 that send a volume. A count past the row's last tick acts on tick 5,
    // and a count of 0, or a delay or retrigger without a note, sends none.
    const timing_case cases[] = {
        {"EC2", 84, 0xC2, {2}},
        {"EC9", 84, 0xC9, {5}},
        {"EC0", 84, 0xC0, {}},
        {"ED3", 36, 0xD3, {3}},
        {"ED9", 36, 0xD9, {5}},
        {"ED0", 36, 0xD0, {}},
        {"ED3 without note", 84, 0xD3, {}},
        {"E93", 36, 0x93, {3}},
        {"E92", 36, 0x92, {2, 4}},
        {"E93 without note", 84, 0x93, {}},
        {"E90", 36, 0x90, {}},
    };
    for (const timing_case& c : cases) {
        module_builder b = effect_module();
        b.cell(0, 0, 0, 1, 0).note(0, 1, 0, 0, c.note, 0x0E, c.parameter);
        module_buffer buffer(b.build(), 1);
        load_test_module(buffer);
        tick_n(6);
        std::vector<uint32_t> ticks;
        bool started_on_tick_0 = false;
        for (int i = 0; i < 6; i++) {
            recording_driver::clear();
            // Each tick is traced on its own. On tick 0 any channel call counts as a start; on
            // later ticks only a set_volume counts, and it is logged as player.tick as the call
            // leaves it.
            pt_tick();
            const std::vector<std::string> calls = recording_driver::channel_trace(0);
            if (i == 0) {
                started_on_tick_0 = !calls.empty();
                continue;
            }
            if (!recording_driver::values("set_volume", 0).empty())
                ticks.push_back(player.tick);
        }
        EXPECT_EQ(ticks, c.ticks) << c.name;
        // Only a note without ED triggers on tick 0.
        EXPECT_EQ(started_on_tick_0, c.note == 36 && (c.parameter & 0xF0) != 0xD0) << c.name;
    }
}

TEST(effect_commands, note_delay_and_retrigger_calls)
{
    module_builder b = effect_module();
    // Row 0 holds note 24 with ED2 and row 1 holds note 36 with E93. The third tick is row 0's
    // tick 2, where the delayed note sends volume 32, period 856 and position 0 in that order.
    b.note(0, 0, 0, 1, 24, 0x0E, 0xD2).note(0, 1, 0, 0, 36, 0x0E, 0x93);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    tick_n(2);
    recording_driver::clear();
    tick_n(1);
    EXPECT_EQ(recording_driver::channel_trace(0),
              (std::vector<std::string>{"set_volume(32)", "set_period(856)", "set_position(0)"}));
    EXPECT_EQ(channels[0].ch_note, 24);
    tick_n(4);   // row 1: E93 note 36 (ch_note set by the tick-0 trigger)
    // The volume and note are changed before row 1's tick 3. The retrigger then sends the current
    // volume 10 with period 428 from the tick-0 trigger, and ch_note stays 12, so the retrigger
    // does not look the period up from the note.
    channels[0].ch_volume = 10;
    channels[0].ch_note = 12;
    tick_n(2);
    recording_driver::clear();
    tick_n(1);
    EXPECT_EQ(recording_driver::channel_trace(0),
              (std::vector<std::string>{"set_volume(10)", "set_period(428)", "set_position(0)"}));
    EXPECT_EQ(channels[0].ch_note, 12);
}

TEST(effect_commands, pattern_loop_plays_the_rows_three_times_and_loops_again)
{
    module_builder b = effect_module();
    // E60 at row 4 marks the loop start and E62 at row 7 jumps back twice. Once past row 7, E61 at
    // row 9 jumps back to the same start once more, so 22 rows give the order below.
    b.command(0, 4, 0, 0x0E, 0x60).command(0, 7, 0, 0x0E, 0x62).command(0, 9, 0, 0x0E, 0x61);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    std::vector<uint32_t> played;
    for (const auto& r : rows_played(6 * 22))
        played.push_back(r.second);
    const std::vector<uint32_t> want = {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6,
                                        7, 4, 5, 6, 7, 8, 9, 4, 5, 6, 7};
    EXPECT_EQ(played, want);
}

TEST(effect_commands, speed_and_tempo)
{
    struct speed_case {
        int parameter;
        uint32_t speed;
        int32_t tempo;
    };
    // On channel 2, F01 to F1F set the speed and keep tempo 125, while F20 and above set the tempo
    // and keep speed 6.
    const speed_case cases[] = {{0x01, 1, 125}, {0x1F, 31, 125}, {0x20, 6, 32}, {0xFF, 6, 255}};
    for (const speed_case& c : cases) {
        module_buffer buffer(effect_module().command(0, 0, 2, 0x0F, c.parameter).build(), 1);
        load_test_module(buffer);
        tick_n(1);
        EXPECT_EQ(player.speed, c.speed);
        EXPECT_EQ(player.tempo, c.tempo);
    }
}

TEST(effect_commands, vibrato_and_tremolo_follow_the_wave)
{
    module_builder b = effect_module();
    // Channel 0 has vibrato at speed 12, depth 8; channel 1 has tremolo at speed 12, depth 4, on
    // the same note. Both add wave × depth / 127, truncated, and tremolo's depth counts double. So
    // depth 4 moves the volume as depth 8 moves the period: 235 × 8 / 127 = 14 gives 442 and 46,
    // and −255 × 8 / 127 = −16 gives 412 and 16.
    b.note(0, 0, 0, 1, 36, 0x04, 0xC8).note(0, 0, 1, 1, 36, 0x07, 0xC4);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    tick_n(1);
    recording_driver::clear();
    tick_n(5);
    // sine at 0, 12, 24, 36, 48 = 0, 235, 180, -97, -255; depth 8, truncating toward zero
    EXPECT_EQ(recording_driver::values("set_period", 0),
              (std::vector<int64_t>{428, 442, 439, 422, 412}));
    // The wave changes only what is sent: ch_period stays 428, and the position has moved five
    // steps of 12, modulo 64.
    EXPECT_EQ(channels[0].ch_period, 428);
    EXPECT_EQ(channels[0].ch_vib_pos, (5 * 12) & 63);
    EXPECT_EQ(recording_driver::values("set_volume", 1),
              (std::vector<int64_t>{32, 46, 43, 26, 16}));
    EXPECT_EQ(channels[1].ch_volume, 32);
}

TEST(effect_commands, tremolo_volume_is_held_between_0_and_64)
{
    module_builder b = effect_module();
    b.note(0, 0, 0, 1, 36, 0x0C, 60)
        .command(0, 1, 0, 0x07, 0x4F)
        .note(0, 2, 0, 1, 36, 0x0C, 4)
        .command(0, 3, 0, 0x07, 0x4F)
        .command(0, 2, 1, 0x0E, 0x72);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    tick_n(7);
    recording_driver::clear();
    tick_n(5);
    // Row 1 holds volume 60 with tremolo speed 4, depth 15. Position 0 sends 60 unchanged; after
    // that the sine's positive half pushes the volume past 64, so the sent value is held at 64.
    EXPECT_EQ(recording_driver::values("set_volume", 0),
              (std::vector<int64_t>{60, 64, 64, 64, 64}));
    tick_n(7);   // row 2: volume 4, square wave chosen by channel 1
    recording_driver::clear();
    tick_n(5);
    // E72 on channel 1 resets only channel 1's position: channel 0 goes on from 20 in the
    // square wave (255 up to entry 31, then 0), depth 30: 4 + 255 x 30 / 127 = 64.
    EXPECT_EQ(recording_driver::values("set_volume", 0), (std::vector<int64_t>{64, 64, 64, 4, 4}));
}

TEST(effect_commands, waveform_choice_is_shared_and_e4x_resets_the_position_only_below_4)
{
    struct wave_case {
        int parameter;
        const int16_t* wave;
        bool reset;
    };
    // Here E4x and E7x with x below 4 pick a wave and reset the position. 7 and D pick random and
    // ramp by their low two bits without a reset, so bit 2 keeps the position.
    const wave_case cases[] = {{0x40, sine_wave, true},    {0x41, ramp_wave, true},
                               {0x42, square_wave, true},  {0x43, random_wave, true},
                               {0x47, random_wave, false}, {0x4D, ramp_wave, false}};
    for (const wave_case& c : cases) {
        module_buffer buffer(effect_module()
                                 .command(0, 0, 3, 0x0E, c.parameter)
                                 .command(0, 0, 2, 0x0E, c.parameter + 0x30)
                                 .build(),
                             1);
        load_test_module(buffer);
        // The positions are set after loading, so a reset shows as a change away from 17 and 9.
        channels[3].ch_vib_pos = 17;
        channels[2].ch_trem_pos = 9;
        tick_n(1);
        EXPECT_EQ(player.vibrato_wave, c.wave) << c.parameter;
        EXPECT_EQ(player.tremolo_wave, c.wave) << c.parameter;
        EXPECT_EQ(channels[3].ch_vib_pos, c.reset ? 0 : 17) << c.parameter;
        EXPECT_EQ(channels[2].ch_trem_pos, c.reset ? 0 : 9) << c.parameter;
    }
}

// The waveform is one for all channels: E42 / E72 on channel 3 shape the vibrato / tremolo
// heard on channel 0 in the same row (channel 0 is processed first on tick 0, but its
// vibrato and tremolo run on the later ticks). Speed 8 steps a quarter of the wave a
// tick: positions 0, 8, 16, 24, 32 on ticks 1..5.
TEST(effect_commands, waveform_commands_reach_the_other_channels)
{
    struct wave_case {
        const char* name;
        int command, parameter;   // channel 0, with note 36 (period 428) and volume 32
        int wave_command;         // channel 3; 0 = none, the sine stays
        const char* op;
        std::vector<int64_t> later_ticks;
    };
    const wave_case cases[] = {
        // depth 15: sine 0, 180, 255, 180, 0 gives 0, 21, 30, 21, 0
        {"vibrato on the sine", 0x04, 0x8F, 0, "set_period", {428, 449, 458, 449, 428}},
        // square: 0 on positions 0..15, 255 on 16..31
        {"vibrato on channel 3's square",
         0x04,
         0x8F,
         0x42,
         "set_period",
         {428, 428, 458, 458, 428}},
        // depth 2 x 4 = 8: sine gives 0, 11, 16, 11, 0 on volume 32
        {"tremolo on the sine", 0x07, 0x84, 0, "set_volume", {32, 43, 48, 43, 32}},
        {"tremolo on channel 3's square", 0x07, 0x84, 0x72, "set_volume", {32, 32, 48, 48, 32}},
    };
    for (const wave_case& c : cases) {
        module_builder b = effect_module();
        b.note(0, 0, 0, 1, 36, c.command, c.parameter);
        if (c.wave_command != 0)
            b.command(0, 0, 3, 0x0E, c.wave_command);
        module_buffer buffer(b.build(), 1);
        load_test_module(buffer);
        // After tick 0, values_per_tick records ticks 1 to 5 of row 0, and these already hear
        // channel 3's wave.
        tick_n(1);
        std::vector<int64_t> heard;
        for (const std::vector<int64_t>& tick : values_per_tick(c.op, 0, 5))
            heard.insert(heard.end(), tick.begin(), tick.end());
        EXPECT_EQ(heard, c.later_ticks) << c.name;
    }
}

TEST(effect_commands, panning_commands)
{
    module_builder b = effect_module();
    // On channel 1, 8C8 on row 0 sends panning 200. E83 on row 1 sends 3 × 16 = 48 and stores 3 as
    // the channel's default, and row 2's sample change sends 48 again.
    b.command(0, 0, 1, 0x08, 0xC8).command(0, 1, 1, 0x0E, 0x83).cell(0, 2, 1, 1, 0);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    tick_n(1);
    EXPECT_EQ(recording_driver::channel_trace(1), (std::vector<std::string>{"set_panning(200)"}));
    EXPECT_EQ(channels[1].ch_panning, 200);
    tick_n(5);
    recording_driver::clear();
    tick_n(1);
    EXPECT_EQ(recording_driver::channel_trace(1), (std::vector<std::string>{"set_panning(48)"}));
    EXPECT_EQ(default_pan[1], 3);
    tick_n(5);
    recording_driver::clear();
    tick_n(1);   // the next sample change takes the new nibble; pt_reset keeps it
    EXPECT_EQ(recording_driver::values("set_panning", 1), (std::vector<int64_t>{48}));
    pt_reset();
    EXPECT_EQ(default_pan[1], 3);
}

TEST(effect_commands, finetune_command_applies_after_the_note_is_triggered)
{
    module_builder b = effect_module();
    // E58 on note 36's row: the note still sounds as 428 on finetune 0, and the channel's finetune
    // becomes 8 afterwards. Row 1's arpeggio 0C then looks up row 8: 453 for the note itself and
    // period_table[8][48] at +12.
    b.note(0, 0, 0, 1, 36, 0x0E, 0x58).command(0, 1, 0, 0x00, 0x0C);
    module_buffer buffer(b.build(), 1);
    load_test_module(buffer);
    tick_n(1);
    EXPECT_EQ(recording_driver::values("set_period", 0), (std::vector<int64_t>{428}));
    EXPECT_EQ(channels[0].ch_finetune, 8);
    tick_n(5);
    EXPECT_EQ(values_per_tick("set_period", 0, 3), (values{{453}, {453}, {period_table[8][48]}}));
}

// E53 on a note row (sample 1, finetune 0): the note sounds on row 0 of the table, then
// finetune +3 (row 3) is the channel's for the look-ups that follow without a note:
// arpeggio and the glissando rounding. A cell with a note (E9y and EDy always have one,
// or a later plain note) takes its sample's finetune again. Channel 0, speed 6; the
// values are set_period per tick of the observed row.
TEST(effect_commands, finetune_command_holds_until_the_next_note)
{
    struct cell {
        int row, sample, note, command, parameter;
    };
    struct finetune_case {
        const char* name;
        std::vector<cell> cells;
        int row;
        values periods;
    };
    const cell e53 = {0, 1, 36, 0x0E, 0x53};
    // Row 0 plays note 48 (214) with glissando on, row 1 slides toward note 36 by 5 a tick, and
    // row 2 holds only E53. The case's row 3 then continues the slide with 300, either with no
    // note or with note 36.
    const cell glissando_slide[] = {
        {0, 1, 48, 0x0E, 0x31}, {1, 0, 36, 0x03, 5}, {2, 0, 84, 0x0E, 0x53}};
    const finetune_case cases[] = {
        {"arpeggio uses row 3",
         {e53, {1, 0, 84, 0x00, 0x0C}},
         1,
         {{419}, {419}, {209}, {419}, {419}, {209}}},
        {"arpeggio after a new note uses the sample's row",
         {e53, {1, 0, 36, 0x00, 0x0C}},
         1,
         {{428, 428}, {428}, {214}, {428}, {428}, {214}}},
        // 214 slides up toward 428 by 5 a tick: 244, 249, ... on row 3, rounded on row 3.
        {"glissando rounds on row 3",
         {glissando_slide[0], glissando_slide[1], glissando_slide[2], {3, 0, 84, 0x03, 0}},
         3,
         {{}, {249}, {249}, {264}, {264}, {264}}},
        {"glissando after a note with 3xx rounds on the sample's row",
         {glissando_slide[0], glissando_slide[1], glissando_slide[2], {3, 0, 36, 0x03, 0}},
         3,
         {{}, {254}, {254}, {254}, {269}, {269}}},
        {"retrigger plays its note on the sample's row",
         {e53, {1, 0, 36, 0x0E, 0x93}},
         1,
         {{428}, {}, {}, {428}, {}, {}}},
        {"note delay plays its note on the sample's row",
         {e53, {1, 0, 36, 0x0E, 0xD2}},
         1,
         {{}, {}, {428}, {}, {}, {}}},
    };
    for (const finetune_case& c : cases) {
        module_builder b = effect_module();
        for (const cell& k : c.cells)
            b.note(0, k.row, 0, k.sample, k.note, k.command, k.parameter);
        module_buffer buffer(b.build(), 1);
        load_test_module(buffer);
        // The run stops at the observed row's tick 0, and all six of that row's ticks are
        // recorded.
        tick_n(6 * c.row);
        EXPECT_EQ(values_per_tick("set_period", 0, 6), c.periods) << c.name;
    }
}

TEST(effect_commands, sample_offset_sends_256_byte_steps)
{
    // 9xx sends a start position of xx × 256 on tick 0: 0, 256 and 65280 for 0, 1 and 0xFF.
    for (int x : {0, 1, 0xFF}) {
        module_buffer buffer(effect_module().note(0, 0, 0, 1, 36, 0x09, x).build(), 1);
        load_test_module(buffer);
        tick_n(1);
        EXPECT_EQ(recording_driver::values("set_position", 0), (std::vector<int64_t>{x * 256}));
    }
}

}   // namespace
