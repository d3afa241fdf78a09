#pragma once
// Parts of the program that need a heavy library chain of their own (mail over Qt's network stack,
// with its TLS, proxy and Kerberos libraries) are built as modules beside the program and opened on
// first use, so that no start loads them. A module exports plain C entry points only.

#include <QString>

namespace zc::platform {

// The full path of the program module `fileName` ("libzc_smtp.so"): in lib/zelcora beside the
// installed program's bin folder, beside the program itself, or in the build tree; empty when no
// folder holds it.
QString ProgramModulePath(const QString& fileName);

// The address of `symbol` in the module, opened on the first call; null with `why` set to a message
// for the user (in Portuguese) when the module or the function is missing.
void* ProgramModuleSymbol(const char* fileName, const char* symbol, QString* why);

}  // namespace zc::platform
