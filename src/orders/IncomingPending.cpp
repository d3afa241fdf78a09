/*
 * Loads the earlier documents that an incoming note's lines may settle, then turns them into order
 * lines. LoadIncomingPending is the entry point and picks the query by mode word. Its candidates
 * are the supplier's consignments and symbolic returns, vales, a customer's sales or exams, open
 * purchase or transfer orders, and the outgoing document of a deposit return. The private helpers
 * read ctr or ctrped headers and hand them to the core fillers. The results travel back in
 * IncomingPending with a message that stops the header, a notice that does not, and the field to
 * focus. TakeOutCoveredLines nets consignment lines against open symbolic returns. IncluiNFDevSimb
 * and Inclui_NRegAntDevSimbExame feed and link lines in the OrderEngine.
 */
#include "orders/IncomingPending.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "orders/CustomerChecks.h"
#include "orders/OrderEngine.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace zc::orders {

namespace {

// Reads headers of ctr documents in the columns the work-set fillers take.
QList<core::ExamHeader> incomingDocHeaders(core::AppContext& ctx, const QString& where, const db::Params& params) {
    QList<core::ExamHeader> out;
    // where is pasted into the SQL as is; its placeholders must all be present in params, which
    // are bound together in one call.
    db::Query q(ctx.db(), QStringLiteral("SELECT nped, op, filial, vendedor, tipo, dt_docto, dtped, nf FROM ctr WHERE ") +
                              where + QStringLiteral(" ORDER BY dtped, nped"));
    q.bind(params).exec();
    while (q.next()) {
        core::ExamHeader h = ExamHeaderFromRow(q);
        h.tipo = q.str(QStringLiteral("tipo"));
        out << h;
    }
    return out;
}

// Text that is not a number gives 0, which matches no document number in the lookups.
int incomingRefNumber(const QString& text) { return text.trimmed().toInt(); }

// Pending-document headers (ctrped) in the columns FillAxReserva takes.
QList<core::PendingHeader> incomingOrderHeaders(core::AppContext& ctx, const QString& sql, const db::Params& params) {
    QList<core::PendingHeader> out;
    db::Query q(ctx.db(), sql);
    q.bind(params).exec();
    while (q.next()) out << PendingHeaderFromRow(q);
    return out;
}

// A bound list of note numbers (":n0, :n1, ..."); "NULL" for none, which matches nothing.
QString boundNoteList(const QList<int>& notes, db::Params& p) {
    // The ":rn" prefix keeps these names apart from ":c" and ":f", which already sit in the same
    // Params. For example, notes {12, 40} append two values and return ":rn0, :rn1".
    QStringList names;
    for (int i = 0; i < notes.size(); ++i) {
        names << QStringLiteral(":rn%1").arg(i);
        p.emplace_back(names.back(), notes.at(i));
    }
    return names.isEmpty() ? QStringLiteral("NULL") : names.join(QStringLiteral(", "));
}

QList<SymbolicLine> openSymbolicLines(core::AppContext& ctx, const QString& supplier, const QString& filial) {
    QList<SymbolicLine> out;
    // Only lines not yet written off count (baixa null or blank). The nbook-then-nped order lets
    // TakeOutCoveredLines consume the same title's symbolic returns from the lowest order number
    // upward.
    db::Query q(ctx.db(), QStringLiteral("SELECT m.nbook, m.qtde, m.qtbaixa FROM movfor m INNER JOIN ctr c ON c.nped = m.nped "
                                         "WHERE c.cliforn = :c AND c.filial = :f AND c.op = 'Q' "
                                         "AND (m.baixa IS NULL OR m.baixa = '') ORDER BY m.nbook, m.nped, m.nreg"));
    q.bind(QStringLiteral(":c"), supplier).bind(QStringLiteral(":f"), filial).exec();
    while (q.next())
        out << SymbolicLine{q.str(QStringLiteral("nbook")).trimmed(), q.toInt(QStringLiteral("qtde")),
                            q.toInt(QStringLiteral("qtbaixa"))};
    return out;
}

// The outgoing document a deposit return brings back, and its lines.
void loadOutgoingDocument(core::AppContext& ctx, const IncomingNoteInput& in, IncomingPending& out) {
    // Focus is set to the referenced-note field first so that every early return leaves the user
    // there; it is cleared only once the lines are loaded.
    out.focus = IncomingFocus::ReferencedNote;
    if (in.nfRef.trimmed().isEmpty() && in.pedRef.trimmed().isEmpty()) {
        out.message = QStringLiteral("Digite o número da NF Saida ou do Pedido");
        return;
    }
    db::Params p{{QStringLiteral(":f"), in.filial}};
    QString where;
    // When both references are typed, the note number wins over the order number.
    if (!in.nfRef.trimmed().isEmpty()) {
        where = QStringLiteral("c.nf = :n");
        p.emplace_back(QStringLiteral(":n"), incomingRefNumber(in.nfRef));
    } else {
        where = QStringLiteral("c.nped = :n");
        p.emplace_back(QStringLiteral(":n"), incomingRefNumber(in.pedRef));
    }
    // The number shown is the outgoing nfiscal row's number when one exists, else ctr's own. With
    // DESC order and a single next(), the newest matching order is the one brought back.
    db::Query h(ctx.db(), QStringLiteral("SELECT c.nped, c.tipo, c.dtped, c.op, c.filial, c.vendedor, "
                                         "COALESCE(n.nf, c.nf) AS nf FROM ctr c "
                                         "LEFT JOIN nfiscal n ON n.nped = c.nped AND n.es = 'S' "
                                         "WHERE c.es = 'S' AND c.filial = :f AND ") +
                              where + QStringLiteral(" ORDER BY c.nped DESC"));
    h.bind(p).exec();
    if (!h.next()) {
        out.message = QStringLiteral("Nota Fiscal de Saída não encontrada");
        return;
    }
    const int nped = h.toInt(QStringLiteral("nped"));
    const int nf = h.toInt(QStringLiteral("nf"));
    const QDateTime dtped(h.date(QStringLiteral("dtped")), QTime());
    const QString op = h.str(QStringLiteral("op")), vendedor = h.str(QStringLiteral("vendedor"));
    // The line table depends on the party type of the document, so customer and supplier documents
    // are read from different item tables.
    const QString table = core::ItemTableOfPartyType(h.str(QStringLiteral("tipo")).trimmed());
    db::Query q(ctx.db(), QStringLiteral("SELECT m.nreg, m.nbook, m.qtde, m.prunit, m.prlista, m.prcusto, m.di, m.tpprod, "
                                         "m.shortn, m.filial, l.isbn1, l.author, l.title, l.edition, l.ano, l.sellpr, "
                                         "l.moeda, l.list, l.publisher FROM ") +
                              table + QStringLiteral(" m LEFT JOIN livros l ON l.nbook = m.nbook WHERE m.nped = :n "
                                                     "ORDER BY l.title, m.nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    while (q.next()) {
        core::AxExameRow r;
        r.isbn1 = q.str(QStringLiteral("isbn1"));
        r.author = q.str(QStringLiteral("author"));
        r.title = q.str(QStringLiteral("title"));
        r.edition = q.str(QStringLiteral("edition"));
        r.ano = q.str(QStringLiteral("ano"));
        r.sellpr = q.money(QStringLiteral("sellpr"));
        r.moeda = q.str(QStringLiteral("moeda"));
        r.list = q.money(QStringLiteral("list"));
        r.publisher = q.str(QStringLiteral("publisher"));
        r.di = q.str(QStringLiteral("di"));
        r.tpprod = q.str(QStringLiteral("tpprod"));
        r.prcusto = q.money(QStringLiteral("prcusto"));
        r.dtped = dtped;
        r.nbook = q.str(QStringLiteral("nbook")).trimmed();
        r.op = op;
        r.vendedor = vendedor;
        r.filial = q.str(QStringLiteral("filial"));
        r.shortn = q.str(QStringLiteral("shortn"));
        r.prunit = q.money(QStringLiteral("prunit"));
        r.prlista = q.money(QStringLiteral("prlista"));
        r.qtde = q.toInt(QStringLiteral("qtde"));
        r.NPED = nped;
        r.nreg = q.toInt(QStringLiteral("nreg"));
        r.NF = nf;
        out.movFil << r;
    }
    out.focus = IncomingFocus::None;
}

}  // namespace

QString OpenSymbolicReturns(core::AppContext& ctx, const QString& supplier, const QString& filial) {
    // DISTINCT folds the many open lines of one document into a single entry.
    db::Query q(ctx.db(), QStringLiteral("SELECT DISTINCT c.nped, c.nf FROM ctr c INNER JOIN movfor m ON m.nped = c.nped "
                                         "WHERE c.cliforn = :c AND c.filial = :f AND c.op = 'Q' "
                                         "AND (m.baixa IS NULL OR m.baixa = '') ORDER BY c.nped"));
    q.bind(QStringLiteral(":c"), supplier).bind(QStringLiteral(":f"), filial).exec();
    QString list;
    while (q.next()) {
        // A document without a note number is listed by order number instead. For example, order
        // 45 without NF followed by NF 120 gives "Ped 45 NF 120 ", with a trailing space.
        if (q.isNull(QStringLiteral("nf"))) list += QStringLiteral("Ped ") + QString::number(q.toInt(QStringLiteral("nped"))) + QLatin1Char(' ');
        else list += QStringLiteral("NF ") + QString::number(q.toInt(QStringLiteral("nf"))) + QLatin1Char(' ');
    }
    return list;
}

void TakeOutCoveredLines(QList<core::AxDevFFRow>& consigned, QList<SymbolicLine> symbolic) {
    // A symbolic line with nothing left to settle covers nothing (it would otherwise add to the line).
    symbolic.erase(std::remove_if(symbolic.begin(), symbolic.end(), [](const SymbolicLine& s) { return s.qtde - s.qtbaixa <= 0; }),
                   symbolic.end());
    // A stable sort by title groups the remaining lines while keeping the filler's order within
    // one title.
    std::stable_sort(consigned.begin(), consigned.end(),
                     [](const core::AxDevFFRow& a, const core::AxDevFFRow& b) { return a.nbook < b.nbook; });
    // i advances only when the line stays, because removeAt shifts the next line into the same
    // index.
    for (int i = 0; i < consigned.size();) {
        core::AxDevFFRow& line = consigned[i];
        bool removed = false;
        for (int s = 0; s < symbolic.size();) {
            if (symbolic.at(s).nbook != line.nbook.trimmed()) {
                ++s;
                continue;
            }
            SymbolicLine& sym = symbolic[s];
            const int pending = sym.qtde - sym.qtbaixa;
            const int q = line.qtde;
            // Example: a line of 5 meets open returns pending 3, then 4. The first is used up (5 >
            // 3), the line drops to 2 and the scan continues. The second then absorbs the 2
            // (qtbaixa += 2), and the line is removed.
            if (q < pending) {
                sym.qtbaixa += q;
                removed = true;
            } else if (q == pending) {
                symbolic.removeAt(s);
                removed = true;
            } else {
                line.qtde = q - pending;
                symbolic.removeAt(s);
                // s is not advanced here since removeAt already brought the next symbolic line to
                // this index; the reduced line keeps searching.
                continue;
            }
            break;
        }
        if (removed) consigned.removeAt(i);
        else ++i;
    }
}

QList<core::AxExameRow> ExamLinesOfNotes(core::AppContext& ctx, const QString& customer, const QList<int>& notes) {
    // The branch comes from the session, not from the header's filial. An empty notes list binds
    // "NULL", so no header and no exam line is returned.
    db::Params p{{QStringLiteral(":c"), customer}, {QStringLiteral(":f"), ctx.session().vFilial}};
    const QString list = boundNoteList(notes, p);
    return core::PreencheAxExame(
        ctx, incomingDocHeaders(ctx, QStringLiteral("cliforn = :c AND filial = :f AND op = '1' AND nf IN (") + list + QLatin1Char(')'), p),
        QStringLiteral("DevSimbCsg"));
}

IncomingPending LoadIncomingPending(core::AppContext& ctx, const IncomingNoteInput& in, const QDate& dtLimite,
                                   const IncomingQuestion& ask) {
    IncomingPending out;
    const QString w = in.modeWord;
    // Any title other than customer or supplier (a branch) looks the party up with kind "X".
    const QString kind = in.partyTitle == QLatin1String("Cliente") ? QStringLiteral("C")
                         : in.partyTitle == QLatin1String("Fornecedor") ? QStringLiteral("F")
                                                                        : QStringLiteral("X");
    const auto party = core::OpenPartyByCode(ctx.db(), kind, in.party);
    // A party code that is not found, or is found with a blank name, stops the load before any
    // document query.
    if (!party || party->nome.trimmed().isEmpty()) {
        out.message = QStringLiteral("Cliente/Fornecedor não cadastrado");
        return out;
    }
    db::Params p{{QStringLiteral(":c"), in.party}, {QStringLiteral(":f"), in.filial}};
    const QString own = QStringLiteral("cliforn = :c AND filial = :f");
    const bool nfRef = !in.nfRef.trimmed().isEmpty(), pedRef = !in.pedRef.trimmed().isEmpty();
    if (w == QLatin1String("Compra Csg")) {
        // A settlement that names no symbolic return while some are open is asked about first.
        bool settleDifferently = false;
        // The open-returns question is asked only when the settlement names neither a note nor an
        // order and "todas" is off. A missing callback counts as a "no" and refuses the header.
        if (!nfRef && !pedRef && !in.todas) {
            const QString open = OpenSymbolicReturns(ctx, in.party, in.filial);
            if (!open.isEmpty()) {
                const QString question = QStringLiteral("Este fornecedor tem NF/Ped Dev Simbólica em aberto:\r") + open +
                                         QStringLiteral("\rDeseja fazer acerto diferente desta(s) nota(s)/pedido(s)?");
                if (!ask || !ask(question)) {
                    out.message = QStringLiteral("Fornecedor com Dev Simbólica em aberto");
                    out.focus = IncomingFocus::ReferencedNote;
                    return out;
                }
                settleDifferently = true;
            }
        }
        QString where = own;
        if (nfRef) {
            where += QStringLiteral(" AND nf = :nf AND op = 'Q'");
            p.emplace_back(QStringLiteral(":nf"), incomingRefNumber(in.nfRef));
        } else if (pedRef) {
            where += QStringLiteral(" AND nped = :np AND op = 'Q'");
            p.emplace_back(QStringLiteral(":np"), incomingRefNumber(in.pedRef));
        } else {
            where += in.todas ? QStringLiteral(" AND op IN ('Q', '5')") : QStringLiteral(" AND op = '5'");
        }
        out.devFF = core::FillAxDevFF(ctx, incomingDocHeaders(ctx, where, p));
        if (out.devFF.isEmpty()) {
            out.message = nfRef || pedRef || in.todas ? QStringLiteral("Devolução simbólica não encontrada ou já baixada")
                                                      : QStringLiteral("Este fornecedor não possui consignações em aberto");
            return out;
        }
        // When the user chose to settle apart from the open symbolic returns, the quantities those
        // returns still cover are taken out of the consignment lines.
        if (settleDifferently) TakeOutCoveredLines(out.devFF, openSymbolicLines(ctx, in.party, in.filial));
    } else if (w == QLatin1String("Complementar")) {
        // The note complements a receipt of this supplier: a consignment or a purchase.
        QString where = own + QStringLiteral(" AND op IN ('5', '6')");
        // With no note typed, the order number is used; CheckIncomingNote already refuses op "U"
        // when both are empty.
        if (nfRef) {
            where += QStringLiteral(" AND nf = :nf");
            p.emplace_back(QStringLiteral(":nf"), incomingRefNumber(in.nfRef));
        } else {
            where += QStringLiteral(" AND nped = :np");
            p.emplace_back(QStringLiteral(":np"), incomingRefNumber(in.pedRef));
        }
        out.devFF = core::FillAxDevFF(ctx, incomingDocHeaders(ctx, where, p));
        if (out.devFF.isEmpty()) {
            out.message = QStringLiteral("Consignação referenciada não encontrada");
            return out;
        }
    } else if (w.startsWith(QLatin1String("Dev"))) {
        if (w == QLatin1String("DevSimbCsg")) {
            // The exams the XML refers to, whatever their date.
            out.exame = ExamLinesOfNotes(ctx, in.party, in.notasReferenciadas);
        } else {
            const QString op = w == QLatin1String("Dev.Exame") ? QStringLiteral("3") : QStringLiteral("4");
            QList<core::ExamHeader> docs;
            for (const core::ExamHeader& h : CustomerEarlierDocuments(ctx, in.party, op)) {
                // With a valid limit, a document dated on the limit day itself is left out; an
                // invalid limit filters nothing.
                if (dtLimite.isValid() && h.dtped.date() <= dtLimite) continue;
                if (nfRef && h.NF != incomingRefNumber(in.nfRef)) continue;
                docs << h;
            }
            out.exame = core::PreencheAxExame(ctx, docs, w);
        }
        // This message covers both exam/sale returns and DevSimbCsg.
        if (out.exame.isEmpty()) {
            out.message = QStringLiteral("Não existem vendas/exames (utilizando NFe ou sem Documento Fiscal),a partir da "
                                         "Data Início, para este cliente");
            return out;
        }
    }
    // A later-note purchase needs open vales of this supplier: type F, op 6, no payment form and
    // not settled. Without any, the purchase kind is cleared and focus returns to the party code.
    if (w == QLatin1String("Compra") && in.purchaseKind == PurchaseKind::Posterior) {
        out.devFF = core::FillAxDevFF(
            ctx, incomingDocHeaders(ctx, own + QStringLiteral(" AND tipo = 'F' AND op = '6' AND fpg IS NULL AND bx IS NULL"), p));
        if (out.devFF.isEmpty()) {
            out.message = QStringLiteral("Este fornecedor não possui vales em aberto");
            out.clearPurchaseKind = true;
            out.focus = IncomingFocus::PartyCode;
            return out;
        }
    }
    // "Consign" matches "Consignação". A later-note purchase also gets here and lists open orders,
    // but without the order-number filter below. No open order only sets a notice, so the header
    // still goes on.
    if (w == QLatin1String("Compra") || w.startsWith(QLatin1String("Consign"))) {
        QString sql = QStringLiteral("SELECT DISTINCT c.dtped, c.nped, c.op, c.travapr, c.vendedor, c.conf, c.nsite FROM ctrped c "
                                     "INNER JOIN pedfor l ON l.nped = c.nped WHERE c.op = 'P' AND c.env = 'E' "
                                     "AND c.cliforn = :c AND c.filial = :f AND (l.baixa IS NULL OR l.baixa = '')");
        db::Params op{{QStringLiteral(":c"), in.party}, {QStringLiteral(":f"), in.filial}};
        if (pedRef && in.purchaseKind != PurchaseKind::Posterior) {
            sql += QStringLiteral(" AND c.nped = :np");
            op.emplace_back(QStringLiteral(":np"), incomingRefNumber(in.pedRef));
        }
        out.reserva = core::FillAxReserva(ctx, incomingOrderHeaders(ctx, sql + QStringLiteral(" ORDER BY c.dtped"), op), in.opCode, nullptr);
        if (out.reserva.isEmpty()) out.notice = QStringLiteral("Não existem pedidos abertos para este fornecedor");
    } else if (w == QLatin1String("Trf Entrada")) {
        // The orders this branch placed with the other branches, still open.
        const QString sql = QStringLiteral(
            "SELECT DISTINCT c.dtped, c.nped, c.op, c.travapr, c.vendedor, c.conf, c.nsite FROM ctrped c "
            "INNER JOIN pedfil l ON l.nped = c.nped WHERE c.op = 'X' AND c.env = 'E' AND l.filial = :f "
            "AND (l.env IS NULL OR l.env = :no) AND l.baixa IS NULL ORDER BY c.dtped");
        // :no is bound as false, so a transfer line whose env is null or false is still open.
        out.reserva = core::FillAxReserva(
            ctx, incomingOrderHeaders(ctx, sql, {{QStringLiteral(":f"), in.filial}, {QStringLiteral(":no"), false}}), in.opCode,
            nullptr);
        if (out.reserva.isEmpty()) out.notice = QStringLiteral("Não existem pedidos abertos para esta Filial");
    }
    // A deposit return loads its outgoing document last. Its message, if any, is the one the
    // caller sees, since the earlier branches do not cover "Ret" words.
    if (in.heading.startsWith(QLatin1String("Ret")) && in.nfRefShown) loadOutgoingDocument(ctx, in, out);
    return out;
}

void IncluiNFDevSimb(core::AppContext& ctx, OrderEngine& engine, QList<core::AxDevFFRow>& devFF) {
    // The description settings are read once, before the loop, and used for every line.
    const core::DescriptionSettings display = core::ReadDescriptionSettings(ctx);
    const QString filial = ctx.session().vFilial;
    for (const core::AxDevFFRow& r : devFF) {
        AuxPed l;
        l.NBOOK = r.nbook;
        l.QTDE = r.qtde;
        l.PRLISTA = r.prlista;
        l.PRCUSTO = r.prcusto;
        l.PRUNIT = r.prunit;
        // A line without list price has no discount to show.
        l.DESCONTO = r.prlista > Money() ? (1.0 - r.prunit.ratio(r.prlista)) * 100.0 : 0.0;
        // The open part of the line: a symbolic return partly settled already keeps only its rest.
        l.VALOR = OrderEngine::lineValue(r.prunit, r.qtde);
        l.FILIAL = filial;
        l.DI = r.di;
        l.TPPROD = r.tpprod;
        l.SHORTN = r.shortn;
        if (!r.isbn1.isNull()) l.ISBN = r.isbn1;
        l.ST = QStringLiteral("I");
        // OPANT, NF_ANT and NREGANT tie each new line back to the symbolic-return line it settles.
        l.OPANT = QStringLiteral("Q");
        l.NF_ANT = r.NF;
        l.NREGANT = r.nreg;
        // The description is cut to 50 characters before " NF n" is appended, and only a nonzero
        // note number is appended.
        l.TITULO = core::ProductDisplayLine(display, r.author, r.title, r.edition, r.ano).left(50);
        if (r.NF != 0) l.TITULO += QStringLiteral(" NF ") + QString::number(r.NF);
        engine.AddItem(l);
    }
    // devFF is cleared once its rows are in the engine, so a second call does not add them again.
    devFF.clear();
}

void Inclui_NRegAntDevSimbExame(core::AppContext& ctx, OrderEngine& engine, const QString& kind, const QString& customer) {
    // The query is prepared once and rebound for each line. Only customer lines of op '1'
    // documents with quantity still open are read, newest first.
    db::Query q(ctx.db(), QStringLiteral("SELECT m.nreg, m.prunit, m.nped, (m.qtde - COALESCE(m.qtbaixa, 0)) AS qtd "
                                         "FROM movcli m INNER JOIN ctr c ON c.nped = m.nped "
                                         "WHERE c.cliforn = :c AND m.nbook = :b AND m.qtde > COALESCE(m.qtbaixa, 0) AND c.op = '1' "
                                         "ORDER BY c.dtped DESC, m.nped DESC, m.nreg DESC"));
    for (AuxPed* line : engine.activeLines()) {
        // Lines already linked to an earlier line keep their link.
        if (line->NREGANT != 0) continue;
        q.bind(QStringLiteral(":c"), customer).bind(QStringLiteral(":b"), line->NBOOK).exec();
        int open = 0, nreg = 0, nped = 0;
        // open sums every open row of the title, while nreg and nped keep the last row read, which
        // is the oldest. For example, rows with 3 and 2 open give open 5; a line of 6 then gets
        // STATUS 1.
        while (q.next()) {
            open += q.toInt(QStringLiteral("qtd"));
            nreg = q.toInt(QStringLiteral("nreg"));
            nped = q.toInt(QStringLiteral("nped"));
        }
        if (nreg == 0) continue;
        line->NREGANT = nreg;
        // The order number is appended to the description, and the result is cut to 75 characters.
        line->TITULO = (line->TITULO + QLatin1Char(' ') + QString::number(nped)).left(75);
        if (kind == QLatin1String("L")) line->OPANT = QStringLiteral("1");
        if (open < line->QTDE) line->STATUS = 1;
    }
}

QString ExamSaleObservation(int returnNote) {
    return QStringLiteral("Acerto referente Nota Devolução Simbólica ") + QString::number(returnNote);
}

}  // namespace zc::orders
