/*
 * Downloads the NCM/CEST list and the state's IBPT rates from an FTP site, checks them, and writes
 * them into ibpt, ver_impostos and tipo_produto. AtualizaIBPT asks the user first and stops when
 * any product type lacks an NCM. It then fetches the version file through FetchTaxTableVersion and
 * compares its dates with the loaded ones using CompareTaxTableVersion. Only when something is
 * newer does it download, and it parses every file before opening the transaction. The parsers
 * report bad content through malformed, whose runtime_error the callers turn into messages, so a
 * bad file changes no table.
 */
#include "catalog/TaxTableUpdate.h"

#include "catalog/FtpSites.h"
#include "catalog/ProductTypes.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/net/FtpClient.h"

#include <QStringDecoder>

#include <memory>
#include <stdexcept>

namespace zc::catalog {

namespace {

const QString kCaptionVersao = QStringLiteral("Atualização Impostos");
const QString kCaptionTabelas = QStringLiteral("Atualização IBPT/CEST");

// The line number is 1-based. The message is thrown as std::runtime_error, which
// FetchTaxTableVersion and AtualizaIBPT catch.
[[noreturn]] void malformed(const QString& file, int line) {
    throw std::runtime_error(QStringLiteral("O arquivo %1 está incompleto ou fora do formato (linha %2).\r"
                                            "Nenhuma tabela foi alterada. Tente novamente mais tarde.")
                                 .arg(file)
                                 .arg(line)
                                 .toStdString());
}

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError()) return s;
    return QString::fromLatin1(bytes);  // the tables are published in the Windows code page
}

// The records of a text file: CR LF or LF lines, blank lines skipped. A file whose last record has
// no line end was cut short in transit.
QStringList records(const QByteArray& content, const QString& file) {
    const QString text = decode(content);
    QStringList lines = text.split(QLatin1Char('\n'));
    // A complete file ends with a line end, so its last split piece is blank. Otherwise the
    // reported line is the piece count, which is the number of the cut record.
    if (lines.isEmpty() || !lines.last().trimmed().isEmpty()) malformed(file, int(lines.size()));
    QStringList out;
    // Blank lines are kept here so that each parser's i + 1 is the real file line. The parsers
    // skip them.
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        out << l;
    }
    return out;
}

// Only ASCII digits count, and an empty string is rejected.
bool digits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// "dd/mm/yy" is read with the year in 2000–2099, so "15/03/24" gives 15 March 2024. A wrong layout
// gives a null date, and an impossible day such as 31/02 gives an invalid one.
QDate ddmmyy(const QString& s) {
    if (s.size() != 8 || s.at(2) != u'/' || s.at(5) != u'/') return {};
    const QString d = s.left(2), m = s.mid(3, 2), y = s.mid(6, 2);
    if (!digits(d) || !digits(m) || !digits(y)) return {};
    return QDate(2000 + y.toInt(), m.toInt(), d.toInt());
}

double rate(const QString& field, const QString& file, int line) {
    bool ok = false;
    // Each rate field is trimmed and must be a non-negative number, so a blank field is malformed.
    const double v = field.trimmed().toDouble(&ok);
    if (!ok || v < 0) malformed(file, line);
    return v;
}

void upsert(db::Query& update, db::Query& insert, const db::Params& p) {
    update.bind(p).exec();
    // The insert runs only when the update matched no row. It is bound with the same parameters.
    if (update.numRowsAffected() == 0) insert.bind(p).exec();
}

}  // namespace

// " sp" becomes "IBPT_SP.TXT".
QString IbptStateFile(const QString& uf) { return QStringLiteral("IBPT_") + uf.trimmed().toUpper() + QStringLiteral(".TXT"); }
QString IcmsStateFile(const QString& uf) { return QStringLiteral("ICMS_") + uf.trimmed().toUpper() + QStringLiteral(".TXT"); }

TaxTableVersion ParseVersionFile(const QByteArray& content) {
    // Only the first line is read: the version in columns 1–10, then four 8-character dates at
    // offsets 10, 18, 26 and 34.
    const QString first = decode(content).section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    TaxTableVersion v;
    v.version = first.left(10).trimmed();
    v.dtIbpt = ddmmyy(first.mid(10, 8));
    v.dtCest = ddmmyy(first.mid(18, 8));
    v.dtIcms = ddmmyy(first.mid(26, 8));
    v.dtFcp = ddmmyy(first.mid(34, 8));
    // Only the version and the IBPT and CEST dates are required. The ICMS and FCP dates may be
    // invalid.
    if (v.version.isEmpty() || !v.dtIbpt.isValid() || !v.dtCest.isValid()) malformed(kVerImpostosFile, 1);
    return v;
}

QList<NcmLine> ParseNcmFile(const QByteArray& content) {
    QList<NcmLine> out;
    const QStringList lines = records(content, kNcmFile);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.trimmed().isEmpty()) continue;
        // The layout is a 10-character NCM, a 9-character CEST that may be blank, and a
        // description of up to 100 characters.
        const NcmLine n{l.left(10).trimmed(), l.mid(10, 9).trimmed(), l.mid(19, 100).trimmed()};
        if (l.size() < 10 || !digits(n.ncm) || (!n.cest.isEmpty() && !digits(n.cest))) malformed(kNcmFile, i + 1);
        out.append(n);
    }
    if (out.isEmpty()) malformed(kNcmFile, 1);
    return out;
}

QList<IbptLine> ParseIbptFile(const QByteArray& content, const QString& fileName) {
    QList<IbptLine> out;
    const QStringList lines = records(content, fileName);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.trimmed().isEmpty()) continue;
        IbptLine r;
        r.ncm = l.left(10).trimmed();
        // The NCM is followed by four 5-character rates, so a record needs at least 30 characters.
        if (l.size() < 30 || !digits(r.ncm)) malformed(fileName, i + 1);
        r.nacFed = rate(l.mid(10, 5), fileName, i + 1);
        r.impFed = rate(l.mid(15, 5), fileName, i + 1);
        r.est = rate(l.mid(20, 5), fileName, i + 1);
        r.mun = rate(l.mid(25, 5), fileName, i + 1);
        out.append(r);
    }
    if (out.isEmpty()) malformed(fileName, 1);
    return out;
}

QList<IcmsLine> ParseIcmsFile(const QByteArray& content, const QString& fileName) {
    QList<IcmsLine> out;
    const QStringList lines = records(content, fileName);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (l.trimmed().isEmpty()) continue;
        IcmsLine r;
        r.uf = l.left(2).trimmed().toUpper();
        // The state must be two letters, after upper-casing, followed by two 5-character rates.
        // Each rate must be below 100.
        if (l.size() < 12 || r.uf.size() != 2 || !r.uf.at(0).isLetter() || !r.uf.at(1).isLetter()) malformed(fileName, i + 1);
        r.aliqInt = rate(l.mid(2, 5), fileName, i + 1);
        r.aliq = rate(l.mid(7, 5), fileName, i + 1);
        if (r.aliqInt >= 100 || r.aliq >= 100) malformed(fileName, i + 1);
        out.append(r);
    }
    if (out.isEmpty()) malformed(fileName, 1);
    return out;
}

bool FetchTaxTableVersion(net::FtpClient& ftp, const net::FtpSite& site, core::Interaction* ui, TaxTableVersion& out) {
    auto fail = [ui](const QString& text) {
        if (ui) ui->inform(kCaptionVersao, text, core::Interaction::Icon::Error);
        return false;
    };
    try {
        ftp.check(site);
    } catch (const net::NetError&) {
        return fail(QStringLiteral("Erro ao acessar o Servidor FTP."));
    }
    try {
        // out is assigned only when parsing succeeds. Any failure leaves it untouched, reports
        // through ui when one is given, and returns false.
        out = ParseVersionFile(ftp.download(site, kVerImpostosFile));
    } catch (const net::NetError&) {
        return fail(QStringLiteral("Erro ao baixar arquivo de Versões da Tabela de Impostos."));
    } catch (const std::runtime_error& e) {
        return fail(QString::fromStdString(e.what()));
    }
    return true;
}

int CompareTaxTableVersion(const TaxTableVersion& server, const TaxTableVersion& loaded) {
    // A date missing in the database always counts as older. Loaded IBPT 01/01/24 against server
    // 01/02/24 gives 2, and a newer CEST date alone gives 1.
    auto newer = [](const QDate& s, const QDate& l) { return !l.isValid() || s > l; };
    if (newer(server.dtIbpt, loaded.dtIbpt)) return 2;
    if (newer(server.dtCest, loaded.dtCest)) return 1;
    return 0;
}

TaxTableVersion LoadedTaxTableVersion(core::AppContext& ctx) {
    TaxTableVersion v;
    // Only the first row is read. With no row, the version is empty and all dates are invalid, so
    // every comparison reports the server as newer.
    db::Query q(ctx.db(), QStringLiteral("SELECT ver_ibpt, dtibpt, dtcest, dticms, dtfcp FROM ver_impostos"));
    q.exec();
    if (q.next()) {
        v.version = q.str(QStringLiteral("ver_ibpt")).trimmed();
        v.dtIbpt = q.date(QStringLiteral("dtibpt"));
        v.dtCest = q.date(QStringLiteral("dtcest"));
        v.dtIcms = q.date(QStringLiteral("dticms"));
        v.dtFcp = q.date(QStringLiteral("dtfcp"));
    }
    return v;
}

// Returns 0 when the user declines, when any type lacks an NCM, or when nothing is newer. Returns
// -1 on download or format errors, and otherwise returns 1 or 2.
int AtualizaIBPT(core::AppContext& ctx, core::Interaction& ui, net::FtpClient& ftp) {
    if (!ui.ask(QStringLiteral("Aliquotas IBPT"),
                QStringLiteral("Esta rotina faz download da tabela atualizada do IBPT/CEST,\rutilizada para descriminar os impostos de "
                               "toda a cadeia produtiva\rconforme lei 12.741/2012, na emissão de NFe e Cupom Fiscal.\rA internet "
                               "deverá estar conectada. Continuar?")))
        return 0;
    db::Connection& db = ctx.db();
    if (db.exists(QStringLiteral("SELECT 1 FROM tipo_produto WHERE classfisc IS NULL OR classfisc = ''"))) {
        ui.inform(QStringLiteral("IBPT/CEST"), QStringLiteral("Existem itens sem NCM. Corrija antes de continuar"), core::Interaction::Icon::Error);
        return 0;
    }
    // The progress window lives until the reset below, and early returns release it through
    // unique_ptr.
    std::unique_ptr<core::Progress> progress = ui.progress(QStringLiteral("Checando versão das tabelas..."), 0);
    const net::FtpSite site = ReadFtpSite(ctx, kFtpTabelas);

    // Version check.
    TaxTableVersion server;
    if (!FetchTaxTableVersion(ftp, site, &ui, server)) return -1;
    const int result = CompareTaxTableVersion(server, LoadedTaxTableVersion(ctx));
    if (result < 1) return result;

    // Every file is read and checked before anything is written.
    QList<NcmLine> ncm;
    QList<IbptLine> rates;
    // The state of the session branch's company row names the IBPT file to download.
    const QString uf = db.scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}})
                           .toString()
                           .trimmed();
    const QString stateFile = IbptStateFile(uf);
    try {
        progress->setLabel(QStringLiteral("Atualizando Tabela de NCM/CEST..."));
        QByteArray content;
        try {
            content = ftp.download(site, kNcmFile);
        } catch (const net::NetError&) {
            ui.inform(kCaptionTabelas, QStringLiteral("Erro ao baixar tabela NCM."), core::Interaction::Icon::Error);
            return -1;
        }
        ncm = ParseNcmFile(content);
        // The state rates are downloaded only when the IBPT date is newer. Result 1 refreshes only
        // NCM/CEST.
        if (result == 2) {
            progress->setLabel(QStringLiteral("Atualizando Tabela de IBPT do estado..."));
            try {
                content = ftp.download(site, stateFile);
            } catch (const net::NetError&) {
                ui.inform(kCaptionTabelas, QStringLiteral("Erro ao baixar tabela IBTP do estado."), core::Interaction::Icon::Error);
                return -1;
            }
            rates = ParseIbptFile(content, stateFile);
        }
    } catch (const std::runtime_error& e) {
        ui.inform(kCaptionTabelas, QString::fromStdString(e.what()), core::Interaction::Icon::Error);
        return -1;
    }

    // The maximum equals the total number of records, and each upsert steps once.
    progress->setMaximum(int(ncm.size() + rates.size()));
    // From here every write commits together below. An exception thrown by a write reaches the
    // caller without the commit.
    db::Transaction tx(db);
    {
        db::Query upd(db, QStringLiteral("UPDATE ibpt SET cest = :c, descricao = :d WHERE ncm = :n"));
        db::Query ins(db, QStringLiteral("INSERT INTO ibpt (ncm, cest, descricao) VALUES (:n, :c, :d)"));
        for (const NcmLine& l : ncm) {
            upsert(upd, ins, {{QStringLiteral(":n"), l.ncm}, {QStringLiteral(":c"), l.cest}, {QStringLiteral(":d"), l.descricao}});
            progress->step();
        }
    }
    // These UPDATEs have no WHERE, so they need an existing row and change every row there is.
    if (!db.exists(QStringLiteral("SELECT 1 FROM ver_impostos"))) db.execute(QStringLiteral("INSERT INTO ver_impostos (ver_ibpt) VALUES (NULL)"));
    // The CEST date is recorded on both results. The IBPT date and version change only with result
    // 2.
    db.execute(QStringLiteral("UPDATE ver_impostos SET dtcest = :d"), {{QStringLiteral(":d"), server.dtCest}});
    if (result == 2) {
        db::Query upd(db, QStringLiteral("UPDATE ibpt SET nac_fed = :a, imp_fed = :b, est = :e, mun = :m WHERE ncm = :n"));
        db::Query ins(db, QStringLiteral("INSERT INTO ibpt (ncm, nac_fed, imp_fed, est, mun) VALUES (:n, :a, :b, :e, :m)"));
        for (const IbptLine& l : rates) {
            upsert(upd, ins, {{QStringLiteral(":n"), l.ncm}, {QStringLiteral(":a"), l.nacFed}, {QStringLiteral(":b"), l.impFed},
                              {QStringLiteral(":e"), l.est}, {QStringLiteral(":m"), l.mun}});
            progress->step();
        }
        db.execute(QStringLiteral("UPDATE ver_impostos SET dtibpt = :d, ver_ibpt = :v"),
                   {{QStringLiteral(":d"), server.dtIbpt}, {QStringLiteral(":v"), server.version}});
    }

    progress->setLabel(QStringLiteral("Atualizando Tipos de Produtos..."));
    // The product types with an NCM are read into a list before any of them is updated.
    QList<QVariantMap> types;
    {
        db::Query q(db, QStringLiteral("SELECT codigo, nome, classfisc, origem, cest FROM tipo_produto WHERE classfisc IS NOT NULL AND "
                                       "classfisc <> '' ORDER BY nome"));
        q.exec();
        while (q.next()) {
            QVariantMap rec;
            for (const char* c : {"codigo", "nome", "classfisc", "origem", "cest"}) rec.insert(QString::fromLatin1(c), q.value(QString::fromLatin1(c)));
            types.append(rec);
        }
    }
    db::Query updType(db, QStringLiteral("UPDATE tipo_produto SET nome = :nome, cest = :cest, ibpt_fed = :f, ibpt = :e, ibpt_mun = :m "
                                         "WHERE codigo = :c"));
    for (QVariantMap& rec : types) {
        // Records for which Atualiza_Aliq returns false are left as they are. The values written
        // are read from the record after the call.
        if (!Atualiza_Aliq(db, rec)) continue;
        updType.bind({{QStringLiteral(":nome"), rec.value(QStringLiteral("nome"))}, {QStringLiteral(":cest"), rec.value(QStringLiteral("cest"))},
                      {QStringLiteral(":f"), rec.value(QStringLiteral("ibpt_fed"))}, {QStringLiteral(":e"), rec.value(QStringLiteral("ibpt"))},
                      {QStringLiteral(":m"), rec.value(QStringLiteral("ibpt_mun"))}, {QStringLiteral(":c"), rec.value(QStringLiteral("codigo"))}})
            .exec();
    }
    tx.commit();
    progress.reset();
    ui.inform(kCaptionTabelas, QStringLiteral("Tabelas e Cadastro de Tipo de Produto atualizados"), core::Interaction::Icon::Information);
    return result;
}

}  // namespace zc::catalog
