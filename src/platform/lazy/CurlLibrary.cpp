// The libcurl functions the program calls, forwarded to the library opened on first use (see
// LazyLibrary.h). Without the library every call fails the way libcurl itself reports a failure.
#include "platform/lazy/LazyLibrary.h"

#include <cstdarg>
#include <curl/curl.h>

namespace {

constexpr const char* kCurl = "libcurl.so.4";

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    static const auto f = zc::platform::LazyFunction<CURLcode (*)(long)>(kCurl, "curl_global_init");
    return f ? f(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    static const auto f = zc::platform::LazyFunction<CURL* (*)()>(kCurl, "curl_easy_init");
    return f ? f() : nullptr;
}

// One argument after the option, of the kind its number range says (as libcurl reads it).
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    static const auto f = zc::platform::LazyFunction<CURLcode (*)(CURL*, CURLoption, ...)>(kCurl, "curl_easy_setopt");
    if (!f) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        rc = f(curl, option, va_arg(ap, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        rc = f(curl, option, va_arg(ap, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        rc = f(curl, option, va_arg(ap, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        rc = f(curl, option, va_arg(ap, curl_off_t));
    } else {
        rc = f(curl, option, va_arg(ap, void*));
    }
    va_end(ap);
    return rc;
}

CURLcode curl_easy_perform(CURL* curl) {
    static const auto f = zc::platform::LazyFunction<CURLcode (*)(CURL*)>(kCurl, "curl_easy_perform");
    return f ? f(curl) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* curl) {
    static const auto f = zc::platform::LazyFunction<void (*)(CURL*)>(kCurl, "curl_easy_cleanup");
    if (f) f(curl);
}

// Every information item is read into one pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    static const auto f = zc::platform::LazyFunction<CURLcode (*)(CURL*, CURLINFO, ...)>(kCurl, "curl_easy_getinfo");
    if (!f) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    void* out = va_arg(ap, void*);
    va_end(ap);
    return f(curl, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    static const auto f = zc::platform::LazyFunction<const char* (*)(CURLcode)>(kCurl, "curl_easy_strerror");
    return f ? f(code) : "biblioteca libcurl indisponível";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    static const auto f = zc::platform::LazyFunction<curl_slist* (*)(curl_slist*, const char*)>(kCurl, "curl_slist_append");
    return f ? f(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    static const auto f = zc::platform::LazyFunction<void (*)(curl_slist*)>(kCurl, "curl_slist_free_all");
    if (f) f(list);
}

}  // extern "C"
