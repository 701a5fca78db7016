// The demo's render modes: frames, video and WAV over the whole demo or a range, and a
// single frame at a given time. Each returns a process status and prints its errors.
#pragma once
#include <cstdio>
#include <string>

#include "capture_options.h"

int run_render(const capture_options& options);
int run_frame_at(const capture_options& options);
// Prints "veskarra-capture: TEXT" on standard error and returns status_failure.
int report_failure(const std::string& text);
// After a report printed on `stream` (standard output): status_ok once it is all out, or
// status_failure with the reason when it could not be written (a full disk, a closed pipe).
int report_written(std::FILE* stream);
// Once play has come back to where it was (player/position_reach.h): where, and the
// position the music stays at or below from then on.
std::string song_return_text();
