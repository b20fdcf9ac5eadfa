/* The Windows setup of a demo canton program, built with mingw-w64. The demo's package server
 * offers it for the cantons without their program (./scripts/demo --downloads), and Kuvero Start
 * downloads, confirms and runs it under Wine. Its file name says which program it installs:
 * "TAXNZH-2026-setup.exe" installs "TAXNZH26.exe" (natural persons, Zürich, program year 2026).
 * As a setup of the family does, it asks its own question, reads the installation folder
 * ("Pfad_N", "Pfad_J" for juristic persons) from HKEY_LOCAL_MACHINE\SOFTWARE\Corvana\Kuvero in
 * the 32-bit view, where Kuvero Start has written it, and copies itself to PGMS\ there.
 * Started under any other name it is the demo's Windows canton program: a window with its name
 * and command line. Cancel installs nothing and ends with 0, as many setups do. */
#include <windows.h>

enum { kPathSize = 32768 };

static WCHAR ownPath[kPathSize];

static const WCHAR* FileName(const WCHAR* path) {
    const WCHAR* name = path;
    for (const WCHAR* c = path; *c; ++c)
        if (*c == L'\\' || *c == L'/') name = c + 1;
    return name;
}

static int Digit(WCHAR c) {
    return c >= L'0' && c <= L'9' ? c - L'0' : -1;
}

/* "TAX" mode canton "-" year "-setup.exe": the program's name "TAX" mode canton yy ".exe". */
static BOOL ProgramOfSetup(const WCHAR* name, WCHAR* program, WCHAR* mode) {
    if (lstrlenW(name) != 21 || CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name, 3, L"TAX",
                                               3) != CSTR_EQUAL ||
        name[6] != L'-' || name[11] != L'-' ||
        CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name + 11, -1, L"-setup.exe", -1) !=
            CSTR_EQUAL)
        return FALSE;
    for (int i = 7; i < 11; ++i)
        if (Digit(name[i]) < 0) return FALSE;
    *mode = name[3];
    wsprintfW(program, L"TAX%c%c%c%c%c.exe", name[3], name[4], name[5], name[9], name[10]);
    return TRUE;
}

static BOOL InstallationFolder(WCHAR mode, WCHAR* folder, DWORD size) {
    WCHAR value[8];
    wsprintfW(value, L"Pfad_%c", mode);
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Corvana\\Kuvero", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0, bytes = (size - 2) * sizeof(WCHAR);
    const LONG result = RegQueryValueExW(key, value, NULL, &type, (BYTE*)folder, &bytes);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return FALSE;
    folder[bytes / sizeof(WCHAR)] = 0;
    const int length = lstrlenW(folder);
    if (length == 0) return FALSE;
    if (folder[length - 1] != L'\\') lstrcatW(folder, L"\\");
    return TRUE;
}

static int Install(const WCHAR* program, WCHAR mode) {
    static WCHAR folder[kPathSize], target[kPathSize], question[kPathSize];
    if (!InstallationFolder(mode, folder, kPathSize - 64)) {
        MessageBoxW(NULL, L"The installation folder of Kuvero is not in the registry.",
                    L"Kuvero demo setup", MB_OK | MB_ICONERROR);
        return 2;
    }
    wsprintfW(question, L"Install the demo canton program %s into %sPGMS?", program, folder);
    if (MessageBoxW(NULL, question, L"Kuvero demo setup", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return 0;
    lstrcpyW(target, folder);
    lstrcatW(target, L"PGMS");
    CreateDirectoryW(target, NULL);
    lstrcatW(target, L"\\");
    lstrcatW(target, program);
    return CopyFileW(ownPath, target, FALSE) ? 0 : 3;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR arguments, int show) {
    (void)instance, (void)previous, (void)arguments, (void)show;
    static WCHAR program[64], text[kPathSize];
    WCHAR mode = L'N';
    GetModuleFileNameW(NULL, ownPath, kPathSize);
    if (ProgramOfSetup(FileName(ownPath), program, &mode)) return Install(program, mode);
    wsprintfW(text, L"Kuvero demo canton program %s\n\n%s", FileName(ownPath), GetCommandLineW());
    MessageBoxW(NULL, text, L"Kuvero", MB_OK | MB_ICONINFORMATION);
    return 0;
}
