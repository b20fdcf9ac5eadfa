/* Starts one Windows program under Wine with a command line given byte for byte and the family's
 * settings in its registry, and reports what became of it. Kuvero Start runs this program
 * through Wine because Wine's own command line (the Unix arguments, split and joined again)
 * cannot carry blanks, quotes and the characters after a closing quote unchanged.
 *
 * Standard input, each field ended by a NUL character (UTF-8):
 *   the program's Windows path, the command line (at most 32766 UTF-16 units),
 *   then any number of registry values, five fields each:
 *     where: "M" HKEY_LOCAL_MACHINE in the 64-bit and the 32-bit view, "U" HKEY_CURRENT_USER
 *            before the start, "L" HKEY_CURRENT_USER once the program is loaded;
 *     key (below the root), value name, type (hexadecimal), data (hexadecimal bytes).
 * Standard output, one line each:
 *   "loaded <process id>"  the program is loaded and runs (its imports are resolved);
 *   "failed <error>"       CreateProcessW refused it (193: not a program Wine can run; 206: the
 *                          command line is too long);
 *   "ended <exit code>"    it ended before it was loaded (a 32-bit program on a Wine without
 *                          32-bit support ends this way);
 *   "exit <exit code>"     it ran and ended; the full 32-bit code in hexadecimal, so that an
 *                          exception code (0xC0000005 for an access violation) stays whole.
 * The program inherits the working folder and the environment; its standard input, output and
 * error are NUL, so that nothing it writes reaches this report and nothing blocks it. */
#include <windows.h>

#include <string.h>

enum {
    kMaxRequest = 16 * 1024 * 1024,
    kMaxPath = 32768,
    kMaxCommandLine = 32767 /* with the closing NUL */
};

static HANDLE report;

static void Say(const char* word, DWORD value, BOOL hex) {
    char line[64];
    DWORD written = 0;
    const int length = wsprintfA(line, hex ? "%s %lx\n" : "%s %lu\n", word, value);
    WriteFile(report, line, (DWORD)length, &written, NULL);
}

/* Reads standard input to its end into a buffer that grows; NULL when it does not fit. */
static char* ReadRequest(DWORD* size) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE heap = GetProcessHeap();
    DWORD capacity = 65536, total = 0, got = 0;
    char* buffer = HeapAlloc(heap, 0, capacity);
    while (buffer && ReadFile(input, buffer + total, capacity - total, &got, NULL) && got > 0) {
        total += got;
        if (total < capacity) continue;
        if (capacity >= kMaxRequest) return NULL;
        capacity *= 2;
        buffer = HeapReAlloc(heap, 0, buffer, capacity);
    }
    *size = total;
    return buffer;
}

/* The next field of the request, or NULL at its end. */
static const char* NextField(const char** cursor, const char* end, int* length) {
    const char* field = *cursor;
    if (field >= end) return NULL;
    const char* nul = memchr(field, 0, (size_t)(end - field));
    if (!nul) return NULL;
    *length = (int)(nul - field);
    *cursor = nul + 1;
    return field;
}

static BOOL Utf8ToWide(const char* text, int length, WCHAR* out, int outSize) {
    if (length == 0) {
        out[0] = 0;
        return TRUE;
    }
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, out, outSize - 1);
    if (n <= 0) return FALSE;
    out[n] = 0;
    return TRUE;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/* One registry value of the request, its fields as they stand in the request. */
typedef struct {
    const char* fields[5]; /* where, key, name, type, data */
    int lengths[5];
} Setting;

static BOOL NextSetting(const char** cursor, const char* end, Setting* setting) {
    for (int i = 0; i < 5; ++i) {
        setting->fields[i] = NextField(cursor, end, &setting->lengths[i]);
        if (!setting->fields[i]) return FALSE;
    }
    return setting->lengths[0] == 1;
}

static BOOL HexToBytes(const char* text, int length, BYTE* out) {
    for (int i = 0; i + 1 < length; i += 2) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return FALSE;
        out[i / 2] = (BYTE)(high * 16 + low);
    }
    return length % 2 == 0;
}

/* Writes one value: root, key and view as the setting says; a value that cannot be read or
 * written is passed over. */
static void WriteValue(HKEY root, REGSAM view, const Setting* setting) {
    static WCHAR key[kMaxPath], name[kMaxPath];
    static BYTE* data;
    static int capacity;
    DWORD type = 0;
    for (int i = 0; i < setting->lengths[3]; ++i) {
        const int digit = HexDigit(setting->fields[3][i]);
        if (digit < 0) return;
        type = type * 16 + (DWORD)digit;
    }
    const int size = setting->lengths[4] / 2;
    if (size > capacity) {
        data = data ? HeapReAlloc(GetProcessHeap(), 0, data, (SIZE_T)size)
                    : HeapAlloc(GetProcessHeap(), 0, (SIZE_T)size);
        capacity = data ? size : 0;
        if (!data) return;
    }
    if (!Utf8ToWide(setting->fields[1], setting->lengths[1], key, kMaxPath) ||
        !Utf8ToWide(setting->fields[2], setting->lengths[2], name, kMaxPath) ||
        !HexToBytes(setting->fields[4], setting->lengths[4], data))
        return;
    HKEY handle;
    if (RegCreateKeyExW(root, key, 0, NULL, 0, KEY_SET_VALUE | view, NULL, &handle, NULL) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(handle, name, 0, type, data, (DWORD)size);
    RegCloseKey(handle);
}

/* Writes the settings of the request that belong to this moment: "M" and "U" before the start,
 * "L" once the program is loaded. Writing a value that is already there changes nothing. */
static void WriteSettings(const char* settings, const char* end, BOOL loaded) {
    const char* cursor = settings;
    Setting setting;
    while (NextSetting(&cursor, end, &setting)) {
        const char where = setting.fields[0][0];
        if (loaded != (where == 'L')) continue;
        if (where == 'M') {
            WriteValue(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, &setting);
            WriteValue(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, &setting);
        } else {
            WriteValue(HKEY_CURRENT_USER, 0, &setting);
        }
    }
}

/* Follows the new process until its loader has finished (the initial breakpoint), writes the
 * settings of that moment and lets it run free. FALSE when it ended before; its exit code is
 * then in *exitCode. */
static BOOL AwaitLoaded(DWORD* exitCode, const char* settings, const char* end) {
    for (;;) {
        DEBUG_EVENT event;
        if (!WaitForDebugEvent(&event, INFINITE)) return FALSE;
        DWORD verdict = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT:
                if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXCEPTION_DEBUG_EVENT:
                if (event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
                    WriteSettings(settings, end, TRUE);
                    DebugSetProcessKillOnExit(FALSE);
                    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                    DebugActiveProcessStop(event.dwProcessId);
                    return TRUE;
                }
                verdict = DBG_EXCEPTION_NOT_HANDLED;
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                *exitCode = event.u.ExitProcess.dwExitCode;
                ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                return FALSE;
            default:
                break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, verdict);
    }
}

/* The program's standard handles: NUL, inheritable, while the starter's own stay its own. */
static HANDLE OwnHandles(STARTUPINFOW* startup) {
    const DWORD ours[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        const HANDLE handle = GetStdHandle(ours[i]);
        if (handle && handle != INVALID_HANDLE_VALUE)
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, NULL, TRUE};
    const HANDLE nul =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, OPEN_EXISTING, 0, NULL);
    if (nul == INVALID_HANDLE_VALUE) return NULL;
    startup->dwFlags |= STARTF_USESTDHANDLES;
    startup->hStdInput = startup->hStdOutput = startup->hStdError = nul;
    return nul;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR arguments, int show) {
    (void)instance;
    (void)previous;
    (void)arguments;
    (void)show;
    static WCHAR program[kMaxPath];
    static WCHAR commandLine[kMaxCommandLine];
    report = GetStdHandle(STD_OUTPUT_HANDLE);

    DWORD size = 0;
    const char* request = ReadRequest(&size);
    const char* end = request ? request + size : NULL;
    const char* cursor = request;
    int programLength = 0, lineLength = 0;
    const char* programText = request ? NextField(&cursor, end, &programLength) : NULL;
    const char* lineText = programText ? NextField(&cursor, end, &lineLength) : NULL;
    if (!lineText || !Utf8ToWide(programText, programLength, program, kMaxPath)) {
        Say("failed", ERROR_INVALID_PARAMETER, FALSE);
        return 1;
    }
    if (!Utf8ToWide(lineText, lineLength, commandLine, kMaxCommandLine)) {
        Say("failed", ERROR_FILENAME_EXCED_RANGE, FALSE);
        return 1;
    }
    const char* settings = cursor;
    WriteSettings(settings, end, FALSE);

    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    const HANDLE nul = OwnHandles(&startup);
    /* The program path is given apart from the command line: nothing of the line is taken for
     * a program, however its first word reads. Only the NUL handle is inheritable. */
    if (!CreateProcessW(program, commandLine, NULL, NULL, nul != NULL, DEBUG_ONLY_THIS_PROCESS,
                        NULL, NULL, &startup, &process)) {
        Say("failed", GetLastError(), FALSE);
        return 1;
    }
    if (nul) CloseHandle(nul);
    DWORD exitCode = 0;
    if (!AwaitLoaded(&exitCode, settings, end)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &exitCode);
        Say("ended", exitCode, TRUE);
        return 1;
    }
    Say("loaded", process.dwProcessId, FALSE);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &exitCode);
    Say("exit", exitCode, TRUE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
