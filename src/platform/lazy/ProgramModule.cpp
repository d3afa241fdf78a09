/*
 * Finds a program module by trying three folders in a fixed order (the installed lib folder, the
 * executable's own folder, then the build tree) and hands the path found to LazySymbol, which
 * opens the module once and caches it. Failures come back as messages for the user, not only as
 * log lines.
 */
#include "platform/lazy/ProgramModule.h"

#include "platform/lazy/LazyLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zc::platform {

QString ProgramModulePath(const QString& fileName) {
    // The running executable, whatever started it (the program, a test, a tool).
    const QString exeDir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    // The first folder that holds the file wins, so an installed module hides one left in the
    // build tree.
    const QStringList folders{exeDir + QStringLiteral("/../lib/zelcora"), exeDir, QStringLiteral(ZC_BUILD_MODULE_DIR)};
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        // cleanPath folds the "/.." away, so the same module reaches LazySymbol under one map key
        // on every call.
        if (QFileInfo(path).isFile()) return QDir::cleanPath(path);
    }
    return {};
}

void* ProgramModuleSymbol(const char* fileName, const char* symbol, QString* why) {
    const QString name = QString::fromLatin1(fileName);
    const QString path = ProgramModulePath(name);
    if (path.isEmpty()) {
        if (why) *why = QStringLiteral("o módulo %1 não foi encontrado junto ao programa").arg(name);
        return nullptr;
    }
    std::string error;
    void* f = LazySymbol(QFile::encodeName(path).constData(), symbol, &error);
    if (!f && why)
        *why = QStringLiteral("o módulo %1 não pôde ser usado (%2)").arg(path, QString::fromLocal8Bit(error.c_str()));
    return f;
}

}  // namespace zc::platform
