#!/usr/bin/env bash
# Broken module files through the real binary (outcomes in bad_data_common.sh).
source "$(dirname "$0")/bad_data_common.sh" "$@"

# The module: one that cannot be played gives way to the silent stand-in, and the demo runs
# to its end all the same; one that is taken plays the whole demo to its end, however odd
# its contents (sample data past the file but inside the zeroed buffer is taken, and plays
# as silence). A song length of 0 plays order 0, then the restart entry's pattern for good:
# from entry 0 the demo never ends, from entry 13 it passes the last position and ends.
check mod_empty stand_in
check mod_header_only_part stand_in
check mod_truncated_in_patterns stand_in
check mod_order_above_127 stand_in
check mod_song_length_200 stand_in
check mod_unknown_tag stand_in
check mod_tag_stop stand_in
check mod_tag_lower_case stand_in
check mod_song_length_0 plays_on
check mod_song_length_0_restart_13 ends
check mod_sample_length_lies ends
check mod_truncated_in_samples ends
check mod_truncated_last_byte ends
check mod_loop_past_sample ends
check mod_song_length_128 ends
check mod_restart_past_song ends
check mod_longer_than_buffer ends
check mod_cells_garbage ends
check mod_tag_32_channels ends
finish_bad_data
