// The checks of the outputs a command line names, made before anything is written, so
// that a run never writes one output over another, over one of its inputs or onto a
// terminal. They look at the file system but change nothing.
#pragma once
#include <string>

#include "capture_options.h"

// Whether the outputs named are apart: no two are the same file, and none lies inside the
// frames folder, however each is spelt (links, "-" and /dev/stdout, "a" and "./a"). Looks
// at the file system but changes nothing. true, or false with `error` saying which collide.
bool outputs_apart(const capture_options& options, std::string& error);

// Whether no output named would write over an input of the run: the module of module
// mode, the demo's data files in the data folder of the other modes, or the program itself
// (the same file however it is spelt, links and hard links included). Looks at the file
// system but changes nothing. true, or false with `error` saying which.
bool outputs_not_inputs(const capture_options& options, std::string& error);

// Whether no output named is a terminal ("-" on a terminal, /dev/tty): its binary bytes are
// never written to one, as compressors refuse. true, or false with `error` saying which.
bool outputs_not_terminals(const capture_options& options, std::string& error);

// Whether an output named is the file standard error is open on (/dev/stderr, /dev/fd/2,
// or another name of the same file, as with 2>&1 and "-").
bool standard_error_taken(const capture_options& options);
