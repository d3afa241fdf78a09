/*
 * Builds and records a slip run of many customers. FindRunSlips loads open receivables in customer
 * and due-date order, FiltraBoletos numbers consecutive rows into groups, and AgrupaBoletos turns
 * each group into one RunLine whose members index the slip list. RecordRunLines saves the marked
 * lines, first turning each multi-member group into a new receivable. MarkedReceivables and
 * NumberSlips then work on those receivables, so they must come after RecordRunLines has set each
 * line's nregext.
 */
#include "boletos/SlipRun.h"

#include "boletos/FrmUtilBoletos.h"
#include "boletos/OrderSlips.h"
#include "core/AppContext.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace zc::boletos {

QList<RunSlip> FindRunSlips(db::Connection& db, const RunSearch& s) {
    // The inner join drops receivables whose customer code has no 'C' row in cliforn.
    QString sql = QStringLiteral("SELECT movfin.*, cliforn.nome AS nome FROM movfin INNER JOIN cliforn ON "
                                 "(movfin.cliforn = cliforn.codigo AND cliforn.tipo = 'C') WHERE ");
    db::Params p;
    // A remittance file number replaces every other filter: all receivables of that file come
    // back, whatever their branch, form or state.
    if (!s.remFile.trimmed().isEmpty()) {
        int n = 0;
        if (!WholeNumber(s.remFile, &n)) throw core::UserMessageError(QStringLiteral("Digite um número de arquivo válido"));
        sql += QStringLiteral("movfin.rem = :rem");
        p.push_back({QStringLiteral(":rem"), n});
    } else {
        const QString col = s.byDueDate ? QStringLiteral("movfin.dtpgto") : QStringLiteral("movfin.dtlcto");
        sql += col + QStringLiteral(" BETWEEN :a AND :b AND movfin.fpg = 'BR' AND movfin.baixa = 'N'");
        sql += s.reprint ? QStringLiteral(" AND COALESCE(movfin.ndocto, '') <> ''")
                         : QStringLiteral(" AND COALESCE(movfin.ndocto, '') = ''");
        if (!s.showAll) sql += QStringLiteral(" AND movfin.nf IS NOT NULL AND movfin.nf > 0");
        if (s.pessoa == 1) sql += QStringLiteral(" AND cliforn.fj = 'F'");
        if (s.pessoa == 2) sql += QStringLiteral(" AND cliforn.fj = 'J'");
        // Rows with a group number are left out, so members of a group recorded earlier do not
        // appear again.
        sql += QStringLiteral(" AND movfin.filial = :fil AND COALESCE(movfin.grupo, 0) = 0");
        p.push_back({QStringLiteral(":a"), s.first});
        p.push_back({QStringLiteral(":b"), s.last});
        p.push_back({QStringLiteral(":fil"), s.filial});
    }
    // This order puts each customer's rows of one due date next to each other, which the grouping
    // relies on.
    sql += QStringLiteral(" ORDER BY nome, movfin.cliforn, movfin.dtpgto, movfin.nf, movfin.nped, movfin.compl, movfin.nreg");
    db::Query q(db, sql);
    q.bind(p).exec();
    QList<RunSlip> out;
    while (q.next()) {
        RunSlip r;
        r.r = ReadSlipRow(q, true);
        r.nominal = q.str(QStringLiteral("nominal")).trimmed();
        out << r;
    }
    return out;
}

bool FiltraBoletos(QList<RunSlip>& slips, bool agrupar) {
    if (slips.isEmpty()) return false;
    int counter = 0;
    // A group is a row plus the consecutive rows of the same customer and due date: rows (c1,
    // 10th), (c1, 10th), (c1, 12th), (c2, 12th) get groups 1, 1, 2, 3. Only the leading row's
    // nominal is checked, so a UNICA row starts a group of its own.
    for (int i = 0; i < slips.size();) {
        ++counter;
        slips[i].runGroup = counter;
        int j = i + 1;
        if (agrupar && slips[i].nominal != QLatin1String("UNICA"))
            for (; j < slips.size() && slips[j].r.cliforn == slips[i].r.cliforn && slips[j].r.dtpgto == slips[i].r.dtpgto; ++j)
                slips[j].runGroup = counter;
        i = j;
    }
    std::stable_sort(slips.begin(), slips.end(), [](const RunSlip& a, const RunSlip& b) { return a.runGroup < b.runGroup; });
    return true;
}

QList<RunLine> AgrupaBoletos(const QList<RunSlip>& slips, bool booklet) {
    QList<RunLine> lines;
    // Each pass consumes one run of equal runGroup, so the slips must be in group order as
    // FiltraBoletos leaves them.
    for (int i = 0; i < slips.size();) {
        const SlipRow& f = slips[i].r;
        RunLine l;
        l.dtvencto = f.dtpgto;
        l.cliente = f.nome;
        l.cliforn = f.cliforn;
        l.nrobanco = f.nrobanco;
        l.compl_ = core::PadLeft(f.compl_, 2, u'0');
        QString key;
        bool storedDoc = false;
        // A document number starting with "00" is reused as it stands; otherwise the key is the NF
        // (not in booklets) or the order number plus the instalment code, e.g. NF 1234 with compl
        // "01" gives ndocto "123401".
        if (f.ndocto.startsWith(QLatin1String("00"))) {
            key = f.ndocto;
            storedDoc = true;
            l.descr = QStringLiteral("NF ");
        } else if (f.nf > 0 && !booklet) {
            key = QString::number(f.nf);
            l.descr = QStringLiteral("NF ");
        } else {
            key = QString::number(f.nped);
            l.descr = QStringLiteral("Ped ");
        }
        int j = i;
        for (; j < slips.size() && slips[j].runGroup == slips[i].runGroup; ++j) {
            const SlipRow& r = slips[j].r;
            l.descr += u' ' + (r.nf > 0 && !booklet ? QString::number(r.nf) : QString::number(r.nped));
            l.valor += r.vlpgto;
            l.members << j;
        }
        // A single receivable is written directly; a group keeps only its run number until
        // RecordRunLines creates its receivable.
        if (l.members.size() == 1) l.nregext = f.nreg;
        else l.grupo = slips[i].runGroup;
        l.ndocto = storedDoc ? key : key + l.compl_;
        lines << l;
        i = j;
    }
    return lines;
}

void RecordRunLines(core::AppContext& ctx, const SlipAccount& account, QList<RunLine>& lines, const QList<RunSlip>& slips,
                    bool groupsOnly) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // Works on a copy handed back only after commit, so a failure leaves the caller's lines as
    // they were.
    QList<RunLine> recorded = lines;
    for (RunLine& l : recorded) {
        if (!l.marked) continue;
        // nregext still zero marks a group not yet recorded; once recorded it holds the new
        // receivable, so a later call after a groupsOnly one does not create the group twice.
        if (l.members.size() > 1 && l.nregext == 0) {
            QList<SlipRow> rows;
            GroupPlan plan;
            for (int m : l.members) {
                SlipRow r = slips.at(m).r;
                // The group takes its first member's entry date; nfs and peds list the members'
                // fiscal documents or, without one, their orders.
                if (plan.members.isEmpty()) plan.dtLcto = r.dtlcto;
                plan.members << int(rows.size());
                if (r.nf > 0) plan.nfs += QString::number(r.nf) + QStringLiteral("  ");
                else plan.peds += QString::number(r.nped) + u' ';
                rows << r;
            }
            plan.total = l.valor;
            const int grupo = SaveGroup(ctx, rows, plan, l.dtvencto, l.cliforn, l.cliente);
            // SaveGroup returns the group number, and the open row carrying it is the receivable
            // that stands for the group.
            l.nregext = db.scalar(QStringLiteral("SELECT nreg FROM movfin WHERE grupo = :g AND baixa = 'N'"),
                                  {{QStringLiteral(":g"), grupo}})
                            .toInt();
        }
        if (groupsOnly) continue;
        if (l.members.size() > 1)
            db.execute(QStringLiteral("UPDATE movfin SET descricao = :d WHERE nreg = :r"),
                       {{QStringLiteral(":d"), l.descr.left(70)}, {QStringLiteral(":r"), l.nregext}});
        // The document number is cut to 16 characters, a group's description to 70, and an empty
        // slip number is stored as NULL.
        db.execute(QStringLiteral("UPDATE movfin SET ndocto = :doc, banco = :b, conta = :c, nrobanco = :n WHERE nreg = :r"),
                   {{QStringLiteral(":doc"), l.ndocto.left(16)},
                    {QStringLiteral(":b"), account.codigo},
                    {QStringLiteral(":c"), account.conta},
                    {QStringLiteral(":n"), l.nrobanco.isEmpty() ? QVariant() : QVariant(l.nrobanco)},
                    {QStringLiteral(":r"), l.nregext}});
    }
    tx.commit();
    lines = recorded;
}

void NumberSlips(core::AppContext& ctx, TFrmUtilBoletos& engine, QList<SlipRow>& rows) {
    db::Transaction tx(ctx.db());
    // Rows already numbered are skipped; a missing document number is made first because the slip
    // number is built from it. The copy replaces rows only after commit.
    QList<SlipRow> numbered = rows;
    const SlipAccount& a = engine.account();
    for (SlipRow& r : numbered) {
        if (!r.nrobanco.isEmpty()) continue;
        if (r.ndocto.isEmpty()) r.ndocto = DocumentNumber(r);
        r.nrobanco = engine.NossoNumeroGravado(engine.CriaNossoNumero(r.ndocto));
        r.banco = a.codigo;
        r.conta = a.conta;
        engine.GravaBoleto(r.nrobanco, r.ndocto, r.compl_, r.banco, r.conta, r.descricao, r.nreg, QDate());
    }
    tx.commit();
    rows = numbered;
}

QList<SlipRow> MarkedReceivables(db::Connection& db, const QList<RunLine>& lines) {
    QList<SlipRow> out;
    for (const RunLine& l : lines) {
        if (!l.marked) continue;
        db::Query q(db, QStringLiteral("SELECT movfin.*, cliforn.nome AS nome FROM movfin LEFT JOIN cliforn ON "
                                       "(movfin.cliforn = cliforn.codigo AND cliforn.tipo = 'C') WHERE movfin.nreg = :r"));
        // Looks up each marked line's receivable by nregext; a row gone meanwhile aborts with its
        // document number.
        q.bind(QStringLiteral(":r"), l.nregext).exec();
        if (!q.next()) throw core::UserMessageError(QStringLiteral("O título %1 não existe mais.").arg(l.ndocto));
        SlipRow r = ReadSlipRow(q, true);
        r.imp = QStringLiteral("S");
        out << r;
    }
    return out;
}

}  // namespace zc::boletos
