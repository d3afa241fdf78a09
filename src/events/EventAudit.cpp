/*
 * Lists and settles the still-open lines of an event's op 'E' orders for the session's branch.
 * AuditCgr only reads them. SettleEventAudit runs the same query and, in one transaction, writes a
 * new ctr order with one movcli line per open line for its outstanding quantity. It then marks
 * each source line as settled. For a sale it also books two caixa entries and a movfin entry. Last
 * it stores the summed total on the new order. Nothing is written when no line is open.
 */
#include "events/EventAudit.h"

#include "core/AppContext.h"
#include "core/NumberCounter.h"
#include "events/FixedWidthText.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::events {

namespace {

// A line is open when baixa is null, a single space or empty, and dif is the quantity still
// outstanding. Both functions use this text, so the lines listed are the lines settled.
const QString kAuditSql = QStringLiteral(
    "SELECT ctr.dtped, ctr.nped, ctr.op, ctr.nf, ctr.vendedor, mov.nreg, mov.nbook, mov.shortn, mov.qtde, mov.baixa, "
    "mov.qtbaixa, mov.qtde - mov.qtbaixa AS dif, mov.prunit, lv.isbn1, lv.author, lv.title, lv.edition, lv.ano, lv.di, "
    "lv.sellpr, lv.tpprod, lv.prcusto FROM ctr INNER JOIN movcli mov ON ctr.nped = mov.nped "
    "INNER JOIN livros lv ON mov.nbook = lv.nbook WHERE ctr.cliforn = :c AND ctr.op = 'E' AND ctr.filial = :f "
    "AND (mov.baixa IS NULL OR mov.baixa = ' ' OR mov.baixa = '') ORDER BY lv.author, mov.nreg");


}  // namespace

report::RowSet AuditCgr(core::AppContext& ctx, const QString& event) {
    // The event code is bound as the party (cliforn) of the orders searched.
    return report::RowSet::fromSql(ctx.db(), kAuditSql, {{QStringLiteral(":c"), event}, {QStringLiteral(":f"), ctx.session().vFilial}});
}

int SettleEventAudit(core::AppContext& ctx, const QString& event, const QString& eventName, bool sale) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    // Every write below runs inside this transaction, committed only after the order total is
    // stored.
    db::Transaction tx(db);
    struct Line {
        int nreg, dif, nf;
        QString nbook, di, tpprod, shortn;
        Money prcusto, sellpr, prunit;
    };
    QList<Line> lines;
    {
        db::Query q(db, kAuditSql);
        q.bind({{QStringLiteral(":c"), event}, {QStringLiteral(":f"), s.vFilial}}).exec();
        while (q.next())
            lines.append({q.toInt(QStringLiteral("nreg")), q.toInt(QStringLiteral("dif")), q.toInt(QStringLiteral("nf")),
                          q.str(QStringLiteral("nbook")), q.str(QStringLiteral("di")), q.str(QStringLiteral("tpprod")),
                          q.str(QStringLiteral("shortn")), q.money(QStringLiteral("prcusto")), q.money(QStringLiteral("sellpr")),
                          q.money(QStringLiteral("prunit"))});
    }
    // With no open line this returns 0 before a number is taken or anything is written.
    if (lines.isEmpty()) return 0;
    const QDateTime now = ctx.clock().pegaDataHora();
    const QDate today = now.date();
    // The new order number is taken inside the same transaction as the writes that use it.
    const int nped = core::TakeNextNumber(db, QStringLiteral("ctr"), QStringLiteral("ctr"), QStringLiteral("nped"));
    // sale picks the op code, which is also the baixa mark later written on the source lines. It
    // also decides the ctr fields: seller, payment form, installments and register are filled only
    // for a sale, and obs only for an adjustment.
    const QString op = sale ? QStringLiteral("2") : QStringLiteral("H");
    db.execute(QStringLiteral("INSERT INTO ctr (nped, cliforn, cgr, es, usuario, filial, tipo, hora, dtped, dt_docto, op, "
                              "vendedor, fpg, parc, caixa, obs) VALUES (:n, :c, :c2, 'S', :u, :f, 'C', :h, :d, :dd, :op, :v, "
                              ":fpg, :parc, :cx, :obs)"),
               {{QStringLiteral(":n"), nped},
                {QStringLiteral(":c"), event},
                {QStringLiteral(":c2"), event},
                {QStringLiteral(":u"), s.vUsuario},
                {QStringLiteral(":f"), s.vFilial},
                {QStringLiteral(":h"), now.time().toString(QStringLiteral("hh:mm"))},
                {QStringLiteral(":d"), today},
                {QStringLiteral(":dd"), now},
                {QStringLiteral(":op"), op},
                {QStringLiteral(":v"), sale ? TextOrNull(s.vUsuario) : QVariant(QMetaType::fromType<QString>())},
                {QStringLiteral(":fpg"), sale ? QVariant(QStringLiteral("R$")) : QVariant(QMetaType::fromType<QString>())},
                {QStringLiteral(":parc"), sale ? QVariant(1) : QVariant(QMetaType::fromType<int>())},
                {QStringLiteral(":cx"), sale ? QVariant(QStringLiteral("9")) : QVariant(QMetaType::fromType<QString>())},
                {QStringLiteral(":obs"), sale ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("Ajuste de Cgr/Evento"))}});
    // Sum of every line's value, kept at full precision for vlped and the cash entries.
    Money total;
    db::Query ins(db, QStringLiteral("INSERT INTO movcli (nped, nbook, di, tpprod, prcusto, nregant, opant, nf_ant, qtde, qtbaixa, "
                                     "prlista, prunit, filial, vlvenda, shortn) VALUES (:n, :b, :di, :tp, :pc, :nra, 'E', :nfa, "
                                     ":q, 0, :pl, :pu, :f, :vl, :sn)"));
    for (const Line& l : lines) {
        // Each line is worth its unit price times its outstanding quantity, e.g. prunit 12,50 and
        // dif 3 give 37,50. vlvenda stores that value truncated, not rounded, to 2 decimals.
        const Money value = l.prunit * int64_t(l.dif);
        total += value;
        ins.bind({{QStringLiteral(":n"), nped},
                  {QStringLiteral(":b"), l.nbook},
                  {QStringLiteral(":di"), TextOrNull(l.di)},
                  {QStringLiteral(":tp"), TextOrNull(l.tpprod)},
                  {QStringLiteral(":pc"), QVariant::fromValue(l.prcusto)},
                  {QStringLiteral(":nra"), l.nreg},
                  {QStringLiteral(":nfa"), l.nf ? QVariant(l.nf) : QVariant(QMetaType::fromType<int>())},
                  {QStringLiteral(":q"), l.dif},
                  {QStringLiteral(":pl"), QVariant::fromValue(l.sellpr)},
                  {QStringLiteral(":pu"), QVariant::fromValue(l.prunit)},
                  {QStringLiteral(":f"), s.vFilial},
                  {QStringLiteral(":vl"), QVariant::fromValue(value.truncated(2))},
                  {QStringLiteral(":sn"), TextOrNull(l.shortn)}})
            .exec();
        // Setting baixa drops the source line from kAuditSql's open lines, so a second settlement
        // finds nothing.
        db.execute(QStringLiteral("UPDATE movcli SET baixa = :b, qtbaixa = qtde WHERE nreg = :r"),
                   {{QStringLiteral(":b"), sale ? QStringLiteral("2") : QStringLiteral("H")}, {QStringLiteral(":r"), l.nreg}});
    }
    ins.finish();
    if (sale) {
        const QString doc = QString::number(nped);
        // Each call writes a caixa entry for the whole total, dated today on both dates, with the
        // new order number as document. The event goes into cgr only when withEvent is set.
        const auto cash = [&](const char* dc, const char* fpg, const QString& desc, bool withEvent) {
            db.execute(QStringLiteral("INSERT INTO caixa (nped, data, dtvencto, ndocto, valor, cliforn, caixa, filial, dc, fpg, "
                                      "descricao, cgr) VALUES (:n, :d, :d, :nd, :v, :c, '9', :f, :dc, :fpg, :desc, :cgr)"),
                       {{QStringLiteral(":n"), nped},
                        {QStringLiteral(":d"), today},
                        {QStringLiteral(":nd"), doc},
                        {QStringLiteral(":v"), QVariant::fromValue(total)},
                        {QStringLiteral(":c"), event},
                        {QStringLiteral(":f"), s.vFilial},
                        {QStringLiteral(":dc"), QString::fromLatin1(dc)},
                        {QStringLiteral(":fpg"), QString::fromLatin1(fpg)},
                        {QStringLiteral(":desc"), desc},
                        {QStringLiteral(":cgr"), withEvent ? QVariant(event) : QVariant(QMetaType::fromType<QString>())}});
        };
        // Two entries of the same total, dc "D" then "C"; only the second names the event.
        cash("D", "NF", QStringLiteral("Venda em Reais"), false);
        cash("C", "R$", QStringLiteral("Pagto R$ Ped ") + doc, true);
        // The third character of BaseObs picks the ccusto value: "S" selects 03.012, and anything
        // else, a shorter text included, selects 00.01.
        const bool obsS = orders::BaseObs(db).mid(2, 1) == QLatin1String("S");
        // The description is the fixed prefix plus the event name, cut to 70 characters.
        db.execute(QStringLiteral("INSERT INTO movfin (tipo, cliforn, filial, nped, dtlcto, dtvencto, dtpgto, dt_docto, fpg, "
                                  "vlvencto, vlpgto, baixa, ndocto, vendedor, descricao, dc, conta, ccusto, caixa, cgr, rem) "
                                  "VALUES ('C', :c, :f, :n, :d, :d, :d, :d, 'R$', :v, :v, 'N', :nd, :vend, :desc, 'C', '99', "
                                  ":cc, '9', :cgr, 0)"),
                   {{QStringLiteral(":c"), event},
                    {QStringLiteral(":f"), s.vFilial},
                    {QStringLiteral(":n"), nped},
                    {QStringLiteral(":d"), today},
                    {QStringLiteral(":v"), QVariant::fromValue(total)},
                    {QStringLiteral(":nd"), doc},
                    {QStringLiteral(":vend"), TextOrNull(s.vUsuario)},
                    {QStringLiteral(":desc"), (QStringLiteral("Ajuste de Congresso/Evento ") + eventName).left(70)},
                    {QStringLiteral(":cc"), obsS ? QStringLiteral("03.012") : QStringLiteral("00.01")},
                    {QStringLiteral(":cgr"), event}});
    }
    // The total is written last, once every line has been summed. For an adjustment it is the same
    // sum, with no cash entries.
    db.execute(QStringLiteral("UPDATE ctr SET vlped = :v, vloutros = 0, vlfrete = 0, vlipi = 0 WHERE nped = :n"),
               {{QStringLiteral(":v"), QVariant::fromValue(total)}, {QStringLiteral(":n"), nped}});
    tx.commit();
    return nped;
}

}  // namespace zc::events
