// Drives the generators and writes their files.
#include "forge.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <vector>

#include "interrupts.h"
#include "model.h"
#include "music.h"
#include "output_file.h"
#include "output_target.h"
#include "pictures.h"
#include "rects.h"

namespace {

// Runs `fill` on `f` and closes it: 0, or the errno of the first failure.
int fill_and_close(std::FILE* f, const std::function<int(std::FILE*)>& fill)
{
    errno = 0;
    const bool filled = fill(f) == 0 && std::fflush(f) == 0 && !std::ferror(f);
    int cause = filled ? 0 : (errno ? errno : EIO);
    if (std::fclose(f) != 0 && cause == 0)
        cause = errno;
    return cause;
}

bool report(const std::string& text)
{
    std::fprintf(stderr, "veskarra-forge: %s\n", text.c_str());
    return false;
}

// Writes `path` whole or not at all, as the tools write every output (output_file.h):
// `fill` writes the bytes under a private name beside it, renamed over `path` once every
// byte is out, so a failure (a full disk) leaves whatever was at `path` as it was; a link
// is followed and stays a link; a file this process has open ("-", /dev/stdout,
// /dev/fd/N) and anything that is not a regular file is written in place; a replaced file
// keeps its mode. After an interrupt nothing more is published. Prints why on failure.
bool write_whole(const std::string& path, const std::function<int(std::FILE*)>& fill)
{
    std::string error;
    const output_writer write = [&](const std::string& part, int& cause) {
        std::FILE* f = std::fopen(part.c_str(), "wb");
        cause = f ? fill_and_close(f, fill) : errno;
        return cause != 0 ? -1 : 0;
    };
    if (output_write(path, write, error) != 0)
        return report(run_interrupted
                          ? "interrupted; " + path + " and what follows were not written"
                          : error);
    return true;
}

bool write_bytes(const std::string& path, const void* data, size_t size)
{
    return write_whole(
        path, [&](std::FILE* f) { return std::fwrite(data, 1, size, f) == size ? 0 : -1; });
}

// Whether writing `path` would write over the program's own file (through a link or a
// hard link too): refused before anything is written, with status 2.
bool overwrites_program(const std::string& path)
{
    output_target target;
    std::string error;
    if (resolve_output(path, target, error) != 0 || !output_is_input(target, own_program))
        return false;
    std::fprintf(stderr, "veskarra-forge: %s would overwrite the program itself\n", path.c_str());
    return true;
}

// Creates dir and any missing parents; existing folders (or links to folders) are fine.
// Prints why and returns false when a part cannot be made or is not a folder.
bool make_dirs(const std::string& dir)
{
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/')
            continue;
        const std::string part = dir.substr(0, i);
        struct stat info = {};
        int cause = 0;
        if (mkdir(part.c_str(), 0755) != 0) {
            cause = errno;
            if (cause == EEXIST)
                cause = stat(part.c_str(), &info) != 0 ? errno
                        : S_ISDIR(info.st_mode)        ? 0
                                                       : ENOTDIR;
        }
        if (cause != 0) {
            std::fprintf(stderr, "veskarra-forge: cannot create the folder %s: %s\n", part.c_str(),
                         std::strerror(cause));
            return false;
        }
    }
    return true;
}

}   // namespace

int forge_data(const std::string& dir)
{
    std::vector<std::string> names = {"gun.bare", "trevakul_4.mod"};
    for (const picture_recipe& r : picture_recipes)
        names.push_back(r.file_name);
    for (const std::string& name : names)
        if (overwrites_program(dir + "/" + name))
            return 2;
    if (!make_dirs(dir))
        return 1;
    for (const picture_recipe& r : picture_recipes) {
        const image picture = r.make();
        if (!write_whole(dir + "/" + r.file_name,
                         [&](std::FILE* f) { return write_png(f, picture); }))
            return 1;
    }
    mesh gun = forge_gun();
    std::string problem = model_problem(gun);
    if (!problem.empty()) {
        std::fprintf(stderr, "veskarra-forge: bad model: %s\n", problem.c_str());
        return 1;
    }
    std::vector<uint8_t> model = model_file_bytes(gun);
    std::string path = dir + "/gun.bare";
    if (!write_bytes(path, model.data(), model.size()))
        return 1;
    std::vector<uint8_t> module = forge_module();
    if (!module.empty()) {
        path = dir + "/trevakul_4.mod";
        if (!write_bytes(path, module.data(), module.size()))
            return 1;
    }
    return 0;
}

int forge_rects_table(const std::string& path)
{
    if (overwrites_program(path))
        return 2;
    std::string source = rects_source(fit_rects(luminance(forge_stara())));
    if (!write_bytes(path, source.data(), source.size()))
        return 1;
    return 0;
}
