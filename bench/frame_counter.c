/* frame_counter: a qemu TCG plugin that counts the guest's instructions between calls of
 * marker functions, and within them per function. A marker is any guest function whose
 * name starts with "count_mark_" (veskarra-bench-frames defines them); each call of one
 * closes the stretch counted since the marker before and opens a new one named after it
 * (the rest of the marker's name). At the end the last stretch is closed as "end".
 *
 * Output (file named by out=FILE, standard error otherwise), one stretch after another:
 *   S NAME INSTRUCTIONS
 *   F SYMBOL INSTRUCTIONS      with functions=on, for every function of that stretch
 * SYMBOL is the guest's symbol as the ELF file names it (mangled; "?" where it has none).
 * With hot=SYMBOL, the run ends with how often each instruction of that one function ran:
 *   I ADDRESS TIMES DISASSEMBLY
 * in address order, for finding the loops that cost.
 *
 * Counting is exact and deterministic for a single-threaded guest: every translated block
 * adds the length of each run of instructions of one function to that function's counter
 * and to the total, when the run starts. Nothing is timed and nothing is sampled, so the
 * same binary with the same inputs gives the same counts on every run. Build:
 *   gcc -shared -fPIC -O2 -I QEMU_INCLUDE frame_counter.c -o libframe_counter.so
 * where QEMU_INCLUDE holds qemu-plugin.h of the qemu that runs it. */
#include <qemu-plugin.h>

#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

static const char mark_prefix[] = "count_mark_";

/* One guest function: its running count, and the count at the last marker. The records
 * are never freed or moved, since translated code adds into `count` directly. */
struct function_count {
    const char *symbol; /* qemu's own string for the symbol; NULL for none */
    uint64_t count;
    uint64_t at_mark;
    struct function_count *next_seen; /* list of every function, in order first seen */
};

/* Functions by symbol pointer (qemu returns the same pointer for the same symbol), in an
 * open-addressed table that doubles as it fills. */
static struct function_count **table;
static size_t table_size;
static size_t table_used;
static struct function_count *seen_first;
static struct function_count *seen_last;

static uint64_t total;         /* every instruction since the start */
static uint64_t total_at_mark; /* `total` at the last marker */
static const char *stretch_name = "start";
static FILE *out;
static int per_function;

/* With hot=SYMBOL: a counter per instruction of that function, in a list. */
struct hot_insn {
    uint64_t vaddr;
    uint64_t times;
    char *disassembly;
    struct hot_insn *next;
};
static char *hot_symbol;
static struct hot_insn *hot_insns;

static struct hot_insn *hot_insn_at(struct qemu_plugin_insn *insn)
{
    const uint64_t vaddr = qemu_plugin_insn_vaddr(insn);
    for (struct hot_insn *h = hot_insns; h; h = h->next)
        if (h->vaddr == vaddr)
            return h;
    struct hot_insn *h = calloc(1, sizeof *h);
    if (!h) {
        fprintf(stderr, "frame_counter: out of memory\n");
        exit(1);
    }
    h->vaddr = vaddr;
    h->disassembly = qemu_plugin_insn_disas(insn);
    h->next = hot_insns;
    hot_insns = h;
    return h;
}

static int by_address(const void *a, const void *b)
{
    const struct hot_insn *x = *(struct hot_insn *const *)a, *y = *(struct hot_insn *const *)b;
    return x->vaddr < y->vaddr ? -1 : x->vaddr > y->vaddr;
}

static void print_hot(void)
{
    size_t n = 0;
    for (struct hot_insn *h = hot_insns; h; h = h->next)
        ++n;
    struct hot_insn **sorted = calloc(n ? n : 1, sizeof *sorted);
    if (!sorted)
        return;
    n = 0;
    for (struct hot_insn *h = hot_insns; h; h = h->next)
        sorted[n++] = h;
    qsort(sorted, n, sizeof *sorted, by_address);
    for (size_t i = 0; i < n; ++i)
        fprintf(out, "I %" PRIx64 " %" PRIu64 " %s\n", sorted[i]->vaddr, sorted[i]->times,
                sorted[i]->disassembly ? sorted[i]->disassembly : "?");
    free(sorted);
}

static size_t slot_of(const char *symbol, size_t size)
{
    uintptr_t h = (uintptr_t)symbol;
    h ^= h >> 17;
    h *= (uintptr_t)0x9E3779B97F4A7C15ull;
    return (size_t)(h >> 7) & (size_t)(size - 1);
}

static void table_grow(void)
{
    size_t size = table_size ? table_size * 2 : 1024;
    struct function_count **grown = calloc(size, sizeof *grown);
    if (!grown) {
        fprintf(stderr, "frame_counter: out of memory\n");
        exit(1);
    }
    for (size_t i = 0; i < table_size; ++i) {
        if (!table[i])
            continue;
        size_t k = slot_of(table[i]->symbol, size);
        while (grown[k])
            k = (k + 1) & (size - 1);
        grown[k] = table[i];
    }
    free(table);
    table = grown;
    table_size = size;
}

static struct function_count *function_of(const char *symbol)
{
    if (2 * (table_used + 1) > table_size)
        table_grow();
    size_t k = slot_of(symbol, table_size);
    while (table[k]) {
        if (table[k]->symbol == symbol)
            return table[k];
        k = (k + 1) & (table_size - 1);
    }
    struct function_count *f = calloc(1, sizeof *f);
    if (!f) {
        fprintf(stderr, "frame_counter: out of memory\n");
        exit(1);
    }
    f->symbol = symbol;
    table[k] = f;
    ++table_used;
    if (seen_last)
        seen_last->next_seen = f;
    else
        seen_first = f;
    seen_last = f;
    return f;
}

/* Closes the stretch counted since the last marker and names the next one. */
static void close_stretch(const char *next_name)
{
    fprintf(out, "S %s %" PRIu64 "\n", stretch_name, total - total_at_mark);
    total_at_mark = total;
    for (struct function_count *f = seen_first; f; f = f->next_seen) {
        if (f->count == f->at_mark)
            continue;
        if (per_function)
            fprintf(out, "F %s %" PRIu64 "\n", f->symbol ? f->symbol : "?",
                    f->count - f->at_mark);
        f->at_mark = f->count;
    }
    stretch_name = next_name;
}

static void on_mark(unsigned int vcpu_index, void *name)
{
    (void)vcpu_index;
    close_stretch(name);
}

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb)
{
    (void)id;
    const size_t n = qemu_plugin_tb_n_insns(tb);
    size_t run_start = 0;
    const char *run_symbol = NULL;
    for (size_t i = 0; i <= n; ++i) {
        const char *symbol = NULL;
        struct qemu_plugin_insn *insn = NULL;
        if (i < n) {
            insn = qemu_plugin_tb_get_insn(tb, i);
            symbol = qemu_plugin_insn_symbol(insn);
            if (hot_symbol && symbol && strcmp(symbol, hot_symbol) == 0)
                qemu_plugin_register_vcpu_insn_exec_inline(insn, QEMU_PLUGIN_INLINE_ADD_U64,
                                                           &hot_insn_at(insn)->times, 1);
            /* A block that starts a marker function starts a new stretch before its
             * first instruction is counted. */
            if (i == 0 && symbol && strncmp(symbol, mark_prefix, sizeof mark_prefix - 1) == 0)
                qemu_plugin_register_vcpu_insn_exec_cb(insn, on_mark, QEMU_PLUGIN_CB_NO_REGS,
                                                       (void *)(symbol + sizeof mark_prefix - 1));
        }
        if (i > 0 && (i == n || symbol != run_symbol)) {
            /* The run run_start .. i - 1 lies in one function: its length is added when
             * its first instruction executes. */
            struct qemu_plugin_insn *first = qemu_plugin_tb_get_insn(tb, run_start);
            qemu_plugin_register_vcpu_insn_exec_inline(first, QEMU_PLUGIN_INLINE_ADD_U64, &total,
                                                       i - run_start);
            qemu_plugin_register_vcpu_insn_exec_inline(first, QEMU_PLUGIN_INLINE_ADD_U64,
                                                       &function_of(run_symbol)->count,
                                                       i - run_start);
            run_start = i;
        }
        run_symbol = symbol;
    }
}

static void on_end(qemu_plugin_id_t id, void *userdata)
{
    (void)id;
    (void)userdata;
    close_stretch("end");
    print_hot();
    if (out != stderr)
        fclose(out);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info,
                                           int argc, char **argv)
{
    out = stderr;
    if (info->system_emulation) {
        fprintf(stderr, "frame_counter: for qemu's user-mode emulators only\n");
        return -1;
    }
    for (int i = 0; i < argc; ++i) {
        if (strncmp(argv[i], "out=", 4) == 0) {
            out = fopen(argv[i] + 4, "w");
            if (!out) {
                fprintf(stderr, "frame_counter: cannot write %s\n", argv[i] + 4);
                return -1;
            }
        } else if (strncmp(argv[i], "functions=", 10) == 0) {
            bool on = false;
            if (!qemu_plugin_bool_parse("functions", argv[i] + 10, &on)) {
                fprintf(stderr, "frame_counter: functions=on|off, not %s\n", argv[i] + 10);
                return -1;
            }
            per_function = on;
        } else if (strncmp(argv[i], "hot=", 4) == 0) {
            hot_symbol = strdup(argv[i] + 4);
        } else {
            fprintf(stderr,
                    "frame_counter: unknown option %s (out=FILE, functions=on|off, hot=SYMBOL)\n",
                    argv[i]);
            return -1;
        }
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_atexit_cb(id, on_end, NULL);
    return 0;
}
