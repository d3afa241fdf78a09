/*
 * Computes each product's stock position up to an end date and stores it. Run::exec reads the
 * branch's inventory dates and, when a cut-off exists, seeds work rows from the stored cut-off
 * position. It then selects the products and replays the grouped supplier, customer and branch
 * movements through classify, in that order. The seed and all passes add into the same per-product
 * rows and DetailSet, so columns accumulate. At the end the position and detail tables are
 * replaced in one transaction. The run kind picks the tables, the empresa date updated, and
 * whether only invoiced documents count.
 */
#include "stock/InventoryEngine.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/types/Money.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace zc::stock {

namespace {

// One pass per movement table: For reads movfor, Cli reads movcli, Fil reads movfil.
enum class Pass { For, Cli, Fil };

// One grouped movement of a product in a pass.
struct Movement {
    QString nbook, op, es, cliforn, opant, baixa, vendedor;
    bool retornoSimbolico = false;
    int qtde = 0;
};

// An op of "0" defers to opant, so op 0 with opant 5 counts as op 5.
bool isOp(const Movement& m, const char* code) {
    return m.op == QLatin1String(code) || (m.op == QLatin1String("0") && m.opant == QLatin1String(code));
}
bool isOpAny(const Movement& m, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return isOp(m, c); });
}
bool in(const QString& v, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return v == QLatin1String(c); });
}

// Applies a movement to the work row; returns the quantity it adds to the party's detail.
int classify(Pass pass, const Movement& m, PositionRow& w) {
    int* v = w.v;
    const int q = m.qtde;
    const int signedQ = m.es == QLatin1String("E") ? q : -q;
    switch (pass) {
    case Pass::For:
        // Q movements leave every column untouched.
        if (isOp(m, "Q")) return 0;
        v[inv::DISP] += signedQ;
        // Traced: an M entry of 3 leaves DISP unchanged (+3, then -3) and lowers CONSIG by 3.
        if (isOp(m, "M")) {
            v[inv::DISP] -= q;
            v[inv::CONSIG] -= q;
            return -q;
        }
        if (isOp(m, "5")) {
            v[inv::CONSIG] += q;
            return q;
        }
        if (isOp(m, "7")) {
            v[inv::CONSIG] -= q;
            return -q;
        }
        return 0;
    case Pass::Cli:
        // I, S and T movements and symbolic event returns are skipped before DISP is touched.
        if (isOpAny(m, {"I", "S", "T"}) || m.retornoSimbolico) return 0;
        v[inv::DISP] += signedQ;
        // Traced: an L exit of 2 leaves DISP unchanged (-2, then +2) and lowers EXAME by 2.
        if (isOpAny(m, {"L", "N"}) || (m.op == QLatin1String("2") && in(m.opant, {"1", "E"})) ||
            (m.op == QLatin1String("0") && m.opant == QLatin1String("2") && in(m.baixa, {"1", "E"}))) {
            v[inv::DISP] += q;
            v[inv::EXAME] -= q;
            return -q;
        }
        if (isOpAny(m, {"1", "E"})) {
            v[inv::EXAME] += q;
            return q;
        }
        if (isOpAny(m, {"3", "F"})) {
            v[inv::EXAME] -= q;
            return -q;
        }
        return 0;
    case Pass::Fil:
        v[inv::DISP] += signedQ;
        // OUTS moves only when the trimmed party is DP: 9 raises it and A lowers it.
        if (m.cliforn.trimmed() == QLatin1String("DP")) {
            if (isOp(m, "9")) v[inv::OUTS] += q;
            else if (isOp(m, "A")) v[inv::OUTS] -= q;
        }
        return 0;
    }
    return 0;
}

// Compared with the trimmed ctr.obs to set retornoSimbolico.
const QString kRetornoSimbolico = QStringLiteral("Retorno Simbólico de Evento");

// Holds one computation. It keeps references to the request and the progress callback, so both
// must outlive exec, as they do in ComputeInventory.
class Run {
public:
    Run(core::AppContext& ctx, const InventoryRequest& r, const InventoryProgress& progress)
        : m_ctx(ctx), m_db(ctx.db()), m_r(r), m_progress(progress), m_kind(EffectiveKind(r)) {}

    QString exec();

private:
    void step(const QString& text, int pos = 0, int max = 0) {
        if (m_progress) m_progress(text, pos, max);
    }
    void seedFromCutoff();
    QStringList selectProducts();
    void runPass(Pass pass, const QStringList& products);
    PositionRow newRow(const QString& nbook);
    QString sellerCustomer(const QString& seller);
    void store(const QString& message);

    core::AppContext& m_ctx;
    db::Connection& m_db;
    const InventoryRequest& m_r;
    const InventoryProgress& m_progress;
    InventoryKind m_kind;
    InventoryDates m_d;
    QDate m_start;
    // Set when base.obs starts with 6. Only then do the movement queries select ctr.vendedor.
    bool m_obs6 = false;
    // One work row per product, shared by the seed and all three passes.
    QMap<QString, PositionRow> m_rows;   // by product
    DetailSet m_details;
    QHash<QString, QString> m_sellers;
};

QString Run::exec() {
    m_d = ReadInventoryDates(m_ctx);
    m_obs6 = m_db.scalar(QStringLiteral("SELECT obs FROM base")).toString().startsWith(QLatin1Char('6'));
    const bool cutoff = m_d.dtEstCorte.isValid();
    // With a cut-off date the period starts the day after it. Without one, the 365-day start is
    // used only to pick moved products in selectProducts.
    m_start = cutoff ? m_d.dtEstCorte.addDays(1) : m_r.dtFim.addDays(-365);

    // The cut-off run starts from nothing. Every other kind starts from the stored cut-off
    // position.
    if (cutoff && m_kind != InventoryKind::Corte) seedFromCutoff();
    if (m_kind == InventoryKind::Anual && cutoff && m_r.dtFim == m_d.dtEstCorte) {
        // On the cut-off date the annual inventory is the cut-off position itself.
        store(QStringLiteral("Arquivo de Inventário Anual criado"));
        return QStringLiteral("Arquivo de Inventário Anual criado");
    }
    // The passes must follow the seed because they add to its rows.
    const QStringList products = selectProducts();
    runPass(Pass::For, products);
    runPass(Pass::Cli, products);
    runPass(Pass::Fil, products);
    const QString msg = m_kind == InventoryKind::Corte  ? QStringLiteral("Arquivo de Posição de Corte criado")
                        : m_kind == InventoryKind::Anual ? QStringLiteral("Arquivo de Inventário Anual criado")
                                                          : QStringLiteral("Arquivo de Inventário criado");
    store(msg);
    step(QStringLiteral("Processo concluido"));
    return msg;
}

void Run::seedFromCutoff() {
    PositionScope scope;
    // With grouped branches every branch's cut-off rows are read and then summed per product
    // below.
    if (!m_d.grouped) scope.filial = m_d.filial;
    scope.editora = m_r.publisher.trimmed();
    // The annual kind ignores the product filter but keeps the publisher filter.
    if (m_kind != InventoryKind::Anual) scope.nbook = m_r.nbook.trimmed();
    const std::vector<PositionRow> rows = ReadPositionRows(m_db, kEstCorte, scope);
    int i = 0;
    for (PositionRow r : rows) {
        step(QStringLiteral("Incluindo Saldo de Corte..."), ++i, int(rows.size()));
        // Each row is relabelled to the store branch and its cnpj cleared, so rows from several
        // branches merge into one per product.
        r.filial = m_d.storeFilial();
        r.cnpj.clear();
        auto it = m_rows.find(r.nbook);
        if (it == m_rows.end()) {
            m_rows.insert(r.nbook, r);
        } else {
            for (int c = 0; c < kInvCols; ++c) it->v[c] += r.v[c];
        }
    }
    // The annual position carries no consignment or examination detail.
    if (m_kind == InventoryKind::Anual) return;
    step(QStringLiteral("Incluindo Corte de Consig/Exame..."));
    for (DetailRow d : ReadDetailRows(m_db, kEstCorteCsg, scope)) {
        d.filial = m_d.storeFilial();
        m_details.put(d);
    }
}

QStringList Run::selectProducts() {
    // Products with stock, or moved in the period.
    db::Params p;
    QStringList conds;
    if (!m_d.grouped) {
        conds << QStringLiteral("est.filial = :fil");
        p.emplace_back(QStringLiteral(":fil"), m_d.filial);
    }
    if (!m_r.nbook.trimmed().isEmpty()) {
        conds << QStringLiteral("est.nbook = :b");
        p.emplace_back(QStringLiteral(":b"), m_r.nbook.trimmed());
    }
    // Publisher and product type filter only non-contabil requests.
    const bool contabil = m_r.tipo == InventoryType::Contabil;
    if (!contabil && !m_r.publisher.trimmed().isEmpty()) {
        conds << QStringLiteral("lv.publisher = :pub");
        p.emplace_back(QStringLiteral(":pub"), m_r.publisher.trimmed());
    }
    if (!contabil && !m_r.tpprod.trimmed().isEmpty()) {
        conds << QStringLiteral("lv.tpprod = :tp");
        p.emplace_back(QStringLiteral(":tp"), m_r.tpprod.trimmed());
    }
    // The fiscal type sums the stock of the product; the others count it when any stock row has some.
    db::Query sel(m_db, QStringLiteral("SELECT est.nbook, %1(est.disp) AS disp FROM estoque est JOIN livros lv ON est.nbook = lv.nbook%2 "
                                       "GROUP BY est.nbook ORDER BY est.nbook")
                            .arg(contabil ? QStringLiteral("SUM") : QStringLiteral("MAX"),
                                 conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "))));
    sel.bind(p).exec();
    // Example: stock rows of 3 and -3 give 0 with SUM, so the product is kept only if it moved.
    // MAX gives 3 and keeps it.
    QList<QPair<QString, int>> candidates;
    while (sel.next()) candidates.append({sel.str(QStringLiteral("nbook")), sel.toInt(QStringLiteral("disp"))});

    // Only products with a stock row matching the filters are candidates. The moved set only
    // rescues those with no positive stock.
    QSet<QString> moved;
    if (m_kind != InventoryKind::Corte) {
        for (const char* t : {"movcli", "movfor", "movfil"}) {
            const bool fil = QLatin1String(t) == QLatin1String("movfil");
            db::Params mp{{QStringLiteral(":d1"), m_start}, {QStringLiteral(":d2"), m_r.dtFim}};
            QString where = QStringLiteral("ctr.dtped >= :d1 AND ctr.dtped <= :d2");
            // Branch transfers count even without an invoice number.
            if (!fil) where += QStringLiteral(" AND ctr.nf > 0");
            if (!m_d.grouped) {
                where += QStringLiteral(" AND ctr.filial = :fil");
                mp.emplace_back(QStringLiteral(":fil"), m_d.filial);
            }
            db::Query q(m_db, QStringLiteral("SELECT DISTINCT mov.nbook FROM %1 mov JOIN ctr ON mov.nped = ctr.nped WHERE %2")
                                  .arg(QLatin1String(t), where));
            q.bind(mp).exec();
            while (q.next()) moved.insert(q.str(QStringLiteral("nbook")));
        }
    }
    QStringList out;
    int i = 0;
    for (const auto& [nbook, disp] : candidates) {
        step(QStringLiteral("Analisando produto ") + nbook, ++i, int(candidates.size()));
        // The cut-off keeps every candidate, whatever its stock.
        if (m_kind == InventoryKind::Corte || disp > 0 || moved.contains(nbook)) out << nbook;
    }
    return out;
}

// Caches each seller's customer code, an empty one included, so each seller is queried once per
// run.
QString Run::sellerCustomer(const QString& seller) {
    auto it = m_sellers.find(seller);
    if (it != m_sellers.end()) return *it;
    const QString code = m_db.scalar(QStringLiteral("SELECT cod_cliente FROM vendedor WHERE codigo = :c"), {{QStringLiteral(":c"), seller}})
                             .toString();
    m_sellers.insert(seller, code);
    return code;
}

PositionRow Run::newRow(const QString& nbook) {
    PositionRow w;
    w.nbook = nbook;
    w.filial = m_d.storeFilial();
    db::Query lv(m_db, QStringLiteral("SELECT lv.title, lv.author, lv.ano, lv.edition, lv.publisher, lv.prcusto, lv.list, lv.moeda, "
                                      "tp.classfisc FROM livros lv LEFT JOIN tipo_produto tp ON tp.codigo = lv.tpprod WHERE lv.nbook = :b"));
    lv.bind(QStringLiteral(":b"), nbook).exec();
    // A product missing from livros keeps a bare row holding only its code and branch.
    if (!lv.next()) return w;
    w.titulo = InventoryTitle(lv.str(QStringLiteral("title")), lv.str(QStringLiteral("author")), lv.str(QStringLiteral("ano")),
                              lv.str(QStringLiteral("edition")), m_r.ordem);
    w.editora = lv.str(QStringLiteral("publisher"));
    w.ncm = lv.str(QStringLiteral("classfisc")).trimmed().left(8);
    const Money cost = lv.money(QStringLiteral("prcusto"));
    // Example: cost 0 and list 10.00 give a base of 6.00. Any positive cost is used as it stands.
    const Money base = cost > Money() ? cost : lv.money(QStringLiteral("list")) * 0.6;
    // Cut to whole cents, never rounded up.
    w.preco = core::PriceInLocalCurrency(m_db, lv.str(QStringLiteral("moeda")), base).truncated(2).toDouble();
    return w;
}

void Run::runPass(Pass pass, const QStringList& products) {
    // Movements of products outside the selection are dropped as rows are read.
    const QSet<QString> wanted(products.begin(), products.end());
    const char* table = pass == Pass::For ? "movfor" : pass == Pass::Cli ? "movcli" : "movfil";
    const QString label = pass == Pass::For ? QStringLiteral("1/3 Fornecedores - Prod: ")
                          : pass == Pass::Cli ? QStringLiteral("2/3 Clientes - Prod: ")
                                              : QStringLiteral("3/3 Filial/Outros - Prod: ");
    const bool cutoffRun = m_kind == InventoryKind::Corte;
    // Without a cut-off date there is no lower date bound, so the whole history up to the end date
    // is replayed.
    const bool fromCutoff = m_d.dtEstCorte.isValid() && !cutoffRun;
    db::Params p{{QStringLiteral(":d2"), m_r.dtFim}, {QStringLiteral(":ret"), kRetornoSimbolico}};
    QString where = QStringLiteral("ctr.dtped <= :d2");
    if (fromCutoff) {
        where += QStringLiteral(" AND ctr.dtped >= :d1");
        p.emplace_back(QStringLiteral(":d1"), m_start);
    }
    // Every document counts for the cut-off; the inventories count the invoiced ones.
    if (pass != Pass::Fil && !cutoffRun) where += QStringLiteral(" AND ctr.nf > 0");
    if (!m_d.grouped) {
        where += QStringLiteral(" AND ctr.filial = :fil");
        p.emplace_back(QStringLiteral(":fil"), m_d.filial);
    }
    if (!m_r.nbook.trimmed().isEmpty()) {
        where += QStringLiteral(" AND mov.nbook = :b");
        p.emplace_back(QStringLiteral(":b"), m_r.nbook.trimmed());
    }
    // Without the flag every row gets an empty seller, which then does not split the grouping.
    const QString seller = m_obs6 ? QStringLiteral("ctr.vendedor") : QStringLiteral("''");
    // Grouping on the eight columns sums the quantities of identical movements, so classify sees
    // one Movement per combination.
    db::Query q(m_db, QStringLiteral("SELECT mov.nbook, ctr.op, ctr.es, ctr.cliforn, mov.opant, mov.baixa, %1 AS vendedor, "
                                     "CASE WHEN TRIM(COALESCE(ctr.obs, '')) = :ret THEN 1 ELSE 0 END AS retsimb, SUM(mov.qtde) AS qtde "
                                     "FROM %2 mov JOIN ctr ON mov.nped = ctr.nped WHERE %3 GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 ORDER BY 1")
                          .arg(seller, QLatin1String(table), where));
    q.bind(p).exec();
    QMap<QString, std::vector<Movement>> byProduct;
    while (q.next()) {
        const QString nbook = q.str(QStringLiteral("nbook"));
        if (!wanted.contains(nbook)) continue;
        byProduct[nbook].push_back({nbook, q.str(QStringLiteral("op")), q.str(QStringLiteral("es")), q.str(QStringLiteral("cliforn")),
                                    q.str(QStringLiteral("opant")), q.str(QStringLiteral("baixa")), q.str(QStringLiteral("vendedor")),
                                    q.toInt(QStringLiteral("retsimb")) != 0, q.toInt(QStringLiteral("qtde"))});
    }
    // Details are kept only for contabil runs other than annual, matching DetailTableOf, which has
    // no annual detail table.
    const bool details = m_r.tipo == InventoryType::Contabil && m_kind != InventoryKind::Anual;
    const QString detailKind = pass == Pass::For ? kDetailConsig : kDetailExame;
    int i = 0;
    for (const QString& nbook : products) {
        step(label + nbook, ++i, int(products.size()));
        auto mv = byProduct.constFind(nbook);
        // A product with no movement in this pass gets no new row here and keeps its seeded
        // values.
        if (mv == byProduct.cend()) continue;
        auto it = m_rows.find(nbook);
        if (it == m_rows.end()) it = m_rows.insert(nbook, newRow(nbook));
        PositionRow& w = *it;
        for (const Movement& m : *mv) {
            // Any std::exception from classify or the detail set becomes a user message naming the
            // table and product. store is never reached, so nothing of the run is written.
            try {
                const int det = classify(pass, m, w);
                if (details && det != 0) {
                    // N customer movements are credited to the seller's customer; all others go to
                    // the document's party.
                    const QString party = pass == Pass::Cli && isOp(m, "N") ? sellerCustomer(m.vendedor) : m.cliforn;
                    m_details.add(m_d.storeFilial(), nbook, detailKind, party, w.editora, det);
                }
            } catch (const std::exception&) {
                // An incomplete inventory must not be stored as valid for the fiscal files.
                throw core::UserMessageError((pass == Pass::Cli ? QStringLiteral("Erro na tabela ") : QStringLiteral("Erro no tabela ")) +
                                             QLatin1String(table) + QStringLiteral(": produto ") + nbook);
            }
        }
        // SDANT is recomputed after each pass in which the product moved, so it ends with the own
        // stock after the last such pass.
        w.v[inv::SDANT] = w.ownStock();
    }
}

// The message parameter is not used.
void Run::store(const QString&) {
    const QString table = PositionTableOf(m_kind);
    const QString detail = DetailTableOf(m_kind);
    std::vector<PositionRow> rows;
    rows.reserve(size_t(m_rows.size()));
    for (const PositionRow& r : m_rows) {
        // Deposit stock is own stock too: a row goes only when nothing at all is left.
        if (r.v[inv::DISP] == 0 && r.v[inv::EXAME] == 0 && r.v[inv::CONSIG] == 0 && r.v[inv::OUTS] == 0) continue;
        rows.push_back(r);
    }
    // Empty when branches are grouped; otherwise the replace is limited to the session branch.
    const QString scope = m_d.grouped ? QString() : m_d.filial;
    db::Transaction tx(m_db);
    // The branch's company row first: a second workstation storing the same result waits here.
    db::Params p{{QStringLiteral(":d"), m_r.dtFim}, {QStringLiteral(":f"), m_d.filial}};
    switch (m_kind) {
    case InventoryKind::Geral:
    case InventoryKind::Fisico:
        // Only general and physical runs record the type, which RerunsLastInventory compares.
        p.emplace_back(QStringLiteral(":t"), int(m_r.tipo));
        m_db.execute(QStringLiteral("UPDATE empresa SET dtinventario = :d, tpinventario = :t WHERE filial = :f"), p);
        break;
    case InventoryKind::Anual: m_db.execute(QStringLiteral("UPDATE empresa SET dt_inv_anual = :d WHERE filial = :f"), p); break;
    case InventoryKind::Corte: m_db.execute(QStringLiteral("UPDATE empresa SET dt_est_corte = :d WHERE filial = :f"), p); break;
    }
    step(QStringLiteral("Gravando ") + table);
    ReplacePositionRows(m_db, table, scope, rows);
    // Annual runs have no detail table, so they write position rows only.
    if (!detail.isEmpty()) ReplaceDetailRows(m_db, detail, scope, m_details);
    tx.commit();
}

}  // namespace

InventoryDates ReadInventoryDates(core::AppContext& ctx) {
    InventoryDates d;
    d.filial = ctx.session().vFilial;
    // When the session branch has no empresa row, all dates stay invalid and tpInventario keeps
    // its default.
    d.grouped = db::Query::toFlag(ctx.db().scalar(QStringLiteral("SELECT agrupafilial FROM base")));
    db::Query q(ctx.db(), QStringLiteral("SELECT dtinventario, tpinventario, dt_inv_anual, dt_est_corte FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), d.filial).exec();
    if (q.next()) {
        d.dtInventario = q.date(QStringLiteral("dtinventario"));
        // -1 stands for a null stored type.
        d.tpInventario = q.isNull(QStringLiteral("tpinventario")) ? -1 : q.toInt(QStringLiteral("tpinventario"));
        d.dtInvAnual = q.date(QStringLiteral("dt_inv_anual"));
        d.dtEstCorte = q.date(QStringLiteral("dt_est_corte"));
    }
    return d;
}

InventoryKind EffectiveKind(const InventoryRequest& r) {
    // Any type other than contabil is computed as a physical inventory, whatever kind was asked.
    return r.tipo == InventoryType::Contabil ? r.kind : InventoryKind::Fisico;
}

QString PositionTableOf(InventoryKind k) {
    return k == InventoryKind::Anual ? kEstAnual : k == InventoryKind::Corte ? kEstCorte : kMovest;
}

QString DetailTableOf(InventoryKind k) {
    return k == InventoryKind::Anual ? QString() : k == InventoryKind::Corte ? kEstCorteCsg : kMovestCsg;
}

bool RerunsLastInventory(const InventoryDates& d, const InventoryRequest& r) {
    // True only when a stored inventory exists with the request's end date and type.
    return d.dtInventario.isValid() && d.dtInventario == r.dtFim && d.tpInventario == int(r.tipo);
}

QString InventoryTitle(const QString& title, const QString& author, const QString& ano, const QString& edition, MovementOrder order) {
    const QString t = title.trimmed(), a = author.trimmed();
    // Example: "Title", "Author", ano "2001" and edition "2" in title order give "Title - Author
    // 2001 2 Ed". The other order puts the author first, and the result is cut to 60 characters.
    QString s = order == MovementOrder::Titulo ? t + (a.isEmpty() ? QString() : QStringLiteral(" - ") + a)
                                               : (a.isEmpty() ? QString() : a + QStringLiteral(" - ")) + t;
    if (!ano.trimmed().isEmpty()) s += QStringLiteral(" ") + ano.trimmed();
    if (!edition.trimmed().isEmpty()) s += QStringLiteral(" ") + edition.trimmed() + QStringLiteral(" Ed");
    return s.left(60);
}

QString ComputeInventory(core::AppContext& ctx, const InventoryRequest& r, const InventoryProgress& progress) {
    // An invalid end date is refused before any query runs.
    if (!r.dtFim.isValid()) throw core::UserMessageError(QStringLiteral("Data inválida"));
    Run run(ctx, r, progress);
    return run.exec();
}

}  // namespace zc::stock
