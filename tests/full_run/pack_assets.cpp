// pack-assets DATA_DIR OUT_FILE: decodes the demo's data files as start-up does and writes
// them as packed words (packed_data.h), for the full-run tests of a cross build, which has
// no PNG decoder. Status 0, or 1 with a message on standard error.
#include <cstdio>

#include "demo/assets.h"
#include "packed_data.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack-assets DATA_DIR OUT_FILE\n");
        return 1;
    }
    if (load_assets(argv[1]) != 0)
        return 1;   // load_assets has said what is missing
    if (write_packed_data(argv[2]) != 0) {
        std::fprintf(stderr, "pack-assets: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
