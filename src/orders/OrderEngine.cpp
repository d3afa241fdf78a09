/*
 * Holds one order's header and lines and keeps every header total equal to the sum over the lines
 * that are not excluded. contributionOf reduces a line to the amounts it adds. apply adds or
 * subtracts those amounts with a sign, so adding, removing and replacing a line undo each other
 * exactly. Line numbers come from a counter that the caller may share. The company's list-price
 * setting, loaded with a new header, decides how the product and discount totals count.
 */
#include "orders/OrderEngine.h"
#include "orders/OrderError.h"

#include "core/AppContext.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"

namespace zc::orders {

namespace {
const QString kSqlCompanyVlnf = QStringLiteral("SELECT vlnf FROM empresa WHERE filial = :filial");

Money absMoney(Money m) { return m < Money() ? -m : m; }
}  // namespace

// What one line adds to the header. Removing a line subtracts exactly this, so the header is always
// the sum of its active lines.
struct OrderEngine::Contribution {
    Money vfrete, vseg, voutro, baseicms, vicms, vipi, vpis, vcofins, baseicmsst, vst;
    Money lista, valor, prod, desc;
    int qtde = 0;
};

// Without a given counter, the engine numbers its lines with its own.
OrderEngine::OrderEngine(core::AppContext& ctx, int* lineCounter)
    : m_ctx(ctx), m_nint(lineCounter ? lineCounter : &m_ownCounter) {}

void OrderEngine::loadCompanySettings() {
    const QVariant v = m_ctx.db().scalar(kSqlCompanyVlnf, {{":filial", m_ctx.session().vFilial}});
    // Any value other than "L" after trimming turns list-price documents off.
    m_listPriceDocs = v.toString().trimmed() == QLatin1String("L");
}

void OrderEngine::NewOrderHeader() {
    m_ctr = AuxCtr{};
    // A new header starts with the issuer paying the freight ("1") and one volume.
    m_ctr.FRETECTA = QStringLiteral("1");
    m_ctr.QTCOMPL = 1;
    m_ctr.DTPED = m_ctx.clock().pegaData();
    m_ctr.USUARIO = m_ctx.session().vUsuario.left(10);
    m_ctr.FILIAL = m_ctx.session().vFilial.left(3);
    loadCompanySettings();
}

void OrderEngine::SetOrderParty(const QString& op, const QString& party, const QString& partyKind, int entrega,
                                int aluno, const QString& instituicao, const QString& transp, const QString& vendedor) {
    m_ctr.OP = op.left(1);
    m_ctr.CLIFORN = party.left(8);
    m_ctr.TIPO = partyKind.left(1);
    // Empty or zero arguments keep what the header already holds, so a call can change the party
    // without clearing the seller or the carrier.
    if (!vendedor.isEmpty()) m_ctr.VENDEDOR = vendedor.left(10);
    if (!transp.isEmpty()) m_ctr.TRANSP = transp.left(5);
    if (!instituicao.isEmpty()) m_ctr.INSTITUICAO = instituicao.left(6);
    if (aluno > 0) m_ctr.ALUNO = aluno;
    if (entrega > 0) m_ctr.ENTREGA = entrega;
}

void OrderEngine::SetOrderFiscalNumber(const QString& number, const QString& tpnf, const QString& serie,
                                       const QString& cpfCnpj) {
    bool ok = false;
    const int nf = number.trimmed().toInt(&ok);
    // " 12 " is trimmed to 12, while "12a" or an empty text raises OrderError that quotes the
    // value.
    if (!ok) throw OrderError(QStringLiteral("'%1' não é um valor inteiro válido").arg(number));
    m_ctr.NF = nf;
    m_ctr.TPNF = tpnf.left(2);
    m_ctr.SERIE = serie.left(3);
    m_ctr.CPFCNPJ = cpfCnpj.left(18);
}

void OrderEngine::SetOrderShippingData(const QString& transp, const QString& especie, const QString& peso,
                                       const QStringList& obsLines, int volumes, bool recipientPays,
                                       const QString& npedcli, const QString& rastreamento, const QString& pliq) {
    if (!transp.isEmpty()) m_ctr.TRANSP = transp.left(5);
    if (!especie.isEmpty()) m_ctr.ESPECIE = especie.left(10);
    if (!peso.isEmpty()) m_ctr.PESO = peso.left(10);
    if (!npedcli.isEmpty()) m_ctr.NPEDCLI = npedcli.left(20);
    if (!rastreamento.isEmpty()) m_ctr.RASTREAMENTO = rastreamento.left(13);
    if (!pliq.isEmpty()) m_ctr.PLIQ = pliq.left(10);
    // Unlike the fields above, the payer is always overwritten: "2" when the recipient pays, else
    // "1".
    m_ctr.FRETECTA = recipientPays ? QStringLiteral("2") : QStringLiteral("1");
    if (volumes > 0) m_ctr.QTCOMPL = volumes;
    // Lines are joined with CR LF; an empty list keeps the old note.
    const QString obs = obsLines.join(QStringLiteral("\r\n"));
    if (!obs.isEmpty()) m_ctr.OBSNF = obs;
}

void OrderEngine::SetOrderFreightAndCosts(Money otherCosts, Money freight) {
    const Money before = m_ctr.TOTALOUTROS;
    m_ctr.VLFRETE = freight;
    m_ctr.VLACESS = otherCosts;
    // E.g. TOTALNF 100 with costs 10, then freight 4, insurance 2 and other 3, gives TOTALOUTROS 9
    // and TOTALNF 99.
    m_ctr.TOTALOUTROS = m_ctr.VLFRETE + m_ctr.VLSEG + m_ctr.VLACESS;
    m_ctr.TOTALNF += m_ctr.TOTALOUTROS - before;
}

void OrderEngine::ClearOrderTotals() {
    m_ctr.VLFRETE = m_ctr.VLSEG = m_ctr.VLACESS = Money();
    m_ctr.BASEICMS = m_ctr.VLICMS = m_ctr.VLIPI = m_ctr.BASEICMSST = m_ctr.VLICMSST = Money();
    m_ctr.VPIS = m_ctr.VCOFINS = Money();
    m_ctr.TOTALPROD = m_ctr.TOTALDESC = m_ctr.TOTALLIQ = m_ctr.TOTALOUTROS = m_ctr.TOTALNF = m_ctr.TOTALLISTA = Money();
    m_ctr.QTDE = 0;
}

OrderEngine::Contribution OrderEngine::contributionOf(const AuxPed& l) const {
    Contribution c;
    c.vfrete = l.VFRETE;
    c.vseg = l.VSEG;
    c.voutro = l.VOUTRO;
    c.baseicms = l.BASEICMS;
    c.vicms = l.VICMS;
    c.vipi = l.VIPI;
    c.vpis = l.VPIS;
    c.vcofins = l.VCOFINS;
    c.baseicmsst = l.BASEICMSST;
    c.vst = l.VST;
    c.lista = l.PRLISTA * int64_t(l.QTDE);
    c.valor = l.VALOR;
    c.qtde = l.QTDE;
    // A type "L" line in list-price documents counts its absolute list value as product and the
    // gap to its net value as discount. E.g. list 75 and net 60 give product 75 and discount 15. A
    // gap below Money::fromRaw(100) adds no discount.
    if (m_listPriceDocs && l.TPPROD == QLatin1String("L")) {
        const Money list = absMoney(c.lista);
        c.prod = list;
        const Money diff = list - l.VALOR;
        if (diff >= Money::fromRaw(100)) c.desc = diff;
    } else {
        c.prod = l.VALOR;
    }
    return c;
}

void OrderEngine::apply(const Contribution& c, int sign) {
    const int64_t s = sign;
    m_ctr.VLFRETE += c.vfrete * s;
    m_ctr.VLSEG += c.vseg * s;
    m_ctr.VLACESS += c.voutro * s;
    m_ctr.BASEICMS += c.baseicms * s;
    m_ctr.VLICMS += c.vicms * s;
    m_ctr.VLIPI += c.vipi * s;
    m_ctr.VPIS += c.vpis * s;
    m_ctr.VCOFINS += c.vcofins * s;
    m_ctr.BASEICMSST += c.baseicmsst * s;
    m_ctr.VLICMSST += c.vst * s;
    m_ctr.TOTALLISTA += c.lista * s;
    m_ctr.TOTALLIQ += c.valor * s;
    // Header freight, insurance and other costs are sums of the lines' own, so TOTALNF adds net
    // value, IPI, ST and costs: e.g. 60 + 3 + 0 + 2 = 65.
    const Money costs = c.vfrete + c.vseg + c.voutro;
    m_ctr.TOTALOUTROS += costs * s;
    m_ctr.TOTALNF += (c.valor + c.vipi + c.vst + costs) * s;
    m_ctr.QTDE += c.qtde * sign;
    m_ctr.TOTALPROD += c.prod * s;
    m_ctr.TOTALDESC += c.desc * s;
}

void OrderEngine::AddItemToOrderTotals(const AuxPed& line) { apply(contributionOf(line), 1); }

void OrderEngine::RemoveItemFromOrderTotals(const AuxPed& line) { apply(contributionOf(line), -1); }

void OrderEngine::ReplaceItemInOrderTotals(const AuxPed& previous, const AuxPed& current) {
    apply(contributionOf(previous), -1);
    apply(contributionOf(current), 1);
}

void OrderEngine::RebuildOrderTotals() {
    // Also zeroes the freight and costs set by SetOrderFreightAndCosts, since the lines are then
    // their only source.
    ClearOrderTotals();
    for (const AuxPed& l : m_lines)
        if (!l.excluded()) AddItemToOrderTotals(l);
}

void OrderEngine::ClearItems() { m_lines.clear(); }

AuxPed& OrderEngine::InsertItem() {
    // The counter moves on even if the line is never posted or later gets a copied NINT, so
    // numbers can be skipped.
    ++*m_nint;
    AuxPed& l = m_lines.emplace_back();
    l.ST = QStringLiteral("I");
    return l;
}

void OrderEngine::PostItem(AuxPed& line) {
    if (line.NINT == 0) line.NINT = *m_nint;
}

int OrderEngine::AddItem(const AuxPed& line) {
    InsertItem();
    AuxPed& l = m_lines.back();
    // Copying over the fresh line discards its "I" state, so an empty state is set back to "I".
    l = line;
    if (l.ST.isEmpty()) l.ST = QStringLiteral("I");
    PostItem(l);
    if (!l.excluded()) AddItemToOrderTotals(l);
    return int(m_lines.size()) - 1;
}

void OrderEngine::ChangeItem(int index, const AuxPed& changed) {
    AuxPed& l = m_lines.at(size_t(index));
    // Changing an excluded line raises OrderError instead of replacing a contribution that the
    // totals no longer hold.
    if (l.excluded()) throw OrderError(QStringLiteral("O item foi excluído do pedido."));
    const AuxPed previous = l;
    l = changed;
    // The number comes from the stored line, and the state becomes "A" whatever the changed line
    // carried.
    l.NINT = previous.NINT;
    l.ST = QStringLiteral("A");
    ReplaceItemInOrderTotals(previous, l);
}

void OrderEngine::RemoveItem(int index) {
    AuxPed& l = m_lines.at(size_t(index));
    // A second removal returns early, so the line is never subtracted twice.
    if (l.excluded()) return;
    RemoveItemFromOrderTotals(l);
    l.ST = QStringLiteral("E");
}

// The pointers address m_lines and stay valid only until a line is added, since the vector may
// reallocate.
std::vector<AuxPed*> OrderEngine::activeLines() {
    std::vector<AuxPed*> out;
    out.reserve(m_lines.size());
    for (AuxPed& l : m_lines)
        if (!l.excluded()) out.push_back(&l);
    return out;
}

Money OrderEngine::lineValue(Money prunit, int qtde) {
    // E.g. a unit price of 3.3333 by 3 gives 9.9999, stored as 10.00.
    return core::RoundValue(prunit * int64_t(qtde), -2);
}

}  // namespace zc::orders
