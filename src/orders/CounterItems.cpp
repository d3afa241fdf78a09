/*
 * These checks and helpers serve the counter order screen and work on OrderEngine's lines, asking
 * the user through Interaction. ConfirmNewLine runs before a product is added and returns false as
 * soon as the user declines a question or a refusal applies. ChecaIncSemEstoque then goes over the
 * lines from a given index and removes, after any question, each line whose stock cannot cover it,
 * taking it out of the order totals first. The remaining checks, the net weight, the back-dated
 * order number and the queries that load lines from school lists or another order are separate
 * steps, each used on its own.
 */
#include "orders/CounterItems.h"

#include "core/CounterModeWord.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "orders/OrderEngine.h"
#include "platform/db/Query.h"

namespace zc::orders {

namespace {

// These queries are prepared once per call and rebound for each line inside the loops.
const QString kSqlStockRow = QStringLiteral("SELECT disp, dp, reserva FROM estoque WHERE nbook = :b AND filial = :f");
const QString kSqlProductWeight = QStringLiteral("SELECT peso FROM livros WHERE nbook = :b");
const QString kSqlMaxOrderUpTo = QStringLiteral("SELECT MAX(nped) FROM ctr WHERE dtped <= :d");
const QString kSqlOrderTaken = QStringLiteral("SELECT 1 FROM ctr WHERE nped = :n");
const QString kItemsCaption = QStringLiteral("Atenção!");

// These purchase-type modes are the ones that trigger the exchange-rate warning in ConfirmNewLine.
bool isPurchaseMode(const QString& word) {
    using W = core::CounterModeWord;
    switch (core::CounterModeWordOf(word)) {
    case W::Compra: case W::CompraCsg: case W::CompraSimb: case W::Consignacao: case W::ValeCompra: return true;
    default: return false;
    }
}

}  // namespace

bool ConfirmNewLine(core::Interaction& ui, const OrderEngine& engine, const NewLineCheck& c) {
    const QString moeda = c.moeda.trimmed();
    // The warning applies only to a purchase mode from an "FF" party with a currency other than
    // blank or "R$" and an exchange rate still at exactly 1. For example, "US$" with rate 1 asks
    // before adding.
    if (isPurchaseMode(c.modeWord) && c.partyKind == QLatin1String("FF") && !moeda.isEmpty() &&
        moeda != QLatin1String("R$") && c.vCambio == Money::fromUnits(1)) {
        if (!ui.ask(kItemsCaption, QStringLiteral("Você vai incluir um produto importado sem ter digitado\ro valor do "
                                                  "câmbio na entrada da Nota. Continuar?")))
            return false;
    }

    // The product counts as held if it appears among the party's exam rows or reserved rows.
    bool held = false;
    for (const auto& r : c.examRows) held = held || r.nbook == c.nbook;
    for (const auto& r : c.reservedRows) held = held || r.nbook == c.nbook;
    // A customer ("CL") may keep the earlier exam or reservation and add the line anyway; any
    // other party kind is told why and the line is refused.
    if (held) {
        if (c.partyKind == QLatin1String("CL")) {
            if (!ui.ask(kItemsCaption, QStringLiteral("O cliente possui este produto em exame/reserva.\rIncluir, "
                                                      "mantendo o exame/reserva anterior?")))
                return false;
        } else {
            ui.inform(kItemsCaption, c.partyKind == QLatin1String("FF")
                                         ? QStringLiteral("Existe pedido em aberto deste produto")
                                         : QStringLiteral("Existe pedido atendido deste produto"));
            return false;
        }
    }

    // Only a non-excluded line of the same product with NREGANT > 0 counts. The question is asked
    // at most once because of the break.
    for (const AuxPed& l : engine.lines()) {
        if (l.excluded() || l.NBOOK != c.nbook || l.NREGANT <= 0) continue;
        if (!ui.ask(kItemsCaption, QStringLiteral("Este produto já foi incluído nesta operação. Incluir novamente?")))
            return false;
        break;
    }

    // The sold-out and out-of-stock statuses "X" and "D" are questioned only in the reservation,
    // quote and order modes.
    const core::CounterModeWord mode = core::CounterModeWordOf(c.modeWord);
    if ((mode == core::CounterModeWord::Reserva || mode == core::CounterModeWord::Orcamento ||
         mode == core::CounterModeWord::Pedido) &&
        (c.statcd == QLatin1String("X") || c.statcd == QLatin1String("D"))) {
        if (!ui.ask(kItemsCaption, QStringLiteral("Este produto está esgotado ou fora de estoque. Incluir?")))
            return false;
    }
    return true;
}

int ChecaIncSemEstoque(core::AppContext& ctx, core::Interaction& ui, OrderEngine& engine, int from, bool block) {
    db::Query stock(ctx.db(), kSqlStockRow);
    std::vector<AuxPed>& lines = engine.lines();
    int removed = 0;
    // A negative start index is treated as 0.
    size_t i = size_t(std::max(from, 0));
    while (i < lines.size()) {
        AuxPed& l = lines[i];
        if (l.excluded()) {
            ++i;
            continue;
        }
        stock.bind(QStringLiteral(":b"), l.NBOOK).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
        int disp = 0, dp = 0, reserva = 0;
        const bool hasRow = stock.next();
        if (hasRow) {
            disp = stock.toInt(QStringLiteral("disp"));
            dp = stock.toInt(QStringLiteral("dp"));
            reserva = stock.toInt(QStringLiteral("reserva"));
            // For example, disp 4 + dp 1 - qtde 3 - reserva 2 = 0 keeps the line, while qtde 4
            // gives -1 and leads to the message. A product with no stock row always gets the
            // message, showing zeros.
            if (disp + dp - l.QTDE - reserva >= 0) {
                ++i;
                continue;
            }
        }
        const QString text = l.NBOOK + QLatin1Char(' ') + l.TITULO + QStringLiteral("\rEstoque: ") +
                             QString::number(disp + dp) + QStringLiteral(" - Reservas: ") + QString::number(reserva) +
                             QStringLiteral("  = Saldo: ") + QString::number(disp + dp - reserva) +
                             QStringLiteral("\rQuantidade a incluir: ") + QString::number(l.QTDE) + QLatin1Char('\r');
        bool keep = false;
        // When blocking, the user is only informed and keep stays false, so the line is always
        // removed.
        if (!block) {
            keep = ui.ask(kItemsCaption, text + QStringLiteral("Não há estoque disponível para esta operação. Incluir?"));
        } else {
            ui.inform(kItemsCaption, text + QStringLiteral("Não há saldo disponível para esta operação."),
                      core::Interaction::Icon::Error);
        }
        if (keep) {
            ++i;
            continue;
        }
        // The totals are adjusted before the erase, while l still refers to the line. i is not
        // advanced, because the erase moves the next line into position i.
        engine.RemoveItemFromOrderTotals(l);
        lines.erase(lines.begin() + std::ptrdiff_t(i));
        ++removed;
    }
    return removed;
}

// true means the user chose to stop. It is asked once, at the first active line sold at list
// price, and false is returned when no such line exists.
bool SemDesconto(core::Interaction& ui, OrderEngine& engine) {
    for (const AuxPed* l : engine.activeLines()) {
        if (l->PRUNIT == l->PRLISTA)
            return !ui.ask(kItemsCaption, QStringLiteral("Existem itens sem desconto. Continuar?"));
    }
    return false;
}

// true means the order has an active line with a zero or negative quantity and must not go on.
bool TemNegativo(core::Interaction& ui, OrderEngine& engine) {
    for (const AuxPed* l : engine.activeLines()) {
        if (l->QTDE <= 0) {
            ui.inform(kItemsCaption, QStringLiteral("A quantidade não pode ser zerada ou negativa"));
            return true;
        }
    }
    return false;
}

bool CalcPesoLiq(core::AppContext& ctx, core::Interaction& ui, OrderEngine& engine) {
    db::Query weight(ctx.db(), kSqlProductWeight);
    // The total is built from each product's stored weight times its quantity. Any active line
    // whose product has no positive weight stops the calculation and leaves PLIQ unchanged.
    double grams = 0;
    for (const AuxPed* l : engine.activeLines()) {
        weight.bind(QStringLiteral(":b"), l->NBOOK).exec();
        const double peso = weight.next() ? weight.toDouble(QStringLiteral("peso")) : 0.0;
        if (peso <= 0) {
            ui.inform(kItemsCaption, QStringLiteral("O produto ") + l->NBOOK + QStringLiteral(" - ") + l->TITULO +
                                         QStringLiteral("\restá sem peso cadastrado. Corrija ante de continuar"));
            return false;
        }
        // For example, weight 350 and quantity 2 add 700; a total of 700 is stored as "0,7".
        grams += peso * l->QTDE;
    }
    // The header keeps the typed form of the number: decimal comma.
    engine.header().PLIQ = QString::number(grams / 1000.0, 'g', 10).replace(QLatin1Char('.'), QLatin1Char(',')).left(10);
    return true;
}

// For example, if the highest order dated on or before the issue date is 500, 501 is tried and
// each taken number is skipped until a free one is found.
int NPedAntigo(core::AppContext& ctx, const QDate& issueDate) {
    int n = ctx.db().scalar(kSqlMaxOrderUpTo, {{QStringLiteral(":d"), issueDate}}).toInt() + 1;
    while (ctx.db().exists(kSqlOrderTaken, {{QStringLiteral(":n"), n}})) ++n;
    return n;
}

StoredLinesQuery SchoolListLines(int nped) {
    return {QStringLiteral("SELECT lista.*, livros.tpprod FROM lista INNER JOIN livros ON lista.nbook = livros.nbook "
                           "WHERE lista.nped = :n ORDER BY lista.nreg"),
            {{QStringLiteral(":n"), nped}}};
}

QList<SchoolListChoice> ActiveSchoolLists(core::AppContext& ctx, const QString& institution) {
    QList<SchoolListChoice> out;
    db::Query q(ctx.db(), QStringLiteral("SELECT ctr.nped, ctr.serie, cf.nome FROM ctrlista ctr INNER JOIN cliforn cf "
                                         "ON (ctr.cliforn = cf.codigo AND cf.tipo = 'C') "
                                         "WHERE (ctr.ativa IS NULL OR ctr.ativa <> 0) AND (:todas = 1 OR ctr.cliforn = :i) "
                                         "ORDER BY cf.nome, ctr.serie"));
    // A blank institution sets :todas to 1 and lists every active list. A null ativa also counts
    // as active.
    q.bind(QStringLiteral(":todas"), institution.trimmed().isEmpty() ? 1 : 0).bind(QStringLiteral(":i"), institution.trimmed());
    q.exec();
    while (q.next())
        out.append({q.toInt(QStringLiteral("nped")), q.str(QStringLiteral("nome")).trimmed(),
                    q.str(QStringLiteral("serie")).trimmed()});
    return out;
}

std::optional<StoredLinesQuery> OrderCopyLines(core::AppContext& ctx, int nped) {
    const QString tipo =
        ctx.db().scalar(QStringLiteral("SELECT tipo FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString().trimmed();
    // A missing order or a blank type gives nullopt. "F" reads movfor, "X" reads movfil, and any
    // other type reads movcli.
    if (tipo.isEmpty()) return std::nullopt;
    // The line table comes from a fixed list, never from the stored text.
    const QString table = tipo == QLatin1String("F") ? QStringLiteral("movfor")
                          : tipo == QLatin1String("X") ? QStringLiteral("movfil")
                                                       : QStringLiteral("movcli");
    return StoredLinesQuery{QStringLiteral("SELECT mov.*, livros.tpprod FROM %1 mov INNER JOIN livros ON mov.nbook = livros.nbook "
                                           "WHERE mov.nped = :n ORDER BY mov.nreg")
                                .arg(table),
                            {{QStringLiteral(":n"), nped}}};
}

std::optional<SchoolListHeader> ReadSchoolListHeader(core::AppContext& ctx, int nped) {
    db::Query q(ctx.db(), QStringLiteral("SELECT ctr.serie, cf.nome FROM ctrlista ctr INNER JOIN cliforn cf "
                                         "ON (ctr.cliforn = cf.codigo AND cf.tipo = 'C') WHERE ctr.nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    // There is no header when the list does not exist or when its party is not a "C" record,
    // because of the inner join.
    if (!q.next()) return std::nullopt;
    return SchoolListHeader{q.str(QStringLiteral("nome")).trimmed(), q.str(QStringLiteral("serie")).trimmed()};
}

}  // namespace zc::orders
