/*
 * talvero_hostile LIBRARY BASE CORPUS [STRIDE]: calls every export of the library the
 * way old Windows hosts do (Delphi, VB6, spreadsheet add-ins): with the
 * floating-point exceptions for invalid operations, division by zero and
 * overflow unmasked, and on 32-bit Windows with the stack aligned to 4 bytes
 * only, each call made at another offset from a 16-byte boundary.
 *
 * The data are the fuzz seeds, damaged: the small catalogue BASE is copied to
 * TALVERO_IT in the current directory, and each seed of CORPUS/data_folder
 * (first byte: which file, the rest its content, as the fuzz target reads
 * them) and CORPUS/bmp (the series picture) replaces its file as it is and
 * then with every thirteenth field overwritten by a NaN, an infinity, a zero,
 * a huge or a negative number. Every export then runs on that folder (on
 * every STRIDE-th folder only, for emulated runs).
 *
 * An exception the library lets through ends this process (SIGFPE, or the
 * Windows exception), and so fails the check. After every call the x87
 * control and status words and MXCSR must be exactly what they were before:
 * the caller's settings and its own pending flags. Prints one line per
 * export that changed them and a summary; exit 0 only when none did.
 */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "talvero/talvero.h"

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#define make_dir(path) _mkdir(path)
#else
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#define make_dir(path) mkdir(path, 0755)
#endif

#if !defined(__i386__) && !defined(__x86_64__)
#error "talvero_hostile checks the x86 floating-point state"
#endif

/* ---- the caller's floating-point state ---------------------------------- */

/* x87: precision 64 bits, round to nearest, invalid, zero divide and overflow
 * unmasked (Delphi's default). SSE: the same three unmasked. */
static const uint16_t kHostX87 = 0x1332;
static const uint32_t kHostMxcsr = 0x1F80 & ~(0x0080u | 0x0200u | 0x0400u);

typedef struct {
    uint16_t x87_control;
    uint16_t x87_status; /* exception flags only */
    uint32_t mxcsr;
} FpState;

static FpState fp_state(void)
{
    FpState s;
    uint16_t status;
    __asm__ volatile("fnstcw %0" : "=m"(s.x87_control));
    __asm__ volatile("fnstsw %0" : "=m"(status));
    __asm__ volatile("stmxcsr %0" : "=m"(s.mxcsr));
    s.x87_status = status & 0x3F;
    return s;
}

/* The host's environment, with a precision flag of its own already raised on
 * both units: the library must hand it back as it was, not cleared. */
static void enter_host_environment(void)
{
    double inexact;
    const uint32_t csr = kHostMxcsr | 0x20; /* precision flag */
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(kHostX87));
    /* pi stored as a double is inexact: sets the (masked) x87 precision flag. */
    __asm__ volatile("fldpi\n\tfstpl %0\n\tfwait" : "=m"(inexact));
    __asm__ volatile("ldmxcsr %0" : : "m"(csr));
}

/* ---- calls -------------------------------------------------------------- */

typedef void (*AnyFunction)(void);
static void* library;
static int calls, changed, misaligned_returns;

#if defined(_WIN32) && defined(__i386__)
/* call_skewed(function, args, count, pad): pushes count pointer arguments
 * (stdcall, so the callee removes them) onto a stack that is `pad` bytes below
 * a 16-byte boundary, calls the function and answers how far the stack
 * pointer after the call is from where it was before the pushes (0 when the
 * callee removed exactly its arguments). */
int call_skewed(AnyFunction function, void* const* args, int count, int pad);
__asm__(".text\n"
        ".globl _call_skewed\n"
        "_call_skewed:\n"
        "  pushl %ebp\n"
        "  movl %esp, %ebp\n"
        "  pushl %esi\n"
        "  pushl %edi\n"
        "  pushl %ebx\n"
        "  movl 8(%ebp), %eax\n"
        "  movl 12(%ebp), %esi\n"
        "  movl 16(%ebp), %ecx\n"
        "  andl $-16, %esp\n"
        "  subl 20(%ebp), %esp\n"
        "  movl %esp, %edi\n"
        "1:\n"
        "  testl %ecx, %ecx\n"
        "  jz 2f\n"
        "  decl %ecx\n"
        "  pushl (%esi,%ecx,4)\n"
        "  jmp 1b\n"
        "2:\n"
        "  call *%eax\n"
        "  movl %esp, %eax\n"
        "  subl %edi, %eax\n"
        "  leal -12(%ebp), %esp\n"
        "  popl %ebx\n"
        "  popl %edi\n"
        "  popl %esi\n"
        "  popl %ebp\n"
        "  ret\n");
#endif

static AnyFunction find_export(const char* name)
{
#ifdef _WIN32
    FARPROC address = GetProcAddress((HMODULE)library, name);
#else
    void* address = dlsym(library, name);
#endif
    AnyFunction function = NULL;
    if (!address) {
        fprintf(stderr, "talvero_hostile: export %s not found\n", name);
        exit(2);
    }
    memcpy(&function, &address, sizeof function);
    return function;
}

/* The state between calls: everything masked, as this program's own
 * arithmetic (the damaged values) needs. */
static void leave_host_environment(void)
{
    const uint16_t control = 0x037F;
    const uint32_t csr = 0x1F80;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control));
    __asm__ volatile("ldmxcsr %0" : : "m"(csr));
}

/* Every export takes only addresses, so one call path serves them all. */
static void call(const char* name, int count, ...)
{
    void* args[11];
    va_list list;
    va_start(list, count);
    for (int i = 0; i < count; ++i) args[i] = va_arg(list, void*);
    va_end(list);
    const AnyFunction function = find_export(name);

    enter_host_environment();
    const FpState before = fp_state();
#if defined(_WIN32) && defined(__i386__)
    /* The stack pointer at the callee's entry is 4, 8, 12 or 16 bytes below a
     * 16-byte boundary in turn (a 16-byte aligned caller gives 12). */
    const int skew = 4 * (calls % 4);
    const int pad = ((skew - 4 * count) % 16 + 16) % 16;
    if (call_skewed(function, args, count, pad) != 0) {
        ++misaligned_returns;
        printf("%s: the stack pointer moved by another amount than its %d arguments\n", name, count);
    }
#else
    typedef void (TALVERO_CALL * P1)(void*);
    typedef void (TALVERO_CALL * P2)(void*, void*);
    typedef void (TALVERO_CALL * P3)(void*, void*, void*);
    typedef void (TALVERO_CALL * P4)(void*, void*, void*, void*);
    typedef void (TALVERO_CALL * P5)(void*, void*, void*, void*, void*);
    typedef void (TALVERO_CALL * P7)(void*, void*, void*, void*, void*, void*, void*);
    typedef void (TALVERO_CALL * P8)(void*, void*, void*, void*, void*, void*, void*, void*);
    typedef void (TALVERO_CALL * P9)(void*, void*, void*, void*, void*, void*, void*, void*, void*);
    typedef void (TALVERO_CALL * P10)(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*);
    typedef void (TALVERO_CALL * P11)(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*);
    void** a = args;
    switch (count) {
    case 1: ((P1)function)(a[0]); break;
    case 2: ((P2)function)(a[0], a[1]); break;
    case 3: ((P3)function)(a[0], a[1], a[2]); break;
    case 4: ((P4)function)(a[0], a[1], a[2], a[3]); break;
    case 5: ((P5)function)(a[0], a[1], a[2], a[3], a[4]); break;
    case 7: ((P7)function)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); break;
    case 8: ((P8)function)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case 9: ((P9)function)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]); break;
    case 10: ((P10)function)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]); break;
    case 11: ((P11)function)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10]); break;
    default: fprintf(stderr, "talvero_hostile: no call with %d arguments\n", count); exit(2);
    }
#endif
    const FpState after = fp_state();
    leave_host_environment();
    ++calls;
    if (after.x87_control != before.x87_control || after.x87_status != before.x87_status ||
        after.mxcsr != before.mxcsr) {
        ++changed;
        printf("%s changed the caller's floating-point state: x87 control %04x -> %04x, x87 flags %02x -> %02x, "
               "MXCSR %08x -> %08x\n",
               name, before.x87_control, after.x87_control, before.x87_status, after.x87_status,
               (unsigned)before.mxcsr, (unsigned)after.mxcsr);
    }
}

/* ---- files -------------------------------------------------------------- */

typedef struct {
    unsigned char* bytes;
    size_t size;
} Bytes;

static Bytes read_all(const char* path)
{
    Bytes b = {NULL, 0};
    FILE* f = fopen(path, "rb");
    if (!f) return b;
    size_t capacity = 0;
    for (;;) {
        if (b.size == capacity) {
            capacity = capacity ? 2 * capacity : 65536;
            unsigned char* grown = realloc(b.bytes, capacity);
            if (!grown) exit(3);
            b.bytes = grown;
        }
        const size_t n = fread(b.bytes + b.size, 1, capacity - b.size, f);
        if (n == 0) break;
        b.size += n;
    }
    fclose(f);
    return b;
}

static void write_all(const char* name, const unsigned char* bytes, size_t size)
{
    char path[512];
    snprintf(path, sizeof path, "TALVERO_IT/%s", name);
    FILE* f = fopen(path, "wb");
    if (!f || (size > 0 && fwrite(bytes, 1, size, f) != size) || fclose(f) != 0) {
        fprintf(stderr, "talvero_hostile: cannot write %s\n", path);
        exit(3);
    }
}

/* The names of the files in a folder, sorted, NULL-terminated. */
static char* copy_of(const char* text)
{
    char* copy = malloc(strlen(text) + 1);
    if (!copy) exit(3);
    return strcpy(copy, text);
}

static int compare_names(const void* a, const void* b)
{
    return strcmp(*(char* const*)a, *(char* const*)b);
}

static char** list_folder(const char* folder)
{
    size_t count = 0, capacity = 16;
    char** names = malloc(capacity * sizeof *names);
    if (!names) exit(3);
#ifdef _WIN32
    char pattern[512];
    snprintf(pattern, sizeof pattern, "%s\\*", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (count + 1 >= capacity && !(names = realloc(names, (capacity *= 2) * sizeof *names))) exit(3);
            names[count++] = copy_of(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
#else
    DIR* dir = opendir(folder);
    if (dir) {
        struct dirent* entry;
        while ((entry = readdir(dir)) != NULL) {
            if (entry->d_name[0] == '.') continue;
            if (count + 1 >= capacity && !(names = realloc(names, (capacity *= 2) * sizeof *names))) exit(3);
            names[count++] = copy_of(entry->d_name);
        }
        closedir(dir);
    }
#endif
    qsort(names, count, sizeof *names, compare_names);
    names[count] = NULL;
    return names;
}

static void install_base(const char* base)
{
    char** names = list_folder(base);
    for (char** n = names; *n; ++n) {
        char path[512];
        snprintf(path, sizeof path, "%s/%s", base, *n);
        const Bytes b = read_all(path);
        write_all(*n, b.bytes, b.size);
        free(b.bytes);
        free(*n);
    }
    free(names);
}

/* ---- damage ------------------------------------------------------------- */

typedef struct {
    const char* what;
    int width; /* 4: a single, 8: a double */
    double value;
} Damage;

static double not_a_number(void)
{
    const uint64_t bits = 0x7FF8000000000000ull;
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

static double infinity(void)
{
    const uint64_t bits = 0x7FF0000000000000ull;
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

static void damage(unsigned char* bytes, size_t size, const Damage* d, size_t phase)
{
    const float single = (float)d->value;
    const size_t stride = 13 * (size_t)d->width;
    for (size_t at = phase * (size_t)d->width; at + (size_t)d->width <= size; at += stride) {
        if (d->width == 4) memcpy(bytes + at, &single, 4);
        else memcpy(bytes + at, &d->value, 8);
    }
}

/* ---- every export on the folder ---------------------------------------- */

static void designation(char field[TALVERO_DESIGNATION_LEN], const char* text)
{
    memset(field, ' ', TALVERO_DESIGNATION_LEN);
    memcpy(field, text, strlen(text));
    field[strlen(text)] = '\0';
}

static void every_export(double damaged)
{
    static const char* const fans[] = {"CBK-H", "CBK 315 H", "CBK 355 H"};
    static FanResult results[TALVERO_MULTIFAN_RESULTS];
    static char text[TALVERO_PRODUCTS_TEXT_LEN];
    static char codes[TALVERO_MAX_CODES * TALVERO_CODE_LEN];

    int32_t count = 0;
    call("GET_INI_CONFIG", 2, &count, codes);
    for (int16_t language = 1; language <= 6; language += 5) {
        call("GET_ARC_VERSION", 2, &language, text);
        char name[TALVERO_DESIGNATION_LEN];
        designation(name, "CBK 710 H");
        call("GET_ACCESSORY", 3, name, &language, text);
    }
    call("GET_PRODUCTS", 1, text);

    for (size_t f = 0; f < sizeof fans / sizeof *fans; ++f) {
        char name[TALVERO_DESIGNATION_LEN];
        designation(name, fans[f]);
        /* A sound duty, and one of the damage's own value. */
        for (int d = 0; d < 2; ++d) {
            EngineDuty duty;
            memset(&duty, 0, sizeof duty);
            duty.pressure_option = 1 + d;
            duty.outlet = 2;
            duty.temperature = 20;
            duty.flow = d ? damaged : 10000;
            duty.static_pressure = d ? damaged : 1000;
            duty.total_pressure = d ? damaged : 1100;
            duty.power_correction = 1.15;
            double code = -1;
            memset(results, 0, sizeof results);
            call("GET_CALCULATION_MULTIFANS", 8, NULL, NULL, &duty, name, NULL, NULL, &code, results);
            double output[TALVERO_FANALONE_LEN];
            memset(output, 0, sizeof output);
            call("GET_CALCULATION_FANALONE", 7, NULL, NULL, &duty, name, NULL, NULL, output);
        }
        /* The curve table and the energy figures of what the selection gave,
         * and of a record of damaged values. */
        FanResult damaged_result = results[0];
        float* values = &damaged_result.efficiency;
        const size_t singles = (sizeof damaged_result - offsetof(FanResult, efficiency)) / sizeof(float);
        for (size_t i = 0; i < singles; i += 3) values[i] = (float)damaged;
        const FanResult* records[2] = {&results[0], &damaged_result};
        for (int r = 0; r < 2; ++r) {
            CurveRow rows[TALVERO_CURVE_ROWS];
            int16_t status = -1;
            call("GET_PCURVES", 3, (void*)records[r], rows, &status);
            EnergyFigures figures;
            int32_t outlet = 2;
            call("GET_ENERGY_FIGURES", 3, (void*)records[r], &outlet, &figures);
        }

        double standards[TALVERO_STANDARDS_LEN];
        call("GET_STANDARDS_FANALONE", 4, name, NULL, NULL, standards);
        static const char* const graphs[] = {"GET_GRAPH_POWER", "GET_GRAPH_SOUND", "GET_GRAPH_RPM", "GET_GRAPH_ETA"};
        static double table[TALVERO_GRAPH_LEN];
        for (int g = 0; g < 4; ++g) call(graphs[g], 4, name, NULL, NULL, table);

        float targets[2] = {85.0f, (float)damaged};
        for (int t = 0; t < 2; ++t) {
            float cutoff = 100, highest = 0, density = 1.2f;
            int16_t points = 20, selector = 2, side = 1, error = -1;
            float pressure[TALVERO_LINE_LEN], flow[TALVERO_LINE_LEN];
            call("POINTS_DB_CONST", 11, name, &targets[t], &cutoff, &highest, pressure, flow, &points, &selector,
                 &side, &density, &error);
            cutoff = 100;
            call("PRESS_DB_CONST", 8, name, &targets[t], &cutoff, &highest, pressure, flow, &points, &error);
        }

        char belt[TALVERO_BELT_DESCRIPTION_LEN];
        memset(belt, ' ', sizeof belt);
        memcpy(belt, "SPA", 4);
        for (int d = 0; d < 2; ++d) {
            BeltInput input;
            memset(&input, 0, sizeof input);
            input.mode = 2;
            input.fan_speed = d ? damaged : 1400;
            input.fan_power = d ? damaged : 5.5;
            input.frequency = 50;
            input.poles = 4;
            static BeltResult drives[TALVERO_BELT_RESULTS];
            double code = -1;
            call("GET_CALCULATION_MULTI_BELT", 10, NULL, NULL, &input, name, belt, NULL, NULL, NULL, &code, drives);
            double checked[TALVERO_BELT_OUTPUT_LEN];
            input.mode = 3;
            input.motor_pulley = drives[0].motor_pulley;
            input.fan_pulley = drives[0].fan_pulley;
            input.belts = drives[0].belts;
            call("GET_CALCULATION_BELT", 9, NULL, NULL, &input, name, belt, NULL, NULL, NULL, checked);
        }

        char path[TALVERO_PICTURE_NAME_LEN];
        call("GET_PICTURE_NAME", 2, name, path);
        int32_t handle = 0, width = 0, height = 0, capacity = 0;
        call("GET_PICTURE", 2, name, &handle);
        call("GET_PICTURE_PIXELS", 5, &handle, &width, &height, NULL, &capacity);
        call("RELEASE_PICTURE", 1, &handle);
    }
}

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        fprintf(stderr, "usage: talvero_hostile LIBRARY BASE CORPUS [STRIDE]\n");
        return 2;
    }
    const int stride = argc == 5 ? atoi(argv[4]) : 1;
    if (stride < 1) {
        fprintf(stderr, "talvero_hostile: STRIDE must be a positive number\n");
        return 2;
    }
#ifdef _WIN32
    library = (void*)LoadLibraryA(argv[1]);
#else
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
#endif
    if (!library) {
        fprintf(stderr, "talvero_hostile: cannot load %s\n", argv[1]);
        return 2;
    }
    make_dir("TALVERO_IT");

    const Damage damages[] = {
        {"unchanged", 0, 0.0},
        {"single NaN", 4, not_a_number()},
        {"single infinity", 4, infinity()},
        {"single zero", 4, 0.0},
        {"single huge", 4, 3e38},
        {"single negative", 4, -1.0},
        {"double NaN", 8, not_a_number()},
        {"double huge", 8, 1e308},
        {"double zero", 8, 0.0},
    };
    static const char* const kinds[] = {"CBK-H.DAT", "CBK-H.nse", "cinghie.arc", "TAL_INI.INI", "CBK-H.PRD",
                                        "CBK-H_ENU.ACS"};
    static const char* const corpora[] = {"data_folder", "bmp"};
    int seeds = 0, folders = 0, made = 0;
    for (int c = 0; c < 2; ++c) {
        char folder[512];
        snprintf(folder, sizeof folder, "%s/%s", argv[3], corpora[c]);
        char** names = list_folder(folder);
        for (char** n = names; *n; ++n, ++seeds) {
            char path[1024];
            snprintf(path, sizeof path, "%s/%s", folder, *n);
            const Bytes seed = read_all(path);
            if (seed.size == 0) continue;
            /* A data_folder seed: first byte the file (bit 7: no noise data). */
            const int picture = c == 1;
            const char* file = picture ? "CBK-H.BMP" : kinds[seed.bytes[0] % 6];
            const unsigned char* content = picture ? seed.bytes : seed.bytes + 1;
            const size_t size = picture ? seed.size : seed.size - 1;
            unsigned char* copy = malloc(size ? size : 1);
            if (!copy) return 3;
            for (size_t d = 0; d < sizeof damages / sizeof *damages; ++d) {
                for (size_t phase = 0; phase < (damages[d].width ? 2u : 1u); ++phase) {
                    if (made++ % stride != 0) continue;
                    install_base(argv[2]);
                    if (!picture && (seed.bytes[0] & 0x80)) remove("TALVERO_IT/CBK-H.nse");
                    memcpy(copy, content, size);
                    if (damages[d].width) damage(copy, size, &damages[d], phase * 6);
                    write_all(file, copy, size);
                    every_export(damages[d].width ? damages[d].value : 2e9);
                    ++folders;
                }
            }
            free(copy);
            free(seed.bytes);
            free(*n);
        }
        free(names);
    }
    remove("TALVERO_IT/CBK-H.BMP");

    printf("%d calls on %d damaged data folders from %d seeds: %d changed the caller's floating-point state, "
           "%d left the stack pointer elsewhere\n",
           calls, folders, seeds, changed, misaligned_returns);
    if (seeds == 0) {
        fprintf(stderr, "talvero_hostile: no seeds in %s\n", argv[3]);
        return 1;
    }
    return changed == 0 && misaligned_returns == 0 ? 0 : 1;
}
