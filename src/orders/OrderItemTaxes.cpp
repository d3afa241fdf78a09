/*
 * Works out the tax codes and values of order lines. PrepareContext (through prepareInto) turns
 * the document context into a Prepared held in m_prep, including the operation's two CFOPs, and
 * ComputeItemTaxes(line) then combines it with the line's product type row to fill the AuxPed
 * fields in place. Lines from "Dev/Acerto" instead copy the values of the earlier line, scaled by
 * quantity, which readEarlierLine fetches from movcli or movfor. The money helpers work on raw
 * four-decimal integers widened to 128 bits and round explicitly. ChooseCfop runs the same CFOP
 * rules on a local Prepared, and CopyItemTaxesToMovement turns a computed line into query
 * parameters.
 */
#include "orders/OrderItemTaxes.h"

#include "core/TextRoutines.h"
#include "platform/db/Query.h"

namespace zc::orders {

namespace {

using i128 = __int128;

// num / den rounded to a whole number; den > 0. Most products fit 64 bits, where the division is cheap.
template <typename T>
inline int64_t divHalfEvenT(T num, T den) {
    // The quotient is taken on the absolute value, so rounding is symmetric around zero. The
    // doubled remainder is compared with den: 25/10 gives 2 (a tie with an even quotient stays),
    // 35/10 gives 4 and -25/10 gives -2.
    const bool neg = num < 0;
    const T a = neg ? -num : num;
    T q = a / den;
    const T r2 = (a % den) * 2;
    if (r2 > den || (r2 == den && (q & 1))) ++q;
    return int64_t(neg ? -q : q);
}

inline int64_t divHalfEven(i128 num, i128 den) {
    // Below 2^61 every operand and the doubled remainder (under 2*den) fit in int64_t. den needs
    // no lower bound here because it must be positive.
    constexpr i128 kLimit = i128(1) << 61;
    if (num < kLimit && num > -kLimit && den < kLimit) return divHalfEvenT<int64_t>(int64_t(num), int64_t(den));
    return divHalfEvenT<i128>(num, den);
}

// Ties go away from zero, so 25/10 gives 3 and -25/10 gives -3. den must be positive.
inline int64_t divHalfAway(i128 num, i128 den) {
    const bool neg = num < 0;
    const i128 a = neg ? -num : num;
    i128 q = a / den;
    if ((a % den) * 2 >= den) ++q;
    return int64_t(neg ? -q : q);
}

// Raw ten-thousandths of a value held in cents.
Money fromCents(int64_t cents) { return Money::fromRaw(cents * 100); }

// ReducedBy keeps the fraction (kRawPct - rate.raw) / kRawPct. A 20% rate, for example, keeps
// 80/100 of the value.
constexpr i128 kRawPct = i128(Money::kScale) * 100;  // a Percent raw value per unit of fraction

// Comparison with an ASCII literal, inlined: the tax rules compare short codes many times a line.
template <size_t N>
inline bool is(const QString& s, const char16_t (&lit)[N]) {
    // N counts the literal's terminating null, so n is its length. The code units are compared
    // directly, which works for "Mudança" because ç is a single UTF-16 unit.
    constexpr qsizetype n = qsizetype(N) - 1;
    if (s.size() != n) return false;
    const char16_t* d = reinterpret_cast<const char16_t*>(s.constData());
    for (qsizetype i = 0; i < n; ++i)
        if (d[i] != lit[i]) return false;
    return true;
}

// The loop stops at the null, so the 0 that opChar returns for an empty or multi-character code
// never matches any set.
bool opIn(char16_t op, const char* codes) {
    for (const char* c = codes; *c; ++c)
        if (op == char16_t(*c)) return true;
    return false;
}

// Only one-character operation codes give a character; every other code gives 0.
char16_t opChar(const QString& op) { return op.size() == 1 ? op[0].unicode() : char16_t(0); }

// Origins of goods that take the 4% interstate rate: foreign goods (1, 2) and national goods with
// more than 40% imported content (3, 8). Origins 4 to 7 do not.
bool importedForInterstateRate(const QString& orig) {
    return orig.size() == 1 && (orig[0] == u'1' || orig[0] == u'2' || orig[0] == u'3' || orig[0] == u'8');
}

// prepareInto compares the party's root with the company's to tell when a deposit ("DP") belongs
// to another company.
QString cnpjRoot(const QString& cgc) { return core::DigitsOnly(cgc).left(8); }

enum class Use { Comercial, Consumo, Imobilizado, Mudanca, DevolucaoSAT, Other };

// The match is exact and case-sensitive. Any other text gives Other, which takes none of the
// special branches.
Use useOf(const QString& u) {
    if (is(u, u"Comercial")) return Use::Comercial;
    if (is(u, u"Consumo")) return Use::Consumo;
    if (is(u, u"Imobilizado")) return Use::Imobilizado;
    if (is(u, u"Mudança")) return Use::Mudanca;
    if (is(u, u"DevolucaoSAT")) return Use::DevolucaoSAT;
    return Use::Other;
}

const QString kL = QStringLiteral("L");

}  // namespace

// With 100,00 (raw 1 000 000) at 18% (raw 180 000), the product is 1.8e11 and the division by 1e8
// gives 1 800 cents, or 18,00. With 0,25 at 10%, the result is 2.5 cents, which rounds to 0,02.
Money PercentOfRounded(Money value, Percent rate) {
    // value.raw * rate.raw is in 1e-8 units of value x rate; / 100 for the percent, / 1e6 for cents.
    return fromCents(divHalfEven(i128(value.raw()) * rate.raw(), i128(100) * 1000000));
}

// The result stays at four decimals, with halves rounded away from zero. For example, 1 000,00
// reduced by 33,33% gives raw 10 000 000 x 666 700 / 1 000 000 = 6 667 000, or 666,70.
Money ReducedBy(Money value, Percent rate) {
    return Money::fromRaw(divHalfAway(i128(value.raw()) * (kRawPct - rate.raw()), kRawPct));
}

Money ScaledBy(Money value, int64_t num, int64_t den) {
    // The sign moves to num so divHalfAway always gets a positive den. For example, 100,00 x 1 / 3
    // gives raw 333 333, or 33,3333.
    if (den < 0) { den = -den; num = -num; }
    return Money::fromRaw(divHalfAway(i128(value.raw()) * num, den));
}

// The tax values of the earlier line a return or settlement refers to; null columns stay unset.
struct OrderItemTaxes::EarlierLine {
    // A qtde of 0 means there is nothing to scale by; ComputeItemTaxes then copies nothing.
    int qtde = 0;
    std::optional<Money> baseicms, vicms, baseipi, vipi, baseicmsst, vst, vpis, vcofins;
    std::optional<Percent> aliqicms, aliqipi, mva, aliqicmsst, pis, cofins;
};

// There is no row when there is no connection, no match, or more than one match. Database
// exceptions are not caught here; ComputeItemTaxes turns them into kTaxErro.
std::optional<OrderItemTaxes::EarlierLine> OrderItemTaxes::readEarlierLine(int nreg, const QString& op) {
    db::Connection* db = m_t.connection();
    if (!db) return std::nullopt;
    // Sale returns and consignment returns settle customer lines; every other operation supplier lines.
    const QString table = opIn(opChar(op), "34L") ? QStringLiteral("movcli") : QStringLiteral("movfor");
    db::Query q(*db, QStringLiteral("SELECT qtde, baseicms, aliqicms, vicms, baseipi, aliqipi, vipi, mva, baseicmsst, "
                                    "aliqicmsst, vst, pis, vpis, cofins, vcofins FROM %1 WHERE nreg = :nreg")
                         .arg(table));
    q.bind(":nreg", nreg).exec();
    if (!q.next()) return std::nullopt;
    EarlierLine e;
    // A null column stays unset rather than becoming zero, so the matching line field is left as
    // it was.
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

// What depends only on the document, worked out once for all its lines.
struct OrderItemTaxes::Prepared {
    // The context is copied so ComputeItemTaxes(line) can run after the caller's context is gone.
    ItemTaxContext ctx;
    char16_t op = 0;
    Use use = Use::Other;
    // Both flags are false when the direction is neither "E" nor "S".
    bool dirS = false, dirE = false;
    bool devAcertoOrigin = false, manual = false;
    bool personF = false, personJ = false;
    bool consumerDoc = false;
    bool destEX = false, destCompany = false, withinState = false;
    bool opEF = false, sale = false;
    Percent interstateRate, internalRate;
    std::optional<Percent> mvaZero;  // set when the destination takes no MVA ("EX" or empty)
    // This is -1 when the destination has no MVA column. It is read only when mvaZero is unset.
    int mvaIndex = -1;
    QString cfopPlain, cfopSt;       // the operation's CFOP before the product adjustments
};

OrderItemTaxes::OrderItemTaxes(TaxTables& tables) : m_t(tables) {}
OrderItemTaxes::~OrderItemTaxes() = default;

void OrderItemTaxes::PrepareContext(const ItemTaxContext& c) {
    // Later calls reuse the allocation. prepareInto assigns every field, so nothing is carried
    // over from the previous document.
    if (!m_prep) m_prep = std::make_unique<Prepared>();
    prepareInto(*m_prep, c);
}

// The method is const and writes only to p, so ChooseCfop can pass a local Prepared without
// touching m_prep.
void OrderItemTaxes::prepareInto(Prepared& p, const ItemTaxContext& c) const {
    const EmpresaTaxRow& emp = m_t.empresa();
    p.ctx = c;
    p.op = opChar(c.op);
    p.use = useOf(c.use);
    p.dirS = is(c.direction, u"S");
    p.dirE = is(c.direction, u"E");
    p.devAcertoOrigin = is(c.origin, u"Dev/Acerto");
    p.manual = is(c.origin, u"Manual") && !c.manualCfop.isEmpty();
    p.personF = is(c.personKind, u"F");
    p.personJ = is(c.personKind, u"J");
    // consumerDoc is false for "NE", and for "NF" with any series other than "D". So "NF" with
    // series "D", or an empty tpnf, counts as a consumer document, while "NF" with series "1" does
    // not.
    p.consumerDoc = !is(c.tpnf, u"NE") && (!is(c.tpnf, u"NF") || is(c.serie, u"D"));
    p.destEX = is(c.destUF, u"EX");
    p.destCompany = c.destUF == emp.ESTADO;
    // An empty destination is treated as within the company's state.
    p.withinState = p.destCompany || c.destUF.isEmpty();
    p.opEF = opIn(p.op, "EF");
    p.sale = opIn(p.op, "2ILN");
    p.interstateRate = IcmsRateForState(QStringLiteral("Destino"), c.party.estado);
    p.internalRate = IcmsRateForState(QStringLiteral("Interna"), c.party.estado);
    p.mvaZero.reset();
    // An empty or "EX" destination takes MVA 0; any other destination uses mvaIndex.
    if (c.destUF.isEmpty() || p.destEX) p.mvaZero = Percent();
    p.mvaIndex = MvaStateIndex(c.destUF);

    // The operation's CFOP, with and without goods under ICMS-ST.
    static const TpopRow kNoRow;
    const TpopRow* t = m_t.tpop(c.op);
    // An operation missing from tpop reads a default-constructed row instead of a null pointer.
    if (!t) t = &kNoRow;
    const bool otherCompanyDeposit =
        is(c.op, u"9") && is(c.party.codigo, u"DP") && cnpjRoot(c.party.cgc) != cnpjRoot(emp.CGC);
    // The first pass (st 0) gives cfopPlain and the second gives cfopSt. An empty ST column falls
    // back to the plain one. The exception is a sale to a non-taxpayer out of state, which takes
    // STFORA or ISENTOPF as stored and falls back to FORA only if that is empty.
    for (int st = 0; st < 2; ++st) {
        QString cfop;
        if (p.withinState) {
            if (p.use == Use::Consumo) cfop = QStringLiteral("1556");
            else if (p.use == Use::Imobilizado) cfop = QStringLiteral("1551");
            else if (otherCompanyDeposit) cfop = QStringLiteral("5905");
            else cfop = (st && !t->STESTADO.isEmpty()) ? t->STESTADO : t->ESTADO;
        } else if (p.destEX) {
            if (p.use == Use::Consumo) cfop = QStringLiteral("3556");
            else if (p.use == Use::Imobilizado) cfop = QStringLiteral("3551");
            else cfop = t->EXTERIOR;
        } else {
            if (p.use == Use::Consumo) cfop = QStringLiteral("2556");
            else if (p.use == Use::Imobilizado) cfop = QStringLiteral("2551");
            else {
                if (p.sale && !c.taxpayer) cfop = st ? t->STFORA : t->ISENTOPF;
                else if (otherCompanyDeposit) cfop = QStringLiteral("6905");
                else cfop = (st && !t->STFORA.isEmpty()) ? t->STFORA : t->FORA;
                // This rule runs after the others, so a legal-person sale into a free-trade-zone
                // city always ends as 6110, whatever the row holds.
                if (p.personJ && p.sale && m_t.isZfmCity(c.party.cidade)) cfop = QStringLiteral("6110");
            }
            if (cfop.isEmpty()) cfop = t->FORA;
        }
        (st ? p.cfopSt : p.cfopPlain) = cfop;
    }
}

// The last rule of the CFOP choice: consigned goods and own imprints.
QString OrderItemTaxes::productCfop(const Prepared& p, QString cfop, const QString& nbook) {
    // Only commercial use with a product, on operations 2, I, L, N or 4, is changed here. The
    // consigned-sale codes apply only to operations 2 and N; otherwise the own-imprint mapping
    // applies when the tables have selos.
    if (p.use == Use::Comercial && !nbook.isEmpty() && opIn(p.op, "2ILN4")) {
        if (opIn(p.op, "2N") && IsConsignedSaleProduct(nbook))
            cfop = p.withinState ? QStringLiteral("5115") : p.destEX ? QStringLiteral("7102") : QStringLiteral("6115");
        else if (m_t.hasSelos())
            cfop = OwnImprintCfop(cfop, nbook);
    }
    return cfop;
}

const TipoProdutoRow* OrderItemTaxes::tipoProduto(const QString& code) {
    // A hit needs the same code and an unchanged table generation. A failed lookup is not cached,
    // so the last hit stays.
    if (m_lastType && m_lastTypeGeneration == m_t.generation() && code == m_lastTypeCode) return m_lastType;
    const TipoProdutoRow* tp = m_t.tipoProduto(code);
    if (tp) {
        m_lastType = tp;
        m_lastTypeCode = code;
        m_lastTypeGeneration = m_t.generation();
    }
    return tp;
}

QString OrderItemTaxes::ComputeItemTaxes(AuxPed& l, const ItemTaxContext& c) {
    PrepareContext(c);
    return ComputeItemTaxes(l);
}

QString OrderItemTaxes::ComputeItemTaxes(AuxPed& l) {
    // Without a prepared context, an empty one is used.
    if (!m_prep) PrepareContext(ItemTaxContext{});
    const Prepared& p = *m_prep;
    const ItemTaxContext& c = p.ctx;
    const QString tpprod = l.TPPROD.trimmed();
    // An empty product type returns before any line field is written.
    if (tpprod.isEmpty()) return kTaxTpProd;
    const EmpresaTaxRow& emp = m_t.empresa();
    const TipoProdutoRow* tp = tipoProduto(tpprod);
    // A type that does not exist is reported, never computed with another type's row.
    if (!tp) return kTaxTpProd;
    const bool normal = emp.normalRegime();
    const bool mudanca = p.use == Use::Mudanca;
    QString out = kTaxOk;

    const QString& typeCst = normal ? tp->CSTNAC : tp->CSOSN;
    const bool typeCstIsSt = normal ? tp->cstnacIsSt : tp->csosnIsSt;
    // Type "L" and moves skip the completeness check. A missing CEST on an ST situation gives
    // kTaxCest, but the line is still computed.
    if (!is(tp->CODIGO, u"L") && !mudanca) {
        if (tp->CLASSFISC.isEmpty() || typeCst.isEmpty() || tp->UN.isEmpty() || tp->ORIGEM.isEmpty() ||
            tp->CSTIPIS.isEmpty() || tp->CSTCOFINS.isEmpty() || tp->CSTPIS.isEmpty() || tp->CSTIPIE.isEmpty() ||
            tp->CSTCOFINSE.isEmpty() || tp->CSTPISE.isEmpty())
            return kTaxTpProd;
        if (typeCstIsSt && tp->CEST.isEmpty()) out = kTaxCest;
    }

    // ICMS situation.
    QString cst;
    bool cstIsSt = false;
    // Exits abroad and moves take the non-taxed situation: 41 under the normal regime, 300
    // otherwise.
    if ((!p.destEX || !p.dirS) && !mudanca) {
        cst = typeCst;
        cstIsSt = typeCstIsSt;
        // A national product under CST 10 becomes 60 (ST already charged) when it goes to the
        // company's state, to a non-taxpayer, or to a party in the simplified regime.
        if (is(cst, u"10") && is(tp->ORIGEM, u"0") && (p.destCompany || !c.taxpayer || c.partySimples)) {
            cst = QStringLiteral("60");
            cstIsSt = true;
        }
    } else {
        cst = normal ? QStringLiteral("41") : QStringLiteral("300");
    }

    // No credit is taken on entries from individuals, on entries for non-commercial use, on
    // entries from simplified-regime suppliers, or on any move.
    const bool noCredit = (p.dirE && (p.personF || p.use != Use::Comercial || c.partySimples)) || mudanca;
    const bool devAcerto = !noCredit && p.devAcertoOrigin;

    // What can fail is settled before the line is touched, so a failure leaves the line as it was.
    std::optional<EarlierLine> earlier;
    // The earlier line is read before any field is written, so a read failure returns kTaxErro
    // with the line unchanged.
    if (devAcerto && !cst.trimmed().isEmpty()) {
        try {
            earlier = readEarlierLine(l.NREGANT, c.op);
        } catch (const std::exception&) {
            return kTaxErro;
        }
    }
    const bool stApplies = !noCredit && !devAcerto && !p.destEX && tp->ST > 0 && is(cst, u"10") && !p.opEF;
    Percent mva;
    if (stApplies) {
        // The MVA is also resolved before the line is touched. A state without an MVA column
        // returns kTaxErro with the line unchanged.
        if (p.mvaZero) mva = *p.mvaZero;
        else if (p.mvaIndex < 0) return kTaxErro;  // no MVA column for that state
        else mva = tp->MVA[size_t(p.mvaIndex)];
    }

    l.UN = tp->UN;
    l.NCM = tp->NCM;
    l.ORIG = tp->ORIGEM;
    l.CST = cst;
    // A blank situation returns kTaxTpProd with the unit, NCM, origin and CST already written.
    if (cst.trimmed().isEmpty()) return kTaxTpProd;

    // CFOP.
    const bool cst60or500 = is(cst, u"60") || is(cst, u"500");
    // The CFOP rules are checked in this order: consumer document, DevolucaoSAT, imported goods
    // under CST 10, manual CFOP, then the prepared CFOP adjusted for the product.
    if (p.consumerDoc) {
        if (cst60or500) l.CFOP = QStringLiteral("5405");
        else if (m_t.hasSelos()) l.CFOP = OwnImprintCfop(QStringLiteral("5102"), l.NBOOK);
        else l.CFOP = IsConsignedSaleProduct(l.NBOOK) ? QStringLiteral("5115") : QStringLiteral("5102");
    } else if (p.use == Use::DevolucaoSAT) {
        l.CFOP = cst60or500 ? QStringLiteral("1411") : QStringLiteral("1202");
    } else if (is(cst, u"10") && is(tp->ORIGEM, u"1")) {
        l.CFOP = p.destCompany ? QStringLiteral("5403") : QStringLiteral("6403");
    } else if (p.manual) {
        l.CFOP = c.manualCfop;
    } else {
        l.CFOP = productCfop(p, cstIsSt ? p.cfopSt : p.cfopPlain, l.NBOOK);
    }

    // IPI, PIS and COFINS situations.
    if (p.dirS) {
        // On exits, PIS and COFINS take the type's situations only for sales, and other exits get
        // 49. On entries, only operations 6 and M take the entry situations, and the rest get 98.
        l.CSTIPI = tp->CSTIPIS;
        if (p.sale) { l.CSTPIS = tp->CSTPIS; l.CSTCOFINS = tp->CSTCOFINS; }
        else l.CSTPIS = l.CSTCOFINS = QStringLiteral("49");
    } else {
        l.CSTIPI = tp->CSTIPIE;
        if (opIn(p.op, "6M")) { l.CSTPIS = tp->CSTPISE; l.CSTCOFINS = tp->CSTCOFINSE; }
        else l.CSTPIS = l.CSTCOFINS = QStringLiteral("98");
    }

    const Money value = l.VALOR;
    // This branch returns before the ICMS and IPI rules, so none of them run for lines without
    // credit.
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
        // Values are scaled by the line's quantity over the earlier quantity: returning 3 of 10
        // units with VICMS 18,00 gives 5,40. Rates are copied as they are. With no earlier line,
        // or a quantity of 0, the values already on the line stay.
        if (earlier && earlier->qtde != 0) {
            const EarlierLine& e = *earlier;
            // In the simplified regime, operations 7, 8 and Q get CST 900 when the earlier line
            // had an ICMS base above zero.
            if (!normal && e.baseicms && *e.baseicms > Money() && opIn(p.op, "78Q")) l.CST = QStringLiteral("900");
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
        return out;
    }

    // Abroad, ST is always cleared. ICMS and IPI are cleared only on exits, and PIS and COFINS are
    // still worked out below.
    if (p.destEX) {
        l.BASEICMSST = l.VST = Money();
        l.MVA = l.ALIQICMSST = Percent();
        // An export carries neither ICMS nor IPI; an entry from abroad keeps what was typed or imported.
        if (p.dirS) {
            l.BASEICMS = l.VICMS = l.BASEIPI = l.VIPI = Money();
            l.ALIQICMS = l.ALIQIPI = l.REDICMS = Percent();
        }
    } else {
        // IPI.
        if (is(cst, u"10") && is(tp->ORIGEM, u"1")) {
            l.BASEIPI = value;
            l.ALIQIPI = tp->IPI;
            l.VIPI = PercentOfRounded(value, tp->IPI);
        } else {
            l.BASEIPI = l.VIPI = Money();
            l.ALIQIPI = Percent();
        }
        // ICMS.
        if (tp->ICMS > Percent() && !cst60or500 && !p.opEF) {
            Percent rate;
            if (p.destCompany) rate = tp->ICMS;
            else if (importedForInterstateRate(l.ORIG)) rate = Percent::fromUnits(4);
            else rate = p.interstateRate;
            const Money costs = l.VFRETE + l.VSEG + l.VOUTRO;
            // Without PRVDICMS (or for type "L"), the base is list price x quantity plus costs.
            // For example, 50,00 x 3 plus 10,00 of freight gives 160,00, which becomes 128,00
            // after a 20% reduction.
            Money base = (!is(tp->CODIGO, u"L") && emp.PRVDICMS) ? value + costs : l.PRLISTA * int64_t(l.QTDE) + costs;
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
            // An MVA of 40% (raw 400 000) gives 1 400 000. A base of 100,00 plus 0 IPI then gives
            // 1e6 x 1.4e6 / 1e8 = 14 000 cents, or 140,00.
            const i128 grossRaw = i128(Money::kScale) * 100 + mva.raw();  // (1 + mva/100) in 1e-6 units
            l.BASEICMSST = fromCents(divHalfEven(i128((l.BASEICMS + l.VIPI).raw()) * grossRaw, i128(100) * 1000000));
            l.MVA = mva;
            l.ALIQICMSST = p.internalRate;
            // BASEICMSST x internal / 100 - VICMS, rounded once, in 1e-10 units.
            const i128 st = i128(l.BASEICMSST.raw()) * p.internalRate.raw() - i128(l.VICMS.raw()) * 1000000;
            l.VST = fromCents(divHalfEven(st, i128(100) * 1000000));
        } else {
            l.BASEICMSST = l.VST = Money();
            l.MVA = l.ALIQICMSST = Percent();
        }
    }

    // PIS and COFINS.
    if (opIn(p.op, "24ILN68M")) {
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
    // Only these fields are set; direction, series, tpnf, origin and manualCfop stay empty. The
    // local Prepared leaves m_prep as it was.
    ItemTaxContext c;
    c.op = op;
    c.personKind = personKind;
    c.destUF = destUF;
    c.taxpayer = taxpayer;
    c.use = use;
    c.party = party;
    Prepared p;
    prepareInto(p, c);
    return productCfop(p, stFlag ? p.cfopSt : p.cfopPlain, nbook);
}

QString OrderItemTaxes::OwnImprintCfop(const QString& cfop, const QString& nbook) {
    const ProductTaxFacts& p = m_t.product(nbook);
    // Only a product that is found and whose publisher is a selo changes. Each listed CFOP maps to
    // the one beside it (5102 to 5101, for example), and any other CFOP is returned as it is.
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
    // Only the exact text "Interna" selects the internal rate.
    return kind == QLatin1String("Interna") ? r->ALIQINT : r->ALIQ;
}

std::optional<Percent> OrderItemTaxes::MvaForState(const TipoProdutoRow& tipo, const QString& destUF) {
    // These are the same rules prepareInto follows for mvaZero and mvaIndex.
    if (destUF.isEmpty() || is(destUF, u"EX")) return Percent();
    const int i = MvaStateIndex(destUF);
    if (i < 0) return std::nullopt;
    return tipo.MVA[size_t(i)];
}

QString OrderItemTaxes::ZfmSaleNature(const QString& op, const QString& personKind, const PartyTaxFacts& party) const {
    // This uses the same test as the free-trade-zone CFOP override, but without the out-of-state
    // condition. Otherwise it gives the operation's name, or an empty string for an unknown
    // operation.
    if (is(personKind, u"J") && opIn(opChar(op), "2ILN") && m_t.isZfmCity(party.cidade))
        return kZfmSaleNature;
    const TpopRow* t = m_t.tpop(op);
    return t ? t->NOME : QString();
}

const QStringList& ItemTaxColumns() {
    // CopyItemTaxesToMovement emits one parameter for each name here, so a column added to one
    // list must be added to the other.
    static const QStringList kCols = {"un",     "ncm",        "orig",   "cfop",   "cst",    "baseicms", "aliqicms", "vicms",
                                      "baseicmsst", "mva",    "aliqicmsst", "vst", "cstipi", "baseipi", "aliqipi",  "vipi",
                                      "cstpis", "pis",        "vpis",   "cstcofins", "cofins", "vcofins"};
    return kCols;
}

void CopyItemTaxesToMovement(const AuxPed& l, db::Params& row) {
    // Each Money value is wrapped as a QVariant so the query receives the Money type itself.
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
