// Builds the processed note from any note text and any authority reply (the input split at its first
// NUL), read from files as the notes container does; bad texts come back as alerts.
#include "FuzzSupport.h"

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/Gerador.h"
#include "fiscal/xml/ProcNFe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zc::fiscal::xml;

namespace {

QString Store(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    f.write(bytes);
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    if (size < 1) return 0;
    const auto [nota, resposta] = zcfuzz::SplitAtNul(zcfuzz::Bytes(data + 1, size - 1));
    TProcNFe p;
    p.PathNFe = Store(dir, "nfe.xml", nota);
    const QString reply = Store(dir, "reply.xml", resposta);
    // The first byte picks the reply: a receipt consult or a situation consult.
    if (data[0] & 1)
        p.PathRetConsSitNFe = reply;
    else
        p.PathRetConsReciNFe = reply;
    p.TimeZoneConf.ModoDeteccao = tzManual;
    p.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
    zcfuzz::RefusalsAllowed<ERIRiException>([&] { (void)p.GerarXML(); });
    return 0;
}
