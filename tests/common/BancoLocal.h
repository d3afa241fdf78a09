#pragma once
// The local bank collection API (tests/servers/bancos) for one test. Needs ZC_BANCO_SERVER, the path
// of zc_banco_server, from the test's CMake.

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

namespace zc::test {

class BancoLocal {
public:
    BancoLocal() {
        m_proc.setProgram(QStringLiteral(ZC_BANCO_SERVER));
        m_proc.setArguments({QStringLiteral("--log"), m_dir.filePath(QStringLiteral("banco.log"))});
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start();
        if (!m_proc.waitForStarted(10000)) throw std::runtime_error("servidor local do banco não iniciou");
        while (m_porta == 0 && m_proc.waitForReadyRead(10000)) {
            const QByteArray linha = m_proc.readLine().trimmed();
            if (linha.startsWith("PORTA ")) m_porta = linha.mid(6).toInt();
        }
        if (m_porta == 0) throw std::runtime_error("servidor local do banco não informou a porta");
    }
    ~BancoLocal() {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    // The service address; words ("lento=3000", "queda", "token-recusa", ...) make the server misbehave.
    QString host(const QString& words = {}) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_porta) + (words.isEmpty() ? QString() : QLatin1Char('/') + words);
    }
    // One line per request: method, path, "bearer:<token>" or "-", "app:<key>", body.
    QStringList registro() const {
        QFile f(m_dir.filePath(QStringLiteral("banco.log")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList pedidos(const QString& prefixo) const {
        QStringList l;
        for (const QString& r : registro())
            if (r.startsWith(prefixo)) l << r;
        return l;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_porta = 0;
};

}  // namespace zc::test
