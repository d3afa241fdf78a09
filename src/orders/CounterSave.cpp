/*
 * Gives the counter form what it needs around saving: the company's save switches, party lookups,
 * supplier-order writes, marking a pending document sent, lines built from held rows, and the
 * supplier-order layout. The SQL texts are constants at the top. MarkPendingSent runs in one
 * transaction: it stamps ctrped, moves stock counters for each active line through
 * UpdateStockCounters, and queues shortfalls through QueueOrderShortfalls, which runs inside that
 * same transaction. SupplierOrderLines merges repeated products before sorting them for print.
 */
#include "orders/CounterSave.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "orders/StockCounters.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <map>

namespace zc::orders {

namespace {

const QString kSqlSettings = QStringLiteral(
    "SELECT transf_orc_ped, pedirsinal, vlnf, ordemped, cgc, parcmax, calcpesonf, pedff, impetiqvd FROM empresa "
    "WHERE filial = :f");
const QString kSqlDescn = QStringLiteral("SELECT descn FROM cliforn WHERE tipo = 'C' AND codigo = :c");
const QString kSqlSupplierChoices =
    QStringLiteral("UPDATE ctrped SET obs1 = :o1, obs2 = :o2, fpg = :fpg WHERE nped = :n");
const QString kSqlEnv = QStringLiteral("SELECT env FROM ctrped WHERE nped = :n");
const QString kSqlMarkSent = QStringLiteral(
    "UPDATE ctrped SET env = 'E', dtatual = :agora, atualizar = 'S' WHERE nped = :n");
const QString kSqlMarkAuthorised =
    QStringLiteral("UPDATE ctrped SET dtautoriza = :agora, usautoriza = :u WHERE nped = :n");

}  // namespace

// Reads the empresa row of the session branch; with no row every switch keeps its default, so
// parcmax stays 0.
CounterSaveSettings ReadCounterSaveSettings(core::AppContext& ctx) {
    CounterSaveSettings s;
    db::Query q(ctx.db(), kSqlSettings);
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    if (q.next()) {
        s.transfOrcPed = q.flag(QStringLiteral("transf_orc_ped"));
        s.pedirSinal = q.flag(QStringLiteral("pedirsinal"));
        s.vlnf = q.str(QStringLiteral("vlnf")).trimmed();
        s.ordemped = q.str(QStringLiteral("ordemped")).trimmed();
        s.cgc = q.str(QStringLiteral("cgc")).trimmed();
        s.parcmax = q.toInt(QStringLiteral("parcmax"));
        s.calcPesoNf = q.flag(QStringLiteral("calcpesonf"));
        s.pedff = q.str(QStringLiteral("pedff")).trimmed();
        s.impEtiqVd = q.flag(QStringLiteral("impetiqvd"));
    }
    return s;
}

// Default Money when OpenPartyByCode finds no party.
Money PartyCreditLimit(core::AppContext& ctx, const QString& type, const QString& code) {
    const auto party = core::OpenPartyByCode(ctx.db(), type, code);
    return party ? party->limite : Money();
}

double CustomerGeneralDiscount(core::AppContext& ctx, const QString& code) {
    return ctx.db().scalar(kSqlDescn, {{QStringLiteral(":c"), code}}).toDouble();
}

// Only the first three characters of frete are stored, so "FOB - destinatário" becomes "FOB". A
// billed order writes fpg "BR"; otherwise it writes "R$".
void WriteSupplierOrderChoices(core::AppContext& ctx, int nped, const QString& tipo, const QString& frete,
                               bool faturado) {
    ctx.db().execute(kSqlSupplierChoices, {{QStringLiteral(":o1"), tipo},
                                           {QStringLiteral(":o2"), frete.left(3)},
                                           {QStringLiteral(":fpg"), faturado ? QStringLiteral("BR") : QStringLiteral("R$")},
                                           {QStringLiteral(":n"), nped}});
}

// An empty or blank env counts as not sent; MarkPendingSent writes 'E' there.
bool PendingNotSent(core::AppContext& ctx, int nped) {
    return ctx.db().scalar(kSqlEnv, {{QStringLiteral(":n"), nped}}).toString().trimmed().isEmpty();
}

void QueueOrderShortfalls(core::AppContext& ctx, core::Interaction& ui, OrderEngine& order, const QString& op,
                          const QString& countingBranch, int quoteNumber, const QString& moeda) {
    // Once per product, with the quantity of all its lines.
    std::map<QString, int> wanted;
    // Summing by NBOOK first means two lines of one product, with 3 and 2 units, make one call for
    // 5. The std::map then visits products in NBOOK order.
    for (const AuxPed* l : order.activeLines()) wanted[l->NBOOK] += l->QTDE;
    for (const auto& [nbook, qtde] : wanted)
        QueueSupplierShortfall(ctx, ui, op, countingBranch, ctx.session().vFilial, quoteNumber, qtde, moeda, nbook);
}

void MarkPendingSent(core::AppContext& ctx, core::Interaction& ui, OrderEngine& order, int nped,
                     const QString& op, const QString& party, const QString& moeda, bool multiBranch) {
    db::Connection& db = ctx.db();
    const QString filial = ctx.session().vFilial;
    // Nothing is committed until tx.commit at the end, so the stamps, stock counters and shortfall
    // queue are written together.
    db::Transaction tx(db);
    // One timestamp feeds both updates, so dtatual and dtautoriza match.
    const QDateTime agora = ctx.clock().pegaDataHora();
    db.execute(kSqlMarkSent, {{QStringLiteral(":agora"), agora}, {QStringLiteral(":n"), nped}});
    // Reservations and branch orders also record who authorised them: the session user.
    if (op == QLatin1String("R") || op == QLatin1String("X"))
        db.execute(kSqlMarkAuthorised, {{QStringLiteral(":agora"), agora},
                                        {QStringLiteral(":u"), ctx.session().vUsuario},
                                        {QStringLiteral(":n"), nped}});
    // Quotes ("O") only get the sent stamps; they move no stock and queue nothing.
    if (op != QLatin1String("O")) {
        for (const AuxPed* l : order.activeLines()) {
            UpdateStockCounters(ctx, l->NBOOK, op, l->OPANT, l->DI, filial, l->QTDE, party);
            // With several branches in one database the supplying branch reserves the goods.
            if (op == QLatin1String("X") && multiBranch)
                UpdateStockCounters(ctx, l->NBOOK, QStringLiteral("R"), l->OPANT, l->DI, party, l->QTDE, party);
        }
        // A reservation counts its shortfall against the session branch. A multi-branch branch
        // order counts it against the supplying branch (party). The quote number passed is 0.
        if (op == QLatin1String("R") || (op == QLatin1String("X") && multiBranch))
            QueueOrderShortfalls(ctx, ui, order, op, op == QLatin1String("R") ? filial : party, 0, moeda);
    }
    tx.commit();
}

AuxPed LineFromHeld(core::AppContext& ctx, const core::AxExameRow& held, int qtde) {
    AuxPed l;
    l.NBOOK = held.nbook;
    l.ISBN = held.isbn1;
    // The display line is cut to 75 characters.
    l.TITULO = core::ProductDisplayLine(ctx, held.author, held.title, held.edition, held.ano).left(75);
    l.SHORTN = held.shortn;
    l.TPPROD = held.tpprod;
    l.DI = held.di;
    l.PRCUSTO = held.prcusto;
    l.PRLISTA = held.prlista;
    l.PRUNIT = held.prunit;
    // A zero list price has no discount.
    l.DESCONTO = held.prlista > Money() ? (1.0 - held.prunit.ratio(held.prlista)) * 100.0 : 0.0;
    l.QTDE = qtde;
    l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);
    // OPANT, NREGANT and NF_ANT tie the new line back to the held operation it settles; ST "I"
    // marks it as inserted.
    l.OPANT = held.op;
    l.NREGANT = held.nreg;
    l.NF_ANT = held.NF;
    l.FILIAL = ctx.session().vFilial;
    l.ST = QStringLiteral("I");
    return l;
}

QStringList SupplierOrderBuyerBlock(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT razsocial, endereco, num, complemento, cep, cidade, estado, cgc, inscr, "
                                         "contato, telres, telcom, fax, ende, nume, comple, cepe, cide, ufe, contatoe, tele "
                                         "FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    // Empty list when the branch has no empresa row.
    if (!q.next()) return {};
    const auto v = [&q](const char* c) { return q.str(QString::fromLatin1(c)).trimmed(); };
    // A filled delivery street changes the first heading to "Faturamento:" and appends the
    // delivery block after a blank line.
    const bool delivery = !v("ende").isEmpty();
    QStringList out{delivery ? QStringLiteral("Faturamento:") : QStringLiteral("Entrega/Faturamento:"),
                    v("razsocial"),
                    v("endereco") + QStringLiteral("  ") + v("num") + QStringLiteral("  ") + v("complemento"),
                    v("cep") + QLatin1Char(' ') + v("cidade") + QStringLiteral("  ") + v("estado"),
                    QStringLiteral("CNPJ: ") + v("cgc") + QStringLiteral("  INSCR: ") + v("inscr"),
                    QStringLiteral("Contato: ") + v("contato") + QStringLiteral("  Tel: ") + v("telres") +
                        QStringLiteral("  ") + v("telcom") + QStringLiteral("  Fax: ") + v("fax")};
    if (delivery)
        out << QString() << QStringLiteral("Endereço de Entrega:")
            << QStringLiteral("Contato: ") + v("contatoe") + QStringLiteral("  Tel: ") + v("tele")
            << v("ende") + QStringLiteral("  ") + v("nume") + QStringLiteral("  ") + v("comple")
            << v("cepe") + QLatin1Char(' ') + v("cide") + QStringLiteral("  ") + v("ufe");
    return out;
}

std::vector<AuxPed> SupplierOrderLines(const std::vector<AuxPed>& items) {
    std::vector<AuxPed> sorted = items;
    // Stable sort by NBOOK puts the lines of one product next to each other, keeping their input
    // order, so the first line kept is the first one given.
    std::stable_sort(sorted.begin(), sorted.end(), [](const AuxPed& a, const AuxPed& b) { return a.NBOOK < b.NBOOK; });
    std::vector<AuxPed> out;
    for (const AuxPed& l : sorted) {
        if (!out.empty() && out.back().NBOOK == l.NBOOK) {
            AuxPed& first = out.back();
            first.QTDE += l.QTDE;
            // VALOR is recomputed from the first line's PRUNIT, not summed, so a later line's own
            // price is dropped. For example, 12.50 × (2 + 3) gives 62.50.
            first.VALOR = (first.PRUNIT * int64_t(first.QTDE)).roundedHalfEven(2);
            continue;
        }
        out.push_back(l);
    }
    // Second stable sort, for print: by SHORTN, then by TITULO.
    std::stable_sort(out.begin(), out.end(), [](const AuxPed& a, const AuxPed& b) {
        return a.SHORTN != b.SHORTN ? a.SHORTN < b.SHORTN : a.TITULO < b.TITULO;
    });
    return out;
}

}  // namespace zc::orders
