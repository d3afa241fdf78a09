/*
 * Fetches the operator's replies from the partner FTP site and applies them to the orders.
 * RetornoPedLogistica lists the Retornos folder, downloads each file into its month folder and
 * hands it to RetornoPedLog_Sep. That function reads a separation or expedition reply and updates
 * ctr, the item table and logsite. For the "Ferrolda" operator, RetornoPedLogistica then fetches
 * the NFe folder and passes each XML to RetornoNFeLog, which records a note issued by the operator
 * in ctr, nfiscal, movfin and caixa. Each file is applied inside one transaction, and a remote
 * file is removed only after it was applied.
 */
#include "shipping/logistics/LogisticsReplies.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/OperationLogs.h"
#include "fiscal/xml/SafeXml.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shipping/logistics/LogisticsExchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <libxml/tree.h>

namespace zc::shipping {

namespace {

// Same category name as the logger of the exchange code, but this is a separate definition local
// to this file.
Q_LOGGING_CATEGORY(lcRetornos, "zc.logistica")

QString nomeDe(const xmlNode* n) { return QString::fromUtf8(reinterpret_cast<const char*>(n->name)); }

// Looks only at direct element children and returns the first with that exact name. A null parent
// gives null, so lookups can be chained, as in filho(filho(inf, "total"), "ICMSTot").
const xmlNode* filho(const xmlNode* pai, const char* nome) {
    if (!pai) return nullptr;
    for (const xmlNode* c = pai->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nomeDe(c) == QLatin1String(nome)) return c;
    return nullptr;
}

// xmlNodeGetContent returns the text of the node and all its descendants; that buffer is freed
// after copying. The result is trimmed, and a null node gives an empty string.
QString texto(const xmlNode* n) {
    if (!n) return {};
    xmlChar* t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
    xmlFree(t);
    return r;
}

// The first element of that name anywhere below the node.
const xmlNode* procurar(const xmlNode* n, const char* nome) {
    // Searches depth-first in document order: a child's subtree is searched before the child's
    // next sibling, and the starting node itself is never tested.
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (nomeDe(c) == QLatin1String(nome)) return c;
        if (const xmlNode* r = procurar(c, nome)) return r;
    }
    return nullptr;
}

// Returns null when the file cannot be opened or the parse fails; only a parse failure is logged,
// together with the parser's message.
fiscal::xml::XmlDocPtr carregar(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    QString erro;
    auto doc = fiscal::xml::ParseXmlSafely(f.readAll(), &erro);
    if (!doc) qCWarning(lcRetornos).noquote() << file << erro;
    return doc;
}

// The free field of the note's additional information with that name.
QString campoLivre(const xmlNode* infAdic, const char* campo) {
    // Scans the obsCont children of infAdic for the one whose xCampo attribute equals the field
    // and returns its trimmed xTexto. The first match wins, and a missing field gives an empty
    // string.
    for (const xmlNode* c = infAdic ? infAdic->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || nomeDe(c) != QLatin1String("obsCont")) continue;
        xmlChar* a = xmlGetProp(c, reinterpret_cast<const xmlChar*>("xCampo"));
        const QString nome = QString::fromUtf8(reinterpret_cast<const char*>(a));
        xmlFree(a);
        if (nome == QLatin1String(campo)) return texto(filho(c, "xTexto"));
    }
    return {};
}

}  // namespace

// Applies one separation or expedition reply and returns the order number as text. The result is
// empty when the file cannot be parsed, has no positive cIdPedidoERP directly under the root,
// names an order without a ctr row, or a statement fails.
QString RetornoPedLog_Sep(core::AppContext& ctx, const QString& file) {
    const auto doc = carregar(file);
    if (!doc) return {};
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    bool ok = false;
    const int nped = texto(filho(raiz, "cIdPedidoERP")).toInt(&ok);
    if (!ok || nped <= 0) return {};
    db::Connection& db = ctx.db();
    db::Query ctr(db, QStringLiteral("SELECT tipo, nsite, nf, serie, tpnf FROM ctr WHERE nped = :n"));
    ctr.bind(QStringLiteral(":n"), nped).exec();
    if (!ctr.next()) return {};
    // The item table follows the order's party type. The ctr values are read and the cursor closed
    // before the transaction starts.
    const QString tabela = core::ItemTableOfPartyType(ctr.str(QStringLiteral("tipo")).trimmed());
    const qint64 nsite = ctr.toLong(QStringLiteral("nsite"));
    const QVariant nf = ctr.value(QStringLiteral("nf"));
    const QString serie = ctr.str(QStringLiteral("serie")).trimmed(), tpnf = ctr.str(QStringLiteral("tpnf")).trimmed();
    ctr.finish();
    const QString base = QFileInfo(file).completeBaseName();
    // A file whose base name ends in "exp" is an expedition reply, and any other name is a
    // separation reply. For "x-exp.xml", completeBaseName gives "x-exp".
    const bool expedicao = base.right(3) == QLatin1String("exp");
    try {
        // Every update of the reply runs in one transaction. Commit is reached only when all
        // statements succeeded; an exception is logged and the function returns empty.
        db::Transaction tx(db);
        const db::Params chave = {{QStringLiteral(":n"), nped}};
        if (expedicao) {
            // An empty numerocoleta leaves rastreamento as it was, and a longer one is cut to 13
            // characters.
            const QString coleta = texto(filho(raiz, "numerocoleta"));
            if (!coleta.isEmpty())
                db.execute(QStringLiteral("UPDATE ctr SET rastreamento = :r WHERE nped = :n"),
                           {{QStringLiteral(":r"), coleta.left(13)}, {QStringLiteral(":n"), nped}});
            db.execute(QStringLiteral("UPDATE ctr SET st_log = 9 WHERE nped = :n"), chave);
            // For a site order (nsite > 0), logsite gets the note fields that were read from ctr
            // before the transaction, and its arq is cleared.
            if (nsite > 0)
                db.execute(QStringLiteral("UPDATE logsite SET arq = NULL, nf = :nf, serie = :s, tpnf = :t WHERE nsite = :ns"),
                           {{QStringLiteral(":nf"), nf}, {QStringLiteral(":s"), serie}, {QStringLiteral(":t"), tpnf},
                            {QStringLiteral(":ns"), nsite}});
        } else {
            // Each element child of itens is one item. Its cean is matched against livros.isbn1,
            // and qsep is rounded to an integer, so "2.6" is stored as 3 and a non-number as NULL.
            // The update touches every row of the order with that nbook.
            for (const xmlNode* it = filho(raiz, "itens") ? filho(raiz, "itens")->children : nullptr; it; it = it->next) {
                if (it->type != XML_ELEMENT_NODE) continue;
                const QString produto = db.scalar(QStringLiteral("SELECT nbook FROM livros WHERE isbn1 = :i"),
                                                  {{QStringLiteral(":i"), texto(filho(it, "cean"))}})
                                            .toString();
                bool qok = false;
                const double qsep = texto(filho(it, "qsep")).toDouble(&qok);
                db.execute(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET qtsep = :q WHERE nped = :n AND nbook = :b"),
                           {{QStringLiteral(":q"), qok ? QVariant(qRound(qsep)) : QVariant()}, {QStringLiteral(":n"), nped},
                            {QStringLiteral(":b"), produto}});
            }
            // A missing group or element leaves the rest unset.
            const xmlNode* entrega = filho(raiz, "dados_para_entrega");
            // A largura of 0 marks an integer column: qvol is stored with toInt, so "abc" becomes
            // 0. The other fields are text cut to their width, for example obs to 60 characters.
            const struct {
                const char* elemento;
                const char* coluna;
                int largura;
            } campos[] = {{"pesoB", "peso", 10}, {"pesoL", "pliq", 10}, {"qvol", "qtcompl", 0}, {"esp", "especie", 10}, {"obs", "obs2", 60}};
            for (const auto& c : campos) {
                const xmlNode* n = filho(entrega, c.elemento);
                if (!n) continue;
                const QString v = texto(n);
                const QVariant valor = c.largura ? QVariant(v.left(c.largura)) : QVariant(v.toInt());
                db.execute(QStringLiteral("UPDATE ctr SET ") + QString::fromLatin1(c.coluna) + QStringLiteral(" = :v WHERE nped = :n"),
                           {{QStringLiteral(":v"), valor}, {QStringLiteral(":n"), nped}});
            }
            // Only the exact text "Faturar" moves the order to status 4. Any other status, empty
            // included, sets 3 and keeps up to 60 characters of the text in obs1.
            const QString status = texto(filho(raiz, "cstatus"));
            if (status == QLatin1String("Faturar"))
                db.execute(QStringLiteral("UPDATE ctr SET st_log = 4 WHERE nped = :n"), chave);
            else
                db.execute(QStringLiteral("UPDATE ctr SET st_log = 3, obs1 = :o WHERE nped = :n"),
                           {{QStringLiteral(":o"), status.left(60)}, {QStringLiteral(":n"), nped}});
        }
        tx.commit();
    } catch (const std::exception& e) {
        qCWarning(lcRetornos).noquote() << file << e.what();
        return {};
    }
    return QString::number(nped);
}

// Records a note issued by the operator. Returns false when the file cannot be parsed, has no
// infNFe, carries no positive cIdPedidoERP in its free fields, or names an order that does not
// match exactly one ctr row; it also returns false when a statement fails.
bool RetornoNFeLog(core::AppContext& ctx, const QString& file) {
    const auto doc = carregar(file);
    if (!doc) return false;
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    const xmlNode* inf = procurar(raiz, "infNFe");
    // infNFe is first looked for below the root, for example inside an NFe or a wrapping element,
    // and the root itself is accepted when it is infNFe.
    if (!inf && nomeDe(raiz) == QLatin1String("infNFe")) inf = raiz;
    if (!inf) return false;
    const xmlNode* infAdic = filho(inf, "infAdic");
    const QString rastreio = campoLivre(infAdic, "codigo_rastreio");
    bool ok = false;
    const int nped = campoLivre(infAdic, "cIdPedidoERP").toInt(&ok);
    if (!ok || nped <= 0) return false;
    db::Connection& db = ctx.db();
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toInt() != 1) return false;

    const xmlNode* ide = filho(inf, "ide");
    const int nf = texto(filho(ide, "nNF")).toInt();
    const QString serie = texto(filho(ide, "serie"));
    // Only the first 19 characters of dhEmi are parsed, which is the date and time without the
    // offset. An unparsable value gives an invalid date-time.
    const QDateTime emissao = QDateTime::fromString(texto(filho(ide, "dhEmi")).left(19), Qt::ISODate);
    const QString natop = texto(filho(ide, "natOp"));
    const QString cfop = texto(filho(filho(filho(inf, "det"), "prod"), "CFOP"));
    const xmlNode* tot = filho(filho(inf, "total"), "ICMSTot");
    xmlChar* id = xmlGetProp(inf, reinterpret_cast<const xmlChar*>("Id"));
    // The Id attribute loses its first three characters, and the remaining key names the stored
    // file.
    const QString chave = QString::fromUtf8(reinterpret_cast<const char*>(id)).mid(3);
    xmlFree(id);

    db::Query c(db, QStringLiteral("SELECT filial, caixa, es, tipo, cliforn, transp, dtped, nsite FROM ctr WHERE nped = :n"));
    c.bind(QStringLiteral(":n"), nped).exec();
    // This read relies on the count above, which was exactly one.
    c.next();
    const QString filial = c.str(QStringLiteral("filial")).trimmed(), caixa = c.str(QStringLiteral("caixa")).trimmed();
    const QString es = c.str(QStringLiteral("es")).trimmed(), tipo = c.str(QStringLiteral("tipo")).trimmed();
    const QString cliforn = c.str(QStringLiteral("cliforn")).trimmed(), transp = c.str(QStringLiteral("transp")).trimmed();
    const QDate dtped = c.date(QStringLiteral("dtped"));
    const qint64 nsite = c.toLong(QStringLiteral("nsite"));
    c.finish();
    try {
        db::Transaction tx(db);
        // ctr is updated every time the note is processed, so reprocessing a file rewrites the
        // same values. rastreamento is cut to 13 characters and may become empty.
        db.execute(QStringLiteral("UPDATE ctr SET tpnf = 'NE', nf = :nf, serie = :s, st_log = 8, rastreamento = :r WHERE nped = :n"),
                   {{QStringLiteral(":nf"), nf}, {QStringLiteral(":s"), serie.left(3)}, {QStringLiteral(":r"), rastreio.left(13)},
                    {QStringLiteral(":n"), nped}});
        // nfiscal gets a row only when the order has none, so a repeated file never adds a second
        // note and an existing row is left unchanged.
        if (!db.exists(QStringLiteral("SELECT 1 FROM nfiscal WHERE nped = :n"), {{QStringLiteral(":n"), nped}})) {
            const QString uf = db.scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"),
                                         {{QStringLiteral(":f"), ctx.session().vFilial}}).toString().trimmed();
            // Party type C maps to "CL", F to "FF", and any other value to "FI".
            const QString tipocf = tipo == QLatin1String("C") ? QStringLiteral("CL") : tipo == QLatin1String("F") ? QStringLiteral("FF") : QStringLiteral("FI");
            db.execute(QStringLiteral("INSERT INTO nfiscal (nped, filial, nf, caixa, es, tpnf, serie, dtemissao, dhemissao, xml, statusnf, "
                                      "codfiscal, natop, tipocf, uf, cliforn, vlcontabil, vlfrete, totprod, transp, dtcad, nossanf) VALUES "
                                      "(:nped, :filial, :nf, :caixa, :es, 'NE', :serie, :dt, :dh, :xml, 0, :cfop, :natop, :tipocf, :uf, "
                                      ":cliforn, :vnf, :vfrete, :vprod, :transp, :dtcad, 1)"),
                       {{QStringLiteral(":nped"), nped},
                        {QStringLiteral(":filial"), filial},
                        {QStringLiteral(":nf"), nf},
                        {QStringLiteral(":caixa"), caixa},
                        {QStringLiteral(":es"), es},
                        {QStringLiteral(":serie"), serie.left(3)},
                        {QStringLiteral(":dt"), emissao.date()},
                        {QStringLiteral(":dh"), emissao},
                        {QStringLiteral(":xml"), chave + QStringLiteral("-nfe.xml")},
                        {QStringLiteral(":cfop"), cfop.left(4)},
                        {QStringLiteral(":natop"), natop.left(50)},
                        {QStringLiteral(":tipocf"), tipocf},
                        {QStringLiteral(":uf"), uf},
                        {QStringLiteral(":cliforn"), cliforn},
                        {QStringLiteral(":vnf"), texto(filho(tot, "vNF")).toDouble()},
                        {QStringLiteral(":vfrete"), texto(filho(tot, "vFrete")).toDouble()},
                        {QStringLiteral(":vprod"), texto(filho(tot, "vProd")).toDouble()},
                        {QStringLiteral(":transp"), transp},
                        {QStringLiteral(":dtcad"), QDateTime(dtped, QTime(0, 0))}});
        }
        // Financial and cash rows are found by nsite for a site order, or by the order number when
        // nsite is below 1. The same parameters serve both updates.
        const db::Params nota = {{QStringLiteral(":nf"), nf}, {QStringLiteral(":s"), serie.left(3)},
                                 {QStringLiteral(":k"), nsite < 1 ? qint64(nped) : nsite}};
        const QString onde = nsite < 1 ? QStringLiteral(" WHERE nped = :k") : QStringLiteral(" WHERE nsite = :k");
        db.execute(QStringLiteral("UPDATE movfin SET nf = :nf, serie = :s, tpnf = 'NE'") + onde, nota);
        db.execute(QStringLiteral("UPDATE caixa SET nf = :nf, serie = :s, tpnf = 'NE'") + onde, nota);
        if (nsite >= 1) {
            // Only the first ctrped row of the site order is logged, with code 99 and the note's
            // type, series and number. Without a row, nothing is logged.
            db::Query p(db, QStringLiteral("SELECT nped, vendedor, usuario FROM ctrped WHERE nsite = :s"));
            p.bind(QStringLiteral(":s"), nsite).exec();
            if (p.next()) {
                const int pendente = p.toInt(QStringLiteral("nped"));
                const QString vendedor = p.str(QStringLiteral("vendedor")).trimmed();
                p.finish();
                core::WriteSiteStatusLog(ctx, 99, nsite, pendente, QString(), vendedor, QStringLiteral("NE"), serie, nf);
            }
        }
        tx.commit();
    } catch (const std::exception& e) {
        qCWarning(lcRetornos).noquote() << file << e.what();
        return false;
    }
    return true;
}

// Works in two passes: order replies from Retornos, then, only for "Ferrolda", notes from the NFe
// folder. conectou turns true only when the Retornos listing succeeds; an empty site host or a
// failed listing returns the counts unchanged.
ResultadoRetornos RetornoPedLogistica(core::AppContext& ctx, net::FtpClient& ftp) {
    ResultadoRetornos r;
    const LogisticaEmpresa e = LerLogisticaEmpresa(ctx);
    if (e.site.host.isEmpty()) return r;
    // A DEBUG.TXT in the data folder keeps applied files on the server, so they are fetched again
    // on the next run.
    const bool manter = QFile::exists(QDir(ctx.session().Dirdados).filePath(QStringLiteral("DEBUG.TXT")));
    net::FtpSite retornos = e.site;
    // Retornos sits under DIRFTP_SITE when one is set, and at the site's root otherwise.
    retornos.folder = e.DIRFTP_SITE.isEmpty() ? QStringLiteral("Retornos") : e.DIRFTP_SITE + QStringLiteral("/Retornos");
    QStringList nomes;
    try {
        nomes = ftp.list(retornos);
        r.conectou = true;
    } catch (const net::NetError& err) {
        qCWarning(lcRetornos).noquote() << err.message();
        return r;
    }
    for (const QString& nome : nomes) {
        try {
            // The local copy goes to the month folder given by characters 2 to 5 of the remote
            // name, and any earlier copy is removed first.
            const QString local = QDir(LogisticsFolder(ctx, nome.mid(2, 4))).filePath(nome);
            QFile::remove(local);
            ftp.downloadTo(retornos, nome, local);
            // A rejected reply stays on the server and counts in recusados. A NetError on one file
            // is logged, counted nowhere, and the loop moves on.
            if (RetornoPedLog_Sep(ctx, local).isEmpty()) {
                ++r.recusados;
                continue;
            }
            ++r.aplicados;
            if (!manter) ftp.remove(retornos, nome);
        } catch (const net::NetError& err) {
            qCWarning(lcRetornos).noquote() << err.message();
        }
    }
    if (e.FTP_LOG != QLatin1String("Ferrolda")) return r;
    net::FtpSite notas = e.site;
    // The NFe folder name is fixed and does not follow DIRFTP_SITE.
    notas.folder = QStringLiteral("NFe");
    try {
        nomes = ftp.list(notas);
    } catch (const net::NetError& err) {
        qCWarning(lcRetornos).noquote() << err.message();
        return r;
    }
    const QString base = e.DIRNFE.isEmpty() ? QDir(ctx.session().Dirdados).filePath(QStringLiteral("NFE")) : e.DIRNFE;
    for (const QString& nome : nomes) {
        try {
            // Names not ending in "xml" (in any case) are deleted from the server without being
            // downloaded, even when DEBUG.TXT keeps the other files.
            if (nome.right(3).toLower() != QLatin1String("xml")) {
                ftp.remove(notas, nome);
                continue;
            }
            // Non-digits among characters 2 to 5 are removed before forming the 20yyMM folder
            // under the note folder, which is created as needed.
            const QString pasta = QDir(base).filePath(QStringLiteral("20") + QString(nome.mid(2, 4)).remove(QRegularExpression(QStringLiteral("\\D"))));
            QDir().mkpath(pasta);
            const QString local = QDir(pasta).filePath(nome);
            QFile::remove(local);
            ftp.downloadTo(notas, nome, local);
            // Only a note that RetornoNFeLog recorded counts and may be removed. A refused note
            // stays both on the server and in the local folder.
            if (RetornoNFeLog(ctx, local)) {
                ++r.notas;
                if (!manter) ftp.remove(notas, nome);
            }
        } catch (const net::NetError& err) {
            qCWarning(lcRetornos).noquote() << err.message();
        }
    }
    return r;
}

}  // namespace zc::shipping
