/*
 * Moves the order's transport complement between the header and the dialog's values, and checks
 * what the user typed. ComplementFromHeader fills the dialog from an AuxCtr.
 * ApplyComplementToHeader writes the edited values back and recomputes the costs total. The check
 * functions return a message, or an empty string when the input passes. CompanyIssuesNfe and
 * CarrierName read the data those checks need.
 */
#include "orders/OrderComplement.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

namespace zc::orders {

OrderComplementValues ComplementFromHeader(const AuxCtr& ctr, const QString& partyKind) {
    OrderComplementValues v;
    v.TRANSP = ctr.TRANSP.trimmed();
    bool ok = false;
    // FRETECTA is stored one-based: "2" gives index 1 (Destinatário), while "0", "5" or text that
    // does not convert fall back to index 0.
    const int frete = ctr.FRETECTA.trimmed().toInt(&ok);
    // An empty or unknown payer shows the first entry, as a new order does.
    v.freteCtaIndex = ok && frete >= 1 && frete <= int(kFreteCtaItems.size()) ? frete - 1 : 0;
    v.VLFRETE = ctr.VLFRETE;
    v.VLSEG = ctr.VLSEG;
    v.VLACESS = ctr.VLACESS;
    v.QTCOMPL = ctr.QTCOMPL;
    v.ESPECIE = ctr.ESPECIE;
    v.PESO = ctr.PESO;
    v.PLIQ = ctr.PLIQ;
    v.RASTREAMENTO = ctr.RASTREAMENTO;
    v.npedcliEnabled = partyKind == u"CL";
    // Only customer headers keep the number, so other parties never show one.
    v.NPEDCLI = v.npedcliEnabled ? ctr.NPEDCLI : QString();
    v.OBSNF = ctr.OBSNF;
    return v;
}

void ApplyComplementToHeader(AuxCtr& ctr, const OrderComplementValues& v) {
    ctr.TRANSP = v.TRANSP.trimmed();
    ctr.VLFRETE = v.VLFRETE;
    ctr.VLSEG = v.VLSEG;
    ctr.VLACESS = v.VLACESS;
    // Back to the one-based code: index 3 (Sem Frete) is stored as "4".
    ctr.FRETECTA = QString::number(v.freteCtaIndex + 1);
    ctr.QTCOMPL = v.QTCOMPL;
    ctr.ESPECIE = v.ESPECIE.toUpper();
    ctr.PESO = v.PESO.toUpper();
    ctr.PLIQ = v.PLIQ.toUpper();
    ctr.RASTREAMENTO = v.RASTREAMENTO.toUpper();
    // Trimmed and upper-cased before the cut, so 20 typed characters keep the first 15; cleared
    // when the party is not a customer.
    ctr.NPEDCLI = v.npedcliEnabled ? v.NPEDCLI.trimmed().toUpper().left(kNpedcliMaxLength) : QString();
    ctr.OBSNF = v.OBSNF;
    // The old costs must leave TOTALNF before TOTALOUTROS is overwritten. E.g. TOTALNF 110 with
    // old costs 10 and new freight 5, insurance 0 and other 2 gives 100, then TOTALOUTROS 7 and
    // TOTALNF 107.
    ctr.TOTALNF = ctr.TOTALNF - ctr.TOTALOUTROS;
    ctr.TOTALOUTROS = ctr.VLFRETE + ctr.VLSEG + ctr.VLACESS;
    ctr.TOTALNF = ctr.TOTALNF + ctr.TOTALOUTROS;
}

QString CheckComplementWeight(const QString& text, bool companyIssuesNfe) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !companyIssuesNfe) return {};
    // Anchored at both ends: "12" and "1,5" pass, while "1.5", ",5" and "1," fail.
    static const QRegularExpression number(QStringLiteral("^[0-9]+(,[0-9]+)?$"));
    return number.match(t).hasMatch() ? QString() : kMsgSoNumeros;
}

QString CheckComplementCarrier(const OrderComplementValues& v, bool carrierExists) {
    // Without any weight, no carrier is required.
    if (v.PESO.trimmed().isEmpty() && v.PLIQ.trimmed().isEmpty()) return {};
    return !v.TRANSP.trimmed().isEmpty() && carrierExists ? QString() : kMsgSelecioneTransp;
}

bool CompanyIssuesNfe(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT nfe FROM empresa WHERE filial = :filial"));
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial).exec();
    // A branch with no company row counts as not issuing NF-e.
    return q.next() && q.flag(QStringLiteral("nfe"));
}

QString CarrierName(core::AppContext& ctx, const QString& code) {
    // A blank code returns empty without a query.
    if (code.trimmed().isEmpty()) return {};
    db::Query q(ctx.db(), QStringLiteral("SELECT nome FROM transp WHERE codigo = :codigo"));
    q.bind(QStringLiteral(":codigo"), code.trimmed()).exec();
    return q.next() ? q.str(QStringLiteral("nome")).trimmed() : QString();
}

}  // namespace zc::orders
