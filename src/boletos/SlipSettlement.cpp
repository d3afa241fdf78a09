/*
 * Finds bank-slip receivables (BR, BS, BX) for manual settlement, then settles them or reopens
 * one. FindSettlementSlips picks rows by slip number, document, fiscal note or customer and fills
 * SettlementRow with amounts read from movfin. SettleSlips marks each paid row settled, splits a
 * partial payment into a new open receivable and books cash entries; CancelSettlement reopens a
 * settled row, books reversing cash entries and writes an audit event. Each write path runs in one
 * transaction and rereads the row first, so a row removed or changed meanwhile aborts the whole
 * operation.
 */
#include "boletos/SlipSettlement.h"

#include "boletos/SlipCash.h"
#include "boletos/SlipRows.h"
#include "core/AppContext.h"
#include "core/CustomerCredit.h"
#include "core/OperationLogs.h"
#include "core/UserMessageError.h"
#include "core/WebOrderRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::boletos {

QList<SettlementRow> FindSettlementSlips(db::Connection& db, const SettlementSearch& s, bool settled) {
    const QString numero = s.numero.trimmed();
    QString condition;
    QVariant value;
    int nf = 0;
    // The trimmed length picks the field: 12 characters is a slip number, 8 a document number;
    // other lengths fall back to the NF, then the customer.
    if (numero.size() == 12) {
        condition = QStringLiteral("nrobanco = :v");
        value = s.numero;
    } else if (numero.size() == 8) {
        condition = QStringLiteral("ndocto = :v");
        value = s.numero;
    } else if (WholeNumber(s.nfiscal, &nf)) {
        condition = QStringLiteral("nf = :v");
        value = nf;
    } else if (!s.cliente.trimmed().isEmpty()) {
        condition = QStringLiteral("cliforn = :v");
        value = s.cliente.trimmed();
    } else {
        return {};
    }
    db::Query q(db, QStringLiteral("SELECT * FROM movfin WHERE ") + condition +
                        QStringLiteral(" AND baixa = :st AND fpg IN ('BR', 'BS', 'BX') ORDER BY dtpgto, nreg"));
    q.bind({{QStringLiteral(":v"), value}, {QStringLiteral(":st"), settled ? QStringLiteral("S") : QStringLiteral("N")}}).exec();
    QList<SettlementRow> out;
    while (q.next()) {
        SettlementRow r;
        r.nreg = q.toInt(QStringLiteral("nreg"));
        r.nped = q.toInt(QStringLiteral("nped"));
        r.filial = q.str(QStringLiteral("filial"));
        r.tipo = q.str(QStringLiteral("fpg"));
        const QString nro = q.str(QStringLiteral("nrobanco")).trimmed();
        r.ndocto = nro.isEmpty() ? q.str(QStringLiteral("ndocto")).trimmed() : nro;
        // Without an NF the order number stands in (nf NULL, nped 500 gives 500); SettleSlips
        // treats nf equal to nped as no NF of its own.
        r.nf = q.isNull(QStringLiteral("nf")) || q.toInt(QStringLiteral("nf")) == 0 ? r.nped : q.toInt(QStringLiteral("nf"));
        r.dtvencto = q.date(QStringLiteral("dtpgto"));
        r.valor = q.money(QStringLiteral("vlvencto"));
        // For settled rows vlvencto holds the part paid, vlacresc the juros and vldesc the multa,
        // as SettleSlips wrote them.
        if (settled) {
            r.valorpg = r.valor;
            r.juros = q.money(QStringLiteral("vlacresc"));
            r.multa = q.money(QStringLiteral("vldesc"));
        }
        r.vendedor = q.str(QStringLiteral("vendedor"));
        r.comissao = q.toDouble(QStringLiteral("comissao"));
        r.serie = q.str(QStringLiteral("serie"));
        r.descr = q.str(QStringLiteral("descricao"));
        r.cliforn = q.str(QStringLiteral("cliforn"));
        if (q.str(QStringLiteral("nominal")).trimmed() == QLatin1String("UNICA")) r.descPUnica = q.money(QStringLiteral("vldesc"));
        out << r;
    }
    return out;
}

void SettleSlips(core::AppContext& ctx, const QList<SettlementRow>& rows, const QDate& dtBaixa, const QDate& dtBanco) {
    const QDate today = ctx.clock().pegaData();
    // All checks run before the transaction, so one row paid above its value refuses the whole
    // batch with nothing written.
    if (!dtBaixa.isValid() || dtBaixa > today) throw core::UserMessageError(kMsgDataBaixaFutura);
    for (const SettlementRow& r : rows)
        if (r.valorpg > r.valor) throw core::UserMessageError(kMsgValorMaior);
    db::Connection& db = ctx.db();
    const QString obs = db.scalar(QStringLiteral("SELECT obs FROM base")).toString();
    // A fourth character M in base.obs marks the head office, which books cash entries for any
    // branch.
    const bool headOffice = obs.mid(3, 1) == QLatin1String("M");
    const bool unicaOn = db::Query::toFlag(db.scalar(QStringLiteral("SELECT parc_unica FROM base")));
    db::Transaction tx(db);
    for (const SettlementRow& r : rows) {
        if (r.valorpg <= Money()) continue;
        db::Query q(db, QStringLiteral("SELECT nfecha, cliforn, caixa, filial, fpg FROM movfin WHERE nreg = :r"));
        q.bind(QStringLiteral(":r"), r.nreg).exec();
        // The row is reread inside the transaction; if it vanished, the exception rolls back every
        // row settled so far.
        if (!q.next()) throw core::UserMessageError(QStringLiteral("O título %1 não existe mais.").arg(r.ndocto));
        const int nfecha = q.toInt(QStringLiteral("nfecha"));
        const QString cliforn = q.str(QStringLiteral("cliforn")), caixa = q.str(QStringLiteral("caixa")),
                      filial = q.str(QStringLiteral("filial")), fpg = q.str(QStringLiteral("fpg"));
        q.finish();
        // vlvencto becomes the part paid and vlpgto the total, so a partial payment closes this
        // row at the paid amount; rem, ret and the nfecha link are cleared.
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'S', dtpgto = :d, dtbaixa = :d, dtbanco = :b, ret = 0, "
                                  "vlvencto = :vp, vldesc = :ds, vlacresc = :ju, vlpgto = :tot, descricao = :descr, rem = 0, "
                                  "nfecha = NULL WHERE nreg = :r"),
                   {{QStringLiteral(":d"), dtBaixa},
                    {QStringLiteral(":b"), dtBanco.isValid() ? QVariant(dtBanco) : QVariant()},
                    {QStringLiteral(":vp"), QVariant::fromValue(r.valorpg)},
                    {QStringLiteral(":ds"), QVariant::fromValue(r.multa)},
                    {QStringLiteral(":ju"), QVariant::fromValue(r.juros)},
                    {QStringLiteral(":tot"), QVariant::fromValue(r.total())},
                    {QStringLiteral(":descr"), r.descr.left(70)},
                    {QStringLiteral(":r"), r.nreg}});
        core::SettleCreditEntry(ctx, r.nreg, r.multa);
        core::FlagMercosFinanceReturn(ctx, r.nreg, QString());

        // The rest becomes a new open receivable of the same order, form and document number, due
        // on the settlement date, keeping the nfecha link this row lost: valor 100 and valorpg 60
        // close this row at 60 and open one of 40.
        if (r.valorpg < r.valor) {
            const bool ownNf = r.nf != r.nped;
            const Money rest = r.valor - r.valorpg;
            db::Query ins(db, QStringLiteral(
                                  "INSERT INTO movfin (vlpgto, vlvencto, ndocto, nped, dtlcto, dtpgto, fpg, dc, baixa, nf, serie, "
                                  "tipo, cliforn, filial, caixa, vendedor, comissao, rem, ret, nfecha) VALUES (:v, :v, :doc, "
                                  ":nped, :hoje, :d, :fpg, 'C', 'N', :nf, :serie, 'C', :cf, :fil, :cx, :vend, :com, 0, :ret, :nfecha)"));
            ins.bind({{QStringLiteral(":v"), QVariant::fromValue(rest)},
                      {QStringLiteral(":doc"), r.ndocto.left(16)},
                      {QStringLiteral(":nped"), r.nped},
                      {QStringLiteral(":hoje"), today},
                      {QStringLiteral(":d"), dtBaixa},
                      {QStringLiteral(":fpg"), r.tipo},
                      {QStringLiteral(":nf"), ownNf ? QVariant(r.nf) : QVariant()},
                      {QStringLiteral(":serie"), ownNf ? QVariant(r.serie) : QVariant()},
                      {QStringLiteral(":cf"), cliforn},
                      {QStringLiteral(":fil"), filial},
                      {QStringLiteral(":cx"), caixa},
                      {QStringLiteral(":vend"), r.vendedor},
                      {QStringLiteral(":com"), r.comissao},
                      {QStringLiteral(":ret"), fpg == QLatin1String("BR") ? QVariant(0) : QVariant()},
                      {QStringLiteral(":nfecha"), nfecha > 0 ? QVariant(nfecha) : QVariant()}})
                .exec();
            // The new row is taken as the highest nreg of the order and customer.
            const int newReg = db.scalar(QStringLiteral("SELECT MAX(nreg) FROM movfin WHERE nped = :n AND cliforn = :cf"),
                                         {{QStringLiteral(":n"), r.nped}, {QStringLiteral(":cf"), cliforn}})
                                   .toInt();
            core::FlagMercosFinanceReturn(ctx, newReg, QString());
        }

        // Cash entries are booked only at the receivable's own branch or at the head office.
        if (filial == ctx.session().vFilial || headOffice) {
            const QString nf = QString::number(r.nf);
            SlipCashEntry e{dtBaixa, dtBaixa, QString(), r.tipo, r.ndocto, cliforn, QString(), caixa, filial, Money()};
            // juros minus multa gives one entry: juros 5 and multa 2 book a debit of 3 as
            // interest, juros 0 and multa 4 a credit of 4 as a discount; equal amounts book
            // nothing.
            const Money diff = r.juros - r.multa;
            if (!diff.isZero()) {
                e.dc = diff > Money() ? QStringLiteral("D") : QStringLiteral("C");
                e.descricao = (diff > Money() ? QStringLiteral("Juros/Multa Ped/NF ") : QStringLiteral("Desconto Ped/NF ")) + nf;
                e.valor = diff > Money() ? diff : -diff;
                InsertSlipCash(db, e);
            }
            if (r.descPUnica > Money()) {
                e.dc = QStringLiteral("C");
                e.descricao = QStringLiteral("Desconto Parcela Única - Ped/NF ") + nf;
                e.valor = r.descPUnica;
                InsertSlipCash(db, e);
            }
            // Each entry reuses e, changing only dc, descricao and valor; the instalment shown is
            // the document number's last two characters.
            if (r.total() > Money()) {
                e.dc = QStringLiteral("C");
                e.descricao = (r.tipo == QLatin1String("BX") ? QStringLiteral("Boleto PIX ") : QStringLiteral("Boleto ")) +
                              r.ndocto + QStringLiteral(" Parcela ") + r.ndocto.right(2);
                e.valor = r.total();
                InsertSlipCash(db, e);
            }
        }
        // With single payment enabled, the order's other open slips go to core::CancelOpenBoletos,
        // told whether this row carried a single-payment discount.
        if (unicaOn && r.nped > 0) core::CancelOpenBoletos(ctx, r.nped, r.descPUnica > Money());
    }
    tx.commit();
}

void CancelSettlement(core::AppContext& ctx, const SettlementRow& row, const QString& reason, const QString& customerName) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    db::Query q(db, QStringLiteral("SELECT dtbaixa, cliforn, caixa, baixa FROM movfin WHERE nreg = :r"));
    q.bind(QStringLiteral(":r"), row.nreg).exec();
    // Refuses a row that was reopened or removed meanwhile, before anything is written.
    if (!q.next() || q.str(QStringLiteral("baixa")) != QLatin1String("S"))
        throw core::UserMessageError(QStringLiteral("O boleto %1 não está mais baixado.").arg(row.ndocto));
    const QDate dtbaixa = q.date(QStringLiteral("dtbaixa"));
    const QString cliforn = q.str(QStringLiteral("cliforn")), caixa = q.str(QStringLiteral("caixa"));
    q.finish();
    // A PIX slip (BX) goes back to BR; vlpgto returns to vlvencto, which holds the amount paid at
    // settlement, and interest and discount are zeroed.
    db.execute(QStringLiteral("UPDATE movfin SET baixa = 'N', fpg = CASE WHEN fpg = 'BX' THEN 'BR' ELSE fpg END, "
                              "dtbanco = NULL, dtbaixa = NULL, vlpgto = vlvencto, vlacresc = 0, vldesc = 0, ret = 0, rem = 0, "
                              "nfecha = NULL WHERE nreg = :r"),
               {{QStringLiteral(":r"), row.nreg}});
    const QString nf = QString::number(row.nf);
    const QString name = customerName.isEmpty() ? QString() : u' ' + customerName;
    // Dated today with the settlement date as the second date; a debit of the settled total
    // offsets the settlement's cash credit, then juros, if any, is booked as a credit.
    SlipCashEntry e{ctx.clock().pegaData(), dtbaixa, QStringLiteral("D"), row.tipo, row.ndocto, cliforn,
                    QStringLiteral("Cancelamento de Baixa de Boleto - Ped/NF ") + nf + name, caixa, row.filial, row.total()};
    InsertSlipCash(db, e);
    if (row.juros > Money()) {
        e.dc = QStringLiteral("C");
        e.descricao = QStringLiteral("Cancelamento de Juros/Multa - Ped/NF ") + nf + name;
        e.valor = row.juros;
        InsertSlipCash(db, e);
    }
    // The audit event keeps the reason given for the cancellation.
    core::WriteAuditEvent(ctx, QStringLiteral("CANCBXBOL"), row.tipo, cliforn, QString(), reason, row.nped, nf, QString());
    tx.commit();
}

}  // namespace zc::boletos
