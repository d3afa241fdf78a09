#pragma once
// Libraries that only some screens need (HTTP/FTP through libcurl, raw printing through CUPS) are
// opened on their first use instead of at program start: each pulls a long chain of its own
// libraries (Kerberos, LDAP, SSH, Avahi...) that the login window and most work never touch. Their
// functions keep their names (CurlLibrary.cpp, CupsLibrary.cpp), so callers are unchanged.

#include <string>

namespace zc::platform {

// The address of a function of the library (by its versioned file name or a full path), opening the
// library on the first call; null when the library or the function is missing (the reason goes to
// the log, and to `why` when given).
void* LazySymbol(const char* library, const char* symbol, std::string* why = nullptr);

// The same, as a function pointer of type F.
template <class F>
F LazyFunction(const char* library, const char* symbol) {
    return reinterpret_cast<F>(LazySymbol(library, symbol));
}

}  // namespace zc::platform
