// The benchmarks' shared helpers.
#include "bench_common.h"

#include <sys/resource.h>

#include "demo/assets.h"
#include "sys/virtual_host.h"

int bench_load()
{
    // The virtual host must be chosen before load_assets reads data/.
    host_use_virtual();
    return load_assets("data") == 0 ? 0 : 1;
}

long peak_rss_kib()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB already.
    return usage.ru_maxrss;
}
