// Stand-in for the companion SAT service of the tests. It opens the test database with a connection
// of its own and answers the CF-e sales waiting on it (nfiscal.statusnf 5, tpnf "CE") as the real
// service does: the CF-e key in nfiscal.xml, the file AD<key>.xml under
// <note folder>/SAT<series>/VENDAS/<yyyymm>, status 8; or status 9 with the reason.
//
// The test drives its clock: each line "tick <n>" on standard input is one second of the client's
// wait; the service answers the waiting records once n reaches --apos and then writes "feito <n>".
// Modes (--modo): "ok" issues, "recusa" refuses, "queda" never answers, "malformado" sets 8 with a
// key that is no key and writes no file.
//
//   zc_sat_companion --sqlite <file> | --pg <host> <port> <user> <database> <schema>
//                    --pasta <note folder> --serie <n> --mes <yyyymm> --modo ok --apos 12
// A PostgreSQL password, when the cluster needs one, comes in ZC_SAT_PGPASSWORD.

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

using namespace zc;

namespace {

QString chaveCFe(const QString& mes, int serie, int nped)
{
    return QStringLiteral("35") + mes.mid(2, 4) + QStringLiteral("33444555000100") + QStringLiteral("59") +
           QStringLiteral("%1").arg(serie, 9, 10, QLatin1Char('0')) + QStringLiteral("%1").arg(nped, 6, 10, QLatin1Char('0')) +
           QStringLiteral("1234560");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    db::ConnectionParams p;
    QString pasta, mes, modo = QStringLiteral("ok");
    int serie = 1, apos = 0;
    for (int i = 1; i < a.size(); ++i) {
        const QString& k = a.at(i);
        if (k == QLatin1String("--sqlite") && i + 1 < a.size()) {
            p.dialect = db::Dialect::SQLite;
            p.sqlitePath = a.at(++i);
        } else if (k == QLatin1String("--pg") && i + 5 < a.size()) {
            p.dialect = db::Dialect::Postgres;
            p.host = a.at(++i);
            p.port = a.at(++i).toInt();
            p.user = a.at(++i);
            p.database = a.at(++i);
            p.schema = a.at(++i);
            p.password = qEnvironmentVariable("ZC_SAT_PGPASSWORD");
        } else if (k == QLatin1String("--pasta") && i + 1 < a.size()) {
            pasta = a.at(++i);
        } else if (k == QLatin1String("--serie") && i + 1 < a.size()) {
            serie = a.at(++i).toInt();
        } else if (k == QLatin1String("--mes") && i + 1 < a.size()) {
            mes = a.at(++i);
        } else if (k == QLatin1String("--modo") && i + 1 < a.size()) {
            modo = a.at(++i);
        } else if (k == QLatin1String("--apos") && i + 1 < a.size()) {
            apos = a.at(++i).toInt();
        }
    }
    try {
        db::Connection conn(p);
        std::string linha;
        while (std::getline(std::cin, linha)) {
            const QString cmd = QString::fromStdString(linha).trimmed();
            if (!cmd.startsWith(QLatin1String("tick "))) continue;
            const int tick = cmd.mid(5).toInt();
            if (tick >= apos && modo != QLatin1String("queda")) {
                QList<int> pedidos;
                db::Query q(conn, QStringLiteral("SELECT nped FROM nfiscal WHERE statusnf = 5 AND tpnf = 'CE' ORDER BY nped"));
                q.exec();
                while (q.next()) pedidos << q.toInt(QStringLiteral("nped"));
                for (int nped : pedidos) {
                    if (modo == QLatin1String("recusa")) {
                        conn.execute(QStringLiteral("UPDATE nfiscal SET statusnf = 9, retorno_sefaz = :r WHERE nped = :n"),
                                     {{QStringLiteral(":r"), QStringLiteral("Rejeição 1999: CNPJ do emitente não credenciado")},
                                      {QStringLiteral(":n"), nped}});
                    } else if (modo == QLatin1String("malformado")) {
                        conn.execute(QStringLiteral("UPDATE nfiscal SET statusnf = 8, xml = '../../../etc/passwd' WHERE nped = :n"),
                                     {{QStringLiteral(":n"), nped}});
                    } else {
                        const QString chave = chaveCFe(mes, serie, nped);
                        const QString dir = pasta + QStringLiteral("/SAT") + QString::number(serie) + QStringLiteral("/VENDAS/") + mes;
                        QDir().mkpath(dir);
                        QFile f(dir + QStringLiteral("/AD") + chave + QStringLiteral(".xml"));
                        if (f.open(QIODevice::WriteOnly))
                            f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe Id=\"CFe%1\" versao=\"0.08\">"
                                                   "<ide><nCFe>%2</nCFe></ide></infCFe></CFe>")
                                        .arg(chave)
                                        .arg(nped)
                                        .toUtf8());
                        f.close();
                        conn.execute(QStringLiteral("UPDATE nfiscal SET statusnf = 8, xml = :k WHERE nped = :n"),
                                     {{QStringLiteral(":k"), chave}, {QStringLiteral(":n"), nped}});
                    }
                }
            }
            std::cout << "feito " << tick << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "zc_sat_companion: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
