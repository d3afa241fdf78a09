#pragma once
// A label component whose port is a file in a temporary folder: every job sent lands in the file.

#include "labels/RIRiETQ.h"

#include <QFile>
#include <QTemporaryDir>

namespace zc::labels::test {

struct FilePort {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("porta.prn"));
    // Everything written so far; the file is emptied for the next job (the port may stay open, it
    // appends).
    QByteArray take() {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite)) return {};
        const QByteArray b = f.readAll();
        f.resize(0);
        return b;
    }
};

// Bytes as readable text for the failure messages: control and non-ASCII bytes as \xHH.
inline std::string show(const QByteArray& b) {
    std::string r;
    for (char ch : b) {
        const unsigned char u = static_cast<unsigned char>(ch);
        if (u == '\n') r += "\\n\n";
        else if (u < 32 || u > 126) r += QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0')).toStdString();
        else r += ch;
    }
    return r;
}

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(zc::labels::test::show(actual), zc::labels::test::show(expected))

inline void usePort(TRIRiETQ& etq, const FilePort& port, TRIRiETQModelo modelo) {
    etq.SetModelo(modelo);
    etq.Porta = port.path;
}

}  // namespace zc::labels::test
