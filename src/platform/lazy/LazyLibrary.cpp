#include "platform/lazy/LazyLibrary.h"

#include <QLoggingCategory>

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

Q_LOGGING_CATEGORY(lcLazyLibrary, "zc.lazylibrary")

namespace zc::platform {

void* LazySymbol(const char* library, const char* symbol) {
    static std::mutex lock;
    static std::map<std::string, void*> handles;
    std::lock_guard<std::mutex> guard(lock);
    auto it = handles.find(library);
    if (it == handles.end()) {
        void* h = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (!h) qCWarning(lcLazyLibrary) << "cannot open" << library << dlerror();
        it = handles.emplace(library, h).first;
    }
    if (!it->second) return nullptr;
    void* f = dlsym(it->second, symbol);
    if (!f) qCWarning(lcLazyLibrary) << "missing" << symbol << "in" << library;
    return f;
}

}  // namespace zc::platform
