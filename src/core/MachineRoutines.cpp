/*
 * Gives the program what it needs from the workstation. It reads and writes configuration lines in
 * a three-digits-per-character form keyed by an integer, and creates and copies folders with
 * failures reported by return value and the log. It also derives a stable nonzero 32-bit machine
 * key. VolumeSerialOfDriveC ties the key's inputs together: it feeds the first readable machine-id
 * file and the host name into MachineKeyFrom. Decode and Encode throw std::invalid_argument on bad
 * input; the folder routines never throw for a file-level failure.
 */
#include "core/MachineRoutines.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSysInfo>

#include <filesystem>
#include <stdexcept>
#include <system_error>

Q_LOGGING_CATEGORY(lcMachine, "zc.machine")

namespace zc::core {

namespace {

// Every decoding error goes through here, so each message carries the same Portuguese prefix plus
// the group number, counted from 1.
[[noreturn]] void badConfigLine(const QString& why) {
    throw std::invalid_argument(QStringLiteral("Linha do arquivo de configuração inválida: %1").arg(why).toStdString());
}

QByteArray readMachineId() {
    // The first file that opens and has non-blank content wins. An empty result makes
    // MachineKeyFrom fall back to the host name.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(path));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray id = f.readAll().trimmed();
        if (!id.isEmpty()) return id;
    }
    return {};
}

}  // namespace

QString DecodeConfigLine(QStringView line, int key) {
    QString out;
    // Integer division drops any characters that do not fill a group: a 7-character line yields 2
    // groups and its last character is ignored.
    const qsizetype groups = line.size() / 3;
    out.reserve(groups);
    for (qsizetype g = 0; g < groups; ++g) {
        int value = 0;
        for (qsizetype i = g * 3; i < g * 3 + 3; ++i) {
            const char16_t c = line[i].unicode();
            if (c < u'0' || c > u'9') badConfigLine(QStringLiteral("grupo %1 não é numérico").arg(g + 1));
            value = value * 10 + (c - u'0');
        }
        // Example with key 137: group "202" gives 202 - 137 = 65, the letter A. A group of "137"
        // or lower gives a code of 0 or less and throws.
        const int code = value - key;
        if (code <= 0) badConfigLine(QStringLiteral("grupo %1 fora da faixa").arg(g + 1));
        out.append(QChar(char16_t(code)));
    }
    return out;
}

QString EncodeConfigLine(QStringView text, int key) {
    QString out;
    out.reserve(text.size() * 3);
    for (QChar c : text) {
        const int value = int(c.unicode()) + key;
        // Code 0 is refused because the decoder would reject it. With key 137, any UTF-16 unit
        // above 862 would exceed three digits and is refused too.
        if (c.unicode() == 0 || value > 999 || value < 0)
            throw std::invalid_argument(
                QStringLiteral("O caractere '%1' não pode ser gravado no arquivo de configuração").arg(c).toStdString());
        // Values are zero-padded to three digits: with key 0, the letter A (65) is written as
        // "065".
        out.append(QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0')));
    }
    return out;
}

bool ForceDirectory(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (info.isDir()) return true;
    if (info.exists()) return false;  // a file of that name
    // mkdir creates only the last level, so a path whose parent is missing returns false.
    return QDir().mkdir(path);
}

QString ForceDirectoryMessage(const QString& path) {
    return QStringLiteral("Não foi possível criar o diretório : ") + path;
}

bool CopyFolderFiles(const QString& sourceFolder, const QString& targetFolder) {
    namespace fs = std::filesystem;
    const QDir source(sourceFolder);
    if (!source.exists()) {
        qCWarning(lcMachine) << "copy of folder files: no folder" << sourceFolder;
        return false;
    }
    bool allCopied = true;
    // Hidden and system files are included and folders are not. Name order fixes the order of
    // copying and of the log lines. The target folder is not created here.
    const QStringList names = source.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const fs::path from = source.filePath(name).toStdString();
        const fs::path to = QDir(targetFolder).filePath(name).toStdString();
        std::error_code ec;
        // The error_code overload does not throw, so one failed file is logged and the loop goes
        // on to the next.
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            allCopied = false;
            qCWarning(lcMachine) << "could not copy" << source.filePath(name) << "to" << targetFolder << ":"
                                 << QString::fromStdString(ec.message());
        }
    }
    return allCopied;
}

QString GetComputerName() { return QSysInfo::machineHostName(); }

uint32_t MachineKeyFrom(const QByteArray& machineId, const QString& hostName) {
    // Hashed with a purpose prefix: the machine id itself is not to be shown or stored.
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The id is trimmed and lowercased, and the host name lowercased, so a trailing newline or a
    // change of letter case does not change the key.
    if (!machineId.trimmed().isEmpty()) {
        h.addData(QByteArrayView("zelcora-machine-key:id:"));
        h.addData(machineId.trimmed().toLower());
    } else {
        h.addData(QByteArrayView("zelcora-machine-key:host:"));
        h.addData(hostName.toLower().toUtf8());
    }
    const QByteArray d = h.result();
    // The first four digest bytes are taken big-endian: bytes 0x12 0x34 0x56 0x78 give 0x12345678.
    const uint32_t key = (uint32_t(uint8_t(d[0])) << 24) | (uint32_t(uint8_t(d[1])) << 16) |
                         (uint32_t(uint8_t(d[2])) << 8) | uint32_t(uint8_t(d[3]));
    return key == 0 ? 1 : key;  // 0 means "no key" in the session
}

uint32_t VolumeSerialOfDriveC() { return MachineKeyFrom(readMachineId(), GetComputerName()); }

}  // namespace zc::core
