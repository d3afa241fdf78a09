#include "orders/IncomingNote.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "core/PartyLookups.h"
#include "orders/CustomerChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zc::orders {

namespace {

// Reads headers of ctr documents in the columns the work-set fillers take.
QList<core::ExamHeader> incomingHeaders(core::AppContext& ctx, const QString& where, const db::Params& params) {
    QList<core::ExamHeader> out;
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

int refNumber(const QString& text) { return text.trimmed().toInt(); }

}  // namespace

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
    if (w.startsWith(QLatin1String("Dev"))) return QStringLiteral("Cliente");
    if (w == QLatin1String("Trf Entrada") || w.startsWith(QLatin1String("Ret"))) return QStringLiteral("Filial");
    return QStringLiteral("Fornecedor");
}

Money IncomingNoteTotal(const IncomingNoteInput& in) {
    return in.produtos - in.desconto + in.frete + in.ipi + in.acess + in.seguro;
}

QString CheckIncomingNote(core::AppContext& ctx, IncomingNoteInput& in) {
    const bool withXml = !in.xmlFile.isEmpty();
    // Entries by XML and symbolic exam returns take their items from the file.
    if (!withXml && (in.opCode == QLatin1String("B") || in.opCode == QLatin1String("T")))
        return QStringLiteral("Selecione o arquivo XML");
    const QString key = core::DigitsOnly(in.chave);
    bool numbered = false;
    in.numnf.trimmed().toLongLong(&numbered);
    const bool keyValid = key.size() == 44 && core::Mod11CheckDigit(QStringView(key).left(43)) == key.at(43);
    if (in.tpnf == QLatin1String("NE")) {
        if (numbered && !key.isEmpty() && !keyValid) return QStringLiteral("Chave de Acesso inválida ");
        if (numbered && key.isEmpty()) return QStringLiteral("O número da Chave de Acesso é obrigatório para NFe de terceiros");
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
    if (in.serie.trimmed().isEmpty() && in.purchaseKind != PurchaseKind::Vale)
        return QStringLiteral("Selecione a série antes de continuar");
    if (numbered && in.produtos.isZero()) return QStringLiteral("Digite o valor dos produtos antes de continuar");
    if (!withXml && !key.isEmpty()) {
        if (core::DigitsOnly(in.partyCgc) != key.mid(6, 14))
            return QStringLiteral("O ") + in.partyTitle + QStringLiteral(" deve ter o mesmo CNPJ/CPF da NFe");
        in.numnf = QString::number(key.mid(25, 9).toLongLong());
        numbered = true;
    }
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
    if (in.opCode == QLatin1String("U") && in.nfRef.trimmed().isEmpty() && in.pedRef.trimmed().isEmpty())
        return QStringLiteral("Digite a NF ou Pedido para continuar");
    return {};
}

IncomingPending LoadIncomingPending(core::AppContext& ctx, const IncomingNoteInput& in, const QDate& dtLimite) {
    IncomingPending out;
    const QString w = in.modeWord;
    const QString kind = in.partyTitle == QLatin1String("Cliente") ? QStringLiteral("C")
                         : in.partyTitle == QLatin1String("Fornecedor") ? QStringLiteral("F")
                                                                        : QStringLiteral("X");
    const auto party = core::OpenPartyByCode(ctx.db(), kind, in.party);
    if (!party || party->nome.trimmed().isEmpty()) {
        out.message = QStringLiteral("Cliente/Fornecedor não cadastrado");
        return out;
    }
    db::Params p{{QStringLiteral(":c"), in.party}, {QStringLiteral(":f"), in.filial}};
    const QString own = QStringLiteral("cliforn = :c AND filial = :f");
    if (w == QLatin1String("Compra Csg")) {
        QString where = own;
        if (!in.nfRef.trimmed().isEmpty()) {
            where += QStringLiteral(" AND nf = :nf AND op = 'Q'");
            p.emplace_back(QStringLiteral(":nf"), refNumber(in.nfRef));
        } else if (!in.pedRef.trimmed().isEmpty()) {
            where += QStringLiteral(" AND nped = :np AND op = 'Q'");
            p.emplace_back(QStringLiteral(":np"), refNumber(in.pedRef));
        } else {
            where += in.todas ? QStringLiteral(" AND op IN ('Q', '5')") : QStringLiteral(" AND op = '5'");
        }
        out.devFF = core::FillAxDevFF(ctx, incomingHeaders(ctx, where, p));
        if (out.devFF.isEmpty())
            out.message = !in.nfRef.trimmed().isEmpty() || !in.pedRef.trimmed().isEmpty() || in.todas
                              ? QStringLiteral("Devolução simbólica não encontrada ou já baixada")
                              : QStringLiteral("Este fornecedor não possui consignações em aberto");
    } else if (w == QLatin1String("Complementar")) {
        // The note complements a receipt of this supplier: a consignment or a purchase.
        QString where = own + QStringLiteral(" AND op IN ('5', '6')");
        if (!in.nfRef.trimmed().isEmpty()) {
            where += QStringLiteral(" AND nf = :nf");
            p.emplace_back(QStringLiteral(":nf"), refNumber(in.nfRef));
        } else {
            where += QStringLiteral(" AND nped = :np");
            p.emplace_back(QStringLiteral(":np"), refNumber(in.pedRef));
        }
        out.devFF = core::FillAxDevFF(ctx, incomingHeaders(ctx, where, p));
        if (out.devFF.isEmpty()) out.message = QStringLiteral("Consignação referenciada não encontrada");
    } else if (w == QLatin1String("Dev.Venda") || w == QLatin1String("Dev.Exame")) {
        const QString op = w == QLatin1String("Dev.Exame") ? QStringLiteral("3") : QStringLiteral("4");
        QList<core::ExamHeader> docs;
        for (const core::ExamHeader& h : CustomerEarlierDocuments(ctx, in.party, op)) {
            if (dtLimite.isValid() && h.dtped.date() <= dtLimite) continue;
            if (!in.nfRef.trimmed().isEmpty() && h.NF != refNumber(in.nfRef)) continue;
            docs << h;
        }
        out.exame = core::PreencheAxExame(ctx, docs, w);
        if (out.exame.isEmpty())
            out.message = QStringLiteral("Não existem vendas/exames (utilizando NFe ou sem Documento Fiscal),a partir da "
                                         "Data Início, para este cliente");
    } else if (w == QLatin1String("Compra") && in.purchaseKind == PurchaseKind::Posterior) {
        out.devFF = core::FillAxDevFF(
            ctx, incomingHeaders(ctx, own + QStringLiteral(" AND tipo = 'F' AND op = '6' AND fpg IS NULL AND bx IS NULL"), p));
        if (out.devFF.isEmpty()) out.message = QStringLiteral("Este fornecedor não possui vales em aberto");
    }
    if (w == QLatin1String("Compra") || w.startsWith(QLatin1String("Consign"))) {
        QList<core::PendingHeader> orders;
        QString sql = QStringLiteral("SELECT DISTINCT c.dtped, c.nped, c.op, c.travapr, c.conf, c.nsite FROM ctrped c "
                                     "INNER JOIN pedfor l ON l.nped = c.nped WHERE c.op = 'P' AND c.env = 'E' "
                                     "AND c.cliforn = :c AND c.filial = :f AND (l.baixa IS NULL OR l.baixa = '')");
        db::Params op{{QStringLiteral(":c"), in.party}, {QStringLiteral(":f"), in.filial}};
        if (!in.pedRef.trimmed().isEmpty() && in.purchaseKind != PurchaseKind::Posterior) {
            sql += QStringLiteral(" AND c.nped = :np");
            op.emplace_back(QStringLiteral(":np"), refNumber(in.pedRef));
        }
        db::Query q(ctx.db(), sql + QStringLiteral(" ORDER BY c.dtped"));
        q.bind(op).exec();
        while (q.next()) {
            core::PendingHeader h;
            h.dtped = q.value(QStringLiteral("dtped")).toDateTime();
            h.nped = q.toInt(QStringLiteral("nped"));
            h.Op = q.str(QStringLiteral("op"));
            h.travapr = q.value(QStringLiteral("travapr")).toBool();
            h.conf = q.str(QStringLiteral("conf"));
            h.nsite = q.toInt(QStringLiteral("nsite"));
            orders << h;
        }
        out.reserva = core::FillAxReserva(ctx, orders, in.opCode, nullptr);
        if (out.reserva.isEmpty() && out.message.isEmpty())
            out.notice = QStringLiteral("Não existem pedidos abertos para este fornecedor");
    }
    return out;
}

QString IncomingNoteOrigin(const QString& op, const QString& partyState, Money total) {
    if (op == QLatin1String("3") || op == QLatin1String("4") || op == QLatin1String("M") || op == QLatin1String("Q"))
        return QStringLiteral("Dev/Acerto");
    if (op == QLatin1String("6") && partyState == QLatin1String("EX")) return QStringLiteral("Importação");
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
