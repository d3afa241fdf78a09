#pragma once
// The local postal-service API (tests/servers/correios) for one test, and a branch contract that
// points at it.

#include "ShippingFixture.h"

#include "core/AppContext.h"
#include "platform/db/Connection.h"
#include "shipping/correios/CorreiosContract.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace zc::test {

class CorreiosLocal {
public:
    CorreiosLocal() {
        m_proc.setProgram(QStringLiteral(ZC_CORREIOS_SERVER));
        m_proc.setArguments({QStringLiteral("--log"), m_dir.filePath(QStringLiteral("correios.log"))});
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start();
        if (!m_proc.waitForStarted(10000)) throw std::runtime_error("servidor local dos Correios não iniciou");
        while (m_porta == 0 && m_proc.waitForReadyRead(10000)) {
            const QByteArray linha = m_proc.readLine().trimmed();
            if (linha.startsWith("PORTA ")) m_porta = linha.mid(6).toInt();
        }
        if (m_porta == 0) throw std::runtime_error("servidor local dos Correios não informou a porta");
    }
    ~CorreiosLocal() {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    // The API address; words ("lento=3000", "queda", ...) make the server misbehave.
    QString host(const QString& words = {}) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_porta) + (words.isEmpty() ? QString() : QLatin1Char('/') + words);
    }
    // One line per request: method, path, authentication, body.
    QStringList registro() const {
        QFile f(m_dir.filePath(QStringLiteral("correios.log")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int contar(const QString& prefixo) const {
        int n = 0;
        for (const QString& l : registro())
            if (l.startsWith(prefixo)) ++n;
        return n;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_porta = 0;
};

// Branch 001's contract with the local server's credentials; services PAC (T1) and MODIC.
inline void GravarContratoLocal(core::AppContext& ctx, const QString& host) {
    shipping::DadosContrato d;
    d.CONTRATO = QStringLiteral("9912345678");
    d.CARTAO = QStringLiteral("0076543210");
    d.USUARIO = QStringLiteral("loja");
    d.SENHA = QStringLiteral("senha-portal");
    d.COD_API = QStringLiteral("chave-api");
    d.SUFIXO = QStringLiteral("SP");
    shipping::GravarContratoCorreios(ctx, QStringLiteral("001"), d);
    ctx.db().execute(QStringLiteral("UPDATE correios SET host_api = :h WHERE filial = '001'"), {{QStringLiteral(":h"), host}});
}

}  // namespace zc::test
