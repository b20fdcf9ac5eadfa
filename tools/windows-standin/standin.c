/* A Windows program of our own that stands in for the family's Windows programs (canton
 * programs, the abx-tax.pro exporter, the remote-maintenance participant) in the tests and in
 * the demo. Installed under any name, it
 *  1. writes "<its own path>.record" (UTF-8): its command line exactly as GetCommandLineW gives
 *     it, a line end, its working folder, a line end;
 *  2. then does what "<its own path>.action" asks, when that file exists:
 *       "exit N"   ends with exit code N (decimal, the full 32 bits);
 *       "crash"    crashes with an access violation;
 *       "stay S"   stays running S seconds, then ends with 0;
 *       "wait"     stays running until "<its own path>.release" exists (five minutes at the
 *                  most), then ends with 0;
 *       "window"   shows its command line and folder in a message box until it is closed;
 *     without the file it ends with 0. */
#include <windows.h>

enum { kPathSize = 32768 };

static WCHAR ownPath[kPathSize];

static void PathWithSuffix(const WCHAR* suffix, WCHAR* out) {
    lstrcpynW(out, ownPath, kPathSize - 16);
    lstrcatW(out, suffix);
}

static void AppendUtf8(HANDLE file, const WCHAR* text) {
    static char buffer[4 * kPathSize];
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
    DWORD written = 0;
    if (n > 1) WriteFile(file, buffer, (DWORD)(n - 1), &written, NULL);
    WriteFile(file, "\r\n", 2, &written, NULL);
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

    char action[64];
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
    if (StartsWith(action, "window")) {
        static WCHAR text[2 * kPathSize + 64];
        lstrcpynW(text, commandLine, kPathSize);
        lstrcatW(text, L"\n\n");
        lstrcatW(text, folder);
        MessageBoxW(NULL, text, ownPath, MB_OK | MB_ICONINFORMATION);
    }
    return 0;
}
