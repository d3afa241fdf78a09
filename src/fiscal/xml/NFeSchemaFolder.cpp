/*
 * Finds the folder of the NF-e schema package by checking candidate folders for the main schema
 * file, and caches the answer for the life of the process. NFeSchemaFile then builds paths inside
 * that folder.
 */
#include "fiscal/xml/NFeSchemaFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zc::fiscal::xml {

namespace {
const QString kMainSchema = QStringLiteral("nfe_v4.00.xsd");
}

QString FindNFeSchemaFolder(const QStringList& candidates) {
    for (const QString& c : candidates) {
        if (c.isEmpty()) continue;
        // Returned as an absolute path, so the cached value stays valid if the working directory
        // changes.
        if (QFileInfo::exists(QDir(c).filePath(kMainSchema))) return QDir(c).absolutePath();
    }
    return {};
}

QString NFeSchemaFolder() {
    // Computed once, on the first call. An empty result stays cached too.
    static const QString folder = [] {
        QStringList candidates;
        // Without an application object there is no executable path; the source tree still answers.
        if (QCoreApplication::instance()) {
            const QString exe = QCoreApplication::applicationDirPath();
            candidates << exe + QStringLiteral("/../share/zelcora/nfe-schemas") << exe + QStringLiteral("/nfe-schemas");
        }
        candidates << QStringLiteral(ZC_SOURCE_DATA_DIR "/nfe-schemas");
        return FindNFeSchemaFolder(candidates);
    }();
    return folder;
}

QString NFeSchemaFile(const QString& fileName) {
    const QString folder = NFeSchemaFolder();
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

}  // namespace zc::fiscal::xml
