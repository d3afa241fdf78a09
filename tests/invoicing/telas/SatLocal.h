#pragma once
// The local stand-in of the companion SAT service (tests/servers/sat) started on a test's database,
// and the client's wait driven by it: each second of the wait is one tick the service answers before
// the client reads the record again, so every run sees the same sequence.

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

class SatLocal {
public:
    SatLocal(const zc::db::ConnectionParams& p, const QString& pasta, const QString& mes, const QString& modo, int apos) {
        QStringList args;
        if (p.dialect == zc::db::Dialect::SQLite) args << "--sqlite" << p.sqlitePath;
        else args << "--pg" << p.host << QString::number(p.port) << p.user << p.database << p.schema;
        args << "--pasta" << pasta << "--serie" << "1" << "--mes" << mes << "--modo" << modo << "--apos" << QString::number(apos);
        if (!p.password.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("ZC_SAT_PGPASSWORD", p.password);
            m_proc.setProcessEnvironment(env);
        }
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QStringLiteral(ZC_SAT_COMPANION), args);
        EXPECT_TRUE(m_proc.waitForStarted(-1));
    }
    ~SatLocal() {
        m_proc.closeWriteChannel();
        m_proc.waitForFinished(-1);
    }
    // One second of the client's wait: the service answers what is due and says so.
    void tick(int n) {
        m_proc.write(QStringLiteral("tick %1\n").arg(n).toUtf8());
        const QByteArray esperado = QStringLiteral("feito %1").arg(n).toUtf8();
        while (m_proc.state() == QProcess::Running) {
            while (m_proc.canReadLine())
                if (m_proc.readLine().trimmed() == esperado) return;
            m_proc.waitForReadyRead(-1);
        }
        ADD_FAILURE() << "the SAT stand-in stopped";
    }
    // The client's clock: the start plus one second per tick.
    QDateTime agora() const { return inicio.addSecs(ticks); }
    void aguardar() { tick(++ticks); }

    QDateTime inicio = QDateTime(QDate(2025, 3, 10), QTime(15, 0));
    int ticks = 0;

private:
    QProcess m_proc;
};
