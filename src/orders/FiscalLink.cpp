/*
 * Writes the fiscal-note row (nfiscal) of the session's order (vNPED) and ties a typed note number
 * to it. LinkFiscalNumber runs in one transaction. It locks the series, writes the nfiscal row
 * through PostOrderFiscalRecord, then stamps number, series and type on the order header, the cash
 * entries and the receivables. On failure it either releases the number or sets the series lock
 * again, and reports the table it was writing. UpdateIssuedOrderStatus later stores the issuing
 * reply and status on the same row and may hand the XML to an upload callback.
 */
#include "orders/FiscalLink.h"

#include "orders/SaveValues.h"

#include "core/AppContext.h"
#include "core/FiscalNumbering.h"
#include "core/Interaction.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "orders/OrderItemTaxes.h"
#include "orders/SystemRow.h"
#include "orders/TaxTables.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>

namespace zc::orders {

namespace {

// The file name after the company's NF-e folder and the 8 characters of its month folder.
QString xmlNameOf(core::AppContext& ctx, const QString& path) {
    const QString dir = ctx.db()
                            .scalar(QStringLiteral("SELECT dirnfe FROM empresa WHERE filial = :f"),
                                    {{QStringLiteral(":f"), ctx.session().vFilial}})
                            .toString();
    // The folder prefix and the next 8 characters are dropped. A path outside the folder, or an
    // empty folder setting, gives the bare file name; both results are cut to 60 characters.
    if (!dir.isEmpty() && path.startsWith(dir)) return path.mid(dir.size() + 8).left(60);
    return QFileInfo(path).fileName().left(60);
}

// The party row of the order: the header's type, else the one of the session's party kind.
QString partyType(core::AppContext& ctx, const AuxCtr& ctr) {
    return ctr.TIPO.isEmpty() ? core::PartyTypeOfKind(ctx.session().vTipoCF) : ctr.TIPO;
}

// The nature of operation when the CFOP comes from the first line: a sale into the free-trade zone
// takes its own nature over the one passed; without one passed, the operation's nature.
QString adjustedNature(core::AppContext& ctx, const AuxCtr& ctr, const FiscalRecordArgs& a) {
    // The TaxTables holds only this operation's tpop row and, when the party's city is listed in
    // zfm, that city, so ZfmSaleNature sees only this order's facts.
    db::Connection& db = ctx.db();
    TaxTables t;
    {
        db::Query q(db, QStringLiteral("SELECT codigo, nome FROM tpop WHERE codigo = :c"));
        q.bind(QStringLiteral(":c"), a.op).exec();
        if (q.next()) {
            TpopRow r;
            r.CODIGO = q.str(QStringLiteral("codigo"));
            r.NOME = q.str(QStringLiteral("nome"));
            t.addTpop(r);
        }
    }
    PartyTaxFacts facts;
    // With no party row the facts keep their defaults.
    if (const auto party = core::OpenPartyByCode(db, partyType(ctx, ctr), ctr.CLIFORN)) {
        facts = {party->codigo, party->estado, party->cidade, party->cgc};
        if (db.exists(QStringLiteral("SELECT 1 FROM zfm WHERE nome = :n"), {{QStringLiteral(":n"), facts.cidade}}))
            t.addZfmCity(facts.cidade);
    }
    const QString nature = OrderItemTaxes(t).ZfmSaleNature(a.op, a.personType, facts);
    // The free-trade-zone nature always wins. Otherwise a passed nature is kept, and only an empty
    // one is replaced by ZfmSaleNature's result.
    return nature == kZfmSaleNature || a.natop.isEmpty() ? nature : a.natop;
}

// The column name is spliced into the SQL; every caller here passes a fixed name.
int companyInt(core::AppContext& ctx, const QString& column) {
    return ctx.db()
        .scalar(QStringLiteral("SELECT %1 FROM empresa WHERE filial = :f").arg(column),
                {{QStringLiteral(":f"), ctx.session().vFilial}})
        .toInt();
}
}  // namespace

void PostOrderFiscalRecord(core::AppContext& ctx, const AuxCtr& ctr, const QString& firstLineCfop,
                           const FiscalRecordArgs& a) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    // A CFOP passed in is used along with the passed nature. Without one, the first line's CFOP is
    // used and the nature is derived.
    const QString cfop = a.cfop.isEmpty() ? firstLineCfop : a.cfop;
    const QString natop = a.cfop.isEmpty() ? adjustedNature(ctx, ctr, a) : a.natop;
    // Status: for an own note of type CE it is the company's contingencia value, and a positive
    // a.status replaces it. Otherwise it stays a null QVariant, which COALESCE turns into the
    // stored statusnf on update.
    const bool ownSat = ctr.TPNF == QLatin1String("CE") && a.ownNote;
    QVariant status;
    if (ownSat) status = companyInt(ctx, QStringLiteral("contingencia"));
    if (a.status > 0) status = a.status;
    const db::Params p = {
        {QStringLiteral(":xml"), ownSat ? xmlNameOf(ctx, a.satPath) : a.accessKey.left(60)},
        {QStringLiteral(":es"), s.vES},
        {QStringLiteral(":dte"), a.emission},
        {QStringLiteral(":dhe"), a.emission},
        {QStringLiteral(":nped"), s.vNPED},
        {QStringLiteral(":caixa"), NullIfEmpty(s.vNCaixa)},
        {QStringLiteral(":serie"), NullIfEmpty(ctr.SERIE)},
        {QStringLiteral(":nf"), ctr.NF},
        {QStringLiteral(":tpnf"), NullIfEmpty(ctr.TPNF)},
        {QStringLiteral(":cfop"), NullIfEmpty(cfop.left(4))},
        {QStringLiteral(":natop"), NullIfEmpty(natop.left(50))},
        {QStringLiteral(":tipocf"), NullIfEmpty(s.vTipoCF)},
        {QStringLiteral(":cf"), ctr.CLIFORN},
        {QStringLiteral(":uf"), NullIfEmpty(a.uf)},
        {QStringLiteral(":vlc"), MoneyValue(ctr.TOTALNF)},
        {QStringLiteral(":totprod"), MoneyValue(ctr.TOTALPROD)},
        {QStringLiteral(":desc"), MoneyValue(ctr.TOTALDESC)},
        {QStringLiteral(":bicms"), MoneyValue(ctr.BASEICMS)},
        {QStringLiteral(":icms"), MoneyValue(ctr.VLICMS)},
        {QStringLiteral(":bst"), MoneyValue(ctr.BASEICMSST)},
        {QStringLiteral(":st"), MoneyValue(ctr.VLICMSST)},
        {QStringLiteral(":ipi"), MoneyValue(ctr.VLIPI)},
        {QStringLiteral(":pis"), MoneyValue(ctr.VPIS)},
        {QStringLiteral(":cofins"), MoneyValue(ctr.VCOFINS)},
        {QStringLiteral(":frete"), MoneyValue(ctr.VLFRETE)},
        {QStringLiteral(":seg"), MoneyValue(ctr.VLSEG)},
        {QStringLiteral(":acess"), MoneyValue(ctr.VLACESS)},
        {QStringLiteral(":transp"), NullIfEmpty(ctr.TRANSP)},
        {QStringLiteral(":fretecta"), NullIfEmpty(ctr.FRETECTA)},
        {QStringLiteral(":obsnf"), NullIfEmpty(ctr.OBSNF)},
        {QStringLiteral(":dtcad"), ctx.clock().pegaDataHora()},
        {QStringLiteral(":fil"), s.vFilial},
        {QStringLiteral(":nossa"), a.ownNote},
        {QStringLiteral(":obs1"), NullIfEmpty(a.obs1.left(60))},
        {QStringLiteral(":obs2"), NullIfEmpty(a.obs2.left(60))},
        {QStringLiteral(":status"), status}};
    // Update or insert, keyed by nped, so a second call for the same order rewrites its row. obs1,
    // obs2 and the status keep their stored values when the new ones are null.
    const bool exists = db.exists(QStringLiteral("SELECT 1 FROM nfiscal WHERE nped = :nped"),
                                  {{QStringLiteral(":nped"), s.vNPED}});
    const QString sql =
        exists ? QStringLiteral(
                     "UPDATE nfiscal SET xml = :xml, es = :es, dtemissao = :dte, dhemissao = :dhe, caixa = :caixa, "
                     "serie = :serie, nf = :nf, tpnf = :tpnf, codfiscal = :cfop, natop = :natop, tipocf = :tipocf, "
                     "cliforn = :cf, uf = :uf, vlcontabil = :vlc, totprod = :totprod, desconto = :desc, baseicms = :bicms, "
                     "impicms = :icms, baseicmsst = :bst, impicmsst = :st, impipi = :ipi, pis = :pis, cofins = :cofins, "
                     "vlfrete = :frete, vlseg = :seg, vlacess = :acess, transp = :transp, fretecta = :fretecta, "
                     "obsnf = :obsnf, dtcad = :dtcad, filial = :fil, nossanf = :nossa, "
                     "obs1 = COALESCE(:obs1, obs1), obs2 = COALESCE(:obs2, obs2), "
                     "statusnf = COALESCE(:status, statusnf) WHERE nped = :nped")
               : QStringLiteral(
                     "INSERT INTO nfiscal (xml, es, dtemissao, dhemissao, nped, caixa, serie, nf, tpnf, codfiscal, natop, "
                     "tipocf, cliforn, uf, vlcontabil, totprod, desconto, baseicms, impicms, baseicmsst, impicmsst, impipi, "
                     "pis, cofins, vlfrete, vlseg, vlacess, transp, fretecta, obsnf, dtcad, filial, nossanf, obs1, obs2, "
                     "statusnf) VALUES (:xml, :es, :dte, :dhe, :nped, :caixa, :serie, :nf, :tpnf, :cfop, :natop, :tipocf, "
                     ":cf, :uf, :vlc, :totprod, :desc, :bicms, :icms, :bst, :st, :ipi, :pis, :cofins, :frete, :seg, :acess, "
                     ":transp, :fretecta, :obsnf, :dtcad, :fil, :nossa, :obs1, :obs2, :status)");
    db.execute(sql, p);
}

bool LinkFiscalNumber(core::AppContext& ctx, core::Interaction& ui, AuxCtr& ctr, const QString& firstLineCfop,
                      const LinkArgs& a, QString* tableName) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    QString table;
    bool ok = false;
    const int number = a.note.trimmed().toInt(&ok);
    const int nped = s.vNPED;
    try {
        // A note that is not a number throws inside the try, so it takes the same release path as
        // a failed write.
        if (!ok) throw std::invalid_argument("note number is not a number");
        // Until commit every write below is part of this transaction; an exception skips the
        // commit.
        db::Transaction tx(db);
        // The series row first: its lock is then held before any other row of the link.
        table = QStringLiteral("Tabela de Controle de Nota Fiscal");
        core::SetFiscalSeriesLock(ctx, a.tpnf, a.serie);

        table = QStringLiteral("Tabela de Nota Fiscal");
        // The header passed in is changed only after the commit, so a failed link leaves the
        // caller's ctr as it was.
        AuxCtr withNumber = ctr;
        withNumber.NF = number;
        withNumber.SERIE = a.serie;
        withNumber.TPNF = a.tpnf;
        FiscalRecordArgs fr = a;
        fr.ownNote = true;
        PostOrderFiscalRecord(ctx, withNumber, firstLineCfop, fr);

        const db::Params key = {{QStringLiteral(":nf"), number}, {QStringLiteral(":serie"), a.serie},
                                {QStringLiteral(":tpnf"), a.tpnf}, {QStringLiteral(":n"), nped}};
        table = QStringLiteral("Tabela de Controle de Pedidos");
        db.execute(QStringLiteral("UPDATE ctr SET nf = :nf, serie = :serie, tpnf = :tpnf WHERE nped = :n"), key);

        table = QStringLiteral("Tabela de Caixa - Débito");
        db.execute(QStringLiteral("UPDATE caixa SET nf = :nf, serie = :serie, tpnf = :tpnf WHERE nped = :n AND dc = 'D'"), key);

        table = QStringLiteral("Tabela de Caixa - Crédito");
        db::Params credit = key;
        // Label "nf" and note " 123 " give the suffix " NF 123", appended to credit descriptions
        // and capped at 70 characters. Debit entries get only the number fields.
        credit.push_back({QStringLiteral(":suffix"), QLatin1Char(' ') + a.label.toUpper() + QLatin1Char(' ') + a.note.trimmed()});
        db.execute(QStringLiteral("UPDATE caixa SET nf = :nf, serie = :serie, tpnf = :tpnf, "
                                  "descricao = SUBSTR(COALESCE(descricao, '') || :suffix, 1, 70) WHERE nped = :n AND dc = 'C'"),
                   credit);

        table = QStringLiteral("Tabela de Movimentação Financeira");
        const QString name = core::PartyName(db, ctr.CLIFORN, partyType(ctx, ctr));
        db::Params fin = key;
        // The receivable description is replaced, not appended: label, note and the party name
        // with symbols as spaces, cut to 60.
        fin.push_back({QStringLiteral(":desc"), (a.label.toUpper() + QLatin1Char(' ') + a.note.trimmed() + QLatin1Char(' ') +
                                                 core::SymbolsToSpaces(core::PlainUpperText(name)))
                                                    .left(60)});
        db.execute(QStringLiteral("UPDATE movfin SET nf = :nf, serie = :serie, tpnf = :tpnf, descricao = :desc WHERE nped = :n"),
                   fin);
        // With parc_unica set, single-instalment entries ('UNICA') also get the single-instalment
        // suffix.
        if (BaseFlag(db, QStringLiteral("parc_unica")))
            db.execute(QStringLiteral("UPDATE movfin SET descricao = SUBSTR(descricao || ' - PARCELA UNICA', 1, 70) "
                                      "WHERE nped = :n AND nominal = 'UNICA'"),
                       {{QStringLiteral(":n"), nped}});
        tx.commit();
        ctr.NF = number;
        ctr.SERIE = a.serie;
        ctr.TPNF = a.tpnf;
        if (tableName) tableName->clear();
        return true;
    } catch (const std::exception& e) {
        if (tableName) *tableName = table;
        // Once a document carries the number (an XML was built), it stays consumed and is voided
        // later; handing it out again would give two documents one number.
        try {
            if (a.accessKey.isEmpty() && a.satPath.isEmpty()) core::ReleaseFiscalNumber(ctx, ui, a.tpnf, a.serie, QString());
            else core::SetFiscalSeriesLock(ctx, a.tpnf, a.serie);
        } catch (const std::exception& e2) {
            // A second failure is only logged, so the first error still reaches the message and
            // the false return.
            qWarning("fiscal series not released: %s", e2.what());
        }
        if (a.showMessage)
            ui.inform(QStringLiteral("Inclusão da Nota Fiscal"),
                      QStringLiteral("Ocorreu um erro ao gravar: ") + table + QStringLiteral("\r Pedido: ") +
                          QString::number(nped) + QStringLiteral("  Nota Fiscal: ") + a.note +
                          QStringLiteral("\r Entre em contato com a Orvandel e informe este erro"));
        qWarning("fiscal link failed: %s", e.what());
        return false;
    }
}

void UpdateIssuedOrderStatus(core::AppContext& ctx, int nped, const QString& xmlPath, const QString& reply,
                             const QString& statusText, const UploadInvoiceToEdi& upload) {
    db::Connection& db = ctx.db();
    db::Query q(db, QStringLiteral("SELECT tpnf, tipocf, es FROM nfiscal WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    // With no nfiscal row for the order, nothing changes.
    if (!q.next()) return;
    const QString tpnf = q.str(QStringLiteral("tpnf"));
    const QString xml = xmlNameOf(ctx, xmlPath);
    const QDateTime now = ctx.clock().pegaDataHora();
    db::Params p = {{QStringLiteral(":xml"), xml}, {QStringLiteral(":d"), now.date()}, {QStringLiteral(":d2"), now.date()},
                    {QStringLiteral(":dh"), now}, {QStringLiteral(":n"), nped}};
    const QString head = QStringLiteral("UPDATE nfiscal SET xml = :xml, dtemissao = :d, dtcad = :d2, dhemissao = :dh, ");
    // For type NC with the company's cont_nfce at 2, only the dates, the XML name and status 2 are
    // written; the reply is not stored.
    if (tpnf == QLatin1String("NC") && companyInt(ctx, QStringLiteral("cont_nfce")) == 2) {
        db.execute(head + QStringLiteral("statusnf = 2 WHERE nped = :n"), p);
        return;
    }
    // When the note is not authorised and simulanfe is off, the status text, a blank line and the
    // reply go into the reply column, cut to 255, with status 9.
    if (statusText != QLatin1String("Autorizada") && !BaseFlag(db, QStringLiteral("simulanfe"))) {
        p.push_back({QStringLiteral(":r"), (statusText + QStringLiteral("\r\n\r\n") + reply).left(255)});
        db.execute(head + QStringLiteral("retorno_sefaz = :r, statusnf = 9 WHERE nped = :n"), p);
        return;
    }
    p.push_back({QStringLiteral(":r"), reply.left(255)});
    // An authorised note takes its status from the company's contingencia for NE and from
    // cont_nfce for any other type.
    p.push_back({QStringLiteral(":st"),
                 companyInt(ctx, tpnf == QLatin1String("NE") ? QStringLiteral("contingencia") : QStringLiteral("cont_nfce"))});
    db.execute(head + QStringLiteral("retorno_sefaz = :r, statusnf = :st WHERE nped = :n"), p);

    // The upload needs a callback, party kind CL and an outgoing note, then an edi row, a first
    // line linked to an earlier O line and a quote entered by the expected user. Each test that
    // fails returns without changes.
    if (!upload || q.str(QStringLiteral("tipocf")) != QLatin1String("CL") || q.str(QStringLiteral("es")) != QLatin1String("S")) return;
    if (!db.exists(QStringLiteral("SELECT 1 FROM edi WHERE vendedor = 1"))) return;
    db::Query line(db, QStringLiteral("SELECT opant, nregant FROM movcli WHERE nped = :n ORDER BY nreg LIMIT 1"));
    line.bind(QStringLiteral(":n"), nped).exec();
    if (!line.next() || line.str(QStringLiteral("opant")) != QLatin1String("O")) return;
    db::Query quote(db, QStringLiteral("SELECT c.nped, c.usuario, c.cod_mktplace FROM ctrped c JOIN orc o ON o.nped = c.nped "
                                       "WHERE o.nreg = :r"));
    quote.bind(QStringLiteral(":r"), line.toInt(QStringLiteral("nregant"))).exec();
    if (!quote.next() || quote.str(QStringLiteral("usuario")) != QLatin1String("BOOKINFO")) return;
    // stsite changes only when the callback reports success; a failed upload leaves the quote as
    // it was.
    if (upload(quote.str(QStringLiteral("cod_mktplace")), xml))
        db.execute(QStringLiteral("UPDATE ctrped SET stsite = 6 WHERE nped = :n"),
                   {{QStringLiteral(":n"), quote.toInt(QStringLiteral("nped"))}});
}

}  // namespace zc::orders
