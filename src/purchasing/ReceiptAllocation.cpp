/*
 * Builds and prints the branch's "client orders versus receipt" allocation, kept in `axreclv`.
 * `CreateNewReport` takes goods received in documents above the highest one already allocated
 * (`npedff`). It shares each product's quantity among open demand: reserved quote lines of the
 * branch and sent orders other branches placed with it. Oldest authorisation comes first, less
 * what is already on picking lists, and the rest goes to the stock party. `CurrentReport` reads
 * the allocation back. `PrintReceiptReport` pages it by document, with party headers from
 * `GroupPartyOf`.
 */
#include "purchasing/ReceiptAllocation.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "orders/TextReceipt.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLocale>

namespace zc::purchasing {

namespace {

// One product and `shortn`, with its quantity summed over the new receipt documents. `nped` is the
// highest of those documents and is stored as `npedff`.
struct Receipt {
    QString nbook, shortn;
    int qtde = 0, nped = 0;
};

// One open demand line: a reserved quote line of the branch or a sent order of another branch.
struct Demand {
    // `qtbaixa` and `qtsep` arrive with null already turned into 0 by the demand query.
    int nped = 0, nreg = 0, qtde = 0, qtbaixa = 0, qtsep = 0;
    QVariant entrega;
    QString cliforn, filial;
    Money prlista, prunit;
    // Set for `pedfil` lines. Their allocation is then recorded under the ordering branch
    // (`filial`) rather than under `cliforn`.
    bool branchOrder = false;
};

// Title "Gramatica", author "Cegalla", edition "48" and year "2008" give "Gramatica - Cegalla - 48
// ed 2008", cut to 75 characters.
QString productTitle(const db::Query& q) {
    QString t = q.str(QStringLiteral("title")).trimmed();
    const QString author = q.str(QStringLiteral("author")).trimmed();
    const QString edition = q.str(QStringLiteral("edition")).trimmed();
    const QString year = q.str(QStringLiteral("ano")).trimmed();
    if (!author.isEmpty()) t += QStringLiteral(" - ") + author;
    if (!edition.isEmpty()) t += QStringLiteral(" - ") + edition + QStringLiteral(" ed");
    if (!year.isEmpty()) t += QLatin1Char(' ') + year;
    return t.left(75);
}

// "ABC" in width 8 gives left = (8 - 3) / 2 = 2 and right = 3, so "  ABC   ". Longer text is first
// cut to the width.
QString centred(const QString& text, int width) {
    const QString t = text.left(width);
    const int left = (width - int(t.size())) / 2;
    return QString(left, QLatin1Char(' ')) + t + QString(width - left - int(t.size()), QLatin1Char(' '));
}

// Empty street, number and complement parts are skipped. City, state and CEP are always appended,
// so a wholly empty address still yields " -   CEP: ".
QString addressOf(const QString& street, const QString& number, const QString& complement, const QString& city,
                  const QString& state, const QString& cep) {
    QStringList place;
    for (const QString& part : {street, number, complement})
        if (!part.trimmed().isEmpty()) place << part.trimmed();
    return place.join(QLatin1Char(' ')) + QStringLiteral(" - ") + city.trimmed() + QLatin1Char(' ') + state.trimmed() +
           QStringLiteral(" CEP: ") + cep.trimmed();
}

}  // namespace

// `maiorped` is the highest receipt document already in the branch's allocation. `CreateNewReport`
// takes only documents above it.
ReportRange CurrentReportRange(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT MIN(npedff) AS menorped, MAX(npedff) AS maiorped FROM axreclv WHERE filial = :filial"));
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial).exec();
    ReportRange r;
    if (q.next()) {
        r.menorped = q.toInt(QStringLiteral("menorped"));
        r.maiorped = q.toInt(QStringLiteral("maiorped"));
    }
    return r;
}

QString ReceivingDocumentLabel(core::AppContext& ctx, int nped) {
    db::Query q(ctx.db(), QStringLiteral("SELECT nped, cliforn, nf, dtped, hora FROM ctr WHERE nped = :nped"));
    q.bind(QStringLiteral(":nped"), nped).exec();
    if (!q.next()) return {};
    const QString party = q.str(QStringLiteral("cliforn")).trimmed();
    // A null `nf` leaves the number blank after "NF".
    QString label = QStringLiteral("Ped ") + QString::number(nped) + QStringLiteral("  NF ") +
                    (q.isNull(QStringLiteral("nf")) ? QString() : QString::number(q.toInt(QStringLiteral("nf")))) + QLatin1Char(' ') +
                    q.date(QStringLiteral("dtped")).toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  ") +
                    q.str(QStringLiteral("hora")).trimmed();
    // A branch (short code) sent it by transfer; otherwise a supplier.
    const auto p = party.size() <= 3 ? core::OpenPartyByCode(ctx.db(), QStringLiteral("X"), party) : core::OpenSupplierByCode(ctx.db(), party);
    if (p) label += QStringLiteral(" - ") + p->nome.trimmed();
    return label;
}

// The left join keeps stock rows and unknown codes, with `nomecli` null.
report::RowSet CurrentReport(core::AppContext& ctx) {
    return report::RowSet::fromSql(
        ctx.db(),
        QStringLiteral("SELECT axreclv.*, cl.nome AS nomecli FROM axreclv LEFT JOIN cliforn cl ON (axreclv.cliforn = cl.codigo "
                       "AND (cl.tipo = 'C' OR cl.tipo = 'X')) WHERE axreclv.filial = :f "
                       "ORDER BY axreclv.cliforn, axreclv.publisher, axreclv.title, axreclv.nreg"),
        {{QStringLiteral(":f"), ctx.session().vFilial}});
}

NewReportResult CreateNewReport(core::AppContext& ctx) {
    db::Connection& db = ctx.db();
    const QString branch = ctx.session().vFilial;
    // Read before the old allocation is deleted, since the delete wipes the range it comes from.
    const int last = CurrentReportRange(ctx).maiorped;

    std::vector<Receipt> receipts;
    {
        // Purchases and consignments ('5', '6') from `movfor` and branch transfers ('A') from
        // `movfil`, with no institution, grouped per product and `shortn`. A product received both
        // ways yields two `Receipt` entries, ordered by `nbook` then document.
        db::Query q(db, QStringLiteral(
            "SELECT mov.nbook, mov.shortn, SUM(mov.qtde) AS qtde, MAX(mov.nped) AS nped FROM movfor mov "
            "INNER JOIN ctr ON ctr.nped = mov.nped WHERE ctr.nped > :last AND (ctr.op = '5' OR ctr.op = '6') "
            "AND (ctr.instituicao IS NULL OR ctr.instituicao = '') AND ctr.filial = :f GROUP BY mov.nbook, mov.shortn "
            "UNION "
            "SELECT mov.nbook, mov.shortn, SUM(mov.qtde) AS qtde, MAX(mov.nped) AS nped FROM movfil mov "
            "INNER JOIN ctr ON ctr.nped = mov.nped WHERE ctr.nped > :last AND ctr.op = 'A' "
            "AND (ctr.instituicao IS NULL OR ctr.instituicao = '') AND ctr.filial = :f GROUP BY mov.nbook, mov.shortn "
            "ORDER BY 1, 4"));
        q.bind({{QStringLiteral(":last"), last}, {QStringLiteral(":f"), branch}}).exec();
        while (q.next())
            receipts.push_back({q.str(QStringLiteral("nbook")), q.str(QStringLiteral("shortn")), q.toInt(QStringLiteral("qtde")),
                                q.toInt(QStringLiteral("nped"))});
    }
    // With nothing new received, the existing allocation is left as it is.
    if (receipts.empty()) return NewReportResult::NothingReceived;

    // One transaction: another user's run waits on the branch's rows and, failing, changes nothing.
    db::Transaction tx(db);
    // The branch's previous allocation is replaced wholly, in the same transaction as the inserts.
    db.execute(QStringLiteral("DELETE FROM axreclv WHERE filial = :filial"), {{QStringLiteral(":filial"), branch}});

    // Quote lines come from the branch's own orders. Branch-order lines are those whose `cliforn`
    // is this branch, meaning another branch ordered from it. Sorting by `dtautoriza`, `nped` and
    // `nreg` serves the earliest authorised demand first.
    db::Query demand(db, QStringLiteral(
        "SELECT * FROM (SELECT o.nped, o.nreg, o.nbook, o.prlista, o.prunit, o.qtde, COALESCE(o.qtbaixa, 0) AS qtbaixa, "
        "COALESCE(o.qtsep, 0) AS qtsep, c.filial, c.entrega, c.cliforn, c.dtautoriza, 0 AS branchorder "
        "FROM orc o INNER JOIN ctrped c ON o.nped = c.nped WHERE o.nbook = :b AND o.baixa = 'R' AND c.filial = :f "
        "UNION "
        "SELECT o.nped, o.nreg, o.nbook, o.prlista, o.prunit, o.qtde, COALESCE(o.qtbaixa, 0) AS qtbaixa, "
        "COALESCE(o.qtsep, 0) AS qtsep, c.filial, c.entrega, c.cliforn, c.dtautoriza, 1 AS branchorder "
        "FROM pedfil o INNER JOIN ctrped c ON o.nped = c.nped WHERE o.nbook = :b AND c.env = 'E' AND o.baixa IS NULL "
        "AND c.cliforn = :f) reservados ORDER BY dtautoriza, nped, nreg"));
    // Only the first open picking row, the lowest `napanha`, is read per demand line.
    db::Query picking(db, QStringLiteral("SELECT qtde - qtsep AS qtapanha FROM axitsep WHERE nbook = :b AND nped = :n "
                                         "AND cliforn = :c AND qtde > qtsep AND separado IS NULL ORDER BY napanha"));
    db::Query product(db, QStringLiteral("SELECT lv.isbn1, lv.publisher, lv.title, lv.author, lv.edition, lv.ano, lv.cst, e.locest "
                                         "FROM livros lv LEFT JOIN estoque e ON e.nbook = lv.nbook AND e.filial = :f "
                                         "WHERE lv.nbook = :b"));
    db::Query insert(db, QStringLiteral(
        "INSERT INTO axreclv (filial, cliforn, nped, entrega, nbook, isbn, publisher, shortn, title, qtde, prlista, prunit, "
        "npedff, locest, secao) VALUES (:f, :c, :n, :e, :b, :i, :p, :s, :t, :q, :pl, :pu, :ff, :loc, :sec)"));

    for (const Receipt& r : receipts) {
        product.bind({{QStringLiteral(":f"), branch}, {QStringLiteral(":b"), r.nbook}}).exec();
        // For an unknown product, ISBN, publisher, location and section are stored null and the
        // title empty.
        const bool known = product.next();
        // With a null demand the row goes to `kStockParty`, with no order, delivery or prices.
        // `npedff` is always the receipt's highest document.
        auto inclui = [&](const Demand* d, int qt) {
            insert.bind({{QStringLiteral(":f"), branch},
                         {QStringLiteral(":c"), d ? (d->branchOrder ? d->filial : d->cliforn) : kStockParty},
                         {QStringLiteral(":n"), d ? QVariant(d->nped) : QVariant()},
                         {QStringLiteral(":e"), d ? d->entrega : QVariant()},
                         {QStringLiteral(":b"), r.nbook},
                         {QStringLiteral(":i"), known ? product.value(QStringLiteral("isbn1")) : QVariant()},
                         {QStringLiteral(":p"), known ? product.value(QStringLiteral("publisher")) : QVariant()},
                         {QStringLiteral(":s"), r.shortn},
                         {QStringLiteral(":t"), known ? productTitle(product) : QString()},
                         {QStringLiteral(":q"), qt},
                         {QStringLiteral(":pl"), d ? QVariant(d->prlista.toDouble()) : QVariant()},
                         {QStringLiteral(":pu"), d ? QVariant(d->prunit.toDouble()) : QVariant()},
                         {QStringLiteral(":ff"), r.nped},
                         {QStringLiteral(":loc"), known && !product.str(QStringLiteral("locest")).trimmed().isEmpty()
                                                      ? product.value(QStringLiteral("locest")) : QVariant()},
                         {QStringLiteral(":sec"), known && !product.str(QStringLiteral("cst")).trimmed().isEmpty()
                                                      ? product.value(QStringLiteral("cst")) : QVariant()}})
                .exec();
        };
        std::vector<Demand> lines;
        demand.bind({{QStringLiteral(":b"), r.nbook}, {QStringLiteral(":f"), branch}}).exec();
        while (demand.next()) {
            Demand d;
            d.nped = demand.toInt(QStringLiteral("nped"));
            d.nreg = demand.toInt(QStringLiteral("nreg"));
            d.qtde = demand.toInt(QStringLiteral("qtde"));
            d.qtbaixa = demand.toInt(QStringLiteral("qtbaixa"));
            d.qtsep = demand.toInt(QStringLiteral("qtsep"));
            d.entrega = demand.isNull(QStringLiteral("entrega")) ? QVariant() : QVariant(demand.toInt(QStringLiteral("entrega")));
            d.cliforn = demand.str(QStringLiteral("cliforn")).trimmed();
            d.filial = demand.str(QStringLiteral("filial")).trimmed();
            d.prlista = demand.money(QStringLiteral("prlista"));
            d.prunit = demand.money(QStringLiteral("prunit"));
            d.branchOrder = demand.toInt(QStringLiteral("branchorder")) == 1;
            lines.push_back(std::move(d));
        }
        // Example: 10 received. Line A has qtde 6, qtbaixa 1, qtsep 0 and 2 on a picking list, so
        // 3 are open and it gets 3. Line B has 5 open and gets 5. The last 2 go to stock.
        int remaining = r.qtde;
        for (const Demand& d : lines) {
            if (remaining <= 0) break;
            picking.bind({{QStringLiteral(":b"), r.nbook}, {QStringLiteral(":n"), d.nped}, {QStringLiteral(":c"), d.cliforn}}).exec();
            const int onList = picking.next() ? picking.toInt(QStringLiteral("qtapanha")) : 0;
            const int open = d.qtde - d.qtbaixa - d.qtsep - onList;
            // Lines already fully written off, separated or on a picking list are skipped, not
            // counted against the receipt.
            if (open <= 0) continue;
            const int qt = std::min(remaining, open);
            inclui(&d, qt);
            remaining -= qt;
        }
        if (remaining > 0) inclui(nullptr, remaining);
    }
    // The old allocation is removed and the new one written only when this commit is reached.
    tx.commit();
    return NewReportResult::Created;
}

// `kStockParty` gets only the name "ESTOQUE". Codes longer than 3 characters are customers: a
// known delivery (`entrega` > 0) gives its contact and address, otherwise the customer's own
// address is used, and a carrier code adds the carrier's name. Shorter codes are branches and get
// only their name.
GroupParty GroupPartyOf(core::AppContext& ctx, const QString& cliforn, int entrega) {
    GroupParty g;
    if (cliforn == kStockParty) {
        g.nameLine = QStringLiteral("ESTOQUE");
        return g;
    }
    db::Connection& db = ctx.db();
    if (cliforn.size() > 3) {
        const auto c = core::OpenCustomerByCode(db, QStringLiteral("C"), cliforn);
        // An unknown customer leaves the name part empty and gives no address or carrier.
        g.nameLine = cliforn + QStringLiteral(" - ") + (c ? c->nome.trimmed() : QString());
        const auto d = entrega > 0 ? core::OpenDelivery(db, entrega) : std::nullopt;
        if (d) {
            g.nameLine += QStringLiteral(" / ") + d->contatoe.trimmed();
            g.address = addressOf(d->ende, d->nume, d->comple, d->cide, d->ufe, d->cepe);
        } else if (c) {
            g.address = addressOf(c->endereco, c->num, c->complemento, c->cidade, c->estado, c->cep);
        }
        if (c && !c->transp.trimmed().isEmpty())
            g.carrier = db.scalar(QStringLiteral("SELECT nome FROM transp WHERE codigo = :c"), {{QStringLiteral(":c"), c->transp.trimmed()}})
                            .toString()
                            .trimmed();
    } else {
        const auto b = core::OpenPartyByCode(db, QStringLiteral("X"), cliforn);
        g.nameLine = cliforn + QStringLiteral(" - ") + (b ? b->nome.trimmed() : QString());
    }
    return g;
}

// Prints each run of rows with equal `nped` as a group with its own header and total, then a grand
// total. A document whose rows are not next to each other prints as several groups. Returns false
// as soon as a page fails to print, leaving `r.Lista` unemptied.
bool PrintReceiptReport(core::AppContext& ctx, orders::TextReceipt& r, const report::RowSet& rows, bool byOrder) {
    const int w = r.Largura;
    r.QtLinhasPag = 33;
    r.LimLinhas = 28;
    r.Lista.clear();
    const QString company =
        ctx.db().scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}})
            .toString()
            .trimmed();
    const QString today = ctx.clock().pegaData().toString(QStringLiteral("dd/MM/yy"));
    int page = 0;
    auto col = [&](int row, const char* c) { return rows.value(row, QLatin1String(c)); };
    auto header = [&](int row) {
        ++page;
        r.Lista << QStringLiteral("</zera><c>");
        // The date takes 8 characters, the centred company w - 16, "Pag: " 5 and the zero-padded
        // page 3, so the line is exactly w wide.
        r.Lista << today + centred(company, w - 16) + QStringLiteral("Pag: ") + QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0'));
        r.Lista << QString(w, QLatin1Char('='));
        r.Lista << centred(QStringLiteral("Pedidos de Cliente x Recebimento"), w);
        const QString cliforn = col(row, "cliforn").toString().trimmed();
        // The party is looked up again on every header, including a group's continuation pages.
        const GroupParty g = GroupPartyOf(ctx, cliforn, col(row, "entrega").toInt());
        if (cliforn == kStockParty) {
            r.Lista << QStringLiteral("Nome: ESTOQUE");
        } else {
            r.Lista << (byOrder ? QStringLiteral("Pedido: ") + col(row, "nped").toString() + QStringLiteral("  Nome: ") : QStringLiteral("Nome: ")) +
                           g.nameLine;
            r.Lista << g.address;
            if (!g.carrier.isEmpty()) r.Lista << QStringLiteral("Transportadora: ") + g.carrier;
        }
        r.Lista << QString(w, QLatin1Char('-'));
        r.Lista << core::PadRight(byOrder ? QStringLiteral("Editora Codigo ISBN           Descricao")
                                          : QStringLiteral("Editora Pedido  Codigo ISBN           Descricao"),
                                  w - 10) +
                       QStringLiteral(" Desc Qtde");
        r.Lista << QString(w, QLatin1Char('-'));
    };
    auto cut = [](const QString& s, int n) { return core::PadRight(s.left(n), n); };
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    int total = 0;
    int i = 0;
    const int n = rows.rowCount();
    while (i < n) {
        const QVariant group = col(i, "nped");
        header(i);
        int groupQt = 0;
        while (i < n && col(i, "nped") == group) {
            const int nped = col(i, "nped").toInt();
            const Money list = Money::fromVariant(col(i, "prlista"));
            const Money unit = Money::fromVariant(col(i, "prunit"));
            QString desc = QStringLiteral("    ");
            // The discount is shown only for demand rows with a list price. List 50 and unit 40
            // give "20,0". Stock rows, with no `nped`, get four blanks.
            if (nped > 0 && !list.isZero())
                desc = br.toString((1.0 - unit.toDouble() / list.toDouble()) * 100.0, 'f', 1);
            QString line = cut(col(i, "shortn").toString(), 8);
            if (!byOrder) line += cut(nped > 0 ? QString::number(nped) : QString(), 8);
            // By order: 8 + 7 + 14 + 5 + 5 = 39 fixed characters leave w - 39 for the title. The
            // order column adds 8 more, hence w - 47.
            line += cut(col(i, "nbook").toString(), 7) + cut(col(i, "isbn").toString(), 14) +
                    cut(core::PlainUpperText(col(i, "title").toString()), w - (byOrder ? 39 : 47)) +
                    core::PadLeft(desc, 5) + core::PadLeft(QString::number(col(i, "qtde").toInt()), 5);
            r.Lista << line;
            groupQt += col(i, "qtde").toInt();
            ++i;
            // The count of 28 includes the header lines. A page breaks inside a group only when
            // more of its rows follow, and the header is then repeated.
            if (r.Lista.size() >= 28 && i < n && col(i, "nped") == group) {
                if (!r.ImprimePagMatricial(true)) return false;
                r.Lista.clear();
                header(i);
            }
        }
        total += groupQt;
        r.Lista << QString(w, QLatin1Char('-'));
        r.Lista << core::PadRight(QStringLiteral("Total do Pedido"), w - 5) + core::PadLeft(QString::number(groupQt), 5);
        r.Lista << QString(w, QLatin1Char('-'));
        // Each group ends its own page, except the last, which shares its page with the grand
        // total.
        if (i < n) {
            if (!r.ImprimePagMatricial(false)) return false;
            r.Lista.clear();
        }
    }
    r.Lista << QString();
    r.Lista << QString(w, QLatin1Char('='));
    r.Lista << core::PadRight(QStringLiteral("Total de Itens:"), w - 5) + core::PadLeft(QString::number(total), 5);
    r.Lista << QString(w, QLatin1Char('='));
    // The final page holds the last group and the grand total. The list is emptied whether or not
    // it printed.
    const bool ok = r.ImprimePagMatricial(false);
    r.Lista.clear();
    return ok;
}

}  // namespace zc::purchasing
