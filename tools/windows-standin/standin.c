/* A Windows program of our own that stands in for the family's Windows programs (canton
 * programs, the abx-tax.pro exporter, the remote-maintenance participant, their setups) in the
 * tests and in the demo. Installed under any name, it
 *  1. writes "<its own path>.record" (UTF-8): its command line exactly as GetCommandLineW gives
 *     it, a line end, its working folder, a line end, then one line for each registry value that
 *     "<its own path>.registry" asks for, one per line as "VIEW KEY\NAME" with VIEW HKCU,
 *     HKLM64 or HKLM32: the line asked, "=" and the value (a number for a REG_DWORD, "(none)"
 *     when it is missing);
 *  2. then does what "<its own path>.action" asks, when that file exists:
 *       "exit N"   ends with exit code N (decimal, the full 32 bits);
 *       "crash"    crashes with an access violation;
 *       "stay S"   stays running S seconds, then ends with 0;
 *       "wait"     stays running until "<its own path>.release" exists (five minutes at the
 *                  most), then ends with 0;
 *       "window"   shows its command line and folder in a message box until it is closed;
 *       "write N"  writes N bytes to its standard output and ends with 0;
 *       "install NAME PATH"  installs itself as a setup of the family would: copies itself to
 *                  PATH below the folder that NAME names under HKEY_LOCAL_MACHINE
 *                  "SOFTWARE\Corvana\Kuvero" in the 32-bit view, and ends with 0;
 *       "bootstrap S NAME PATH"  as a setup that hands over to its installer: starts a copy of
 *                  itself and ends with 0 at once; the copy waits S seconds, then does
 *                  "install NAME PATH";
 *     without the file it ends with 0. */
#include <windows.h>

enum { kPathSize = 32768 };

static WCHAR ownPath[kPathSize];

static void PathWithSuffix(const WCHAR* suffix, WCHAR* out) {
    lstrcpynW(out, ownPath, kPathSize - 16);
    lstrcatW(out, suffix);
}

static void AppendText(HANDLE file, const WCHAR* text) {
    static char buffer[4 * kPathSize];
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
    DWORD written = 0;
    if (n > 1) WriteFile(file, buffer, (DWORD)(n - 1), &written, NULL);
}

static void AppendUtf8(HANDLE file, const WCHAR* text) {
    DWORD written = 0;
    AppendText(file, text);
    WriteFile(file, "\r\n", 2, &written, NULL);
}

/* The registry value a line of ".registry" asks for, as text; FALSE when it is missing. */
static BOOL ReadValue(WCHAR* line, WCHAR* out, DWORD outSize) {
    HKEY root = HKEY_CURRENT_USER;
    REGSAM view = 0;
    WCHAR* path = line;
    while (*path && *path != L' ') ++path;
    if (!*path) return FALSE;
    *path++ = 0;
    if (!lstrcmpW(line, L"HKLM64")) root = HKEY_LOCAL_MACHINE, view = KEY_WOW64_64KEY;
    if (!lstrcmpW(line, L"HKLM32")) root = HKEY_LOCAL_MACHINE, view = KEY_WOW64_32KEY;
    path[-1] = L' ';
    WCHAR* name = path + lstrlenW(path);
    while (name > path && name[-1] != L'\\') --name;
    if (name == path) return FALSE;
    name[-1] = 0;
    HKEY key;
    DWORD type = 0, size = outSize * sizeof(WCHAR);
    LONG result = RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE | view, &key);
    if (result == ERROR_SUCCESS) {
        result = RegQueryValueExW(key, name, NULL, &type, (BYTE*)out, &size);
        RegCloseKey(key);
    }
    name[-1] = L'\\';
    if (result != ERROR_SUCCESS) return FALSE;
    if (type == REG_DWORD) {
        wsprintfW(out, L"%lu", *(DWORD*)out);
    } else {
        out[min(size / sizeof(WCHAR), outSize - 1)] = 0;
    }
    return TRUE;
}

/* One line of the record for each value that "<own path>.registry" asks for. */
static void RecordRegistry(HANDLE file) {
    static WCHAR path[kPathSize], asked[4096], value[kPathSize];
    static char bytes[4096];
    PathWithSuffix(L".registry", path);
    HANDLE list = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (list == INVALID_HANDLE_VALUE) return;
    DWORD got = 0;
    ReadFile(list, bytes, sizeof bytes - 1, &got, NULL);
    CloseHandle(list);
    bytes[got] = 0;
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes, -1, asked, 4096);
    if (n <= 0) return;
    for (WCHAR* line = asked; *line;) {
        WCHAR* end = line;
        while (*end && *end != L'\n' && *end != L'\r') ++end;
        const WCHAR next = *end;
        *end = 0;
        if (*line) {
            DWORD written = 0;
            AppendText(file, line);
            WriteFile(file, "=", 1, &written, NULL);
            AppendUtf8(file, ReadValue(line, value, kPathSize) ? value : L"(none)");
        }
        line = next ? end + 1 : end;
    }
}

/* Written beside and renamed into place, so that a reader never sees half a record. */
static void Record(const WCHAR* commandLine, const WCHAR* folder) {
    static WCHAR target[kPathSize], partial[kPathSize];
    PathWithSuffix(L".record", target);
    PathWithSuffix(L".record.part", partial);
    HANDLE file = CreateFileW(partial, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    AppendUtf8(file, commandLine);
    AppendUtf8(file, folder);
    RecordRegistry(file);
    CloseHandle(file);
    MoveFileExW(partial, target, MOVEFILE_REPLACE_EXISTING);
}

static void ReadAction(char* action, DWORD size) {
    static WCHAR path[kPathSize];
    PathWithSuffix(L".action", path);
    action[0] = 0;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD got = 0;
    ReadFile(file, action, size - 1, &got, NULL);
    action[got] = 0;
    CloseHandle(file);
}

static DWORD NumberAfter(const char* text) {
    while (*text && (*text < '0' || *text > '9')) ++text;
    DWORD value = 0;
    while (*text >= '0' && *text <= '9') value = value * 10 + (DWORD)(*text++ - '0');
    return value;
}

static BOOL StartsWith(const char* text, const char* word) {
    while (*word)
        if (*text++ != *word++) return FALSE;
    return TRUE;
}

/* Writes count bytes to standard output; what the handle refuses is dropped. */
static void WriteOutput(DWORD count) {
    static char chunk[4096];
    for (DWORD i = 0; i < sizeof chunk; ++i) chunk[i] = 'x';
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (count > 0) {
        DWORD written = 0;
        const DWORD part = count < sizeof chunk ? count : sizeof chunk;
        if (!WriteFile(output, chunk, part, &written, NULL)) return;
        count -= part;
    }
}

/* "install NAME PATH": copies this program to PATH below the folder that NAME names. */
static void Install(const char* arguments) {
    static WCHAR line[1024], folder[kPathSize], target[kPathSize];
    while (*arguments == ' ') ++arguments;
    if (MultiByteToWideChar(CP_UTF8, 0, arguments, -1, line, 1024) <= 0) return;
    WCHAR* path = line;
    while (*path && *path != L' ') ++path;
    if (!*path) return;
    *path++ = 0;
    WCHAR* end = path + lstrlenW(path);
    while (end > path && (end[-1] == L'\r' || end[-1] == L'\n' || end[-1] == L' ')) *--end = 0;
    HKEY key;
    DWORD type = 0, size = sizeof folder - sizeof(WCHAR);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Corvana\\Kuvero", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return;
    const LONG result = RegQueryValueExW(key, line, NULL, &type, (BYTE*)folder, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return;
    folder[size / sizeof(WCHAR)] = 0;
    lstrcpynW(target, folder, kPathSize);
    lstrcatW(target, path);
    /* Every folder on the way, as a setup makes them. */
    for (WCHAR* c = target + 3; *c; ++c) {
        if (*c != L'\\') continue;
        *c = 0;
        CreateDirectoryW(target, NULL);
        *c = L'\\';
    }
    CopyFileW(ownPath, target, FALSE);
}

/* The text after the number that follows the action's word. */
static const char* AfterNumber(const char* text) {
    while (*text && (*text < '0' || *text > '9')) ++text;
    while (*text >= '0' && *text <= '9') ++text;
    return text;
}

/* "bootstrap S NAME PATH": the parent starts its copy and ends; the copy (which finds the
 * variable that the parent set) installs after S seconds. */
static void Bootstrap(const char* action) {
    static WCHAR line[kPathSize + 16];
    if (GetEnvironmentVariableW(L"KUVERO_STANDIN_COPY", NULL, 0) > 0) {
        Sleep(NumberAfter(action) * 1000);
        Install(AfterNumber(action));
        return;
    }
    SetEnvironmentVariableW(L"KUVERO_STANDIN_COPY", L"1");
    lstrcpyW(line, L"\"");
    lstrcatW(line, ownPath);
    lstrcatW(line, L"\"");
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    if (CreateProcessW(ownPath, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR arguments, int show) {
    (void)instance;
    (void)previous;
    (void)arguments;
    (void)show;
    static WCHAR folder[kPathSize];
    const WCHAR* commandLine = GetCommandLineW();
    GetModuleFileNameW(NULL, ownPath, kPathSize);
    GetCurrentDirectoryW(kPathSize, folder);
    Record(commandLine, folder);

    char action[256];
    ReadAction(action, sizeof action);
    if (StartsWith(action, "exit")) ExitProcess(NumberAfter(action));
    if (StartsWith(action, "crash")) {
        volatile int* nowhere = NULL;
        *nowhere = 1;
    }
    if (StartsWith(action, "stay")) Sleep(NumberAfter(action) * 1000);
    if (StartsWith(action, "wait")) {
        static WCHAR release[kPathSize];
        PathWithSuffix(L".release", release);
        for (int i = 0; i < 6000 && GetFileAttributesW(release) == INVALID_FILE_ATTRIBUTES; ++i)
            Sleep(50);
    }
    if (StartsWith(action, "write")) WriteOutput(NumberAfter(action));
    if (StartsWith(action, "install")) Install(action + 7);
    if (StartsWith(action, "bootstrap")) Bootstrap(action);
    if (StartsWith(action, "window")) {
        static WCHAR text[2 * kPathSize + 64];
        lstrcpynW(text, commandLine, kPathSize);
        lstrcatW(text, L"\n\n");
        lstrcatW(text, folder);
        MessageBoxW(NULL, text, ownPath, MB_OK | MB_ICONINFORMATION);
    }
    return 0;
}
