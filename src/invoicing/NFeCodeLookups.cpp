/*
 * Converts the tax codes of an order line into the NF-e model's enumerations. Each lookup trims
 * the code, checks it against its own list of accepted codes, and then asks the model's converter.
 * A code outside the list, or one the converter rejects, gives that function's fallback member.
 * PIS and COFINS share one list, and both apply the book rule before that check.
 */
#include "invoicing/NFeCodeLookups.h"

#include <QStringList>

namespace zc::invoicing {

namespace {

// The product-type rule shared by PIS and COFINS: the code to use instead of the line's, or the
// line's own code.
QString PisCofinsCodeForBooks(const QString& cod, const QString& tpProd, const QString& cfop)
{
    // Only product type "L" with a CFOP is rewritten. Every other line keeps its own trimmed code:
    // type "P" with CFOP "5917" returns the line's code.
    if (tpProd.trimmed() != QLatin1String("L") || cfop.trimmed().isEmpty()) return cod.trimmed();
    // A substring search, as the rule was always applied.
    if (QStringLiteral("5917 5918 5919 6917 6918 6919").contains(cfop.trimmed())) return QStringLiteral("08");
    if (QStringLiteral("5910 6910").contains(cfop.trimmed())) return QStringLiteral("49");
    return cod.trimmed();
}

// PIS and COFINS use the same CST table, so one list serves both lookups.
const QStringList& PisCofinsCodes()
{
    static const QStringList codes = {
        "01", "02", "03", "04", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56", "60",
        "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
    return codes;
}

}  // namespace

TfscCSTIcms AchaCSTICMS(const QString& cod)
{
    static const QStringList known = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
    const QString c = cod.trimmed();
    // The list check comes first, so the converter only ever sees codes the layout knows. If the
    // converter still sets ok false, the result is cstVazio.
    if (!known.contains(c)) return cstVazio;
    bool ok = false;
    const TfscCSTIcms v = StrToCSTIcms(ok, c);
    return ok ? v : cstVazio;
}

TfscCSOSNIcms AchaCSOSN(const QString& cod)
{
    static const QStringList known = {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
    const QString c = cod.trimmed();
    if (!known.contains(c)) return csosnVazio;
    bool ok = false;
    const TfscCSOSNIcms v = StrToCSOSNIcms(ok, c);
    return ok ? v : csosnVazio;
}

TfscCstIpi AchaCSTIPI(const QString& cod)
{
    static const QStringList known = {"00", "01", "02", "03", "04", "05", "49",
                                      "50", "51", "52", "53", "54", "55", "99"};
    const QString c = cod.trimmed();
    if (!known.contains(c)) return ipi00;
    bool ok = false;
    const TfscCstIpi v = StrToCstIpi(ok, c);
    return ok ? v : ipi00;
}

TfscCstPis AchaCSTPIS(const QString& cod, const QString& tpProd, const QString& cfop)
{
    const QString c = PisCofinsCodeForBooks(cod, tpProd, cfop);
    // The book rule runs before this check, so its "08" and "49" pass the list. A blank or unknown
    // line code gives pis01.
    if (!PisCofinsCodes().contains(c)) return pis01;
    bool ok = false;
    const TfscCstPis v = StrToCstPis(ok, c);
    return ok ? v : pis01;
}

TfscCstCofins AchaCSTCOFINS(const QString& cod, const QString& tpProd, const QString& cfop)
{
    const QString c = PisCofinsCodeForBooks(cod, tpProd, cfop);
    if (!PisCofinsCodes().contains(c)) return cof01;
    bool ok = false;
    const TfscCstCofins v = StrToCstCofins(ok, c);
    return ok ? v : cof01;
}

TfscOrigemMercadoria AchaOrig(const QString& cod)
{
    const QString c = cod.trimmed();
    // Only "1" and "2" are told apart. Every other origin code, blank included, maps to national.
    if (c == QLatin1String("1")) return oeEstrangeiraImportacaoDireta;
    if (c == QLatin1String("2")) return oeEstrangeiraAdquiridaBrasil;
    return oeNacional;
}

}  // namespace zc::invoicing
