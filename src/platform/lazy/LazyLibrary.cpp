/*
 * Opens each library once, on the first symbol asked of it, and keeps the outcome in a map keyed
 * by the name as given, failures included, so a missing library is tried and logged only once. The
 * mutex guards that map, so forwarders resolving on different threads share one handle. Later
 * lookups only run dlsym on the cached handle.
 */
#include "platform/lazy/LazyLibrary.h"

#include <QLoggingCategory>

#include <dlfcn.h>
#include <map>
#include <mutex>

Q_LOGGING_CATEGORY(lcLazyLibrary, "zc.lazylibrary")

namespace zc::platform {

namespace {

struct OpenedLibrary {
    void* handle = nullptr;
    std::string error;   // why it could not be opened
};

}  // namespace

void* LazySymbol(const char* library, const char* symbol, std::string* why) {
    static std::mutex lock;
    static std::map<std::string, OpenedLibrary> libraries;
    std::lock_guard<std::mutex> guard(lock);
    auto it = libraries.find(library);
    if (it == libraries.end()) {
        OpenedLibrary opened;
        // RTLD_NOW makes an unresolvable dependency fail here, where it is logged, rather than at
        // some later call into the library.
        opened.handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (!opened.handle) {
            const char* e = dlerror();
            opened.error = e ? e : library;
            qCWarning(lcLazyLibrary) << "cannot open" << library << opened.error.c_str();
        }
        it = libraries.emplace(library, std::move(opened)).first;
    }
    if (!it->second.handle) {
        if (why) *why = it->second.error;
        return nullptr;
    }
    void* f = dlsym(it->second.handle, symbol);
    if (!f) {
        qCWarning(lcLazyLibrary) << "missing" << symbol << "in" << library;
        if (why) *why = std::string("função ") + symbol + " ausente em " + library;
    }
    return f;
}

}  // namespace zc::platform
