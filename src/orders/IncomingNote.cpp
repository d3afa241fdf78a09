/*
 * Classifies an incoming document by its mode word and checks the header typed for it before the
 * counter form takes it over. IncomingOperationCode and IncomingPartyTitle turn the mode word into
 * the operation code and the party label that CheckIncomingNote, IncomingNoteOrigin and the
 * message texts use later. CheckIncomingNote runs its checks in a fixed order and returns the
 * first refusal. On its way it may rewrite numnf from the access key, so its checks depend on that
 * order. It reads the database only for the duplicate-note check.
 */
#include "orders/IncomingNote.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "core/PartyLookups.h"
#include "orders/CustomerChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zc::orders {


// Exact words are matched first against the table, decoded as UTF-8 so "Consignação" compares
// correctly; only a word missing from the table falls back to the "Ret" prefix.
QString IncomingOperationCode(const QString& w) {
    static const struct {
        const char* word;
        const char* op;
    } kCodes[] = {{"Compra", "6"},    {"Consignação", "5"}, {"Compra Csg", "M"},  {"Dev.Venda", "4"},
                  {"Dev.Exame", "3"}, {"DevSimbCsg", "T"},  {"Trf Entrada", "A"}, {"Entrada", "B"},
                  {"Complementar", "U"}};
    for (const auto& c : kCodes)
        if (w == QString::fromUtf8(c.word)) return QString::fromLatin1(c.op);
    if (w.startsWith(QLatin1String("Ret"))) return QStringLiteral("A");
    return {};
}

QString IncomingPartyTitle(const QString& w) {
    // Every "Dev" word (Dev.Venda, Dev.Exame, DevSimbCsg) names a customer, so this test must come
    // before the default supplier title.
    if (w.startsWith(QLatin1String("Dev"))) return QStringLiteral("Cliente");
    if (w == QLatin1String("Trf Entrada") || w.startsWith(QLatin1String("Ret"))) return QStringLiteral("Filial");
    return QStringLiteral("Fornecedor");
}

bool ChaveValida(const QString& key) {
    // A key with any non-digit fails the DigitsOnly comparison before its check digit is computed.
    // The 44th character must equal the check digit computed over the first 43.
    return key.size() == 44 && core::DigitsOnly(key) == key && core::Mod11CheckDigit(QStringView(key).left(43)) == key.at(43);
}

Money IncomingNoteTotal(const IncomingNoteInput& in) {
    // ICMS and ICMS-ST do not enter the total; only the discount is subtracted.
    return in.produtos - in.desconto + in.frete + in.ipi + in.acess + in.seguro;
}

QString CheckIncomingNote(core::AppContext& ctx, IncomingNoteInput& in) {
    const bool withXml = !in.xmlFile.isEmpty();
    // Entries by XML and symbolic exam returns take their items from the file.
    if (!withXml && (in.opCode == QLatin1String("B") || in.opCode == QLatin1String("T")))
        return QStringLiteral("Selecione o arquivo XML");
    const QString key = core::DigitsOnly(in.chave);
    bool numbered = false;
    // numbered is true only when the typed number parses as an integer; an empty or non-numeric
    // numnf leaves it false.
    in.numnf.trimmed().toLongLong(&numbered);
    const bool keyValid = ChaveValida(key);
    if (in.tpnf == QLatin1String("NE")) {
        if (numbered && !key.isEmpty() && !keyValid) return QStringLiteral("Chave de Acesso inválida ");
        if (numbered && key.isEmpty()) return QStringLiteral("O número da Chave de Acesso é obrigatório para NFe de terceiros");
        // A third-party NF-e typed without its XML must carry no ICMS, ICMS-ST or IPI.
        if (!withXml && in.icms + in.icmsSt + in.ipi > Money())
            return QStringLiteral("Só é possível incluir manualmente notas sem impostos");
    }
    if (!in.dtEmissao.isValid()) return QStringLiteral("Digite/Selecione a data de emissão antes de continuar");
    if (in.dtEmissao > in.serverDate) return QStringLiteral("A Data de Emissão não pode ser superior a data atual");
    if (in.party.trimmed().isEmpty()) return QStringLiteral("Selecione o ") + in.partyTitle + QStringLiteral(" antes de continuar");
    if (in.partyTitle == QLatin1String("Cliente") && in.party == QLatin1String("000001"))
        return QStringLiteral("Esta operação não pode ser feita ao Consumidor");
    if ((in.purchaseKind == PurchaseKind::Posterior || in.purchaseKind == PurchaseKind::Simbolica) && in.numnf.trimmed().isEmpty())
        return QStringLiteral("Digite o número da Nota Fiscal antes de continuar");
    if (in.purchaseKindShown && in.purchaseKind == PurchaseKind::None)
        return QStringLiteral("Selecione o tipo de compra antes de continuar");
    // A Vale purchase is the only case allowed without a series.
    if (in.serie.trimmed().isEmpty() && in.purchaseKind != PurchaseKind::Vale)
        return QStringLiteral("Selecione a série antes de continuar");
    if (numbered && in.produtos.isZero()) return QStringLiteral("Digite o valor dos produtos antes de continuar");
    // The party must be the one that issued the XML.
    if (withXml && core::DigitsOnly(in.partyCgc) != core::DigitsOnly(in.xmlCnpj))
        return QStringLiteral("O ") + in.partyTitle + QStringLiteral(" deve ter o mesmo CNPJ/CPF da NFe");
    // With a key but no XML, the key itself is checked: its 14 characters from offset 6 must equal
    // the party's CNPJ/CPF digits.
    if (!withXml && !key.isEmpty()) {
        if (core::DigitsOnly(in.partyCgc) != key.mid(6, 14))
            return QStringLiteral("O ") + in.partyTitle + QStringLiteral(" deve ter o mesmo CNPJ/CPF da NFe");
        // The 9 digits from offset 25 replace the typed number, with leading zeros dropped by the
        // integer conversion, e.g. "000001234" becomes "1234".
        in.numnf = QString::number(key.mid(25, 9).toLongLong());
        numbered = true;
    }
    // The duplicate check matches party, number, type, branch, trimmed series and entry direction
    // together, so the same number in another series passes.
    if (numbered) {
        const int dup = ctx.db()
                            .scalar(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE cliforn = :c AND nf = :n AND tpnf = :t "
                                                   "AND filial = :f AND serie = :s AND es = 'E'"),
                                    {{QStringLiteral(":c"), in.party},
                                     {QStringLiteral(":n"), in.numnf.trimmed().toLongLong()},
                                     {QStringLiteral(":t"), in.tpnf},
                                     {QStringLiteral(":f"), in.filial},
                                     {QStringLiteral(":s"), in.serie.trimmed()}})
                            .toInt();
        if (dup > 0) return QStringLiteral("Nota fiscal já cadastrada!");
    }
    // A complementary note needs either the referenced note or the referenced order.
    if (in.opCode == QLatin1String("U") && in.nfRef.trimmed().isEmpty() && in.pedRef.trimmed().isEmpty())
        return QStringLiteral("Digite a NF ou Pedido para continuar");
    return {};
}

QString IncomingNoteOrigin(const QString& op, const QString& partyState, Money total) {
    // Exam and sale returns, consignment settlements and op "Q" all count as returns or
    // settlements.
    if (op == QLatin1String("3") || op == QLatin1String("4") || op == QLatin1String("M") || op == QLatin1String("Q"))
        return QStringLiteral("Dev/Acerto");
    if (op == QLatin1String("6") && partyState == QLatin1String("EX")) return QStringLiteral("Importação");
    // The boundary is inclusive: a total of exactly 1.00 is "Direta", and anything above it is
    // "Manual".
    return total <= Money::fromUnits(1) ? QStringLiteral("Direta") : QStringLiteral("Manual");
}

QString IncomingModeWord(const QString& modeWord, PurchaseKind kind) {
    switch (kind) {
    case PurchaseKind::Vale: return QStringLiteral("Vale/Compra");
    case PurchaseKind::Posterior: return QStringLiteral("NFP Compra");
    case PurchaseKind::Simbolica: return QStringLiteral("Compra Simb");
    default: return modeWord;
    }
}

}  // namespace zc::orders
