/*
 * These functions support a consumer's return at the counter. The screen first finds the open sale
 * and the return CFOP and nature, then resolves each typed product code. For each product it asks
 * which sale line still has units to return and builds the return line from that sale line, then
 * values it with ReturnLineCredit. Finally it saves the operation "4" order. Two shared SQL
 * fragments limit both sale lookups to the same sale operations and to unsettled lines.
 * NextReturnableLine subtracts the quantities already taken by the current return lines, so the
 * same sale units are not returned twice.
 */
#include "orders/ConsumerReturn.h"

#include "core/AppContext.h"
#include "core/PaymentWorkSet.h"
#include "core/ProductDataRoutines.h"
#include "orders/OrderEngine.h"
#include "orders/OrderSave.h"
#include "platform/db/Query.h"

namespace zc::orders {

namespace {

// This fragment and the next are spliced into both FindReturnSale and NextReturnableLine, so the
// two lookups see the same set of sales.
const QString kCrSaleOps = QStringLiteral("ctr.op IN ('2', 'I', 'L', 'N')");
// A line counts as open when its baixa is null or blank.
const QString kCrOpenLine = QStringLiteral("COALESCE(mov.baixa, '') = ''");

}  // namespace

std::optional<ReturnSale> FindReturnSale(core::AppContext& ctx, int nped, const QString& nf, const QString& serie, const QString& tipo) {
    db::Params p{{QStringLiteral(":fil"), ctx.session().vFilial}};
    QString where;
    if (nped > 0) {
        where = QStringLiteral("ctr.nped = :n");
        p.push_back({QStringLiteral(":n"), nped});
    } else {
        // When there is no order number, the fiscal number must parse as an integer; a blank or
        // non-numeric text gives nullopt without running a query.
        bool ok = false;
        const int number = nf.trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
        where = QStringLiteral("ctr.nf = :nf AND ctr.serie = :s AND ctr.tpnf = :t");
        p.push_back({QStringLiteral(":nf"), number});
        p.push_back({QStringLiteral(":s"), serie.trimmed()});
        // Only the first two characters of the type's text are compared, so "CE SAT" is matched as
        // "CE".
        p.push_back({QStringLiteral(":t"), tipo.left(2)});
    }
    // The join yields one row per open line. Ordering by order number descending and reading only
    // the first row picks the most recent matching order.
    db::Query q(ctx.db(), QStringLiteral("SELECT ctr.nped, ctr.cliforn, ctr.nf, ctr.serie, ctr.tpnf, ctr.dtped, ctr.vlped, ctr.vendedor "
                                         "FROM ctr INNER JOIN movcli mov ON ctr.nped = mov.nped WHERE %1 AND %2 AND %3 "
                                         "AND ctr.filial = :fil ORDER BY ctr.nped DESC")
                              .arg(where, kCrSaleOps, kCrOpenLine));
    q.bind(p).exec();
    if (!q.next()) return std::nullopt;
    ReturnSale s;
    s.nped = q.toInt(QStringLiteral("nped"));
    s.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
    // A null or zero fiscal number gives an empty nf, so a sale without a fiscal document shows
    // none.
    s.nf = q.value(QStringLiteral("nf")).isNull() || q.toInt(QStringLiteral("nf")) == 0 ? QString() : q.str(QStringLiteral("nf"));
    s.serie = q.str(QStringLiteral("serie")).trimmed();
    s.tpnf = q.str(QStringLiteral("tpnf")).trimmed();
    s.vendedor = q.str(QStringLiteral("vendedor")).trimmed();
    s.dtped = q.value(QStringLiteral("dtped")).toDate();
    s.vlped = q.money(QStringLiteral("vlped"));
    return s;
}

// The coupon and SAT types are decided by their text before any state comparison. Otherwise, a
// party in the company's state gives 1202, a party with state "EX" gives 3202, and any other state
// gives 2202.
ReturnFiscalCodes ReturnCfopFor(const QString& tipo, const QString& partyUf, const QString& companyUf) {
    ReturnFiscalCodes r{QString(), QStringLiteral("DEVOLUÇÃO DE VENDA")};
    if (tipo == QLatin1String("CF Cupom Fiscal")) {
        r.cfop = QStringLiteral("1202");
    } else if (tipo == QLatin1String("CE SAT")) {
        r.cfop = QStringLiteral("1102");
        r.natop = QStringLiteral("999 - Estorno de NF-e não cancelada no prazo legal");
    } else if (partyUf.trimmed() == companyUf.trimmed()) {
        r.cfop = QStringLiteral("1202");
    } else if (partyUf.trimmed() == QLatin1String("EX")) {
        r.cfop = QStringLiteral("3202");
    } else {
        r.cfop = QStringLiteral("2202");
    }
    return r;
}

// The name is trimmed and upper-cased first, so "  cliente balcão" also counts as a consumer.
bool IsConsumerParty(const QString& code, const QString& name) {
    return code.trimmed() == QLatin1String("000001") || name.trimmed().toUpper().startsWith(QLatin1String("CLIENTE"));
}

QString FindReturnProduct(core::AppContext& ctx, const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return {};
    db::Connection& db = ctx.db();
    auto byCode = [&](const QString& nbook) {
        return db.scalar(QStringLiteral("SELECT nbook FROM livros WHERE nbook = :b"), {{QStringLiteral(":b"), nbook}}).toString();
    };
    auto byIsbn = [&](const QString& isbn) {
        return db.scalar(QStringLiteral("SELECT nbook FROM livros WHERE isbn1 = :i ORDER BY nbook"), {{QStringLiteral(":i"), isbn}}).toString();
    };
    // Codes of up to 6 characters are looked up only as product codes. For example, "123" never
    // falls back to an ISBN search.
    if (c.size() <= 6) return byCode(c);
    QString found = byIsbn(c);
    // The converted form is tried only when the typed text found nothing and is 10 or 13
    // characters long.
    if (found.isEmpty() && (c.size() == 13 || c.size() == 10)) found = byIsbn(core::ConvertIsbn(c));
    return found;
}

ReturnableOutcome NextReturnableLine(core::AppContext& ctx, int nped, const QString& party, const QString& nbook,
                                     const std::vector<AuxPed*>& current, ReturnableLine& out) {
    db::Params p{{QStringLiteral(":b"), nbook}};
    QString where;
    if (nped > 0) {
        where = QStringLiteral("ctr.nped = :n");
        p.push_back({QStringLiteral(":n"), nped});
    } else {
        where = QStringLiteral("ctr.cliforn = :c");
        p.push_back({QStringLiteral(":c"), party});
    }
    // Rows come newest order first and then in line order within each order, so the first line
    // with units left is the one chosen.
    db::Query q(ctx.db(), QStringLiteral("SELECT mov.nreg, mov.nped, mov.qtde, mov.qtbaixa, ctr.nf, ctr.vendedor FROM ctr "
                                         "INNER JOIN movcli mov ON ctr.nped = mov.nped WHERE %1 AND mov.nbook = :b AND %2 AND %3 "
                                         "ORDER BY ctr.nped DESC, mov.nreg")
                              .arg(where, kCrSaleOps, kCrOpenLine));
    q.bind(p).exec();
    bool any = false;
    while (q.next()) {
        any = true;
        const int nreg = q.toInt(QStringLiteral("nreg"));
        // For example, 5 sold with 2 already settled leaves 3; if the current return lines already
        // point 3 units at this nreg, 0 is left and the search moves on to the next line.
        int left = q.toInt(QStringLiteral("qtde")) - q.toInt(QStringLiteral("qtbaixa"));
        for (const AuxPed* l : current)
            if (l->NREGANT == nreg) left -= l->QTDE;
        if (left <= 0) continue;
        out.nreg = nreg;
        out.nped = q.toInt(QStringLiteral("nped"));
        out.returnable = left;
        out.nf = q.toInt(QStringLiteral("nf"));
        out.vendedor = q.str(QStringLiteral("vendedor")).trimmed();
        return ReturnableOutcome::Found;
    }
    // AllTaken means matching sale lines exist but all their units are already covered; NoSale
    // means no line matched at all.
    return any ? ReturnableOutcome::AllTaken : ReturnableOutcome::NoSale;
}

AuxPed BuildReturnLine(core::AppContext& ctx, int saleLineNreg, int qty, const QString& cfop) {
    db::Connection& db = ctx.db();
    db::Query q(db, QStringLiteral("SELECT mov.*, ctr.nf AS ctr_nf, lv.title, lv.isbn1, lv.di AS lv_di, lv.tpprod AS lv_tpprod "
                                   "FROM movcli mov INNER JOIN ctr ON ctr.nped = mov.nped LEFT JOIN livros lv ON lv.nbook = mov.nbook "
                                   "WHERE mov.nreg = :r"));
    q.bind(QStringLiteral(":r"), saleLineNreg).exec();
    AuxPed l;
    // When the sale line is not found, a default-constructed line is returned.
    if (!q.next()) return l;
    // NREGANT keeps the sale line's number; NextReturnableLine matches on it to subtract this
    // line's quantity.
    l.NREG = saleLineNreg;
    l.NREGANT = saleLineNreg;
    l.NBOOK = q.str(QStringLiteral("nbook"));
    l.ST = QStringLiteral("I");
    l.ISBN = q.str(QStringLiteral("isbn1"));
    l.DI = q.str(QStringLiteral("lv_di"));
    l.TPPROD = q.str(QStringLiteral("lv_tpprod"));
    l.OPANT = QStringLiteral("2");
    l.PRCUSTO = q.money(QStringLiteral("prcusto"));
    l.PRLISTA = q.money(QStringLiteral("prlista"));
    l.PRUNIT = q.money(QStringLiteral("prunit"));
    l.DESCONTO = q.toDouble(QStringLiteral("desconto"));
    l.SHORTN = q.str(QStringLiteral("shortn"));
    l.FILIAL = ctx.session().vFilial;
    l.QTDE = qty;
    l.VALOR = OrderEngine::lineValue(l.PRUNIT, qty);
    const int nf = q.toInt(QStringLiteral("ctr_nf"));
    const QString title = q.str(QStringLiteral("title")).trimmed();
    // A sale without an invoice gets only the order reference in its title and returns here.
    // NF_ANT and the tax fields are not filled for it.
    if (nf <= 0) {
        l.TITULO = title + QStringLiteral(" Ped ") + q.str(QStringLiteral("nped"));
        return l;
    }
    l.TITULO = title.left(50) + QStringLiteral(" NF ") + QString::number(nf);
    l.NF_ANT = nf;
    l.UN = q.str(QStringLiteral("un"));
    l.ORIG = q.str(QStringLiteral("orig"));
    l.CFOP = cfop;
    // PIS and COFINS situation 98 is fixed for every invoiced return line.
    l.CSTPIS = QStringLiteral("98");
    l.CSTCOFINS = QStringLiteral("98");
    db::Query t(db, QStringLiteral("SELECT cstnac, csosn, classfisc, cstipie FROM tipo_produto WHERE codigo = :c"));
    t.bind(QStringLiteral(":c"), l.TPPROD).exec();
    if (t.next()) {
        const int crt = db.scalar(QStringLiteral("SELECT crt FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}})
                            .toInt();
        // CRT 3 (normal regime) takes the type's cstnac; any other CRT takes its csosn. A missing
        // company row reads as 0 and so takes csosn.
        QString cst = (crt == 3 ? t.str(QStringLiteral("cstnac")) : t.str(QStringLiteral("csosn"))).trimmed();
        // QString::replace changes the local copy in place and replaces every occurrence, so "10"
        // becomes "60".
        l.CST = cst.replace(QStringLiteral("10"), QStringLiteral("60"));
        l.NCM = t.str(QStringLiteral("classfisc"));
        l.CSTIPI = t.str(QStringLiteral("cstipie"));
    }
    auto money = [&](const char* c) { return q.money(QString::fromLatin1(c)); };
    l.BASEICMS = money("baseicms");
    l.VICMS = money("vicms");
    l.BASEIPI = money("baseipi");
    l.VIPI = money("vipi");
    l.BASEICMSST = money("baseicmsst");
    l.VST = money("vst");
    l.VPIS = money("vpis");
    l.VCOFINS = money("vcofins");
    l.ALIQICMS = Percent::fromVariant(q.value(QStringLiteral("aliqicms")));
    l.ALIQIPI = Percent::fromVariant(q.value(QStringLiteral("aliqipi")));
    l.ALIQICMSST = Percent::fromVariant(q.value(QStringLiteral("aliqicmsst")));
    l.MVA = Percent::fromVariant(q.value(QStringLiteral("mva")));
    l.PIS = Percent::fromVariant(q.value(QStringLiteral("pis")));
    l.COFINS = Percent::fromVariant(q.value(QStringLiteral("cofins")));
    return l;
}

// For example, VALOR 100 with VST 5 and VIPI 3 gives 108 when NF_ANT > 0, and 100 otherwise.
Money ReturnLineCredit(const AuxPed& line) {
    Money v = line.VALOR;
    if (line.NF_ANT > 0) v += line.VST + line.VIPI;
    return v;
}

int SaveConsumerReturn(core::AppContext& ctx, core::Interaction& ui, OrderEngine& engine, const ConsumerReturnSave& s, QString* failure) {
    OrderSaver saver(ctx, ui);
    const QString party = engine.header().CLIFORN;
    // The references and the hand-over of the consumer sale go in the same transaction as the order.
    saver.onNumbered = [&](int nped) {
        db::Connection& db = ctx.db();
        db.execute(QStringLiteral("UPDATE ctr SET obs1 = :o1, obs2 = :o2 WHERE nped = :n"),
                   {{QStringLiteral(":o1"), s.obs1}, {QStringLiteral(":o2"), s.obs2}, {QStringLiteral(":n"), nped}});
        // Only when a sale number is given, its header, cash, financial and invoice rows are moved
        // to the return's customer.
        if (s.reassignSale > 0)
            for (const char* table : {"ctr", "caixa", "movfin", "nfiscal"})
                db.execute(QStringLiteral("UPDATE %1 SET cliforn = :c WHERE nped = :n").arg(QString::fromLatin1(table)),
                           {{QStringLiteral(":c"), party}, {QStringLiteral(":n"), s.reassignSale}});
    };
    SaveOrderArgs args;
    args.op = QStringLiteral("4");
    args.cfop = s.cfop;
    args.natop = s.natop;
    args.lineTable = QStringLiteral("movcli");
    // The saver's message is copied only when the caller passed a place for it; in every failure
    // case the result is 0.
    if (!saver.SaveOrder(engine, core::AxPgto{}, args)) {
        if (failure) *failure = saver.lastMessage;
        return 0;
    }
    return saver.vNPED;
}

}  // namespace zc::orders
