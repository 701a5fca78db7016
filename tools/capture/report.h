// How the capture tool ends: a failure's one line on standard error, and a report on
// standard output that must be out whole. Both return the process status to end with.
#pragma once
#include <cstdio>
#include <string>

// Prints "veskarra-capture: TEXT" on standard error and returns status_failure; after an
// interrupt the text is the interrupt's, since whatever failed then failed because of it.
int report_failure(const std::string& text);
// After a report printed on `stream` (standard output): status_ok once it is all out, or
// status_failure with the reason when it could not be written (a full disk, a closed pipe).
int report_written(std::FILE* stream);
