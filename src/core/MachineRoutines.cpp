#include "core/MachineRoutines.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

namespace zc::core {

QString DecodeConfigLine(const QString& line, int key) {
    QString out;
    for (int i = 0; i + 3 <= line.size(); i += 3) out += QChar(line.mid(i, 3).toInt() - key);
    return out;
}

uint32_t VolumeSerialOfDriveC() {
    QByteArray id;
    QFile f(QStringLiteral("/etc/machine-id"));
    if (f.open(QIODevice::ReadOnly)) id = f.readAll().trimmed();
    if (id.isEmpty()) id = QSysInfo::machineHostName().toUtf8();
    const QByteArray h = QCryptographicHash::hash(id, QCryptographicHash::Sha256);
    return (uint32_t(uint8_t(h[0])) << 24) | (uint32_t(uint8_t(h[1])) << 16) | (uint32_t(uint8_t(h[2])) << 8) | uint8_t(h[3]);
}

}  // namespace zc::core
