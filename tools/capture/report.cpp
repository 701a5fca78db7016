// The capture tool's failure line and its check that a report was written.
#include "report.h"

#include <cerrno>
#include <cstring>

#include "capture_options.h"
#include "interrupts.h"
#include "progress.h"

int report_written(std::FILE* stream)
{
    errno = 0;
    if (std::fflush(stream) == 0 && !std::ferror(stream))
        return status_ok;
    return report_failure(std::string("cannot write the report to standard output: ") +
                          std::strerror(errno ? errno : EIO));
}

int report_failure(const std::string& text)
{
    progress_break();
    std::fprintf(stderr, "veskarra-capture: %s\n",
                 run_interrupted ? interrupted_text : text.c_str());
    return status_failure;
}
