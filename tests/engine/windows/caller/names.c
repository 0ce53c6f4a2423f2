/*
 * talvero_names LIBRARY SAMPLE_DIR (Windows only): the data-directory rules
 * of talvero.dll on Windows. In a fresh folder it makes a data folder spelt
 * "Talvero_It" holding copies of sample files under Windows-1252 names, then
 * calls the exports with designations in Windows-1252 bytes. Prints one line
 * per check and exits 1 when one fails.
 */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "talvero/talvero.h"

static int failures;

static void check(int ok, const char* what)
{
    printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    if (!ok) ++failures;
}

static void copy_sample(const wchar_t* sample_dir, const wchar_t* from, const wchar_t* to)
{
    wchar_t source[MAX_PATH * 2];
    swprintf(source, sizeof source / sizeof *source, L"%ls\\%ls", sample_dir, from);
    wchar_t target[MAX_PATH * 2];
    swprintf(target, sizeof target / sizeof *target, L"Talvero_It\\%ls", to);
    if (!CopyFileW(source, target, FALSE)) {
        fprintf(stderr, "talvero_names: cannot copy %ls to %ls (error %lu)\n", source, target, GetLastError());
        ExitProcess(2);
    }
}

static void designation(char field[TALVERO_DESIGNATION_LEN], const char* text)
{
    memset(field, ' ', TALVERO_DESIGNATION_LEN);
    memcpy(field, text, strlen(text));
    field[strlen(text)] = '\0';
}

static FARPROC find(HMODULE library, const char* name)
{
    FARPROC address = GetProcAddress(library, name);
    if (!address) {
        fprintf(stderr, "talvero_names: export %s not found\n", name);
        ExitProcess(2);
    }
    return address;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: talvero_names LIBRARY SAMPLE_DIR\n");
        return 2;
    }
    HMODULE library = LoadLibraryW(argv[1]);
    if (!library) {
        fprintf(stderr, "talvero_names: cannot load %ls\n", argv[1]);
        return 2;
    }
    __typeof__(GET_PICTURE_NAME)* picture_name;
    __typeof__(GET_PICTURE)* picture;
    __typeof__(GET_CALCULATION_MULTIFANS)* multifans;
    FARPROC address = find(library, "GET_PICTURE_NAME");
    memcpy(&picture_name, &address, sizeof address);
    address = find(library, "GET_PICTURE");
    memcpy(&picture, &address, sizeof address);
    address = find(library, "GET_CALCULATION_MULTIFANS");
    memcpy(&multifans, &address, sizeof address);

    CreateDirectoryW(L"names.work", NULL);
    if (!SetCurrentDirectoryW(L"names.work")) {
        fprintf(stderr, "talvero_names: cannot enter names.work\n");
        return 2;
    }
    CreateDirectoryW(L"Talvero_It", NULL);
    /* \u00D6 is byte 0xD6 in Windows-1252 (and in Latin-1); \u0160 is byte 0x8A
     * in Windows-1252 only; \u0100 has no Windows-1252 byte and must not be
     * taken for the A it resembles. */
    copy_sample(argv[2], L"CBK-R.bmp", L"F\u00D6N-R.BMP");
    copy_sample(argv[2], L"CBK-R.bmp", L"\u0160UM-R.BMP");
    copy_sample(argv[2], L"CBK-R.bmp", L"\u0100BC-R.BMP");
    copy_sample(argv[2], L"CBK-H.DAT", L"CBK-H.DAT");
    copy_sample(argv[2], L"CBK-H.nse", L"CBK-H.nse");
    copy_sample(argv[2], L"CBK-H.DAT", L"F\u00D6N-H.DAT");
    copy_sample(argv[2], L"CBK-H.nse", L"F\u00D6N-H.nse");
    copy_sample(argv[2], L"CBK-H.DAT", L"F\u00D6N-Q.DAT"); /* the same fans without noise data */

    wchar_t cwd_wide[MAX_PATH + 1];
    char cwd[2 * MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, cwd_wide);
    if (length == 0 || length > MAX_PATH ||
        !WideCharToMultiByte(1252, 0, cwd_wide, -1, cwd, sizeof cwd, NULL, NULL)) {
        fprintf(stderr, "talvero_names: no current directory\n");
        return 2;
    }

    char name[TALVERO_DESIGNATION_LEN];
    char path[TALVERO_PICTURE_NAME_LEN];
    char expected[TALVERO_PICTURE_NAME_LEN];

    designation(name, "F\xD6N 400 R");
    memset(path, 0, sizeof path);
    picture_name(name, path);
    memset(expected, ' ', sizeof expected);
    const int n = snprintf(expected, sizeof expected, "%s\\TALVERO_IT\\F\xD6N-R.BMP", cwd);
    if (n > 0 && (size_t)n < sizeof expected) expected[n] = ' ';
    check(memcmp(path, expected, sizeof path) == 0,
          "GET_PICTURE_NAME gives current directory + \\TALVERO_IT\\ + the Windows-1252 file name");
    if (memcmp(path, expected, sizeof path) != 0) printf("  got      '%.*s'\n  expected '%.*s'\n",
                                                          (int)sizeof path, path, (int)sizeof path, expected);

    int32_t handle = 0;
    picture(name, &handle);
    BITMAP bitmap;
    check(handle != 0 && GetObjectType(LongToHandle(handle)) == OBJ_BITMAP &&
              GetObjectA(LongToHandle(handle), sizeof bitmap, &bitmap) == sizeof bitmap && bitmap.bmWidth > 0,
          "GET_PICTURE of a Windows-1252 name gives a GDI bitmap");
    check(handle != 0 && DeleteObject(LongToHandle(handle)), "the caller releases the bitmap with DeleteObject");

    designation(name, "\x8AUM 400 R");
    handle = 0;
    picture(name, &handle);
    check(handle != 0 && GetObjectType(LongToHandle(handle)) == OBJ_BITMAP,
          "GET_PICTURE finds a file named with a Windows-1252 byte that Latin-1 lacks");
    if (handle != 0) DeleteObject(LongToHandle(handle));

    designation(name, "ABC 400 R");
    memset(path, 0, sizeof path);
    picture_name(name, path);
    memset(expected, ' ', sizeof expected);
    check(memcmp(path, expected, sizeof path) == 0, "a name with no Windows-1252 spelling is not taken for another");
    handle = -1;
    picture(name, &handle);
    check(handle == 0, "GET_PICTURE finds no picture there either");

    /* A series file with an accented name opens, and so does its noise data
     * file beside it: the figures are those of the same file under its own name. */
    const EngineDuty duty = {1, 2, 0, 20, 0, 20000, 1200, 0, {0, 0, 0, 0}, 1.15};
    static FanResult plain[TALVERO_MULTIFAN_RESULTS], accented[TALVERO_MULTIFAN_RESULTS],
        silent[TALVERO_MULTIFAN_RESULTS];
    double code_plain = -1, code_accented = -1, code_silent = -1;
    designation(name, "CBK-H");
    multifans(NULL, NULL, &duty, name, NULL, NULL, &code_plain, plain);
    designation(name, "F\xD6N-H");
    multifans(NULL, NULL, &duty, name, NULL, NULL, &code_accented, accented);
    designation(name, "F\xD6N-Q");
    multifans(NULL, NULL, &duty, name, NULL, NULL, &code_silent, silent);
    check(code_plain == 0 && plain[0].designation[0] != '\0', "the selection runs on CBK-H");
    check(code_accented == 0 && memcmp(plain, accented, sizeof plain) == 0,
          "the selection on F\\xD6N-H reads its archive and noise data file");
    check(code_silent == 0 && plain[0].outlet_lw != silent[0].outlet_lw,
          "without a noise data file the sound figures differ (the check above is not vacuous)");

    printf("%d failure(s)\n", failures);
    return failures ? 1 : 0;
}
