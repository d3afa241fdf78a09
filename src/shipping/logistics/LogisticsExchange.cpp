/*
 * Builds and sends the files of the exchange with the logistics operator and records each order's
 * progress in ctr.st_log. Every step rereads the company row through LerLogisticaEmpresa, which
 * supplies the partner FTP site, the exchange folder and the note folder. An order goes out as a
 * pair of files sharing one 44-digit key from GerarChaveXML. CriaProdLog writes <key>-pro.xml
 * first and returns the key, PedidoLog turns the order's NF-e file into <key>-ped.xml, and
 * UploadOrderFilesToLogistics sends both. Issued notes go up through SendNFeToLogistics, which
 * sets status 6, and ResendPendingCarrierXml, which moves "LOGGI" orders from 5 to 9.
 */
#include "shipping/logistics/LogisticsExchange.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "fiscal/xml/AccessKey.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace zc::shipping {

namespace {

// Uses the same category name as the logger of the replies code, so warnings from both sides can
// be filtered together.
Q_LOGGING_CATEGORY(lcLogistica, "zc.logistica")

// The remote name of a local exchange file: its last 52 characters.
QString nomeRemoto(const QString& path) { return path.right(52); }

}  // namespace

// Indexes the table by the status number, so the texts must stay in the order of StLog; index 6 is
// the text of NotaEnviada. Anything outside 0 to 9 gives an empty string instead of reading past
// the array.
QString LegendaStLog(int st) {
    static const char* const textos[] = {"Pedido Gravado",
                                         "Pedido Enviado - Aguardando retorno",
                                         "Erro de Sincronização do Pedido",
                                         "Pedido com problemas - Alterar",
                                         "Pedido OK - Faturar",
                                         "Nota Fiscal Emitida pelo sistema",
                                         "Nota Enviada - Aguardando retorno",
                                         "Nota com problemas - Cancelar",
                                         "Nota Fiscal Emitida pela Logística",
                                         "Expedição OK - Processo concluído"};
    return st >= 0 && st <= 9 ? QString::fromUtf8(textos[st]) : QString();
}

// Only these two values of FTP_LOG switch the exchange on. The comparison is exact, so a different
// case or extra text leaves it off; LerLogisticaEmpresa trims the value before it gets here.
bool LogisticaEmpresa::operadorAtivo() const {
    return FTP_LOG == QLatin1String("Ferrolda") || FTP_LOG == QLatin1String("Lumbrat");
}

// Reads the company row of the session's branch. When there is no such row, the
// default-constructed settings come back, and their empty site host makes every upload and reply
// fetch return early.
LogisticaEmpresa LerLogisticaEmpresa(core::AppContext& ctx) {
    LogisticaEmpresa e;
    db::Query q(ctx.db(), QStringLiteral("SELECT ftp_log, dir_log, dirnfe, dirftp_site, coduf, cgc, estado, danfe_simplificado, "
                                         "ftp_site, userftp_site, senhaftp_site, porta_log, ftppassivo_site FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    if (!q.next()) return e;
    e.FTP_LOG = q.str(QStringLiteral("ftp_log")).trimmed();
    e.DIR_LOG = q.str(QStringLiteral("dir_log")).trimmed();
    e.DIRNFE = q.str(QStringLiteral("dirnfe")).trimmed();
    e.DIRFTP_SITE = q.str(QStringLiteral("dirftp_site")).trimmed();
    e.CODUF = q.str(QStringLiteral("coduf")).trimmed();
    e.CGC = q.str(QStringLiteral("cgc")).trimmed();
    e.ESTADO = q.str(QStringLiteral("estado")).trimmed();
    e.DANFE_SIMPLIFICADO = q.flag(QStringLiteral("danfe_simplificado"));
    e.site.host = q.str(QStringLiteral("ftp_site")).trimmed();
    // A null or non-positive port falls back to 21, the standard FTP port. For example, 0 or -5
    // become 21, while 2121 stays as it is.
    e.site.port = q.isNull(QStringLiteral("porta_log")) || q.toInt(QStringLiteral("porta_log")) <= 0 ? 21 : q.toInt(QStringLiteral("porta_log"));
    e.site.user = q.str(QStringLiteral("userftp_site")).trimmed();
    e.site.passive = q.flag(QStringLiteral("ftppassivo_site"));
    e.site.folder = e.DIRFTP_SITE;
    // The password is not trimmed, since spaces may belong to it. A stored value that SecretBox
    // recognises as encrypted is opened with the key file of the data folder; any other value is
    // used as stored.
    const QString senha = q.str(QStringLiteral("senhaftp_site"));
    if (!senha.isEmpty())
        e.site.password = crypto::SecretBox::isEncrypted(senha)
                              ? crypto::SecretBox(crypto::SecretBox::defaultKeyFile(ctx.session().Dirdados)).decrypt(senha)
                              : senha;
    return e;
}

// True only when the operator is active and op is exactly one character not found in "GHILMQSTU";
// an empty or longer op is never a logistics operation. Each call rereads the company row.
bool IsLogisticsOperation(core::AppContext& ctx, const QString& op) {
    if (!LerLogisticaEmpresa(ctx).operadorAtivo()) return false;
    return op.size() == 1 && !QStringLiteral("GHILMQSTU").contains(op);
}

// Concatenates 2 digits of state code, the yyMM of the date, 14 digits from the CGC, model "55", 3
// digits of the session's series, the fixed "0000000001" and 8 digits of the order number. That is
// 2+4+14+2+3+10+8 = 43 digits, and the check digit makes 44. Order 123 contributes "00000123", and
// characters 2 to 5 of the key are the yyMM that later name the month folder.
QString GerarChaveXML(core::AppContext& ctx, int nped, const QDate& date) {
    const LogisticaEmpresa e = LerLogisticaEmpresa(ctx);
    const QString chave = core::ZeroPadLeft(e.CODUF, 2) + date.toString(QStringLiteral("yyMM")) +
                          core::ZeroPadLeft(core::DigitsOnly(e.CGC), 14) + QStringLiteral("55") +
                          core::ZeroPadLeft(ctx.session().vSNFisc, 3) + QStringLiteral("0000000001") +
                          core::ZeroPadLeft(QString::number(nped), 8);
    int dv = 0;
    // The check digit is returned through the out-parameter dv.
    fiscal::xml::AccessKeyCheckDigit(chave, dv);
    return chave + QString::number(dv);
}

// Resolves the month folder for the yyMM part of a key. Non-digits are dropped and at most four
// digits are kept, then "20" is prefixed, giving DIR_LOG/20yyMM.
QString LogisticsFolder(core::AppContext& ctx, const QString& yymm) {
    LogisticaEmpresa e = LerLogisticaEmpresa(ctx);
    // An empty DIR_LOG is replaced by the data folder's LOG and written back to the company row,
    // so later calls find it set.
    if (e.DIR_LOG.isEmpty()) {
        e.DIR_LOG = QDir(ctx.session().Dirdados).filePath(QStringLiteral("LOG"));
        ctx.db().execute(QStringLiteral("UPDATE empresa SET dir_log = :d WHERE filial = :f"),
                         {{QStringLiteral(":d"), e.DIR_LOG}, {QStringLiteral(":f"), ctx.session().vFilial}});
    }
    // The month is digits only, so it can never lead out of the exchange folder.
    const QString pasta = QDir(e.DIR_LOG).filePath(QStringLiteral("20") + core::DigitsOnly(yymm).left(4));
    // mkpath creates any missing parents and succeeds when the folder already exists. A folder
    // that cannot be created shows up in the caller as a failed save.
    QDir().mkpath(pasta);
    return pasta;
}

// Lists the order's items in the order of mov.nreg, joined to the product register, and writes
// them as a produtos document.
QString CriaProdLog(core::AppContext& ctx, int nped, const QString& itemTable) {
    db::Connection& db = ctx.db();
    // The table name comes from the code's own list, never from outside.
    const QString tabela = itemTable == QLatin1String("movcli") || itemTable == QLatin1String("movfor") ? itemTable
                                                                                                        : QStringLiteral("movfil");
    db::Query q(db, QStringLiteral("SELECT lv.* FROM ") + tabela +
                        QStringLiteral(" mov INNER JOIN livros lv ON mov.nbook = lv.nbook WHERE mov.nped = :n ORDER BY mov.nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("produtos"));
    // Rows are counted so that an order without items is caught after the loop. The XML is built
    // in memory first, so nothing is written to disk in that case.
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        const QString isbn = q.str(QStringLiteral("isbn1"));
        QString barras = isbn.trimmed();
        // A 10-character ISBN becomes a bar code built from "978" and its first nine characters,
        // so its own last character is dropped. When CompleteEan13 throws, the trimmed code is
        // kept. Codes of any other length are sent unchanged.
        if (barras.size() == 10) {
            try {
                barras = core::CompleteEan13(QStringLiteral("978") + barras.left(9));
            } catch (const std::exception&) {
                // Not digits: the code goes as it is.
            }
        }
        w.writeStartElement(QStringLiteral("produto"));
        w.writeTextElement(QStringLiteral("descricao"), q.str(QStringLiteral("title")).trimmed());
        w.writeTextElement(QStringLiteral("codBarras"), barras);
        // The isbn element carries the raw, untrimmed column, while codBarras holds the converted
        // or trimmed form.
        w.writeTextElement(QStringLiteral("isbn"), isbn);
        w.writeTextElement(QStringLiteral("codInterno"), q.str(QStringLiteral("nbook")).trimmed());
        w.writeTextElement(QStringLiteral("autor"), q.str(QStringLiteral("author")).trimmed());
        // Publisher and subject codes are turned into names through lookups, which costs one query
        // each per item row.
        w.writeTextElement(QStringLiteral("fornecedor"), core::SupplierName(db, q.str(QStringLiteral("publisher")).trimmed()));
        w.writeTextElement(QStringLiteral("assunto"), core::SectionName(db, q.str(QStringLiteral("subj1")).trimmed()));
        w.writeTextElement(QStringLiteral("preco"), core::FloatToStrDot(q.money(QStringLiteral("sellpr")).toDouble()));
        w.writeTextElement(QStringLiteral("claFiscal"), QStringLiteral("LIVROS"));
        // The weight column is divided by 1000 before formatting, so a stored 350 is written from
        // 0.35.
        w.writeTextElement(QStringLiteral("peso"), core::FloatToStrDot(q.toDouble(QStringLiteral("peso")) / 1000.0));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    // Returns the literal "ERRO" rather than an empty string, so callers must compare against that
    // text.
    if (linhas == 0) return QStringLiteral("ERRO");
    // The key uses today's date from the app clock, so the product file lands in the current month
    // folder, taken from characters 2 to 5 of the key.
    const QString chave = GerarChaveXML(ctx, nped, ctx.clock().pegaData());
    QSaveFile f(QDir(LogisticsFolder(ctx, chave.mid(2, 4))).filePath(chave + QStringLiteral("-pro.xml")));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves no partial product file.
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit()) return QStringLiteral("ERRO");
    return chave;
}

QString PedidoLog(core::AppContext& ctx, const QString& xmlFile, const QString& chave, int nped, const QString& npedcli,
                  const QString& urgente) {
    db::Connection& db = ctx.db();
    db::Query c(db, QStringLiteral("SELECT ctr.cliforn, ctr.tipo, ctr.entrega, ctr.transp, cf.nome, cf.cep FROM ctr "
                                   "LEFT JOIN cliforn cf ON cf.codigo = ctr.cliforn AND cf.tipo = ctr.tipo WHERE ctr.nped = :n"));
    c.bind(QStringLiteral(":n"), nped).exec();
    // When the order has no ctr row, the result is empty and no file is touched.
    if (!c.next()) return {};
    const QString nome = c.str(QStringLiteral("nome")).trimmed();
    QString cep = c.str(QStringLiteral("cep")).trimmed();
    const int entrega = c.toInt(QStringLiteral("entrega"));
    const QString cliforn = c.str(QStringLiteral("cliforn")).trimmed(), transp = c.str(QStringLiteral("transp")).trimmed();
    // The cursor is closed before the scalar queries below run on the same connection.
    c.finish();
    // A positive entrega selects one of the client's delivery addresses by its number, and that
    // address's cepe replaces the party's CEP.
    if (entrega > 0)
        cep = db.scalar(QStringLiteral("SELECT cepe FROM entrega WHERE codigo = :c AND nreg = :n"),
                        {{QStringLiteral(":c"), cliforn}, {QStringLiteral(":n"), entrega}})
                  .toString()
                  .trimmed();
    const QString transportadora =
        transp.isEmpty() ? QString()
                         : db.scalar(QStringLiteral("SELECT nome FROM transp WHERE codigo = :c"), {{QStringLiteral(":c"), transp}}).toString().trimmed();
    // The shipping type is sent only when the carrier's name contains "CORREIOS" (case-sensitive),
    // and it is then that name; otherwise the element stays empty.
    const QString envio = transportadora.contains(QLatin1String("CORREIOS")) ? transportadora : QString();
    QFile nota(xmlFile);
    if (!nota.open(QIODevice::ReadOnly)) return {};
    QByteArray texto = nota.readAll();
    nota.close();
    // Only the first "</infNFe>" counts. Whatever followed it in the source file is dropped and
    // replaced by the logistics block and the two closing tags.
    const int fim = texto.indexOf("</infNFe>");
    if (fim < 0) return {};
    texto.truncate(fim);   // the bytes before it stay as they were
    // Values of the block are escaped: a name with "<" or "&" cannot break the document.
    auto v = [](const QString& s) { return s.toHtmlEscaped().toUtf8(); };
    // Empty elements carry a single space. nped is a number, so it needs no escaping.
    texto += "<infLogistica><cNomeFantasia>" + v(nome) + "</cNomeFantasia><cIdPedidoERP>" + QByteArray::number(nped) +
             "</cIdPedidoERP><dPrevisaoEntrega> </dPrevisaoEntrega><cNumeroPedidoCliente>" + v(npedcli) +
             "</cNumeroPedidoCliente><obsLogistica> </obsLogistica><cPedidoUrgente>" + v(urgente) +
             "</cPedidoUrgente><nNFTerceiro> </nNFTerceiro><cIdTransportador> </cIdTransportador><cCepEntrega>" + v(cep) +
             "</cCepEntrega><cTipoEnvio>" + v(envio) + "</cTipoEnvio></infLogistica></infNFe></NFe>";
    const QString destino = QDir(LogisticsFolder(ctx, chave.mid(2, 4))).filePath(chave + QStringLiteral("-ped.xml"));
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit()) return {};
    // The source NF-e file is deleted only after the new file was committed; if the write fails,
    // the source file is kept.
    QFile::remove(xmlFile);
    return destino;
}

// Reads the stored XML name of the order's note; an empty value gives an empty path.
QString ArquivoNFeDoPedido(core::AppContext& ctx, int nped) {
    const QString xml = ctx.db().scalar(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString().trimmed();
    if (xml.isEmpty()) return {};
    const QString nome = QFileInfo(xml).fileName();   // a stored name never leads out of the note folder
    // A 44-character name is a bare key and gets "-NFe.xml"; other names are used as stored.
    // Characters 2 to 5 of the name give the month: for a key they are its yyMM, so the file lives
    // in DIRNFE/20yyMM, or in the data folder's NFE when DIRNFE is empty.
    const QString arquivo = nome.size() == 44 ? nome + QStringLiteral("-NFe.xml") : nome;
    const LogisticaEmpresa e = LerLogisticaEmpresa(ctx);
    const QString base = e.DIRNFE.isEmpty() ? QDir(ctx.session().Dirdados).filePath(QStringLiteral("NFE")) : e.DIRNFE;
    return QDir(QDir(base).filePath(QStringLiteral("20") + core::DigitsOnly(arquivo.mid(2, 4)))).filePath(arquivo);
}

// Derives the product file by replacing the last 8 characters, the length of "-ped.xml", with
// "-pro.xml". The product file is sent first, so if it fails the order file is not sent. Only
// NetError is caught and logged; other exceptions pass to the caller.
bool UploadOrderFilesToLogistics(core::AppContext& ctx, net::FtpClient& ftp, const QString& orderFile) {
    const QString produtos = orderFile.left(orderFile.size() - 8) + QStringLiteral("-pro.xml");
    const net::FtpSite site = LerLogisticaEmpresa(ctx).site;
    if (site.host.isEmpty()) return false;
    try {
        // The remote name keeps the last 52 characters, which is a 44-digit key plus an
        // 8-character suffix, so the folder part is dropped.
        ftp.upload(site, produtos, nomeRemoto(produtos));
        ftp.upload(site, orderFile, nomeRemoto(orderFile));
        return true;
    } catch (const net::NetError& e) {
        qCWarning(lcLogistica).noquote() << e.message();
        return false;
    }
}

// The PDF is expected next to the XML with the same name, with "pdf" in place of the last three
// characters. The XML goes first, so a failed XML upload sends no PDF.
bool UploadNFeXmlAndPdf(core::AppContext& ctx, net::FtpClient& ftp, const QString& xmlFile) {
    const QString pdf = xmlFile.left(xmlFile.size() - 3) + QStringLiteral("pdf");
    const net::FtpSite site = LerLogisticaEmpresa(ctx).site;
    if (site.host.isEmpty()) return false;
    try {
        ftp.upload(site, xmlFile, nomeRemoto(xmlFile));
        ftp.upload(site, pdf, nomeRemoto(pdf));
        return true;
    } catch (const net::NetError& e) {
        qCWarning(lcLogistica).noquote() << e.message();
        return false;
    }
}

// Status 6 is written only after both the XML and the PDF went up. A missing note name or any
// failed upload leaves the status as it was.
bool SendNFeToLogistics(core::AppContext& ctx, net::FtpClient& ftp, int nped) {
    const QString arquivo = ArquivoNFeDoPedido(ctx, nped);
    if (arquivo.isEmpty() || !UploadNFeXmlAndPdf(ctx, ftp, arquivo)) return false;
    ctx.db().execute(QStringLiteral("UPDATE ctr SET st_log = 6 WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    return true;
}

// Order numbers are collected and the cursor closed before the loop, because the loop's own
// queries and updates run on the same connection.
int ResendPendingCarrierXml(core::AppContext& ctx, net::FtpClient& ftp) {
    db::Connection& db = ctx.db();
    db::Query q(db, QStringLiteral("SELECT nped FROM ctr WHERE transp = 'LOGGI' AND st_log = 5 ORDER BY nped"));
    q.exec();
    QList<int> pedidos;
    while (q.next()) pedidos << q.toInt(QStringLiteral("nped"));
    q.finish();
    const net::FtpSite site = LerLogisticaEmpresa(ctx).site;
    // When there is nothing to send or no site host, it returns 0 without connecting.
    if (pedidos.isEmpty() || site.host.isEmpty()) return 0;
    int enviados = 0;
    for (int nped : pedidos) {
        db::Query n(db, QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"));
        n.bind(QStringLiteral(":n"), nped).exec();
        if (!n.next()) continue;
        const QString nome = QFileInfo(n.str(QStringLiteral("xml")).trimmed()).fileName();
        n.finish();
        if (nome.isEmpty()) continue;
        // The company row is reread for each order to find the note folder, which is "20" plus the
        // digits among characters 2 to 5 of the stored name.
        const LogisticaEmpresa e = LerLogisticaEmpresa(ctx);
        const QString base = e.DIRNFE.isEmpty() ? QDir(ctx.session().Dirdados).filePath(QStringLiteral("NFE")) : e.DIRNFE;
        const QString arquivo = QDir(QDir(base).filePath(QStringLiteral("20") + core::DigitsOnly(nome.mid(2, 4)))).filePath(nome);
        // Orders whose row, name or local file is missing, or whose upload fails, are skipped and
        // stay at status 5, so a later run picks them up again. Only the XML is sent, under its
        // bare file name.
        if (!QFile::exists(arquivo)) continue;
        try {
            ftp.upload(site, arquivo, nome);
        } catch (const net::NetError& err) {
            qCWarning(lcLogistica).noquote() << err.message();
            continue;
        }
        // Each order is updated right after its own upload, so the returned count equals the
        // number of orders moved to 9 in this run.
        db.execute(QStringLiteral("UPDATE ctr SET st_log = 9 WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
        ++enviados;
    }
    return enviados;
}

}  // namespace zc::shipping
