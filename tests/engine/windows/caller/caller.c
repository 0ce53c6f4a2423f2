/*
 * talvero_caller LIBRARY: loads the library by file name, finds its exports
 * by their plain names, runs on the catalogue of the current directory the
 * calls a caller of the library makes (selection, one fan, standard data,
 * curve table, graphs, sound lines, belt drives, texts, pictures) and prints
 * every figure as JSON. The same program is built for Linux and for Windows,
 * so the two libraries can be compared field by field.
 *
 * Singles are printed with 9 significant digits and doubles with 17, both of
 * which read back to the same bits. Exit code 2 when the library or an export
 * cannot be found.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "talvero/talvero.h"

#ifdef _WIN32
#include <windows.h>
#define PATH_SEPARATOR "\\"
#else
#include <dlfcn.h>
#include <unistd.h>
#define PATH_SEPARATOR "/"
#endif

/* Pointers of the header's own types, calling convention included. */
#define EXPORT_POINTER(name) __typeof__(name) *p_##name
static EXPORT_POINTER(GET_INI_CONFIG);
static EXPORT_POINTER(GET_ARC_VERSION);
static EXPORT_POINTER(GET_CALCULATION_FANALONE);
static EXPORT_POINTER(GET_CALCULATION_MULTIFANS);
static EXPORT_POINTER(GET_STANDARDS_FANALONE);
static EXPORT_POINTER(PRESS_DB_CONST);
static EXPORT_POINTER(POINTS_DB_CONST);
static EXPORT_POINTER(GET_PCURVES);
static EXPORT_POINTER(GET_GRAPH_POWER);
static EXPORT_POINTER(GET_GRAPH_SOUND);
static EXPORT_POINTER(GET_GRAPH_RPM);
static EXPORT_POINTER(GET_GRAPH_ETA);
static EXPORT_POINTER(GET_CALCULATION_BELT);
static EXPORT_POINTER(GET_CALCULATION_MULTI_BELT);
static EXPORT_POINTER(GET_PRODUCTS);
static EXPORT_POINTER(GET_ACCESSORY);
static EXPORT_POINTER(GET_PICTURE);
static EXPORT_POINTER(GET_PICTURE_NAME);
static EXPORT_POINTER(GET_PICTURE_PIXELS);
static EXPORT_POINTER(RELEASE_PICTURE);

static void* library;

static void* find_export(const char* name)
{
#ifdef _WIN32
    void* address = (void*)GetProcAddress((HMODULE)library, name);
#else
    void* address = dlsym(library, name);
#endif
    if (!address) {
        fprintf(stderr, "talvero_caller: export %s not found\n", name);
        exit(2);
    }
    return address;
}

#define RESOLVE(name)                           \
    do {                                        \
        void* address = find_export(#name);     \
        memcpy(&p_##name, &address, sizeof address); \
    } while (0)

/* ---- JSON output -------------------------------------------------------- */

static int first_item = 1;

static void separator(void)
{
    if (!first_item) fputs(",", stdout);
    first_item = 0;
}

static void key(const char* name)
{
    separator();
    printf("\"%s\":", name);
    first_item = 1;
}

static void open_object(void) { separator(); fputs("{", stdout); first_item = 1; }
static void close_object(void) { fputs("}\n", stdout); first_item = 0; }
static void open_array(void) { separator(); fputs("[", stdout); first_item = 1; }
static void close_array(void) { fputs("]", stdout); first_item = 0; }

static void put_int(long long value) { separator(); printf("%lld", value); }
static void put_bool(int value) { separator(); fputs(value ? "true" : "false", stdout); }

static void put_single(float value)
{
    separator();
    if (isfinite(value)) printf("%.9g", (double)value);
    else fputs("null", stdout);
}

static void put_double(double value)
{
    separator();
    if (isfinite(value)) printf("%.17g", value);
    else fputs("null", stdout);
}

/* A fixed-length text field, trailing blanks and NULs dropped, bytes above
 * 127 as \u00XX (Windows-1252 read as Latin-1 is enough to compare). */
static void put_text(const char* text, size_t size)
{
    while (size > 0 && (text[size - 1] == ' ' || text[size - 1] == '\0')) --size;
    separator();
    fputc('"', stdout);
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = (unsigned char)text[i];
        if (c == '"' || c == '\\') printf("\\%c", c);
        else if (c < 0x20 || c >= 0x7f) printf("\\u%04x", c);
        else fputc(c, stdout);
    }
    fputc('"', stdout);
}

static void put_singles(const float* values, size_t count)
{
    open_array();
    for (size_t i = 0; i < count; ++i) put_single(values[i]);
    close_array();
}

static void put_doubles(const double* values, size_t count)
{
    open_array();
    for (size_t i = 0; i < count; ++i) put_double(values[i]);
    close_array();
}

/* ---- calls -------------------------------------------------------------- */

static void designation(char field[TALVERO_DESIGNATION_LEN], const char* text)
{
    memset(field, ' ', TALVERO_DESIGNATION_LEN);
    memcpy(field, text, strlen(text));
    field[strlen(text)] = '\0';
}

static EngineDuty duty_of(double flow, double static_pressure)
{
    EngineDuty duty;
    memset(&duty, 0, sizeof duty);
    duty.pressure_option = 1;
    duty.outlet = 2;
    duty.temperature = 20;
    duty.flow = flow;
    duty.static_pressure = static_pressure;
    duty.power_correction = 1.15;
    return duty;
}

static void put_fan_result(const FanResult* r)
{
    open_object();
    key("designation"); put_text(r->designation, sizeof r->designation);
    key("status"); put_text(r->status, sizeof r->status);
    key("record"); put_int(r->record);
    key("values"); put_singles(&r->efficiency, (sizeof *r - offsetof(FanResult, efficiency)) / sizeof(float));
    close_object();
}

static void selection(const char* series, double flow, double pressure)
{
    char name[TALVERO_DESIGNATION_LEN];
    designation(name, series);
    const EngineDuty duty = duty_of(flow, pressure);
    FanResult results[TALVERO_MULTIFAN_RESULTS];
    memset(results, 0, sizeof results);
    double code = -1;
    p_GET_CALCULATION_MULTIFANS(NULL, NULL, &duty, name, NULL, NULL, &code, results);
    open_object();
    key("series"); put_text(series, strlen(series));
    key("code"); put_double(code);
    key("fans");
    open_array();
    for (int i = 0; i < TALVERO_MULTIFAN_RESULTS && results[i].designation[0] != '\0'; ++i) put_fan_result(&results[i]);
    close_array();
    close_object();
}

static void fan_alone(const char* fan, double flow, double pressure)
{
    char name[TALVERO_DESIGNATION_LEN];
    designation(name, fan);
    const EngineDuty duty = duty_of(flow, pressure);
    double output[TALVERO_FANALONE_LEN];
    memset(output, 0, sizeof output);
    p_GET_CALCULATION_FANALONE(NULL, NULL, &duty, name, NULL, NULL, output);
    open_object();
    key("fan"); put_text(fan, strlen(fan));
    key("output"); put_doubles(output, TALVERO_FANALONE_LEN);

    double standards[TALVERO_STANDARDS_LEN];
    memset(standards, 0, sizeof standards);
    p_GET_STANDARDS_FANALONE(name, NULL, NULL, standards);
    key("standards"); put_doubles(standards, TALVERO_STANDARDS_LEN);

    /* The curve table of the fan as the selection lists it at this duty. */
    FanResult results[TALVERO_MULTIFAN_RESULTS];
    memset(results, 0, sizeof results);
    double code = -1;
    p_GET_CALCULATION_MULTIFANS(NULL, NULL, &duty, name, NULL, NULL, &code, results);
    CurveRow rows[TALVERO_CURVE_ROWS];
    memset(rows, 0, sizeof rows);
    int16_t status = -1;
    p_GET_PCURVES(&results[0], rows, &status);
    key("curves_status"); put_int(status);
    key("curves"); put_singles(&rows[0].flow, sizeof rows / (sizeof(float)));

    typedef __typeof__(GET_GRAPH_POWER)* graph_export;
    const graph_export graphs[4] = {p_GET_GRAPH_POWER, p_GET_GRAPH_SOUND, p_GET_GRAPH_RPM, p_GET_GRAPH_ETA};
    key("graphs");
    open_array();
    for (int g = 0; g < 4; ++g) {
        double table[TALVERO_GRAPH_LEN];
        memset(table, 0, sizeof table);
        graphs[g](name, NULL, NULL, table);
        put_doubles(table, TALVERO_GRAPH_LEN);
    }
    close_array();

    /* Constant-sound-level lines through the first lines of the sound graph. */
    double sound[TALVERO_GRAPH_LEN];
    memset(sound, 0, sizeof sound);
    p_GET_GRAPH_SOUND(name, NULL, NULL, sound);
    key("sound_lines");
    open_array();
    for (int g = 0; g < 3 && g < (int)sound[1]; ++g) {
        const double* group = sound + 2 + 9 * g;
        const float target = (float)group[0];
        const float highest = (float)group[8];
        float cutoff = (float)group[7];
        float pressure_line[TALVERO_LINE_LEN], flow_line[TALVERO_LINE_LEN];
        memset(pressure_line, 0, sizeof pressure_line);
        memset(flow_line, 0, sizeof flow_line);
        const int16_t points = 40, selector = 2, side = 1;
        const float density = 1.2f;
        int16_t error = -1;
        p_POINTS_DB_CONST(name, &target, &cutoff, &highest, pressure_line, flow_line, &points, &selector, &side,
                          &density, &error);
        open_object();
        key("error"); put_int(error);
        key("cutoff"); put_single(cutoff);
        key("pressure"); put_singles(pressure_line, TALVERO_LINE_LEN);
        key("flow"); put_singles(flow_line, TALVERO_LINE_LEN);
        cutoff = (float)group[7];
        memset(pressure_line, 0, sizeof pressure_line);
        memset(flow_line, 0, sizeof flow_line);
        error = -1;
        p_PRESS_DB_CONST(name, &target, &cutoff, &highest, pressure_line, flow_line, &points, &error);
        key("press_error"); put_int(error);
        key("press_pressure"); put_singles(pressure_line, TALVERO_LINE_LEN);
        key("press_flow"); put_singles(flow_line, TALVERO_LINE_LEN);
        close_object();
    }
    close_array();
    close_object();
}

static void belts(const char* fan, double fan_speed, double power, const char* section)
{
    char name[TALVERO_DESIGNATION_LEN];
    designation(name, fan);
    char belt[TALVERO_BELT_DESCRIPTION_LEN];
    memset(belt, ' ', sizeof belt);
    memcpy(belt, section, strlen(section));
    belt[strlen(section)] = '\0';
    BeltInput input;
    memset(&input, 0, sizeof input);
    input.mode = 2;
    input.fan_speed = fan_speed;
    input.fan_power = power;
    input.frequency = 50;
    input.poles = 4;

    BeltResult drives[TALVERO_BELT_RESULTS];
    memset(drives, 0, sizeof drives);
    double code = -1;
    p_GET_CALCULATION_MULTI_BELT(NULL, NULL, &input, name, belt, NULL, NULL, NULL, &code, drives);
    open_object();
    key("fan"); put_text(fan, strlen(fan));
    key("section"); put_text(section, strlen(section));
    key("code"); put_double(code);
    key("drives");
    open_array();
    for (int i = 0; i < TALVERO_BELT_RESULTS && drives[i].belts != 0; ++i) {
        const BeltResult* d = &drives[i];
        open_object();
        key("integers");
        open_array();
        put_int(d->poles); put_int(d->motor_speed); put_int(d->belts); put_int(d->motor_pulley);
        put_int(d->fan_pulley); put_int(d->fan_speed); put_int(d->centre_distance); put_int(d->belt_length);
        put_int(d->arc_of_contact); put_int(d->fan_bush); put_int(d->motor_bush); put_int(d->motor_shaft);
        put_int(d->fan_shaft);
        close_array();
        key("singles");
        open_array();
        put_single(d->fan_speed_asked); put_single(d->transmissible_power); put_single(d->design_power);
        put_single(d->fan_power); put_single(d->motor_power); put_single(d->fan_bearing_life);
        put_single(d->dynamic_shaft_load); put_single(d->length_factor); put_single(d->arc_factor);
        put_single(d->belt_speed); put_single(d->motor_bearing_life); put_single(d->static_tension);
        put_single(d->test_deflection); put_single(d->test_force); put_single(d->static_shaft_load);
        put_single(d->motor_radial_load); put_single(d->motor_nominal_life); put_single(d->motor_exponent);
        close_array();
        close_object();
    }
    close_array();

    /* The first drive checked on its own. */
    if (drives[0].belts != 0) {
        input.mode = 3;
        input.motor_pulley = drives[0].motor_pulley;
        input.fan_pulley = drives[0].fan_pulley;
        input.belts = drives[0].belts;
        double checked[TALVERO_BELT_OUTPUT_LEN];
        memset(checked, 0, sizeof checked);
        p_GET_CALCULATION_BELT(NULL, NULL, &input, name, belt, NULL, NULL, NULL, checked);
        key("checked"); put_doubles(checked, TALVERO_BELT_OUTPUT_LEN);
    }
    close_object();
}

static void texts(void)
{
    int32_t count = -1;
    static char codes[TALVERO_MAX_CODES * TALVERO_CODE_LEN];
    memset(codes, 0, sizeof codes);
    p_GET_INI_CONFIG(&count, codes);
    key("codes");
    open_array();
    for (int i = 0; i < count && i < TALVERO_MAX_CODES; ++i) put_text(codes + i * TALVERO_CODE_LEN, TALVERO_CODE_LEN);
    close_array();

    static char text[TALVERO_PRODUCTS_TEXT_LEN];
    const int16_t language = TALVERO_LANG_DEU;
    p_GET_ARC_VERSION(&language, text);
    key("versions"); put_text(text, TALVERO_VERSION_TEXT_LEN);
    p_GET_PRODUCTS(text);
    key("products"); put_text(text, TALVERO_PRODUCTS_TEXT_LEN);
    char name[TALVERO_DESIGNATION_LEN];
    designation(name, "CBK 710 R");
    p_GET_ACCESSORY(name, &language, text);
    key("accessories"); put_text(text, TALVERO_ACCESSORY_TEXT_LEN);
}

static void picture(const char* fan, const char* file)
{
    char name[TALVERO_DESIGNATION_LEN];
    designation(name, fan);
    open_object();

    char path[TALVERO_PICTURE_NAME_LEN];
    memset(path, 0, sizeof path);
    p_GET_PICTURE_NAME(name, path);
    /* The full path: current directory, the data folder, the file. */
    char expected[1024];
#ifdef _WIN32
    char cwd[MAX_PATH + 1];
    const DWORD cwd_length = GetCurrentDirectoryA(sizeof cwd, cwd);
    if (cwd_length == 0 || cwd_length > MAX_PATH) cwd[0] = '\0';
#else
    char cwd[1024];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
#endif
    snprintf(expected, sizeof expected, "%s" PATH_SEPARATOR "TALVERO_IT" PATH_SEPARATOR "%s", cwd, file);
    size_t length = sizeof path;
    while (length > 0 && path[length - 1] == ' ') --length;
    /* The folder and the file keep the case they have on disk. */
    key("name_is_data_file"); put_bool(length == strlen(expected) &&
#ifdef _WIN32
                                       _strnicmp(path, expected, length) == 0
#else
                                       strncasecmp(path, expected, length) == 0
#endif
    );

    int32_t handle = 0;
    p_GET_PICTURE(name, &handle);
    key("handle"); put_bool(handle != 0);
    int32_t width = -1, height = -1, capacity = 0;
    p_GET_PICTURE_PIXELS(&handle, &width, &height, NULL, &capacity);
    key("width"); put_int(width);
    key("height"); put_int(height);
#ifdef _WIN32
    /* Windows callers receive a GDI bitmap and may use it as one. */
    BITMAP bitmap;
    const int is_bitmap = GetObjectType(LongToHandle(handle)) == OBJ_BITMAP &&
                          GetObjectA(LongToHandle(handle), sizeof bitmap, &bitmap) == sizeof bitmap &&
                          bitmap.bmWidth == width && bitmap.bmHeight == height;
#else
    const int is_bitmap = 1;
#endif
    key("platform_bitmap"); put_bool(is_bitmap);
    if (width > 0 && height > 0) {
        capacity = width * height;
        uint32_t* pixels = calloc((size_t)capacity, sizeof *pixels);
        if (pixels) {
            p_GET_PICTURE_PIXELS(&handle, &width, &height, pixels, &capacity);
            uint64_t hash = 1469598103934665603ull;  /* FNV-1a over the pixel words */
            for (int32_t i = 0; i < capacity; ++i) {
                hash ^= pixels[i];
                hash *= 1099511628211ull;
            }
            char text[32];
            snprintf(text, sizeof text, "%016llx", (unsigned long long)hash);
            key("pixels_fnv1a"); put_text(text, strlen(text));
            free(pixels);
        }
    }
    p_RELEASE_PICTURE(&handle);
    width = height = -1;
    p_GET_PICTURE_PIXELS(&handle, &width, &height, NULL, &capacity);
    key("released"); put_bool(width == 0 && height == 0);
    close_object();
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: talvero_caller LIBRARY\n");
        return 2;
    }
#ifdef _WIN32
    library = (void*)LoadLibraryA(argv[1]);
#else
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
#endif
    if (!library) {
        fprintf(stderr, "talvero_caller: cannot load %s\n", argv[1]);
        return 2;
    }
    RESOLVE(GET_INI_CONFIG);
    RESOLVE(GET_ARC_VERSION);
    RESOLVE(GET_CALCULATION_FANALONE);
    RESOLVE(GET_CALCULATION_MULTIFANS);
    RESOLVE(GET_STANDARDS_FANALONE);
    RESOLVE(PRESS_DB_CONST);
    RESOLVE(POINTS_DB_CONST);
    RESOLVE(GET_PCURVES);
    RESOLVE(GET_GRAPH_POWER);
    RESOLVE(GET_GRAPH_SOUND);
    RESOLVE(GET_GRAPH_RPM);
    RESOLVE(GET_GRAPH_ETA);
    RESOLVE(GET_CALCULATION_BELT);
    RESOLVE(GET_CALCULATION_MULTI_BELT);
    RESOLVE(GET_PRODUCTS);
    RESOLVE(GET_ACCESSORY);
    RESOLVE(GET_PICTURE);
    RESOLVE(GET_PICTURE_NAME);
    RESOLVE(GET_PICTURE_PIXELS);
    RESOLVE(RELEASE_PICTURE);

    open_object();
    key("selections");
    open_array();
    selection("CBK-R", 10000, 500);  /* without noise data file */
    selection("CBK-H", 20000, 1200); /* with noise data file */
    selection("AXV-G", 30000, 300);  /* axial, noise data file */
    close_array();
    key("fans");
    open_array();
    fan_alone("CBK 710 R", 10000, 1000);
    fan_alone("CBK 710 H", 10000, 1000); /* with noise data file */
    close_array();
    key("belts");
    open_array();
    belts("CBK 710 R", 860, 2.5, "SPA");
    belts("CBK 1000 H", 929, 15.6, "SPB 2,5");
    close_array();
    texts();
    key("picture");
    picture("CBK 710 R", "CBK-R.BMP");
    close_object();
    return 0;
}
