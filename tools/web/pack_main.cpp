// veskarra-pack DATA_DIR OUT: loads the demo's assets from DATA_DIR as the demo does (the
// PNG loader packs the pixel words) and writes them as one packed image to OUT, which the
// web page reads instead of decoding PNG files. Status 0, 1 when the assets cannot be
// loaded or OUT cannot be written, 2 for a bad command line.
#include <cstdio>
#include <cstring>

#include "demo/assets.h"
#include "demo/packed_assets.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: veskarra-pack DATA_DIR OUT\n");
        return 2;
    }
    if (load_assets(argv[1]) != 0) {
        std::fprintf(stderr, "\nveskarra-pack: cannot load the assets in %s: %s\n", argv[1],
                     asset_failure());
        return 1;
    }
    if (write_packed_assets(argv[2]) != 0) {
        std::fprintf(stderr, "veskarra-pack: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
