/*
 * Maps the one-character operation codes of order headers to display and history names. It uses
 * one constant table searched linearly, plus fixed rules for purchases, cancellations and earlier
 * operations. Two small reads fetch the tpop name and the base row's switch text, which callers
 * pass back in as baseObs. Nothing is cached; each call recomputes its answer.
 */
#include "core/OperationCodes.h"

#include "platform/db/Connection.h"

namespace zc::core {

namespace {

// Searched front to back, and the first matching code wins; G and H share the name Ajuste, and 0
// has no history name.
constexpr OperationInfo kOperations[] = {
    // code  name              history          party   dir    referenced
    {u"1", u"Exame",          u"Exame",        u"CL", u"S", u""},
    {u"2", u"Venda",          u"Venda",        u"CL", u"S", u""},
    {u"L", u"Venda Exame",    u"VdaExame",     u"CL", u"S", u"1"},
    {u"N", u"VendCred",       u"VdaCred",      u"CL", u"S", u""},
    {u"3", u"DevExame",       u"DevExame",     u"CL", u"E", u"1"},
    {u"4", u"DevVenda",       u"DevVenda",     u"CL", u"E", u"2"},
    {u"5", u"Consig",         u"Consig",       u"FF", u"E", u""},
    {u"6", u"Compra",         u"Compra",       u"FF", u"E", u""},
    {u"M", u"CompraCsg",      u"CompraCsg",    u"FF", u"E", u"5"},
    {u"7", u"DevCsg",         u"DevCsg",       u"FF", u"S", u"5"},
    {u"8", u"DevCompra",      u"DevCompra",    u"FF", u"S", u"6"},
    {u"9", u"TrfSaída",       u"TrfSaída",     u"FI", u"S", u""},
    {u"A", u"TrfEntrada",     u"TrfEntrada",   u"FI", u"E", u""},
    {u"B", u"Entrada",        u"Entrada",      u"",   u"E", u""},
    {u"C", u"Saída",          u"Saída",        u"",   u"S", u""},
    {u"E", u"EnvCongr",       u"EnvCongr",     u"CL", u"S", u""},
    {u"F", u"RetCongr",       u"RetCongr",     u"CL", u"E", u"E"},
    {u"G", u"Ajuste",         u"Ajuste",       u"",   u"",  u""},
    {u"H", u"Ajuste",         u"Ajuste",       u"",   u"",  u""},
    {u"I", u"Venda EF",       u"VendaEF",      u"CL", u"S", u""},
    {u"J", u"Remessa EF",     u"RemEF",        u"CL", u"S", u"I"},
    {u"K", u"Doação",         u"Doação",       u"",   u"",  u""},
    {u"0", u"Cancelamento",   u"",             u"",   u"",  u""},
    {u"Q", u"DevSimbCsg",     u"DevSimbCsg",   u"",   u"",  u"5"},
    {u"S", u"NFSubstCF",      u"NFSubstCF",    u"",   u"",  u"2"},
    {u"T", u"DevSimbExa",     u"DevSimbExame", u"CL", u"E", u"1"},
    {u"U", u"NF Compl",       u"NFCompl",      u"",   u"",  u""},
};

// The payment form must be exactly empty and the switch set for Vale, otherwise the name is
// Compra. It is not trimmed here; HistoryOperationName trims it before calling.
QString valeOrCompra(QStringView paymentForm, QStringView baseObs) {
    return paymentForm.isEmpty() && PurchaseNamedVale(baseObs) ? QStringLiteral("Vale") : QStringLiteral("Compra");
}

}  // namespace

std::span<const OperationInfo> Operations() { return kOperations; }

const OperationInfo* FindOperation(QStringView code) {
    for (const OperationInfo& op : kOperations)
        if (op.code == code) return &op;
    return nullptr;
}

// Characters compare by code unit: OBS "AB" gives true, while "AA" or a text shorter than two
// characters gives false.
bool PurchaseNamedVale(QStringView baseObs) { return baseObs.size() >= 2 && baseObs[1] > QChar(u'A'); }

QString OperationName(QStringView code, QStringView cancelMark, QStringView paymentForm, int noteStatus,
                      QStringView baseObs) {
    // Status 9 overrides everything, the cancel mark included.
    if (noteStatus == 9) return QStringLiteral("NÃO AUT");
    const OperationInfo* op = FindOperation(code);
    QString name = op ? op->name.toString() : QString();
    if (code == u"6") name = valeOrCompra(paymentForm, baseObs);  // length 0, not trimmed
    // Appended to any name, so a cancelled sale becomes VendaCanc and a cancelled unknown code
    // just Canc.
    if (cancelMark == u"0") name += QStringLiteral("Canc");
    return name;
}

QString OperationTypeName(db::Connection& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT nome FROM tpop WHERE codigo = :codigo"), {{QStringLiteral(":codigo"), code}})
        .toString();
}

QString ReadBaseObs(db::Connection& db) {
    return db.scalar(QStringLiteral("SELECT obs FROM base LIMIT 1")).toString();
}

// Rules run in order and the first match wins. pair joins code and earlier code untouched, and tp
// is pair trimmed, so code 1 with a blank earlier code counts as plain 1. Code 6 after 5 gives
// pair 65, which misses the purchase rule and becomes CompraCsg.
QString HistoryOperationName(QStringView code, QStringView earlierCode, QStringView paymentForm, QStringView baseObs) {
    QString pair = code.toString();
    pair.append(earlierCode);
    const QString tp = pair.trimmed();
    const QStringView trimmedForm = paymentForm.trimmed();
    auto is = [&](QStringView c) { return code == c; };

    if (tp == u"1" || pair == u"10") return QStringLiteral("Exame");
    if (tp == u"1E") return QStringLiteral("ExameCgr");
    if (tp == u"1R") return QStringLiteral("ExameRes");
    if (tp == u"1O") return QStringLiteral("ExameOrc");
    if (tp == u"2" || tp == u"20") return QStringLiteral("Venda");
    if (pair == u"21" || is(u"L")) return QStringLiteral("VdaExame");
    if (is(u"N")) return QStringLiteral("VdaCred");
    if (pair == u"2E") return QStringLiteral("VendaCgr");
    if (pair == u"2R") return QStringLiteral("VendaRes");
    if (pair == u"2O") return QStringLiteral("VendaOrc");
    if (pair == u"HE") return QStringLiteral("AjusteCgr");
    if (is(u"3")) return QStringLiteral("DevExame");
    if (is(u"4")) return QStringLiteral("DevVenda");
    if (is(u"5")) return QStringLiteral("Consig");
    if (tp == u"6" || pair == u"6P" || pair == u"60" || pair == u"66") return valeOrCompra(trimmedForm, baseObs);
    if (pair == u"65" || is(u"M")) return QStringLiteral("CompraCsg");
    // Other codes ignore the earlier code and take the table's history name, which is empty for
    // unknown codes.
    if (!is(u"0") && !is(u"1") && !is(u"2") && !is(u"6")) {
        if (const OperationInfo* op = FindOperation(code)) return op->historyName.toString();
        return QString();
    }
    // An exam, sale or purchase after an earlier operation that has no name of its own keeps the plain
    // name of its operation rather than an empty history line.
    if (is(u"1")) return QStringLiteral("Exame");
    if (is(u"2")) return QStringLiteral("Venda");
    if (is(u"6")) return valeOrCompra(trimmedForm, baseObs);
    return QString();  // code "0": the history screens name a cancelled line themselves
}

// Exact matches only; empty and FI fall through to movfil.
QString ItemTableOfPartyType(QStringView k) {
    if (k == u"C" || k == u"CL") return QStringLiteral("movcli");
    if (k == u"F" || k == u"FF") return QStringLiteral("movfor");
    return QStringLiteral("movfil");
}

QString PartyTypeOfKind(QStringView k) {
    if (k == u"CL") return QStringLiteral("C");
    if (k == u"FF") return QStringLiteral("F");
    return QStringLiteral("X");
}

// Code 0 counts here although ReferencedOpOfReturn gives it no referenced operation; any text
// longer than one character gives false.
bool OpRefersToEarlierInvoice(QStringView code) {
    return code.size() == 1 && QStringView(u"03478FJLMQST").contains(code[0]);
}

QString ReferencedOpOfReturn(QStringView code) {
    const OperationInfo* op = FindOperation(code);
    return op ? op->referencedOp.toString() : QString();
}

}  // namespace zc::core
