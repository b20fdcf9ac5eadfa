/* Starts one Windows program under Wine with a command line given byte for byte and the family's
 * settings in its registry, and reports what became of it. Kuvero Start runs this program
 * through Wine because Wine's own command line (the Unix arguments, split and joined again)
 * cannot carry blanks, quotes and the characters after a closing quote unchanged.
 *
 * Standard input, each field ended by a NUL character (UTF-8), read to its end:
 *   the program's Windows path, the command line (at most 32766 UTF-16 units), the working
 *   folder (Windows path; empty: the starter's own), then any number of registry values, five
 *   fields each (the whole request at most 256 MiB):
 *     where: "T" (every other field empty): the program's whole process tree is waited for;
 *            "F" a key of the program family (name, type and data empty): values are written and
 *            removed below these keys only, in either root; every other value is passed over;
 *            "M" HKEY_LOCAL_MACHINE in the 64-bit and the 32-bit view, "U" HKEY_CURRENT_USER,
 *            both written while Wine makes the program's process and before it runs any code
 *            of its own; "L" HKEY_CURRENT_USER once the program is loaded; "X"
 *            HKEY_LOCAL_MACHINE in both views and "Y" HKEY_CURRENT_USER: the value is removed
 *            before the start where it still has this type and data (a value Kuvero Start wrote
 *            that its settings no longer hold, unless a setup has changed it since);
 *     key (below the root), value name, type (hexadecimal), data (hexadecimal bytes).
 * Standard output, one line each:
 *   "loaded <process id>"  the program is loaded and runs (its imports are resolved);
 *   "failed <error>"       CreateProcessW refused it (193: not a program Wine can run; 206: the
 *                          command line is too long);
 *   "ended <exit code>"    it ended before it was loaded (a 32-bit program on a Wine without
 *                          32-bit support ends this way);
 *   "exit <exit code>"     it ran and ended; the full 32-bit code in hexadecimal, so that an
 *                          exception code (0xC0000005 for an access violation) stays whole.
 *                          With "T", only once every process it started has ended as well (a
 *                          setup that hands over to its installer and ends): the program is put
 *                          into a job object before it runs, and its children are in it too.
 * An empty standard input asks for nothing: the starter ends without a word. So Kuvero Start can
 * start it ahead of time and hand it a request later, or none.
 * The program inherits the environment; its standard input, output and error are NUL, so that
 * nothing it writes reaches this report and nothing blocks it.
 *
 * The starter uses no C runtime and nothing of user32, only kernel32 and advapi32 (the
 * registry): every library more is loaded by Wine at each start. */
#include <windows.h>

/* The compiler may turn the zeroing of a structure into a call of memset; without a C runtime it
 * is this one (volatile, so that it does not become a call of itself). */
void* memset(void* target, int value, size_t count) {
    volatile char* byte = target;
    while (count--) *byte++ = (char)value;
    return target;
}

enum {
    kMaxRequest = 256 * 1024 * 1024,
    kMaxFamilyKeys = 16,
    kMaxPath = 32768,
    kMaxCommandLine = 32767 /* with the closing NUL */
};

static HANDLE report;

/* One line of the report: the word, a blank, the value in decimal or hexadecimal digits. */
static void Say(const char* word, DWORD value, BOOL hex) {
    char line[64], digits[16];
    int length = 0, count = 0;
    while (*word) line[length++] = *word++;
    line[length++] = ' ';
    const DWORD base = hex ? 16 : 10;
    do {
        const DWORD digit = value % base;
        digits[count++] = (char)(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
    } while (value > 0);
    while (count > 0) line[length++] = digits[--count];
    line[length++] = '\n';
    DWORD written = 0;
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
    const char* nul = field;
    while (nul < end && *nul) ++nul;
    if (nul == end) return NULL;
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

/* An open key of the registry, kept while the settings that follow name it too: consecutive
 * values of one key cost one opening. */
typedef struct {
    HKEY root;
    REGSAM view;
    const char* key; /* the key's field in the request */
    int keyLength;
    HKEY handle;
} OpenKey;

static BOOL SameBytes(const char* a, const char* b, int length) {
    for (int i = 0; i < length; ++i)
        if (a[i] != b[i]) return FALSE;
    return TRUE;
}

static HKEY KeyFor(OpenKey* open, HKEY root, REGSAM view, const Setting* setting) {
    if (open->handle && open->root == root && open->view == view &&
        open->keyLength == setting->lengths[1] &&
        SameBytes(open->key, setting->fields[1], setting->lengths[1]))
        return open->handle;
    static WCHAR key[kMaxPath];
    if (open->handle) RegCloseKey(open->handle);
    open->handle = NULL;
    if (!Utf8ToWide(setting->fields[1], setting->lengths[1], key, kMaxPath) ||
        RegCreateKeyExW(root, key, 0, NULL, 0, KEY_SET_VALUE | view, NULL, &open->handle, NULL) !=
            ERROR_SUCCESS)
        return open->handle = NULL;
    open->root = root;
    open->view = view;
    open->key = setting->fields[1];
    open->keyLength = setting->lengths[1];
    return open->handle;
}

/* Writes one value: root, key and view as the setting says; a value that cannot be read or
 * written is passed over. */
static void WriteValue(OpenKey* open, HKEY root, REGSAM view, const Setting* setting) {
    static WCHAR name[kMaxPath];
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
    if (!Utf8ToWide(setting->fields[2], setting->lengths[2], name, kMaxPath) ||
        !HexToBytes(setting->fields[4], setting->lengths[4], data))
        return;
    const HKEY key = KeyFor(open, root, view, setting);
    if (key) RegSetValueExW(key, name, 0, type, data, (DWORD)size);
}

/* Removes one value where it still holds the setting's type and data. */
static void RemoveValue(HKEY root, REGSAM view, const Setting* setting) {
    static WCHAR key[kMaxPath], name[kMaxPath];
    static BYTE wanted[4096], held[4096];
    DWORD type = 0;
    for (int i = 0; i < setting->lengths[3]; ++i) {
        const int digit = HexDigit(setting->fields[3][i]);
        if (digit < 0) return;
        type = type * 16 + (DWORD)digit;
    }
    const DWORD size = (DWORD)(setting->lengths[4] / 2);
    if (size > sizeof wanted || !HexToBytes(setting->fields[4], setting->lengths[4], wanted) ||
        !Utf8ToWide(setting->fields[1], setting->lengths[1], key, kMaxPath) ||
        !Utf8ToWide(setting->fields[2], setting->lengths[2], name, kMaxPath))
        return;
    HKEY handle = NULL;
    if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE | view, &handle) !=
        ERROR_SUCCESS)
        return;
    DWORD heldType = 0, heldSize = sizeof held;
    if (RegQueryValueExW(handle, name, NULL, &heldType, held, &heldSize) == ERROR_SUCCESS &&
        heldType == type && heldSize == size &&
        SameBytes((const char*)held, (const char*)wanted, (int)size))
        RegDeleteValueW(handle, name);
    RegCloseKey(handle);
}

/* The family's keys, as the request names them. */
static struct {
    const char* key;
    int length;
} families[kMaxFamilyKeys];
static int familyCount;

static BOOL waitForTree;

/* The family's keys, and whether the whole process tree is waited for. */
static void FindFamilyKeys(const char* settings, const char* end) {
    const char* cursor = settings;
    Setting setting;
    while (NextSetting(&cursor, end, &setting)) {
        if (setting.fields[0][0] == 'T') waitForTree = TRUE;
        if (setting.fields[0][0] != 'F' || familyCount == kMaxFamilyKeys) continue;
        families[familyCount].key = setting.fields[1];
        families[familyCount++].length = setting.lengths[1];
    }
}

static char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

/* TRUE for a key that is a family key or lies below one (letter case aside): nothing of the request
 * reaches another part of the registry, whatever our settings files hold. */
static BOOL BelowFamilyKey(const Setting* setting) {
    const char* key = setting->fields[1];
    const int length = setting->lengths[1];
    for (int i = 0; i < familyCount; ++i) {
        const int familyLength = families[i].length;
        if (familyLength == 0 || length < familyLength) continue;
        int same = 0;
        while (same < familyLength && Folded(key[same]) == Folded(families[i].key[same])) ++same;
        if (same == familyLength && (length == familyLength || key[familyLength] == '\\'))
            return TRUE;
    }
    return FALSE;
}

/* Writes the settings of the request that belong to this moment: "M" and "U" before the start,
 * "L" once the program is loaded. Writing a value that is already there changes nothing. */
static void WriteSettings(const char* settings, const char* end, BOOL loaded) {
    const char* cursor = settings;
    Setting setting;
    OpenKey open[3] = {{0}}; /* machine 64-bit, machine 32-bit, user */
    while (NextSetting(&cursor, end, &setting)) {
        const char where = setting.fields[0][0];
        if (where == 'F' || where == 'T' || loaded != (where == 'L') || !BelowFamilyKey(&setting))
            continue;
        if (where == 'X') {
            RemoveValue(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, &setting);
            RemoveValue(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, &setting);
        } else if (where == 'Y') {
            RemoveValue(HKEY_CURRENT_USER, 0, &setting);
        } else if (where == 'M') {
            WriteValue(&open[0], HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, &setting);
            WriteValue(&open[1], HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, &setting);
        } else {
            WriteValue(&open[2], HKEY_CURRENT_USER, 0, &setting);
        }
    }
    for (int i = 0; i < 3; ++i)
        if (open[i].handle) RegCloseKey(open[i].handle);
}

/* The settings of the request that go before the start: written by a thread of their own while
 * Wine makes the program's process, and done before the process runs any code of its own (the
 * first debug event waits for them). */
typedef struct {
    const char* settings;
    const char* end;
} SettingsBefore;

static DWORD WINAPI WriteSettingsBefore(LPVOID parameter) {
    const SettingsBefore* before = parameter;
    WriteSettings(before->settings, before->end, FALSE);
    return 0;
}

static void AwaitThread(HANDLE* thread) {
    if (!*thread) return;
    WaitForSingleObject(*thread, INFINITE);
    CloseHandle(*thread);
    *thread = NULL;
}

/* Follows the new process until its loader has finished (the initial breakpoint), writes the
 * settings of that moment and lets it run free. FALSE when it ended before; its exit code is
 * then in *exitCode. */
static BOOL AwaitLoaded(DWORD* exitCode, const char* settings, const char* end, HANDLE* writer) {
    for (;;) {
        DEBUG_EVENT event;
        if (!WaitForDebugEvent(&event, INFINITE)) return FALSE;
        AwaitThread(writer);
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

/* A job object that holds the program and every process it starts, and tells on its completion
 * port when none is left. */
typedef struct {
    HANDLE job;
    HANDLE port;
} ProcessTree;

static void Enclose(ProcessTree* tree, HANDLE process) {
    tree->job = CreateJobObjectW(NULL, NULL);
    tree->port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, NULL, 0, 1);
    if (!tree->job) return;
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {(PVOID)1, tree->port};
    if (!tree->port ||
        !SetInformationJobObject(tree->job, JobObjectAssociateCompletionPortInformation,
                                 &association, sizeof association)) {
        if (tree->port) CloseHandle(tree->port);
        tree->port = NULL;
    }
    if (!AssignProcessToJobObject(tree->job, process)) {
        if (tree->port) CloseHandle(tree->port);
        CloseHandle(tree->job);
        tree->job = tree->port = NULL;
    }
}

static DWORD ActiveProcesses(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting;
    ZeroMemory(&accounting, sizeof accounting);
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                   sizeof accounting, NULL))
        return 0;
    return accounting.ActiveProcesses;
}

/* Until the job holds no process: its count is the verdict, looked at again whenever the port
 * tells of a change (the last process's end among them), and at least once a second. */
static void AwaitTree(ProcessTree* tree) {
    if (!tree->job) return;
    while (ActiveProcesses(tree->job) > 0) {
        DWORD message = 0;
        ULONG_PTR key = 0;
        LPOVERLAPPED detail = NULL;
        if (!tree->port || !GetQueuedCompletionStatus(tree->port, &message, &key, &detail, 1000))
            Sleep(tree->port ? 0 : 100);
    }
    if (tree->port) CloseHandle(tree->port);
    CloseHandle(tree->job);
}

static UINT Run(void) {
    static WCHAR program[kMaxPath];
    static WCHAR commandLine[kMaxCommandLine];
    static WCHAR folder[kMaxPath];
    report = GetStdHandle(STD_OUTPUT_HANDLE);

    DWORD size = 0;
    const char* request = ReadRequest(&size);
    if (request && size == 0) return 0; /* nothing was asked */
    const char* end = request ? request + size : NULL;
    const char* cursor = request;
    int programLength = 0, lineLength = 0, folderLength = 0;
    const char* programText = request ? NextField(&cursor, end, &programLength) : NULL;
    const char* lineText = programText ? NextField(&cursor, end, &lineLength) : NULL;
    const char* folderText = lineText ? NextField(&cursor, end, &folderLength) : NULL;
    if (!folderText || !Utf8ToWide(programText, programLength, program, kMaxPath) ||
        !Utf8ToWide(folderText, folderLength, folder, kMaxPath)) {
        Say("failed", ERROR_INVALID_PARAMETER, FALSE);
        return 1;
    }
    if (!Utf8ToWide(lineText, lineLength, commandLine, kMaxCommandLine)) {
        Say("failed", ERROR_FILENAME_EXCED_RANGE, FALSE);
        return 1;
    }
    const char* settings = cursor;
    FindFamilyKeys(settings, end);
    SettingsBefore before = {settings, end};
    HANDLE writer = CreateThread(NULL, 0, WriteSettingsBefore, &before, 0, NULL);
    if (!writer) WriteSettings(settings, end, FALSE);

    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    const HANDLE nul = OwnHandles(&startup);
    /* The program path is given apart from the command line: nothing of the line is taken for
     * a program, however its first word reads. Only the NUL handle is inheritable. */
    if (!CreateProcessW(program, commandLine, NULL, NULL, nul != NULL, DEBUG_ONLY_THIS_PROCESS,
                        NULL, folder[0] ? folder : NULL, &startup, &process)) {
        const DWORD error = GetLastError();
        AwaitThread(&writer);
        Say("failed", error, FALSE);
        return 1;
    }
    if (nul) CloseHandle(nul);
    /* Before the program runs any code of its own (it waits for its first debug event), so that
     * every process it starts is in the job. */
    ProcessTree tree = {NULL, NULL};
    if (waitForTree) Enclose(&tree, process.hProcess);
    DWORD exitCode = 0;
    const BOOL loaded = AwaitLoaded(&exitCode, settings, end, &writer);
    AwaitThread(&writer);
    if (!loaded) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &exitCode);
        Say("ended", exitCode, TRUE);
        return 1;
    }
    Say("loaded", process.dwProcessId, FALSE);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &exitCode);
    AwaitTree(&tree);
    Say("exit", exitCode, TRUE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

void Entry(void) {
    ExitProcess(Run());
}
