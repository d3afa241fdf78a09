// The CUPS functions of raw printing, forwarded to the library opened on first use (see
// platform/lazy/LazyLibrary.h). Without the library every call fails as CUPS reports a failure.
#include "platform/lazy/LazyLibrary.h"

#include <cups/cups.h>

namespace {

constexpr const char* kCups = "libcups.so.2";

}  // namespace

extern "C" {

// When libcups cannot be loaded, the destination pointer is still set to null and the count is 0,
// so the loop in CupsRawSink::resolveQueue runs no times and finds no queue.
int cupsGetDests2(http_t* http, cups_dest_t** dests) {
    static const auto f = zc::platform::LazyFunction<int (*)(http_t*, cups_dest_t**)>(kCups, "cupsGetDests2");
    if (!f) {
        *dests = nullptr;
        return 0;
    }
    return f(http, dests);
}

void cupsFreeDests(int n, cups_dest_t* dests) {
    static const auto f = zc::platform::LazyFunction<void (*)(int, cups_dest_t*)>(kCups, "cupsFreeDests");
    if (f) f(n, dests);
}

// Without the library a fixed message is returned instead of null, so callers that copy this
// string into their error text always get something to show.
const char* cupsLastErrorString(void) {
    static const auto f = zc::platform::LazyFunction<const char* (*)()>(kCups, "cupsLastErrorString");
    return f ? f() : "biblioteca do CUPS (libcups) indisponível";
}

// A job id of 0 is the failure value here, and CupsRawSink::open rejects it through its `m_job <=
// 0` check.
int cupsCreateJob(http_t* http, const char* name, const char* title, int numOptions, cups_option_t* options) {
    static const auto f = zc::platform::LazyFunction<int (*)(http_t*, const char*, const char*, int, cups_option_t*)>(kCups, "cupsCreateJob");
    return f ? f(http, name, title, numOptions, options) : 0;
}

// HTTP_STATUS_ERROR differs from HTTP_STATUS_CONTINUE, which is the only status CupsRawSink
// accepts as success for starting a document or writing data.
http_status_t cupsStartDocument(http_t* http, const char* name, int job, const char* docname, const char* format, int last) {
    static const auto f =
        zc::platform::LazyFunction<http_status_t (*)(http_t*, const char*, int, const char*, const char*, int)>(kCups, "cupsStartDocument");
    return f ? f(http, name, job, docname, format, last) : HTTP_STATUS_ERROR;
}

http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length) {
    static const auto f = zc::platform::LazyFunction<http_status_t (*)(http_t*, const char*, size_t)>(kCups, "cupsWriteRequestData");
    return f ? f(http, buffer, length) : HTTP_STATUS_ERROR;
}

// IPP_STATUS_ERROR_INTERNAL lies above IPP_STATUS_OK_CONFLICTING, so CupsRawSink::close reports a
// missing library as a failed job.
ipp_status_t cupsFinishDocument(http_t* http, const char* name) {
    static const auto f = zc::platform::LazyFunction<ipp_status_t (*)(http_t*, const char*)>(kCups, "cupsFinishDocument");
    return f ? f(http, name) : IPP_STATUS_ERROR_INTERNAL;
}

ipp_status_t cupsCancelJob2(http_t* http, const char* name, int job, int purge) {
    static const auto f = zc::platform::LazyFunction<ipp_status_t (*)(http_t*, const char*, int, int)>(kCups, "cupsCancelJob2");
    return f ? f(http, name, job, purge) : IPP_STATUS_ERROR_INTERNAL;
}

}  // extern "C"
