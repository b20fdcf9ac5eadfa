/* A libcurl for the fetch tests that refuses some options, as a libcurl refuses the options it
 * does not know (CURLOPT_PROTOCOLS_STR came with 7.85): every call goes to the system's libcurl
 * (KV_SYSTEM_CURL), except curl_easy_setopt for the option numbers listed in the environment
 * variable KV_CURL_REFUSE (comma-separated), which gives CURLE_UNKNOWN_OPTION. */
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

/* Resolves one symbol from the system libcurl. The library is opened on the first call and its
   handle is kept in a function-local static. If the open fails, the handle stays null: every later
   call tries dlopen again and returns NULL, so each wrapper below reports a failure instead of
   calling through. */
static void* systemCurl(const char* name) {
    static void* library;
    if (!library) library = dlopen(KV_SYSTEM_CURL, RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : NULL;
}

/* Reads KV_CURL_REFUSE afresh on every call, as decimal numbers. For example, with "10020,10101"
   strtol reads 10020, end stops on the comma, list moves past it, and 10101 is read next. An unset
   or empty variable refuses nothing. */
static int refused(CURLoption option) {
    const char* list = getenv("KV_CURL_REFUSE");
    while (list && *list) {
        char* end;
        const long number = strtol(list, &end, 10);
        /* A piece that is not a number, such as the empty piece in ",," or a letter, ends the
           scan. Numbers after it are never checked. */
        if (end == list) return 0;
        if (number == (long)option) return 1;
        /* Any separator other than a comma stays in place. Because strtol skips leading white
           space, a space before the next number still parses; any other character ends the scan at
           the check above. */
        list = *end == ',' ? end + 1 : end;
    }
    return 0;
}

/* Like each wrapper here, this forwards to the system function of the same name. It reports
   CURLE_FAILED_INIT, or NULL for functions that return pointers, when that function cannot be
   found. */
CURLcode curl_global_init(long flags) {
    CURLcode (*real)(long) = (CURLcode(*)(long))systemCurl("curl_global_init");
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    CURL* (*real)(void) = (CURL * (*)(void)) systemCurl("curl_easy_init");
    return real ? real() : NULL;
}

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    CURLcode (*real)(CURL*, CURLoption, ...) =
        (CURLcode(*)(CURL*, CURLoption, ...))systemCurl("curl_easy_setopt");
    va_list arguments;
    CURLcode result;
    if (!real) return CURLE_FAILED_INIT;
    /* The refusal check runs before va_start, so a refused option never reads its argument. */
    if (refused(option)) return CURLE_UNKNOWN_OPTION;
    va_start(arguments, option);
    /* A va_list cannot be handed on to the variadic real function, so the one argument is read
       with the type its option number's range implies. Below CURLOPTTYPE_OBJECTPOINT it is a long;
       from CURLOPTTYPE_OFF_T up to CURLOPTTYPE_BLOB it is a curl_off_t; every other option is read
       as void*. */
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(handle, option, va_arg(arguments, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = real(handle, option, va_arg(arguments, curl_off_t));
    else
        result = real(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) {
    CURLcode (*real)(CURL*) = (CURLcode(*)(CURL*))systemCurl("curl_easy_perform");
    return real ? real(handle) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* handle) {
    void (*real)(CURL*) = (void (*)(CURL*))systemCurl("curl_easy_cleanup");
    if (real) real(handle);
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
    struct curl_slist* (*real)(struct curl_slist*, const char*) =
        (struct curl_slist * (*)(struct curl_slist*, const char*)) systemCurl("curl_slist_append");
    return real ? real(list, text) : NULL;
}

void curl_slist_free_all(struct curl_slist* list) {
    void (*real)(struct curl_slist*) =
        (void (*)(struct curl_slist*))systemCurl("curl_slist_free_all");
    if (real) real(list);
}

CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    CURLcode (*real)(CURL*, CURLINFO, ...) =
        (CURLcode(*)(CURL*, CURLINFO, ...))systemCurl("curl_easy_getinfo");
    va_list arguments;
    CURLcode result;
    if (!real) return CURLE_FAILED_INIT;
    va_start(arguments, info);
    /* Reads the extra argument as a single pointer, the place where the real function writes the
       requested information. */
    result = real(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}
