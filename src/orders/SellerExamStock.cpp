/*
 * Links sale lines to goods that the seller still holds on examination, which are the movcli rows
 * of op '1' under the seller's customer account with no baixa. The open quantity first checks that
 * every active line is covered. SellerExamShares then spreads a quantity over the open exam rows
 * in nreg order. LinkItemsToSellerExam splits each covered order line into one part per share,
 * divides its amounts among the parts and points each part at its exam row.
 */
#include "orders/SellerExamStock.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "orders/OrderEngine.h"
#include "platform/db/Query.h"

namespace zc::orders {

namespace {

// COALESCE turns a missing qtbaixa into 0 and a missing baixa into empty, so rows never touched
// still count as open.
const QString kSqlExamOpen = QStringLiteral(
    "SELECT SUM(m.qtde - COALESCE(m.qtbaixa, 0)) FROM ctr c JOIN movcli m ON m.nped = c.nped "
    "WHERE c.cliforn = :c AND c.op = '1' AND m.nbook = :b AND COALESCE(m.baixa, '') = ''");

const QString kSqlExamLines = QStringLiteral(
    "SELECT m.nreg, m.qtde - COALESCE(m.qtbaixa, 0) AS aberto, m.prlista, m.prunit, m.desconto "
    "FROM ctr c JOIN movcli m ON m.nped = c.nped "
    "WHERE c.cliforn = :c AND c.op = '1' AND m.nbook = :b AND COALESCE(m.baixa, '') = '' ORDER BY m.nreg");

// The part of a line's amount that q of its qtde units carry; the last part takes the remainder.
Money shareOf(Money amount, int q, int qtde) { return qtde == 0 ? Money() : (amount * int64_t(q)).divBy(qtde); }

// The part gets a proportional share of each amount and the rest keeps the remainder, so the two
// together still add up to the original line.
void splitAmounts(AuxPed& part, AuxPed& rest, int q) {
    Money AuxPed::*fields[] = {&AuxPed::BASEICMS, &AuxPed::BASEICMSST, &AuxPed::BASEIPI, &AuxPed::VICMS, &AuxPed::VST,
                               &AuxPed::VIPI,     &AuxPed::VFRETE,     &AuxPed::VSEG,    &AuxPed::VOUTRO, &AuxPed::VPIS,
                               &AuxPed::VCOFINS};
    // The quantity is read before QTDE is changed below, so every share is taken of the original
    // count.
    const int qtde = rest.QTDE;
    for (Money AuxPed::*f : fields) {
        part.*f = shareOf(rest.*f, q, qtde);
        rest.*f = rest.*f - part.*f;
    }
    part.QTDE = q;
    rest.QTDE = qtde - q;
    part.VALOR = OrderEngine::lineValue(part.PRUNIT, part.QTDE);
    // The rest's value is what remains after the part's value, not a fresh product of price and
    // quantity.
    rest.VALOR = rest.VALOR - part.VALOR;
}

}  // namespace

QString SellerExamAccount(core::AppContext& ctx, const QString& vendedor) {
    return ctx.db().scalar(QStringLiteral("SELECT cod_cliente FROM vendedor WHERE codigo = :v"), {{QStringLiteral(":v"), vendedor}})
        .toString()
        .trimmed();
}

int SellerExamOpenQuantity(core::AppContext& ctx, const QString& codCliente, const QString& nbook) {
    return ctx.db().scalar(kSqlExamOpen, {{QStringLiteral(":c"), codCliente}, {QStringLiteral(":b"), nbook}}).toInt();
}

bool SellerHasExamStock(core::AppContext& ctx, core::Interaction& ui, const QString& caption, const QString& codCliente,
                        const QString& nbook, int qtde) {
    const QVariant open = ctx.db().scalar(kSqlExamOpen, {{QStringLiteral(":c"), codCliente}, {QStringLiteral(":b"), nbook}});
    // A NULL sum means no open exam row for the product, and that counts as not held.
    if (!open.isNull() && open.toInt() >= qtde) return true;
    ui.inform(caption, QStringLiteral("O vendedor não dispõe do produto ") + nbook + QStringLiteral(" em exame para atender esta operação."),
              core::Interaction::Icon::Error);
    return false;
}

bool CheckSellerExamStock(core::AppContext& ctx, core::Interaction& ui, const QString& caption, const QString& codCliente,
                          OrderEngine& order) {
    for (AuxPed* l : order.activeLines())
        if (!SellerHasExamStock(ctx, ui, caption, codCliente, l->NBOOK, l->QTDE)) return false;
    return true;
}

QList<ExamShare> SellerExamShares(core::AppContext& ctx, const QString& codCliente, const QString& nbook, int qtde) {
    db::Query q(ctx.db(), kSqlExamLines);
    q.bind({{QStringLiteral(":c"), codCliente}, {QStringLiteral(":b"), nbook}}).exec();
    QList<ExamShare> out;
    int need = qtde;
    // Rows are taken in order until the need is met, and rows with nothing open are skipped. For
    // example, a need of 5 over rows with 2 and 4 open gives shares of 2 and 3.
    while (need > 0 && q.next()) {
        const int open = q.toInt(QStringLiteral("aberto"));
        if (open <= 0) continue;
        ExamShare s;
        s.nreg = q.toInt(QStringLiteral("nreg"));
        s.qtde = std::min(open, need);
        s.prlista = q.money(QStringLiteral("prlista"));
        s.prunit = q.money(QStringLiteral("prunit"));
        s.desconto = q.toDouble(QStringLiteral("desconto"));
        need -= s.qtde;
        out << s;
    }
    return out;
}

bool LinkItemsToSellerExam(core::AppContext& ctx, OrderEngine& order, const QString& codCliente, const QString& operationName) {
    const bool donation = operationName == QStringLiteral("Doação");
    const size_t count = order.lines().size();   // split parts are appended after the lines walked
    for (size_t i = 0; i < count; ++i) {
        if (order.lines()[i].excluded() || order.lines()[i].QTDE <= 0) continue;
        const QList<ExamShare> shares = SellerExamShares(ctx, codCliente, order.lines()[i].NBOOK, order.lines()[i].QTDE);
        int covered = 0;
        for (const ExamShare& s : shares) covered += s.qtde;
        // The shares never add up to more than the line's quantity, so a smaller sum means the
        // seller holds fewer units than the line asks for.
        if (shares.isEmpty() || covered < order.lines()[i].QTDE) continue;   // not held: the line stays unlinked
        // The line keeps the first share; each further share becomes a line of its own.
        const AuxPed before = order.lines()[i];
        AuxPed rest = before;
        std::vector<AuxPed> parts;
        for (int k = 0; k < shares.size(); ++k) {
            const ExamShare& s = shares[k];
            AuxPed part = rest;
            // The last share takes whatever is left in rest unsplit; its quantity equals the
            // remaining units because the shares add up to the line's quantity.
            if (k + 1 < shares.size()) splitAmounts(part, rest, s.qtde);
            part.OPANT = QStringLiteral("1");
            part.NREGANT = s.nreg;
            // A donation takes the prices and discount of the exam row instead of the line's own.
            if (donation) {
                part.PRLISTA = s.prlista;
                part.PRUNIT = s.prunit;
                part.DESCONTO = s.desconto;
                part.VALOR = OrderEngine::lineValue(part.PRUNIT, part.QTDE);
            }
            // Only the first part keeps the line's NINT.
            if (k > 0) part.NINT = 0;
            parts.push_back(part);
        }
        // The line's old entry in the totals is swapped for the first part before the line is
        // overwritten; the further parts enter through AddItem.
        order.ReplaceItemInOrderTotals(before, parts.front());
        order.lines()[i] = parts.front();
        for (size_t k = 1; k < parts.size(); ++k) order.AddItem(parts[k]);
    }
    return true;
}

}  // namespace zc::orders
