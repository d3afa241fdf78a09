/*
 * Reads stored orders for three uses: the search listing with its totals per operation, the view
 * of one stored document with its note, finance and items, and the cost analysis of a quote. Each
 * entry point takes a party kind: 1 selects movfor and type F, 2 selects movfil and X, and any
 * other value selects movcli and C. BuildSearchCondition builds one WHERE clause with its
 * parameters, and both SearchStoredOrders and ListingTotals extend it, so the listing and its
 * totals share the same filters. Money is formatted for display through MoneyText.
 */
#include "orders/forms/StoredOrderQuery.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/OrderFinanceLookups.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "platform/db/Query.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zc::orders {

namespace {

// Orders with these operations show the operator only when it differs from the seller, have their
// source quotes looked up, and get a warning when no financial movement exists.
const QStringList kSaleOps = {QStringLiteral("2"), QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("N")};

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// Operation range of the listing per party kind.
QString operationRange(int partyKind)
{
    // Codes are compared as strings, so a one-character op such as '5' lies between '4' and '9'.
    // Kind 2 keeps only '9' and 'A'. Only ListingTotals applies this range; the listing itself is
    // not limited by operation.
    switch (partyKind) {
    case 1:
        return QStringLiteral(" AND ((ctr.op > '4' AND ctr.op < '9') OR ctr.op IN ('B','C','G','H','M'))");
    case 2:
        return QStringLiteral(" AND ctr.op IN ('9','A')");
    default:
        return QStringLiteral(" AND ((ctr.op > '0' AND ctr.op < '5') OR (ctr.op > 'A' AND ctr.op < 'M'))");
    }
}

// Uses pt_BR with two decimals and group separators, so 1234.5 becomes "1.234,50".
QString money2(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

}  // namespace

QString MoneyText(Money v) { return money2(v.toDouble()); }

// Any kind other than 1 or 2, including negative values, falls to movcli. PartyType maps the kinds
// the same way.
QString PartyItemTable(int partyKind)
{
    return partyKind == 1 ? QStringLiteral("movfor") : partyKind == 2 ? QStringLiteral("movfil") : QStringLiteral("movcli");
}

QString PartyType(int partyKind)
{
    return partyKind == 1 ? QStringLiteral("F") : partyKind == 2 ? QStringLiteral("X") : QStringLiteral("C");
}

// Exactly one criterion is used: the order number when given, else a note number that parses, else
// the date range. The party code and the note status only narrow the date range. The filter, the
// without-note flag and the branch are added in every case. For example, ped "12" with nf "99"
// yields only ctr.nped = 12.
SearchCondition BuildSearchCondition(const OrderSearchCriteria& c)
{
    SearchCondition s;
    const QString ped = c.ped.trimmed();
    bool nfOk = false;
    const int nf = c.nf.trimmed().toInt(&nfOk);
    if (!ped.isEmpty()) {
        // A number the column cannot hold matches nothing rather than failing in the database.
        bool ok = false;
        // A value that is not an integer, such as "12a", binds -1.
        const int n = ped.toInt(&ok);
        s.where = QStringLiteral("WHERE (ctr.nped = :ped)");
        s.params.push_back({QStringLiteral(":ped"), ok ? n : -1});
    } else if (nfOk && !c.nf.trimmed().isEmpty()) {
        s.where = QStringLiteral("WHERE (ctr.nf = :nf)");
        s.params.push_back({QStringLiteral(":nf"), nf});
    } else {
        s.where = QStringLiteral("WHERE (ctr.dtped BETWEEN :ini AND :fim)");
        s.params.push_back({QStringLiteral(":ini"), c.from});
        s.params.push_back({QStringLiteral(":fim"), c.to});
        if (!c.cliforn.trimmed().isEmpty()) {
            s.where += QStringLiteral(" AND (ctr.cliforn = :cf)");
            s.params.push_back({QStringLiteral(":cf"), c.cliforn.trimmed().toUpper()});
        }
        // Status 1 keeps orders that have a note, 2 keeps orders without one, and any other value
        // adds nothing.
        if (c.status == 1) s.where += QStringLiteral(" AND (ctr.nf IS NOT NULL)");
        else if (c.status == 2) s.where += QStringLiteral(" AND (ctr.nf IS NULL OR ctr.nf = 0)");
    }
    switch (c.filter) {
    case OrderSearchFilter::All: break;
    case OrderSearchFilter::Replacement:
        // Excludes op '0' and keeps orders that either have no note or have a note for this order
        // flagged nossanf.
        s.where += QStringLiteral(" AND (ctr.op <> '0') AND (ctr.nf IS NULL OR ctr.nf = 0 OR EXISTS (SELECT 1 FROM nfiscal n2 "
                                  "WHERE n2.nped = ctr.nped AND n2.nossanf = :own))");
        s.params.push_back({QStringLiteral(":own"), true});
        break;
    case OrderSearchFilter::Change:
        s.where += QStringLiteral(" AND (ctr.op IN ('7','8','Q')) AND (ctr.bx IS NULL OR ctr.bx <> '0')");
        break;
    case OrderSearchFilter::NotCancelled:
        s.where += QStringLiteral(" AND (ctr.op <> '0') AND (ctr.bx IS NULL OR ctr.bx <> '0')");
        break;
    }
    // Together with status 2 this repeats the same condition, which does not change the result.
    if (c.onlyWithoutNote) s.where += QStringLiteral(" AND (ctr.nf IS NULL OR ctr.nf = 0)");
    // Every search is limited to c.filial, whatever criterion was chosen above.
    s.where += QStringLiteral(" AND (ctr.filial = :filial)");
    s.params.push_back({QStringLiteral(":filial"), c.filial});
    return s;
}

// Returns one row per matching order, with the cliforn columns (null when no party matches,
// because the join is LEFT) and a NOP column holding the operation name.
report::RowSet SearchStoredOrders(core::AppContext& ctx, const OrderSearchCriteria& c)
{
    const QString T = PartyItemTable(c.partyKind);
    SearchCondition s = BuildSearchCondition(c);
    // :k is added here rather than in BuildSearchCondition because only the party join uses it.
    s.params.push_back({QStringLiteral(":k"), PartyType(c.partyKind)});
    // One row per order: the item table only decides which orders belong to the party kind.
    const QString sql =
        QStringLiteral("SELECT ctr.dtped, ctr.nped, ctr.nf, ctr.serie, ctr.nsite, ctr.tpnf, ctr.es, ctr.qtcompl, ctr.fpg, ctr.vlped, "
                       "ctr.vloutros, ctr.vlfrete, ctr.vlipi, ctr.vlicmsst, ctr.peso, ctr.pliq, ctr.op, ctr.bx, ctr.imp, ctr.cliforn, "
                       "ctr.vendedor, ctr.comissao, cl.nome, cl.cgc, cl.cidade, cl.estado, "
                       "(SELECT MAX(nf.statusnf) FROM nfiscal nf WHERE nf.nped = ctr.nped) AS statusnf "
                       "FROM ctr LEFT JOIN cliforn cl ON (ctr.cliforn = cl.codigo AND cl.tipo = :k) ") +
        s.where + QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + T + QStringLiteral(" m WHERE m.nped = ctr.nped) ORDER BY ctr.nped");
    report::RowSet rows = report::RowSet::fromSql(ctx.db(), sql, s.params);
    // Operation names; an electronic note of the customer without a status takes the note's own.
    const QString obs = core::ReadBaseObs(ctx.db());
    QStringList cols = rows.columns();
    cols << QStringLiteral("NOP");
    report::RowSet out(cols);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantMap m = rows.rowMap(r);
        const QString tpnf = trimmed(m.value(QStringLiteral("tpnf")));
        const int nf = m.value(QStringLiteral("nf")).toInt();
        const QString es = trimmed(m.value(QStringLiteral("es")));
        // Fallback for customer orders whose NE, NC or CE note has no status through its nped, and
        // whose es is not '0'. The note is looked up by number, type, series, party, branch and
        // es, and the first row flagged nossanf gives the status. When no row is flagged the
        // status stays null and OperationName receives 0.
        if (nf > 0 && m.value(QStringLiteral("statusnf")).isNull() && c.partyKind == 0 &&
            (tpnf == QLatin1String("NE") || tpnf == QLatin1String("NC") || tpnf == QLatin1String("CE")) && es != QLatin1String("0")) {
            db::Query q(ctx.db(), QStringLiteral("SELECT statusnf, nossanf FROM nfiscal WHERE nf = :nf AND tpnf = :t AND COALESCE(serie, '') = :s "
                                                 "AND cliforn = :c AND tipocf = 'CL' AND filial = :f AND es = :es"));
            q.bind({{QStringLiteral(":nf"), nf}, {QStringLiteral(":t"), tpnf}, {QStringLiteral(":s"), trimmed(m.value(QStringLiteral("serie")))},
                    {QStringLiteral(":c"), trimmed(m.value(QStringLiteral("cliforn")))}, {QStringLiteral(":f"), c.filial}, {QStringLiteral(":es"), es}})
                .exec();
            while (q.next())
                if (q.flag(QStringLiteral("nossanf"))) {
                    m[QStringLiteral("statusnf")] = q.value(QStringLiteral("statusnf"));
                    break;
                }
        }
        const QString op = trimmed(m.value(QStringLiteral("op")));
        const QString fpg = trimmed(m.value(QStringLiteral("fpg")));
        // Op '6' with a note and no payment form is named "CompraSimb"; every other row is named
        // by OperationName.
        m[QStringLiteral("NOP")] = (op == QLatin1String("6") && nf > 0 && fpg.isEmpty())
                                       ? QStringLiteral("CompraSimb")
                                       : core::OperationName(op, trimmed(m.value(QStringLiteral("bx"))), fpg,
                                                             m.value(QStringLiteral("statusnf")).toInt(), obs);
        QVector<QVariant> v;
        // Values are copied in the order of cols, so NOP is the last column of every row.
        for (const QString& col : cols) v << m.value(col);
        out.addRow(v);
    }
    return out;
}

// Sums vlped per op over the same search. Cancelled orders (bx '0') and ops outside operationRange
// are left out. The INNER JOIN drops orders with no matching party row, and there is no item-table
// check, so these totals can differ from the rows the listing shows.
std::vector<std::pair<QString, Money>> ListingTotals(core::AppContext& ctx, const OrderSearchCriteria& c)
{
    SearchCondition s = BuildSearchCondition(c);
    s.params.push_back({QStringLiteral(":k"), PartyType(c.partyKind)});
    const QString sql = QStringLiteral("SELECT ctr.op, SUM(ctr.vlped) AS valor FROM ctr INNER JOIN cliforn cl ON (ctr.cliforn = cl.codigo AND cl.tipo = :k) ") +
                        s.where + operationRange(c.partyKind) + QStringLiteral(" AND (ctr.bx IS NULL OR ctr.bx <> '0') GROUP BY ctr.op ORDER BY ctr.op");
    db::Query q(ctx.db(), sql);
    q.bind(s.params).exec();
    const QString obs = core::ReadBaseObs(ctx.db());
    std::vector<std::pair<QString, Money>> out;
    while (q.next())
        out.emplace_back(core::OperationName(q.str(QStringLiteral("op")), {}, {}, 0, obs), q.money(QStringLiteral("valor")));
    return out;
}

// Puts five totals on each line, each followed by nine spaces, which are kept at the line end.
// Seven totals give one line of five and one of two; an empty input gives an empty list.
QStringList ListingTotalLines(const std::vector<std::pair<QString, Money>>& totals)
{
    QStringList lines;
    QString line;
    int n = 0;
    for (const auto& [name, value] : totals) {
        line += name + QStringLiteral(" :  ") + MoneyText(value) + QString(9, QLatin1Char(' '));
        if (++n % 5 == 0) {
            lines << line;
            line.clear();
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

namespace {

// Empty fields still leave their separating spaces, so a missing complement shows as extra blanks.
QString partyAddress(const core::Party& p, bool withDistrict)
{
    QString s = p.endereco + QLatin1Char(' ') + p.num + QLatin1Char(' ') + p.complemento + QStringLiteral("  ");
    if (withDistrict) s += p.bairro + QStringLiteral("  ");
    return s + p.cep + QStringLiteral("  ") + p.cidade + QStringLiteral("  ") + p.estado;
}

// Instalment text in one of its three forms.
QString instalmentLine(const core::MovFinRow& f)
{
    // A bank number takes precedence and hides the document number. The document and its
    // complement appear only when there is no bank number. With neither, the line is form, date
    // and amount.
    const QString date = f.dtpgto.toString(QStringLiteral("dd/MM/yyyy"));
    const QString amount = MoneyText(f.vlvencto);
    if (f.nrobanco.trimmed().isEmpty() && f.ndocto.trimmed().isEmpty())
        return f.fpg.trimmed() + QStringLiteral("  ") + date + QStringLiteral("  ") + amount;
    if (f.nrobanco.trimmed().isEmpty())
        return f.fpg.trimmed() + QStringLiteral("  ") + f.ndocto.trimmed() + QStringLiteral("  ") + f.compl_.trimmed() + QStringLiteral("  ") + date +
               QStringLiteral("  ") + amount;
    return f.fpg.trimmed() + QStringLiteral("  ") + f.nrobanco.trimmed() + QStringLiteral("  ") + f.banco.trimmed() + QStringLiteral("  ") + date +
           QStringLiteral("  ") + amount;
}

}  // namespace

// Builds the view of stored order nped. It loads the header and the party, gathers every order
// that shares its note, and fills a memo with the summary, note, finance, observation and delivery
// lines. It also builds item rows and totals across all those orders. When nped is not in ctr it
// returns found false with every other field left at its default. As a side effect it writes
// ctx.session().vTipoCF: FF, FI or CL by kind.
StoredDocumentView LoadStoredDocument(core::AppContext& ctx, int nped, int partyKind)
{
    db::Connection& db = ctx.db();
    const QString filial = ctx.session().vFilial;
    const QString T = PartyItemTable(partyKind), K = PartyType(partyKind);
    StoredDocumentView v;
    db::Query h(db, QStringLiteral("SELECT * FROM ctr WHERE nped = :n"));
    h.bind(QStringLiteral(":n"), nped).exec();
    if (!h.next()) return v;
    v.found = true;
    v.nped = nped;
    v.op = h.str(QStringLiteral("op")).trimmed();
    v.bx = h.str(QStringLiteral("bx")).trimmed();
    v.cliforn = h.str(QStringLiteral("cliforn")).trimmed();
    v.tipo = K;
    v.transp = h.str(QStringLiteral("transp")).trimmed();
    v.serie = h.str(QStringLiteral("serie")).trimmed();
    v.tpnf = h.str(QStringLiteral("tpnf")).trimmed();
    v.es = h.str(QStringLiteral("es")).trimmed();
    v.nf = h.toInt(QStringLiteral("nf"));
    v.dtped = h.date(QStringLiteral("dtped"));
    v.hora = h.str(QStringLiteral("hora")).trimmed();
    const QString obsBase = core::ReadBaseObs(db);
    v.opName = core::OperationName(v.op, v.bx, h.str(QStringLiteral("fpg")).trimmed(), 0, obsBase);
    const QString vendedor = h.str(QStringLiteral("vendedor")).trimmed(), usuario = h.str(QStringLiteral("usuario")).trimmed();
    const QString obs = h.str(QStringLiteral("obs"));
    const QString obsNF = h.str(QStringLiteral("obsnf"));
    const int aluno = h.toInt(QStringLiteral("aluno")), entrega = h.toInt(QStringLiteral("entrega"));
    const QString ctrTipo = h.str(QStringLiteral("tipo")).trimmed();
    const QDateTime dtDocto = h.dateTime(QStringLiteral("dt_docto"));
    ctx.session().vTipoCF = partyKind == 1 ? QStringLiteral("FF") : partyKind == 2 ? QStringLiteral("FI") : QStringLiteral("CL");

    // When no party matches, the client, address, contact and cgc fields stay empty.
    if (const auto p = core::OpenPartyByCode(db, K, v.cliforn)) {
        v.cliente = p->codigo + QStringLiteral(" - ") + p->nome;
        v.endereco = partyAddress(*p, true);
        v.contato = p->contato.trimmed() + QStringLiteral("  ") + p->tel;
        v.cgc = p->cgc;
    }

    // The orders of the note: all of the party's orders with the same note, or this one alone.
    QList<int> orders;
    // Only a null nf means no note. Otherwise the orders are matched on party, number, type,
    // series (when non-empty), bx (null matches null), session branch and es.
    if (v.nf == 0 && h.isNull(QStringLiteral("nf"))) {
        orders << nped;
    } else {
        QString sql = QStringLiteral("SELECT nped FROM ctr WHERE cliforn = :c AND nf = :nf AND COALESCE(tpnf, '') = :t");
        db::Params p = {{QStringLiteral(":c"), v.cliforn}, {QStringLiteral(":nf"), v.nf}, {QStringLiteral(":t"), v.tpnf},
                        {QStringLiteral(":f"), filial}, {QStringLiteral(":es"), v.es}};
        if (!v.serie.isEmpty()) {
            sql += QStringLiteral(" AND serie = :s");
            p.push_back({QStringLiteral(":s"), v.serie});
        }
        if (h.isNull(QStringLiteral("bx"))) sql += QStringLiteral(" AND bx IS NULL");
        else {
            sql += QStringLiteral(" AND bx = :bx");
            p.push_back({QStringLiteral(":bx"), h.str(QStringLiteral("bx"))});
        }
        sql += QStringLiteral(" AND filial = :f AND COALESCE(es, '') = :es ORDER BY nped");
        db::Query q(db, sql);
        q.bind(p).exec();
        while (q.next()) orders << q.toInt(QStringLiteral("nped"));
        // If the filters left out nped, for example because its branch differs from the session's,
        // it is put first so the viewed order is always included.
        if (!orders.contains(nped)) orders.prepend(nped);
    }

    // First summary line.
    QString line;
    if (!h.isNull(QStringLiteral("vendedor"))) line += QStringLiteral("Vendedor: ") + vendedor + QStringLiteral("  ");
    // For sale operations the operator is added only when it differs from the seller; for every
    // other operation it is always added.
    if (kSaleOps.contains(v.op)) {
        if (vendedor != usuario) line += QStringLiteral(" Operador: ") + usuario + QStringLiteral("  ");
    } else {
        line += QStringLiteral("Operador: ") + usuario + QStringLiteral("  ");
    }
    if (!v.transp.isEmpty())
        line += QStringLiteral("Transp: ") + db.scalar(QStringLiteral("SELECT nome FROM transp WHERE codigo = :c"), {{QStringLiteral(":c"), v.transp}}).toString();
    if (!h.isNull(QStringLiteral("nsite"))) line += QStringLiteral("   #Site: ") + h.str(QStringLiteral("nsite"));
    if (!h.str(QStringLiteral("rastreamento")).trimmed().isEmpty()) line += QStringLiteral("   Rastreamento: ") + h.str(QStringLiteral("rastreamento")).trimmed();
    if (!h.str(QStringLiteral("npedcli")).trimmed().isEmpty()) line += QStringLiteral("   #Ped Cliente: ") + h.str(QStringLiteral("npedcli")).trimmed();
    if (v.bx == QLatin1String("0")) line += QStringLiteral("   OPERAÇÃO CANCELADA");
    v.memo << line;

    // The note row.
    int statusnf = 0;
    QString chave;
    if (v.nf > 0) {
        db::Query n(db, QStringLiteral("SELECT natop, xml, nossanf, statusnf, dtemissao FROM nfiscal WHERE nf = :nf AND tpnf = :t AND COALESCE(serie, '') = :s "
                                       "AND es = :es AND filial = :f AND cliforn = :c"));
        // A cancelled order (bx '0') looks up its note with es 'C' instead of its own es.
        n.bind({{QStringLiteral(":nf"), v.nf}, {QStringLiteral(":t"), v.tpnf}, {QStringLiteral(":s"), v.serie},
                {QStringLiteral(":es"), v.bx == QLatin1String("0") ? QStringLiteral("C") : v.es}, {QStringLiteral(":f"), filial},
                {QStringLiteral(":c"), v.cliforn}})
            .exec();
        if (n.next()) {
            v.natop = n.str(QStringLiteral("natop"));
            v.emissao = n.dateTime(QStringLiteral("dtemissao")).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            statusnf = n.toInt(QStringLiteral("statusnf"));
            const QString xml = n.str(QStringLiteral("xml")).trimmed();
            // The key line needs both stored xml and the nossanf flag. It takes the first 44
            // characters of xml. NE is labelled NFe, NC is labelled NFCe, and any other type is
            // labelled CFe.
            if (!xml.isEmpty() && n.flag(QStringLiteral("nossanf")))
                chave = (v.tpnf == QLatin1String("NE") ? QStringLiteral("Chave NFe: ") : v.tpnf == QLatin1String("NC") ? QStringLiteral("Chave NFCe: ")
                                                                                                                      : QStringLiteral("Chave CFe: ")) +
                        xml.left(44);
        }
        // Status 9 takes precedence over cancellation. statusNF is set only when there is a note.
        v.statusNF = statusnf == 9 ? QStringLiteral("NF NÃO AUTORIZADA!") : v.bx == QLatin1String("0") ? QStringLiteral("NOTA CANCELADA!") : QString();
    }

    // Orders of the note and the quotes they came from.
    struct Header { int nped; QString op, fpg, obsnf; qint64 nsite; bool hasSite; Money acess, seg, frete; int aluno, entrega; QString tipo; };
    std::vector<Header> heads;
    QStringList quotes;
    // Each order of the note is read again in full, and an order no longer in ctr is skipped.
    // Quotes are looked up only for sale operations. They come from orc rows whose nreg is a
    // nregant in movcli, and a failing query adds none.
    for (int o : orders) {
        db::Query q(db, QStringLiteral("SELECT * FROM ctr WHERE nped = :n"));
        q.bind(QStringLiteral(":n"), o).exec();
        if (!q.next()) continue;
        heads.push_back({o, q.str(QStringLiteral("op")).trimmed(), q.str(QStringLiteral("fpg")).trimmed(), q.str(QStringLiteral("obsnf")),
                         q.toLong(QStringLiteral("nsite")), !q.isNull(QStringLiteral("nsite")), q.money(QStringLiteral("vlacess")),
                         q.money(QStringLiteral("vlseg")), q.money(QStringLiteral("vlfrete")), q.toInt(QStringLiteral("aluno")),
                         q.toInt(QStringLiteral("entrega")), q.str(QStringLiteral("tipo")).trimmed()});
        if (kSaleOps.contains(heads.back().op)) {
            db::Query oq(db, QStringLiteral("SELECT DISTINCT nped FROM orc WHERE nreg IN (SELECT nregant FROM movcli WHERE nped = :n) ORDER BY nped"));
            oq.bind(QStringLiteral(":n"), o);
            if (oq.tryExec())
                while (oq.next()) quotes << oq.str(QStringLiteral("nped"));
        }
    }
    const QString quoteText = quotes.isEmpty() ? QString() : QStringLiteral("Orçamento: ") + quotes.join(QLatin1Char(','));
    // The key and the quote text appear alone or are joined by three spaces; when both are empty
    // no second line is added.
    const QString second = chave.isEmpty() ? quoteText : quoteText.isEmpty() ? chave : chave + QStringLiteral("   ") + quoteText;
    if (!second.isEmpty()) v.memo << second;

    // O is the op of the first order (or of the header when no order was read), and it decides
    // sale or purchase for every order of the note. An order's own op 'I' also makes it a sale,
    // and 'M' makes it a purchase.
    const QString O = heads.empty() ? v.op : heads.front().op;
    int finance = 0;
    QStringList cols = {QStringLiteral("NPED"), QStringLiteral("NREG"), QStringLiteral("NBOOK"), QStringLiteral("QTDE"), QStringLiteral("PRCUSTO"),
                        QStringLiteral("DI"), QStringLiteral("TPPROD"), QStringLiteral("SHORTN"), QStringLiteral("NCM"), QStringLiteral("CST"),
                        QStringLiteral("CFOP"), QStringLiteral("UN"), QStringLiteral("FILIAL"), QStringLiteral("PRLISTA"), QStringLiteral("PRUNIT"),
                        QStringLiteral("DESCONTO"), QStringLiteral("VALOR"), QStringLiteral("ST"), QStringLiteral("TITULO"), QStringLiteral("ISBN"),
                        QStringLiteral("BASEICMS"), QStringLiteral("ALIQICMS"), QStringLiteral("VICMS"), QStringLiteral("BASEIPI"),
                        QStringLiteral("ALIQIPI"), QStringLiteral("VIPI"), QStringLiteral("ALIQICMSST"), QStringLiteral("BASEICMSST"), QStringLiteral("VST")};
    std::vector<QVariantMap> items;
    for (const Header& hd : heads) {
        const bool sale = O == QLatin1String("2") || O == QLatin1String("L") || O == QLatin1String("N") || hd.op == QLatin1String("I");
        const bool purchase = O == QLatin1String("6") || hd.op == QLatin1String("M");
        if (sale) {
            // When nsite is null, 0 is passed. Each instalment adds one to finance and may carry
            // its quote number and the note for a single instalment with discount.
            const QList<core::MovFinRow> parts = core::OpenSiteOrderFinance(ctx, hd.nped, hd.hasSite ? hd.nsite : 0);
            for (const core::MovFinRow& f : parts) {
                QString l = instalmentLine(f);
                if (f.norc > 0) l += QStringLiteral(" Orçamento: ") + QString::number(f.norc);
                if (f.nominal.trimmed() == QLatin1String("UNICA")) l += QStringLiteral(" - Parcela única com desconto");
                v.memo << l;
                ++finance;
            }
            static const QStringList receiptCodes = {QStringLiteral("RR"), QStringLiteral("BR"), QStringLiteral("DC"), QStringLiteral("BS"), QStringLiteral("BX")};
            // Receipts are a fallback used only when this order has no instalment and its fpg is
            // one of the listed codes. They are matched by the order number as ndocto and by the
            // party.
            if (parts.isEmpty() && receiptCodes.contains(hd.fpg)) {
                db::Query r(db, QStringLiteral("SELECT * FROM recibos WHERE ndocto = :d AND cliente = :c AND dc = 'D' ORDER BY nreg"));
                r.bind({{QStringLiteral(":d"), QString::number(hd.nped)}, {QStringLiteral(":c"), v.cliforn}}).exec();
                while (r.next()) {
                    v.memo << r.str(QStringLiteral("tipo")).trimmed() + QStringLiteral("  ") + r.date(QStringLiteral("dtvencto")).toString(QStringLiteral("dd/MM/yyyy")) +
                                  QStringLiteral("  ") + MoneyText(r.money(QStringLiteral("valor"))) + QStringLiteral(" - Baixa em carteira Recibo ") +
                                  r.str(QStringLiteral("recibo"));
                    ++finance;
                }
            }
        } else if (purchase) {
            // Purchase instalments with baixa 'E' are skipped. They do not count in finance, which
            // only matters for sale operations.
            db::Query f(db, QStringLiteral("SELECT * FROM movfin WHERE nped = :n AND COALESCE(baixa, '') <> 'E' ORDER BY nreg"));
            f.bind(QStringLiteral(":n"), hd.nped).exec();
            while (f.next()) v.memo << instalmentLine(core::MovFinRow::read(f));
        }
        // The main order's obs is appended once for each order of the note, unless O is '0'.
        if (O != QLatin1String("0") && !obs.trimmed().isEmpty()) v.memo << obs;

        db::Query m(db, QStringLiteral("SELECT * FROM ") + T + QStringLiteral(" WHERE nped = :n ORDER BY nreg"));
        m.bind(QStringLiteral(":n"), hd.nped).exec();
        while (m.next()) {
            QVariantMap it;
            for (const char* c : {"nped", "nreg", "nbook", "qtde", "prcusto", "di", "tpprod", "shortn", "ncm", "cst", "cfop", "un", "filial"})
                it[QString::fromLatin1(c).toUpper()] = m.value(QString::fromLatin1(c));
            Money lista = m.money(QStringLiteral("prlista")), unit = m.money(QStringLiteral("prunit"));
            // A zero price takes the other price: list 0 with unit 40.00 makes both 40.00. When
            // both are zero they stay zero.
            if (lista.isZero()) lista = unit;
            if (unit.isZero()) unit = lista;
            const int qt = m.toInt(QStringLiteral("qtde"));
            it[QStringLiteral("PRLISTA")] = lista.toDouble();
            it[QStringLiteral("PRUNIT")] = unit.toDouble();
            // A stored discount wins. Otherwise the percentage off list is used, for example list
            // 50.00 and unit 40.00 give 20. A zero list price gives 0.
            it[QStringLiteral("DESCONTO")] = !m.isNull(QStringLiteral("desconto")) ? m.toDouble(QStringLiteral("desconto"))
                                             : lista.isZero() ? 0.0 : (lista - unit).ratio(lista) * 100.0;
            Money valor = m.money(QStringLiteral("vlvenda"));
            // A zero vlvenda is replaced by unit times quantity, for example 40.00 × 3 = 120.00.
            if (valor.isZero()) valor = unit * int64_t(qt);
            it[QStringLiteral("VALOR")] = valor.toDouble();
            it[QStringLiteral("ST")] = QStringLiteral("A");
            const QString nbook = m.str(QStringLiteral("nbook"));
            db::Query p(db, QStringLiteral("SELECT author, title, edition, ano, isbn1 FROM livros WHERE nbook = :b"));
            p.bind(QStringLiteral(":b"), nbook).exec();
            QString titulo;
            // When the product is not in livros the description base stays empty and the row gets
            // no ISBN key.
            if (p.next()) {
                titulo = core::ProductDisplayLine(ctx, p.str(QStringLiteral("author")), p.str(QStringLiteral("title")), p.str(QStringLiteral("edition")),
                                                  p.str(QStringLiteral("ano")));
                it[QStringLiteral("ISBN")] = p.str(QStringLiteral("isbn1"));
            }
            it[QStringLiteral("TITULO")] = core::AppendDocumentRef(db, titulo, T, m.str(QStringLiteral("opant")).trimmed(), m.toInt(QStringLiteral("nregant")),
                                                                   m.toInt(QStringLiteral("nf_ant")));
            // Tax columns are added only when they are not null, so rows can lack some of these
            // keys.
            for (const char* c : {"baseicms", "aliqicms", "vicms", "baseipi", "aliqipi", "vipi", "aliqicmsst", "baseicmsst", "vst"})
                if (!m.isNull(QString::fromLatin1(c))) it[QString::fromLatin1(c).toUpper()] = m.toDouble(QString::fromLatin1(c));
            v.qtde += qt;
            v.liq += valor;
            // bruto is the total at list price; liq is the total actually charged.
            v.bruto += lista * int64_t(qt);
            v.baseIcms += m.money(QStringLiteral("baseicms"));
            v.icms += m.money(QStringLiteral("vicms"));
            v.baseIcmsSt += m.money(QStringLiteral("baseicmsst"));
            v.icmsSt += m.money(QStringLiteral("vst"));
            v.ipi += m.money(QStringLiteral("vipi"));
            items.push_back(it);
        }
        // Accessories and insurance of each order are added into outros, and its freight into
        // frete.
        v.outros += hd.acess + hd.seg;
        v.frete += hd.frete;
    }

    const bool saleOp = kSaleOps.contains(O);
    // Shown for sale operations when neither instalments nor receipts were found across the note's
    // orders.
    if (saleOp && finance == 0) v.memo << QStringLiteral("ATENÇÃO: NÃO EXISTE MOVIMENTO FINANCEIRO DESTE PEDIDO!");
    const Header* first = heads.empty() ? nullptr : &heads.front();
    const QString firstObsNF = first ? first->obsnf.trimmed() : obsNF.trimmed();
    // The first order's obsnf is shown only when it is longer than five characters after trimming.
    if (firstObsNF.size() > 5) v.memo << QStringLiteral("Observações da Nota Fiscal:") << firstObsNF;
    QString alunoText;
    const int al = first ? first->aluno : aluno;
    if (al > 0) {
        if (const auto s = core::OpenStudent(db, v.cliforn, al)) {
            const auto schools = core::OpenSchools(db, s->escola);
            alunoText = s->nome + QStringLiteral(" / ") + (schools.isEmpty() ? QString() : schools.front().nome) + QStringLiteral(" / ") + s->serie;
            v.memo << QStringLiteral("ALUNO: ") + alunoText;
        }
    }
    const int ent = first ? first->entrega : entrega;
    QString street;
    // A delivery block is added only when tipo is 'C', the party code is not "000001", entrega is
    // positive and the delivery row exists.
    if ((first ? first->tipo : ctrTipo) == QLatin1String("C") && v.cliforn != QLatin1String("000001") && ent > 0) {
        if (const auto d = core::OpenDelivery(db, ent)) {
            street = d->ende + QLatin1Char(' ') + d->nume + QLatin1Char(' ') + d->comple + QLatin1Char(' ') + d->bairroe;
            v.memo << QStringLiteral(" ") << QStringLiteral("LOCAL DE ENTREGA:") << street << d->cepe + QLatin1Char(' ') + d->cide + QStringLiteral("  ") + d->ufe;
        }
    }
    // When obsBase starts with '5' and O is 2, O or R, the entrega field holds the student text
    // under the title "Aluno:". Otherwise it holds the delivery street, which is empty when no
    // delivery was found.
    if (!obsBase.isEmpty() && obsBase.at(0) == QLatin1Char('5') && (O == QLatin1String("2") || O == QLatin1String("O") || O == QLatin1String("R"))) {
        v.entregaTitulo = QStringLiteral("Aluno:");
        v.entrega = alunoText;
    } else {
        v.entrega = street;
    }
    // Set only for sale operations when obsBase starts with '6' and the stored dt_docto is valid.
    if (saleOp && !obsBase.isEmpty() && obsBase.at(0) == QLatin1Char('6') && dtDocto.isValid())
        v.dtDocto = dtDocto.toString(QStringLiteral("dd/MM/yyyy"));

    // Sorted by description unless the company keeps the order of entry.
    if (core::ReadDescriptionSettings(ctx).ordemped.trimmed() != QLatin1String("E"))
        std::stable_sort(items.begin(), items.end(), [](const QVariantMap& a, const QVariantMap& b) {
            // The sort is stable, so equal descriptions keep their order of entry. QString's <
            // compares by code unit and is case-sensitive.
            return a.value(QStringLiteral("TITULO")).toString() < b.value(QStringLiteral("TITULO")).toString();
        });
    v.items = report::RowSet(cols);
    for (const QVariantMap& it : items) v.items.addRow(it);
    return v;
}

// Lists the orc lines of quote nped in nreg order, joined with livros for description, ISBN and
// cost. Each row gets its discount, value and margin in VOUTRO, and the quantity, sale and cost
// are totalled.
QuoteCostAnalysis LoadQuoteCosts(core::AppContext& ctx, int nped)
{
    db::Connection& db = ctx.db();
    QuoteCostAnalysis a;
    a.items = report::RowSet({QStringLiteral("NBOOK"), QStringLiteral("FILIAL"), QStringLiteral("QTDE"), QStringLiteral("PRLISTA"), QStringLiteral("PRUNIT"),
                              QStringLiteral("SHORTN"), QStringLiteral("TITULO"), QStringLiteral("ISBN"), QStringLiteral("PRCUSTO"), QStringLiteral("DESCONTO"),
                              QStringLiteral("VALOR"), QStringLiteral("VOUTRO")});
    db::Query m(db, QStringLiteral("SELECT o.nbook, o.filial, o.qtde, o.prlista, o.prunit, o.shortn, l.author, l.title, l.edition, l.ano, l.isbn1, l.prcusto "
                                   "FROM orc o LEFT JOIN livros l ON l.nbook = o.nbook WHERE o.nped = :n ORDER BY o.nreg"));
    m.bind(QStringLiteral(":n"), nped).exec();
    while (m.next()) {
        const int qt = m.toInt(QStringLiteral("qtde"));
        const Money lista = m.money(QStringLiteral("prlista")), unit = m.money(QStringLiteral("prunit")), custo = m.money(QStringLiteral("prcusto"));
        const Money valor = unit * int64_t(qt);
        // The margin over cost is a percentage rounded to two decimals: unit 15.00 over cost 10.00
        // gives 50.0. A cost of zero or less gives 0.
        const double margem = custo <= Money() ? 0.0 : std::round((unit.ratio(custo) - 1.0) * 10000.0) / 100.0;
        QVariantMap it;
        it[QStringLiteral("NBOOK")] = m.str(QStringLiteral("nbook"));
        it[QStringLiteral("FILIAL")] = m.str(QStringLiteral("filial"));
        it[QStringLiteral("QTDE")] = qt;
        it[QStringLiteral("PRLISTA")] = lista.toDouble();
        it[QStringLiteral("PRUNIT")] = unit.toDouble();
        it[QStringLiteral("SHORTN")] = m.str(QStringLiteral("shortn"));
        it[QStringLiteral("TITULO")] = core::ProductDisplayLine(ctx, m.str(QStringLiteral("author")), m.str(QStringLiteral("title")),
                                                                m.str(QStringLiteral("edition")), m.str(QStringLiteral("ano")));
        it[QStringLiteral("ISBN")] = m.str(QStringLiteral("isbn1"));
        it[QStringLiteral("PRCUSTO")] = custo.toDouble();
        it[QStringLiteral("DESCONTO")] = lista.isZero() ? 0.0 : (lista - unit).ratio(lista) * 100.0;
        it[QStringLiteral("VALOR")] = valor.toDouble();
        it[QStringLiteral("VOUTRO")] = margem;
        a.items.addRow(it);
        a.qtde += qt;
        a.venda += valor;
        // Only lines with a positive cost add to the cost total, while venda includes every line,
        // so lines without a cost raise venda alone.
        if (custo > Money()) a.custo += custo * int64_t(qt);
    }
    // The observation is read from ctrped, not from ctr.
    a.obs = db.scalar(QStringLiteral("SELECT obs FROM ctrped WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString();
    return a;
}

}  // namespace zc::orders
