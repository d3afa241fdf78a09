#include "orders/OrderItemTaxes.h"

#include "core/TextRoutines.h"
#include "platform/db/Query.h"

namespace zc::orders {

namespace {

using i128 = __int128;

// num / den rounded to a whole number; den > 0.
int64_t divHalfEven(i128 num, i128 den) {
    const bool neg = num < 0;
    const i128 a = neg ? -num : num;
    i128 q = a / den;
    const i128 r2 = (a % den) * 2;
    if (r2 > den || (r2 == den && (q & 1))) ++q;
    return int64_t(neg ? -q : q);
}

int64_t divHalfAway(i128 num, i128 den) {
    const bool neg = num < 0;
    const i128 a = neg ? -num : num;
    i128 q = a / den;
    if ((a % den) * 2 >= den) ++q;
    return int64_t(neg ? -q : q);
}

// Raw ten-thousandths of a value held in cents.
Money fromCents(int64_t cents) { return Money::fromRaw(cents * 100); }

constexpr i128 kRawPct = i128(Money::kScale) * 100;  // a Percent raw value per unit of fraction

bool is(const QString& s, const char* lit) { return s == QLatin1String(lit); }

bool opIn(const QString& op, const char* codes) {
    if (op.size() != 1) return false;
    for (const char* c = codes; *c; ++c)
        if (op[0] == QLatin1Char(*c)) return true;
    return false;
}

// ICMS-ST tax situations (CST of the normal regime, CSOSN of the simplified one).
bool isStCst(const QString& cst) {
    static const char* const kSt[] = {"10", "30", "60", "70", "201", "202", "203", "500"};
    for (const char* c : kSt)
        if (cst == QLatin1String(c)) return true;
    return false;
}

// Origins of goods that take the 4% interstate rate: foreign goods (1, 2) and national goods with
// more than 40% imported content (3, 8). Origins 4 to 7 do not.
bool importedForInterstateRate(const QString& orig) {
    return orig.size() == 1 && (orig[0] == u'1' || orig[0] == u'2' || orig[0] == u'3' || orig[0] == u'8');
}

QString cnpjRoot(const QString& cgc) { return core::DigitsOnly(cgc).left(8); }

const QString kL = QStringLiteral("L");

}  // namespace

Money PercentOfRounded(Money value, Percent rate) {
    // value.raw * rate.raw is in 1e-8 units of value x rate; / 100 for the percent, / 1e6 for cents.
    return fromCents(divHalfEven(i128(value.raw()) * rate.raw(), i128(100) * 1000000));
}

Money ReducedBy(Money value, Percent rate) {
    return Money::fromRaw(divHalfAway(i128(value.raw()) * (kRawPct - rate.raw()), kRawPct));
}

Money ScaledBy(Money value, int64_t num, int64_t den) {
    if (den < 0) { den = -den; num = -num; }
    return Money::fromRaw(divHalfAway(i128(value.raw()) * num, den));
}

// The tax values of the earlier line a return or settlement refers to; null columns stay unset.
struct OrderItemTaxes::EarlierLine {
    int qtde = 0;
    std::optional<Money> baseicms, vicms, baseipi, vipi, baseicmsst, vst, vpis, vcofins;
    std::optional<Percent> aliqicms, aliqipi, mva, aliqicmsst, pis, cofins;
};

std::optional<OrderItemTaxes::EarlierLine> OrderItemTaxes::readEarlierLine(int nreg, const QString& op) {
    db::Connection* db = m_t.connection();
    if (!db) return std::nullopt;
    // Sale returns and consignment returns settle customer lines; every other operation supplier lines.
    const QString table = opIn(op, "34L") ? QStringLiteral("movcli") : QStringLiteral("movfor");
    db::Query q(*db, QStringLiteral("SELECT qtde, baseicms, aliqicms, vicms, baseipi, aliqipi, vipi, mva, baseicmsst, "
                                    "aliqicmsst, vst, pis, vpis, cofins, vcofins FROM %1 WHERE nreg = :nreg")
                         .arg(table));
    q.bind(":nreg", nreg).exec();
    if (!q.next()) return std::nullopt;
    EarlierLine e;
    auto opt = [&q](const char* c) -> std::optional<Money> {
        if (q.isNull(c)) return std::nullopt;
        return q.money(c);
    };
    e.qtde = q.toInt("qtde");
    e.baseicms = opt("baseicms");
    e.aliqicms = opt("aliqicms");
    e.vicms = opt("vicms");
    e.baseipi = opt("baseipi");
    e.aliqipi = opt("aliqipi");
    e.vipi = opt("vipi");
    e.mva = opt("mva");
    e.baseicmsst = opt("baseicmsst");
    e.aliqicmsst = opt("aliqicmsst");
    e.vst = opt("vst");
    e.pis = opt("pis");
    e.vpis = opt("vpis");
    e.cofins = opt("cofins");
    e.vcofins = opt("vcofins");
    if (q.next()) return std::nullopt;  // only an unambiguous earlier line is copied
    return e;
}

QString OrderItemTaxes::ComputeItemTaxes(AuxPed& l, const ItemTaxContext& c) {
    if (l.TPPROD.trimmed().isEmpty()) return kTaxTpProd;
    const EmpresaTaxRow& emp = m_t.empresa();
    const TipoProdutoRow* tp = m_t.tipoProduto(l.TPPROD.trimmed());
    // A type that does not exist is reported, never computed with another type's row.
    if (!tp) return kTaxTpProd;
    const bool normal = emp.normalRegime();
    const bool mudanca = is(c.use, "Mudança");
    QString out = kTaxOk;

    const QString& typeCst = normal ? tp->CSTNAC : tp->CSOSN;
    if (tp->CODIGO != kL && !mudanca) {
        if (tp->CLASSFISC.isEmpty() || typeCst.isEmpty() || tp->UN.isEmpty() || tp->ORIGEM.isEmpty() ||
            tp->CSTIPIS.isEmpty() || tp->CSTCOFINS.isEmpty() || tp->CSTPIS.isEmpty() || tp->CSTIPIE.isEmpty() ||
            tp->CSTCOFINSE.isEmpty() || tp->CSTPISE.isEmpty())
            return kTaxTpProd;
        if (isStCst(typeCst) && tp->CEST.isEmpty()) out = kTaxCest;
    }

    // ICMS situation.
    QString cst;
    if ((!is(c.destUF, "EX") || !is(c.direction, "S")) && !mudanca) {
        cst = typeCst;
        if (is(cst, "10") && is(tp->ORIGEM, "0") && (c.destUF == emp.ESTADO || !c.taxpayer || c.partySimples))
            cst = QStringLiteral("60");
    } else {
        cst = normal ? QStringLiteral("41") : QStringLiteral("300");
    }

    const bool noCredit =
        (is(c.direction, "E") && (is(c.personKind, "F") || !is(c.use, "Comercial") || c.partySimples)) || mudanca;
    const bool devAcerto = !noCredit && is(c.origin, "Dev/Acerto");
    const bool exDest = is(c.destUF, "EX");
    const bool opEF = opIn(c.op, "EF");

    // What can fail is settled before the line is touched, so a failure leaves the line as it was.
    std::optional<EarlierLine> earlier;
    if (devAcerto && !cst.trimmed().isEmpty()) {
        try {
            earlier = readEarlierLine(l.NREGANT, c.op);
        } catch (const std::exception&) {
            return kTaxErro;
        }
    }
    const bool stApplies = !noCredit && !devAcerto && !exDest && tp->ST > 0 && is(cst, "10") && !opEF;
    Percent mva;
    if (stApplies) {
        const auto m = MvaForState(*tp, c.destUF);
        if (!m) return kTaxErro;
        mva = *m;
    }

    l.UN = tp->UN;
    l.NCM = tp->NCM;
    l.ORIG = tp->ORIGEM;
    l.CST = cst;
    if (cst.trimmed().isEmpty()) return kTaxTpProd;

    // CFOP.
    const bool consumerDoc = !is(c.tpnf, "NE") && (!is(c.tpnf, "NF") || is(c.serie, "D"));
    const bool cst60or500 = is(cst, "60") || is(cst, "500");
    if (consumerDoc) {
        if (cst60or500) l.CFOP = QStringLiteral("5405");
        else if (m_t.hasSelos()) l.CFOP = OwnImprintCfop(QStringLiteral("5102"), l.NBOOK);
        else l.CFOP = IsConsignedSaleProduct(l.NBOOK) ? QStringLiteral("5115") : QStringLiteral("5102");
    } else if (is(c.use, "DevolucaoSAT")) {
        l.CFOP = cst60or500 ? QStringLiteral("1411") : QStringLiteral("1202");
    } else if (is(cst, "10") && is(tp->ORIGEM, "1")) {
        l.CFOP = c.destUF == emp.ESTADO ? QStringLiteral("5403") : QStringLiteral("6403");
    } else if (is(c.origin, "Manual") && !c.manualCfop.isEmpty()) {
        l.CFOP = c.manualCfop;
    } else {
        l.CFOP = ChooseCfop(c.op, c.personKind, c.destUF, isStCst(cst), c.taxpayer, c.use, l.NBOOK, c.party);
    }

    // IPI, PIS and COFINS situations.
    if (is(c.direction, "S")) {
        l.CSTIPI = tp->CSTIPIS;
        if (opIn(c.op, "2ILN")) { l.CSTPIS = tp->CSTPIS; l.CSTCOFINS = tp->CSTCOFINS; }
        else l.CSTPIS = l.CSTCOFINS = QStringLiteral("49");
    } else {
        l.CSTIPI = tp->CSTIPIE;
        if (opIn(c.op, "6M")) { l.CSTPIS = tp->CSTPISE; l.CSTCOFINS = tp->CSTCOFINSE; }
        else l.CSTPIS = l.CSTCOFINS = QStringLiteral("98");
    }

    const Money value = l.VALOR;
    if (noCredit) {
        // Entries without credit: no ICMS, ST or IPI; a supplier in the simplified regime still
        // carries PIS and COFINS on the full value.
        l.BASEICMS = l.VICMS = l.BASEICMSST = l.VST = l.BASEIPI = l.VIPI = Money();
        l.ALIQICMS = l.MVA = l.ALIQICMSST = l.ALIQIPI = Percent();
        if (c.partySimples && tp->PIS > Percent()) { l.PIS = tp->PIS; l.VPIS = PercentOfRounded(value, l.PIS); }
        else { l.PIS = Percent(); l.VPIS = Money(); }
        if (c.partySimples && tp->COFINS > Percent()) { l.COFINS = tp->COFINS; l.VCOFINS = PercentOfRounded(value, l.COFINS); }
        else { l.COFINS = Percent(); l.VCOFINS = Money(); }
        return out;
    }

    if (devAcerto) {
        if (earlier) {
            const EarlierLine& e = *earlier;
            if (e.qtde != 0) {
                if (!normal && e.baseicms && *e.baseicms > Money() && opIn(c.op, "78Q")) l.CST = QStringLiteral("900");
                auto part = [&](const std::optional<Money>& v, Money& dst) {
                    if (v) dst = ScaledBy(*v, l.QTDE, e.qtde);
                };
                auto copy = [](const std::optional<Percent>& v, Percent& dst) {
                    if (v) dst = *v;
                };
                part(e.baseicms, l.BASEICMS);
                copy(e.aliqicms, l.ALIQICMS);
                part(e.vicms, l.VICMS);
                part(e.baseipi, l.BASEIPI);
                copy(e.aliqipi, l.ALIQIPI);
                part(e.vipi, l.VIPI);
                copy(e.mva, l.MVA);
                part(e.baseicmsst, l.BASEICMSST);
                copy(e.aliqicmsst, l.ALIQICMSST);
                part(e.vst, l.VST);
                copy(e.pis, l.PIS);
                part(e.vpis, l.VPIS);
                copy(e.cofins, l.COFINS);
                part(e.vcofins, l.VCOFINS);
            }
        }
        return out;
    }

    if (exDest) {
        l.BASEICMSST = l.VST = Money();
        l.MVA = l.ALIQICMSST = Percent();
        // An export carries neither ICMS nor IPI; an entry from abroad keeps what was typed or imported.
        if (is(c.direction, "S")) {
            l.BASEICMS = l.VICMS = l.BASEIPI = l.VIPI = Money();
            l.ALIQICMS = l.ALIQIPI = l.REDICMS = Percent();
        }
    } else {
        // IPI.
        if (is(cst, "10") && is(tp->ORIGEM, "1")) {
            l.BASEIPI = value;
            l.ALIQIPI = tp->IPI;
            l.VIPI = PercentOfRounded(value, tp->IPI);
        } else {
            l.BASEIPI = l.VIPI = Money();
            l.ALIQIPI = Percent();
        }
        // ICMS.
        if (tp->ICMS > Percent() && !cst60or500 && !opEF) {
            Percent rate;
            if (c.destUF == emp.ESTADO) rate = tp->ICMS;
            else if (importedForInterstateRate(l.ORIG)) rate = Percent::fromUnits(4);
            else rate = IcmsRateForState(QStringLiteral("Destino"), c.party.estado);
            const Money costs = l.VFRETE + l.VSEG + l.VOUTRO;
            Money base = (tp->CODIGO != kL && emp.PRVDICMS) ? value + costs : l.PRLISTA * int64_t(l.QTDE) + costs;
            if (tp->REDICMS > Percent()) {
                l.REDICMS = tp->REDICMS;
                base = ReducedBy(base, tp->REDICMS);
            } else {
                l.REDICMS = Percent();
            }
            l.BASEICMS = base;
            l.ALIQICMS = rate;
            l.VICMS = PercentOfRounded(base, rate);
        } else {
            l.BASEICMS = l.VICMS = Money();
            l.ALIQICMS = Percent();
        }
        // ICMS-ST.
        if (stApplies) {
            const Percent internal = IcmsRateForState(QStringLiteral("Interna"), c.party.estado);
            const i128 grossRaw = i128(Money::kScale) * 100 + mva.raw();  // (1 + mva/100) in 1e-6 units
            l.BASEICMSST = fromCents(divHalfEven(i128((l.BASEICMS + l.VIPI).raw()) * grossRaw, i128(100) * 1000000));
            l.MVA = mva;
            l.ALIQICMSST = internal;
            // BASEICMSST x internal / 100 - VICMS, rounded once, in 1e-10 units.
            const i128 st = i128(l.BASEICMSST.raw()) * internal.raw() - i128(l.VICMS.raw()) * 1000000;
            l.VST = fromCents(divHalfEven(st, i128(100) * 1000000));
        } else {
            l.BASEICMSST = l.VST = Money();
            l.MVA = l.ALIQICMSST = Percent();
        }
    }

    // PIS and COFINS.
    if (opIn(c.op, "24ILN68M")) {
        if (tp->PIS <= Percent()) { l.PIS = Percent(); l.VPIS = Money(); }
        else {
            if (l.PIS.isZero()) l.PIS = tp->PIS;
            l.VPIS = PercentOfRounded(value - l.VICMS, l.PIS);
        }
        if (tp->COFINS <= Percent()) { l.COFINS = Percent(); l.VCOFINS = Money(); }
        else {
            if (l.COFINS.isZero()) l.COFINS = tp->COFINS;
            l.VCOFINS = PercentOfRounded(value - l.VICMS, l.COFINS);
        }
    } else {
        l.PIS = l.COFINS = Percent();
        l.VPIS = l.VCOFINS = Money();
    }
    return out;
}

QString OrderItemTaxes::ChooseCfop(const QString& op, const QString& personKind, const QString& destUF, bool stFlag,
                                   bool taxpayer, const QString& use, const QString& nbook, const PartyTaxFacts& party) {
    static const TpopRow kNoRow;
    const TpopRow* t = m_t.tpop(op);
    if (!t) t = &kNoRow;
    const EmpresaTaxRow& emp = m_t.empresa();
    const bool otherCompanyDeposit =
        is(op, "9") && is(party.codigo, "DP") && cnpjRoot(party.cgc) != cnpjRoot(emp.CGC);
    const bool withinState = destUF == emp.ESTADO || destUF.isEmpty();
    const bool abroad = is(destUF, "EX");
    const bool sale = opIn(op, "2ILN");

    QString cfop;
    if (withinState) {
        if (is(use, "Consumo")) cfop = QStringLiteral("1556");
        else if (is(use, "Imobilizado")) cfop = QStringLiteral("1551");
        else if (otherCompanyDeposit) cfop = QStringLiteral("5905");
        else cfop = (stFlag && !t->STESTADO.isEmpty()) ? t->STESTADO : t->ESTADO;
    } else if (abroad) {
        if (is(use, "Consumo")) cfop = QStringLiteral("3556");
        else if (is(use, "Imobilizado")) cfop = QStringLiteral("3551");
        else cfop = t->EXTERIOR;
    } else {
        if (is(use, "Consumo")) cfop = QStringLiteral("2556");
        else if (is(use, "Imobilizado")) cfop = QStringLiteral("2551");
        else {
            if (sale && !taxpayer) cfop = stFlag ? t->STFORA : t->ISENTOPF;
            else if (otherCompanyDeposit) cfop = QStringLiteral("6905");
            else cfop = (stFlag && !t->STFORA.isEmpty()) ? t->STFORA : t->FORA;
            if (is(personKind, "J") && sale && m_t.isZfmCity(party.cidade)) cfop = QStringLiteral("6110");
        }
        if (cfop.isEmpty()) cfop = t->FORA;
    }

    if (is(use, "Comercial") && !nbook.isEmpty() && opIn(op, "2ILN4")) {
        if (opIn(op, "2N") && IsConsignedSaleProduct(nbook))
            cfop = withinState ? QStringLiteral("5115") : abroad ? QStringLiteral("7102") : QStringLiteral("6115");
        else if (m_t.hasSelos())
            cfop = OwnImprintCfop(cfop, nbook);
    }
    return cfop;
}

QString OrderItemTaxes::OwnImprintCfop(const QString& cfop, const QString& nbook) {
    const ProductTaxFacts& p = m_t.product(nbook);
    if (!p.found || !m_t.isSelo(p.publisher)) return cfop;
    static const char* const kMap[][2] = {{"5102", "5101"}, {"6102", "6101"}, {"7102", "7101"}, {"5114", "5113"},
                                          {"6114", "6113"}, {"5117", "5116"}, {"6117", "6116"}, {"6108", "6107"},
                                          {"6110", "6109"}, {"1202", "1201"}, {"2202", "2201"}};
    for (const auto& m : kMap)
        if (cfop == QLatin1String(m[0])) return QString::fromLatin1(m[1]);
    return cfop;
}

bool OrderItemTaxes::IsConsignedSaleProduct(const QString& nbook) { return m_t.product(nbook).consigned; }

Percent OrderItemTaxes::IcmsRateForState(const QString& kind, const QString& state) const {
    const TabIcmsRow* r = m_t.tabIcms(state.isEmpty() ? m_t.empresa().ESTADO : state);
    if (!r) return Percent();
    return kind == QLatin1String("Interna") ? r->ALIQINT : r->ALIQ;
}

std::optional<Percent> OrderItemTaxes::MvaForState(const TipoProdutoRow& tipo, const QString& destUF) {
    if (destUF.isEmpty() || is(destUF, "EX")) return Percent();
    const int i = MvaStateIndex(destUF);
    if (i < 0) return std::nullopt;
    return tipo.MVA[size_t(i)];
}

QString OrderItemTaxes::ZfmSaleNature(const QString& op, const QString& personKind, const PartyTaxFacts& party) const {
    if (is(personKind, "J") && opIn(op, "2ILN") && m_t.isZfmCity(party.cidade))
        return QStringLiteral("VENDA DE MERCADORIA ZFM");
    const TpopRow* t = m_t.tpop(op);
    return t ? t->NOME : QString();
}

const QStringList& ItemTaxColumns() {
    static const QStringList kCols = {"un",     "ncm",        "orig",   "cfop",   "cst",    "baseicms", "aliqicms", "vicms",
                                      "baseicmsst", "mva",    "aliqicmsst", "vst", "cstipi", "baseipi", "aliqipi",  "vipi",
                                      "cstpis", "pis",        "vpis",   "cstcofins", "cofins", "vcofins"};
    return kCols;
}

void CopyItemTaxesToMovement(const AuxPed& l, db::Params& row) {
    auto m = [](Money v) { return QVariant::fromValue(v); };
    row.emplace_back(":un", l.UN);
    row.emplace_back(":ncm", l.NCM);
    row.emplace_back(":orig", l.ORIG);
    row.emplace_back(":cfop", l.CFOP);
    row.emplace_back(":cst", l.CST);
    row.emplace_back(":baseicms", m(l.BASEICMS));
    row.emplace_back(":aliqicms", m(l.ALIQICMS));
    row.emplace_back(":vicms", m(l.VICMS));
    row.emplace_back(":baseicmsst", m(l.BASEICMSST));
    row.emplace_back(":mva", m(l.MVA));
    row.emplace_back(":aliqicmsst", m(l.ALIQICMSST));
    row.emplace_back(":vst", m(l.VST));
    row.emplace_back(":cstipi", l.CSTIPI);
    row.emplace_back(":baseipi", m(l.BASEIPI));
    row.emplace_back(":aliqipi", m(l.ALIQIPI));
    row.emplace_back(":vipi", m(l.VIPI));
    row.emplace_back(":cstpis", l.CSTPIS);
    row.emplace_back(":pis", m(l.PIS));
    row.emplace_back(":vpis", m(l.VPIS));
    row.emplace_back(":cstcofins", l.CSTCOFINS);
    row.emplace_back(":cofins", m(l.COFINS));
    row.emplace_back(":vcofins", m(l.VCOFINS));
}

}  // namespace zc::orders
