/* X authorisation lookup for the powerpc test root: the two functions libxcb calls to find
 * the cookie of a display, and the file name they read. It reads the authority file that
 * $XAUTHORITY names (or ~/.Xauthority), entry by entry in its on-disk form: a big-endian
 * 16-bit family, then address, display number, authorisation name and data, each a
 * big-endian 16-bit length followed by that many bytes. An entry fits when its family is
 * the wildcard or both family and address are the display's, and its number is empty or
 * the display's; of the fitting entries the one whose name comes first in the caller's
 * list wins. It never writes or locks the file. */
#include <X11/Xauth.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if NeedWidePrototypes
typedef unsigned int length_arg;
#else
typedef unsigned short length_arg;
#endif

enum { family_wild = 65535 };

char* XauFileName(void)
{
    static char* name;
    const char* set = getenv("XAUTHORITY");
    if (set && *set)
        return (char*)set;
    const char* home = getenv("HOME");
    if (!home)
        return NULL;
    free(name);
    name = malloc(strlen(home) + sizeof "/.Xauthority");
    if (name)
        sprintf(name, "%s/.Xauthority", home);
    return name;
}

static int read_short(FILE* file, unsigned short* out)
{
    unsigned char bytes[2];
    if (fread(bytes, 1, 2, file) != 2)
        return 0;
    *out = (unsigned short)(bytes[0] << 8 | bytes[1]);
    return 1;
}

static int read_counted(FILE* file, unsigned short* length, char** out)
{
    *out = NULL;
    if (!read_short(file, length))
        return 0;
    *out = malloc(*length ? *length : 1);
    return *out && fread(*out, 1, *length, file) == *length;
}

void XauDisposeAuth(Xauth* auth)
{
    if (auth) {
        free(auth->address);
        free(auth->number);
        free(auth->name);
        free(auth->data);
        free(auth);
    }
}

/* One entry, or NULL at the end of the file or on a truncated entry. */
static Xauth* read_entry(FILE* file)
{
    Xauth* auth = calloc(1, sizeof *auth);
    if (!auth)
        return NULL;
    if (!read_short(file, &auth->family) ||
        !read_counted(file, &auth->address_length, &auth->address) ||
        !read_counted(file, &auth->number_length, &auth->number) ||
        !read_counted(file, &auth->name_length, &auth->name) ||
        !read_counted(file, &auth->data_length, &auth->data)) {
        XauDisposeAuth(auth);
        return NULL;
    }
    return auth;
}

static int same(const char* a, unsigned a_length, const char* b, unsigned b_length)
{
    return a_length == b_length && memcmp(a, b, a_length) == 0;
}

Xauth* XauGetBestAuthByAddr(length_arg family, length_arg address_length, const char* address,
                            length_arg number_length, const char* number, int types_length,
                            char** types, const int* type_lengths)
{
    const char* file_name = XauFileName();
    FILE* file = file_name ? fopen(file_name, "rb") : NULL;
    if (!file)
        return NULL;
    Xauth* best = NULL;
    int best_rank = types_length;
    Xauth* entry;
    while ((entry = read_entry(file)) != NULL) {
        const int fits =
            (entry->family == family_wild ||
             (entry->family == family &&
              same(entry->address, entry->address_length, address, address_length))) &&
            (entry->number_length == 0 ||
             same(entry->number, entry->number_length, number, number_length));
        int rank = types_length > 0 ? types_length : 0;
        for (int i = 0; fits && i < types_length; i++) {
            if (same(entry->name, entry->name_length, types[i], (unsigned)type_lengths[i])) {
                rank = i;
                break;
            }
        }
        /* Without a list of names the first fitting entry is taken. */
        if (fits && (types_length == 0 || rank < best_rank)) {
            XauDisposeAuth(best);
            best = entry;
            best_rank = rank;
            if (rank == 0)
                break;
        } else {
            XauDisposeAuth(entry);
        }
    }
    fclose(file);
    return best;
}
