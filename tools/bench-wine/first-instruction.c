/* A Windows program whose first instruction notes the time: it writes the real time
 * (nanoseconds since 1970, the clock of Linux's CLOCK_REALTIME) into "<its own path>.first"
 * and ends. No C runtime runs before it: its entry point is the first code of the program.
 * Built twice: with kernel32 alone, and with LIKE_A_CANTON_PROGRAM importing the libraries a
 * canton program's window, printing and databases need, which Wine loads and initialises before
 * the first instruction as it does for a canton program. */
#include <windows.h>
#ifdef LIKE_A_CANTON_PROGRAM
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>

/* Never called: the references make the program import the libraries. */
void Imports(void) {
    InitCommonControls();
    MessageBoxW(NULL, L"", L"", MB_OK);
    GetStockObject(WHITE_BRUSH);
    CoInitialize(NULL);
    SysFreeString(NULL);
    ShellExecuteW(NULL, NULL, NULL, NULL, NULL, SW_SHOW);
    GetOpenFileNameW(NULL);
    RegCloseKey(NULL);
}
#endif

void Entry(void) {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const ULONGLONG ticks = ((ULONGLONG)now.dwHighDateTime << 32) | now.dwLowDateTime;
    ULONGLONG ns = (ticks - 116444736000000000ULL) * 100ULL; /* 1601 -> 1970, 100 ns -> 1 ns */

    static WCHAR path[MAX_PATH + 8];
    const DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) ExitProcess(2);
    const WCHAR suffix[] = L".first";
    for (int i = 0; i < 7; ++i) path[length + (DWORD)i] = suffix[i];

    char text[24];
    int at = (int)sizeof text;
    text[--at] = '\n';
    do {
        text[--at] = (char)('0' + ns % 10);
        ns /= 10;
    } while (ns > 0);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) ExitProcess(3);
    DWORD written = 0;
    WriteFile(file, text + at, (DWORD)(sizeof text) - (DWORD)at, &written, NULL);
    CloseHandle(file);
    ExitProcess(0);
}
