/* Starts one Windows program under Wine with a command line given byte for byte, and reports
 * what became of it. Kuvero Start runs this program through Wine because Wine's own command
 * line (the Unix arguments, split and joined again) cannot carry blanks, quotes and the
 * characters after a closing quote unchanged.
 *
 * Standard input: the program's Windows path, a NUL character, the command line (UTF-8).
 * Standard output, one line each:
 *   "loaded <process id>"  the program is loaded and runs (its imports are resolved);
 *   "failed <error>"       CreateProcessW refused it (193: not a program Wine can run);
 *   "ended <exit code>"    it ended before it was loaded (a 32-bit program on a Wine without
 *                          32-bit support ends this way);
 *   "exit <exit code>"     it ran and ended; the full 32-bit code in hexadecimal, so that an
 *                          exception code (0xC0000005 for an access violation) stays whole.
 * The program inherits the working folder and the environment. */
#include <windows.h>

enum { kMaxRequest = 262144, kMaxCommandLine = 32768 };

static HANDLE report;

static void Say(const char* word, DWORD value, BOOL hex) {
    char line[64];
    DWORD written = 0;
    const int length = wsprintfA(line, hex ? "%s %lx\n" : "%s %lu\n", word, value);
    WriteFile(report, line, (DWORD)length, &written, NULL);
}

/* Reads standard input to its end; returns the number of bytes, -1 when it does not fit. */
static int ReadRequest(char* buffer, int size) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD total = 0, got = 0;
    while (ReadFile(input, buffer + total, (DWORD)size - total, &got, NULL) && got > 0) {
        total += got;
        if (total == (DWORD)size) return -1;
    }
    return (int)total;
}

static BOOL Utf8ToWide(const char* text, int length, WCHAR* out, int outSize) {
    if (length == 0) {
        out[0] = 0;
        return TRUE;
    }
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, out, outSize - 1);
    if (n <= 0) return FALSE;
    out[n] = 0;
    return TRUE;
}

/* Follows the new process until its loader has finished (the initial breakpoint), then lets it
 * run free. FALSE when it ended before; its exit code is then in *exitCode. */
static BOOL AwaitLoaded(DWORD* exitCode) {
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

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR arguments, int show) {
    (void)instance;
    (void)previous;
    (void)arguments;
    (void)show;
    static char request[kMaxRequest];
    static WCHAR program[kMaxCommandLine];
    static WCHAR commandLine[kMaxCommandLine];
    report = GetStdHandle(STD_OUTPUT_HANDLE);

    const int length = ReadRequest(request, kMaxRequest);
    const char* separator = length > 0 ? memchr(request, 0, (size_t)length) : NULL;
    if (!separator ||
        !Utf8ToWide(request, (int)(separator - request), program, kMaxCommandLine) ||
        !Utf8ToWide(separator + 1, length - (int)(separator + 1 - request), commandLine,
                    kMaxCommandLine)) {
        Say("failed", ERROR_INVALID_PARAMETER, FALSE);
        return 1;
    }

    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    /* The program path is given apart from the command line: nothing of the line is taken for
     * a program, however its first word reads. */
    if (!CreateProcessW(program, commandLine, NULL, NULL, FALSE, DEBUG_ONLY_THIS_PROCESS, NULL,
                        NULL, &startup, &process)) {
        Say("failed", GetLastError(), FALSE);
        return 1;
    }
    DWORD exitCode = 0;
    if (!AwaitLoaded(&exitCode)) {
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
