/*
 * Rebuilds the branch's axfilaped queue from the quote lines dated in a range, optionally limited
 * to one instituicao. Build reads every line before locking, then hands each product's stock to
 * its lines in authorisation order inside one transaction that replaces the old rows. OrderList
 * totals each queued order and adds its service class. OrderRows and PickingListLines read one
 * order's queue rows back, the latter laying them out as fixed-width text lines for a printout.
 */
#include "shipping/picking/PickingQueue.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ProductChecks.h"
#include "core/TextRoutines.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <optional>

namespace zc::shipping {

namespace {

// The LEFT JOIN keeps lines of products with no stock row, and the COALESCEs make their disp 0.
// Unlike the picking candidates, a line stays eligible while qtde exceeds qtbaixa, whatever its
// qtsep.
const char* kQueueLinesSql =
    "SELECT res.*, est.cod_ff, est.disp_ff, COALESCE(est.disp, 0) + COALESCE(est.dp, 0) AS disp, est.locest FROM ("
    "SELECT o.nped, o.nreg, o.nbook, o.shortn, o.qtde, COALESCE(o.qtbaixa, 0) AS qtbaixa, COALESCE(o.qtsep, 0) AS qtsep, "
    "c.entrega, c.instituicao, c.dtped, c.cliforn, c.filial, c.dtautoriza, c.transp FROM ctrped c INNER JOIN orc o ON c.nped = o.nped "
    "WHERE c.dtped >= :d1 AND c.dtped <= :d2 %1 AND o.baixa = 'R' AND o.qtde > COALESCE(o.qtbaixa, 0) AND c.filial = :f1"
    ") res LEFT JOIN estoque est ON res.nbook = est.nbook AND est.filial = :f2 ORDER BY res.nbook, res.dtautoriza, res.nreg";

// SUM(o.qtde) comes from the grouped join. The other totals are correlated subqueries, so they do
// not depend on how many orc rows the join produced. tqtnat sums the open quantity of lines with
// baixa 'E' or 'C', and tasep and tqtsep sum the branch's queue rows.
const char* kQueueOrdersSql =
    "SELECT ctr.nped, ctr.dtped, ctr.cliforn, cl.nome, ctr.vendedor, ctr.nsite, ctr.instituicao, ctr.vlped, ctr.fpg, ctr.entrega, "
    "ctr.dtautoriza, ctr.transp, ctr.aluno, SUM(o.qtde) AS tqtde, "
    "(SELECT SUM(x.qtbaixa) FROM orc x WHERE x.nped = ctr.nped) AS tqtbaixa, "
    "(SELECT SUM(x.qtde - COALESCE(x.qtbaixa, 0)) FROM orc x WHERE x.nped = ctr.nped AND x.baixa IN ('E', 'C')) AS tqtnat, "
    "(SELECT SUM(a.qtde) FROM axfilaped a WHERE a.nped = ctr.nped AND a.filial = :f1) AS tasep, "
    "(SELECT SUM(a.qtsep) FROM axfilaped a WHERE a.nped = ctr.nped AND a.filial = :f2) AS tqtsep "
    "FROM ctrped ctr INNER JOIN orc o ON ctr.nped = o.nped LEFT JOIN cliforn cl ON ctr.cliforn = cl.codigo AND cl.tipo = 'C' "
    "WHERE ctr.nped IN (SELECT DISTINCT nped FROM axfilaped WHERE filial = :f3) AND ctr.env = 'P' "
    "GROUP BY ctr.nped, ctr.dtped, ctr.cliforn, cl.nome, ctr.vendedor, ctr.nsite, ctr.instituicao, ctr.vlped, ctr.fpg, "
    "ctr.entrega, ctr.dtautoriza, ctr.transp, ctr.aluno";

}  // namespace

QDateTime PickingQueue::QueueTime() {
    return db::Query::toDateTime(m_ctx.db().scalar(QStringLiteral("SELECT MAX(hora) FROM axfilaped WHERE filial = :f"),
                                                   {{":f", m_ctx.session().vFilial}}));
}

// Returns a school only when every row of the branch shares one distinct escola; with none or
// several it returns an empty string.
QString PickingQueue::QueueSchool() {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT DISTINCT escola FROM axfilaped WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    QStringList all;
    while (q.next()) all << q.str(QStringLiteral("escola"));
    return all.size() == 1 ? all.first() : QString();
}

BuildResult PickingQueue::Build(const QDate& start, const QDate& end, const QString& escola,
                                const std::function<void(double)>& progress) {
    db::Connection& db = m_ctx.db();
    const QString& f = m_ctx.session().vFilial;
    // The :e placeholder exists only when a school is given, which is why it is bound
    // conditionally below.
    db::Query q(db, QString::fromLatin1(kQueueLinesSql).arg(escola.isEmpty() ? QString() : QStringLiteral("AND c.instituicao = :e")));
    q.bind({{":d1", start}, {":d2", end}, {":f1", f}, {":f2", f}});
    if (!escola.isEmpty()) q.bind(QStringLiteral(":e"), escola);
    q.exec();
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap m;
        for (const char* c : {"nped", "nreg", "nbook", "shortn", "qtde", "qtbaixa", "qtsep", "entrega", "instituicao", "dtped",
                              "cliforn", "dtautoriza", "cod_ff", "disp_ff", "disp", "locest"})
            m.insert(QLatin1String(c), q.value(QLatin1String(c)));
        rows << m;
    }
    BuildResult r;
    // Returning before the transaction leaves the previous queue in place.
    if (rows.isEmpty()) {
        r.outcome = BuildOutcome::NoCandidates;
        r.message = kMsgNadaAtender;
        return r;
    }
    // Another workstation building the same branch's table holds it: the lock wait fails here.
    std::optional<db::Transaction> tx;
    try {
        tx.emplace(db);
        db.execute(QStringLiteral("DELETE FROM axfilaped WHERE filial = :f"), {{":f", f}});
    } catch (const db::DbError&) {
        r.outcome = BuildOutcome::Busy;
        r.message = kMsgOutroUsuario;
        return r;
    }
    const QDateTime now = m_ctx.clock().pegaDataHora();
    if (progress) progress(0);
    int i = 0;
    while (i < rows.size()) {
        const QString nbook = rows[i].value("nbook").toString();
        // The stock figures come from the product's first row, since every row of a product joins
        // the same estoque row. disp_ff is added only when cod_ff is set and ffext has usar_estff
        // set for it in this branch.
        int a = rows[i].value("disp").toInt();
        const QString codFF = rows[i].value("cod_ff").toString().trimmed();
        if (!codFF.isEmpty() &&
            db::Query::toFlag(db.scalar(QStringLiteral("SELECT usar_estff FROM ffext WHERE codigo = :c AND filial = :f"), {{":c", codFF}, {":f", f}})))
            a += rows[i].value("disp_ff").toInt();
        int b = a;
        // b is what remains of the product's stock, and c is what earlier orders hold ahead of
        // this line. Say a is 10. Row 1 has c 4 and open 3: 6 is enough, so it gets 3 and b drops
        // to 7. Row 2 has c 5 and open 4: only 2 is left, so it gets 2 and b becomes 0. Later rows
        // of the product are skipped.
        for (; i < rows.size() && rows[i].value("nbook").toString() == nbook; ++i) {
            if (b <= 0) continue;
            const QVariantMap& m = rows[i];
            const int c = core::PendingQtyAheadOfOrder(m_ctx, nbook, m.value("nped").toInt(), db::Query::toDateTime(m.value("dtautoriza")));
            const int open = m.value("qtde").toInt() - m.value("qtbaixa").toInt();
            if (b - c <= 0 || open <= 0) continue;
            int got = 0;
            if (b - c < open) {
                got = b - c;
                b = 0;
            } else {
                got = open;
                b -= open;
            }
            // When livros has no row, publisher, isbn and title are written empty.
            db::Query lv(db, QStringLiteral("SELECT publisher, isbn1, title, author, edition, ano FROM livros WHERE nbook = :b"));
            lv.bind(QStringLiteral(":b"), nbook).exec();
            const bool found = lv.next();
            const int qtsep = m.value("qtsep").toInt();
            // The queued quantity is what was granted minus what is already separated, floored at
            // 0. entrega is written only when positive, otherwise NULL, and dtped is stored as a
            // datetime at midnight.
            db.execute(QStringLiteral("INSERT INTO axfilaped (nreg, filial, nped, dtped, cliforn, escola, entrega, nbook, publisher, shortn, "
                                      "isbn, title, qtde, qtsep, locest, hora) VALUES (:nreg, :filial, :nped, :dtped, :cliforn, :escola, "
                                      ":entrega, :nbook, :publisher, :shortn, :isbn, :title, :qtde, :qtsep, :locest, :hora)"),
                       {{":nreg", m.value("nreg")}, {":filial", f}, {":nped", m.value("nped")},
                        {":dtped", QDateTime(db::Query::toDate(m.value("dtped")), QTime(0, 0))}, {":cliforn", m.value("cliforn")},
                        {":escola", m.value("instituicao")}, {":entrega", m.value("entrega").toInt() > 0 ? m.value("entrega") : QVariant()},
                        {":nbook", nbook}, {":publisher", found ? lv.str(QStringLiteral("publisher")) : QString()},
                        {":shortn", m.value("shortn")}, {":isbn", found ? lv.str(QStringLiteral("isbn1")) : QString()},
                        {":title", found ? QueueTitle(lv.str(QStringLiteral("title")), lv.str(QStringLiteral("author")),
                                                      lv.str(QStringLiteral("edition")), lv.str(QStringLiteral("ano")))
                                         : QString()},
                        {":qtde", std::max(0, got - qtsep)}, {":qtsep", qtsep}, {":locest", m.value("locest")}, {":hora", now}});
            ++r.rows;
        }
        // Progress is reported as a fraction after each product, not each row.
        if (progress) progress(double(i) / double(rows.size()));
    }
    tx->commit();
    return r;
}

// Column names are lowercased, and perc is appended as the service class. Say tqtde is 10,
// tqtbaixa 2, tqtnat 1, tqtsep 0 and tasep 4. Then ServiceClass(10, 3, 4) gives (3 + 4) * 100 / 10
// = 70, class 2.
report::RowSet PickingQueue::OrderList(Order order) {
    const QString& f = m_ctx.session().vFilial;
    const QString orderBy = order == Order::Cliente ? QStringLiteral(" ORDER BY cl.nome") : order == Order::Vendedor ? QStringLiteral(" ORDER BY ctr.vendedor") : QStringLiteral(" ORDER BY ctr.nped");
    report::RowSet raw = report::RowSet::fromSql(m_ctx.db(), QString::fromLatin1(kQueueOrdersSql) + orderBy, {{":f1", f}, {":f2", f}, {":f3", f}});
    QStringList cols;
    for (const QString& c : raw.columns()) cols << c.toLower();
    cols << QStringLiteral("perc");
    report::RowSet out(cols);
    const int iQt = raw.indexOf(QStringLiteral("tqtde")), iBx = raw.indexOf(QStringLiteral("tqtbaixa")), iNat = raw.indexOf(QStringLiteral("tqtnat")),
              iA = raw.indexOf(QStringLiteral("tasep")), iS = raw.indexOf(QStringLiteral("tqtsep")), iNome = raw.indexOf(QStringLiteral("nome")),
              iAluno = raw.indexOf(QStringLiteral("aluno")), iCli = raw.indexOf(QStringLiteral("cliforn"));
    for (int r = 0; r < raw.rowCount(); ++r) {
        QVector<QVariant> row = raw.row(r);
        // Converting the totals to long long turns NULL sums into 0 before they are added.
        for (int i : {iQt, iBx, iNat, iA, iS}) row[i] = row[i].toLongLong();
        // The student's name and grade join the customer's name on the screen only.
        if (row[iAluno].toInt() > 0) {
            if (const auto st = core::OpenStudent(m_ctx.db(), row[iCli].toString(), row[iAluno].toInt())) {
                QString name = row[iNome].toString();
                if (!st->nome.isEmpty()) name += QStringLiteral(" / ") + st->nome;
                if (!st->serie.isEmpty()) name += QStringLiteral(" / ") + st->serie;
                row[iNome] = name.left(70);
            }
        }
        row << ServiceClass(row[iQt].toLongLong(), row[iBx].toLongLong() + row[iNat].toLongLong(),
                            row[iS].toLongLong() + row[iA].toLongLong());
        out.addRow(row);
    }
    return out;
}

// Rows come ordered by nreg; PickingListLines prints them in this order.
report::RowSet PickingQueue::OrderRows(int nped) {
    return report::RowSet::fromSql(m_ctx.db(), QStringLiteral("SELECT * FROM axfilaped WHERE filial = :f AND nped = :n ORDER BY nreg"),
                                   {{":f", m_ctx.session().vFilial}, {":n", nped}});
}

// An order missing from ctrped yields no lines at all. The first and last lines carry the printer
// markers unchanged. The header gives the company w - 16 characters between two 8-character
// stamps, so the line spans w.
QStringList PickingQueue::PickingListLines(int nped, int w, const QString& companyName, const QDateTime& now) {
    using core::PadCenter;
    using core::PadLeft;
    using core::PadRight;
    using core::ReplicateChar;
    db::Connection& db = m_ctx.db();
    QStringList out;
    db::Query h(db, QStringLiteral("SELECT nped, dtped, cliforn, vendedor, entrega, aluno, instituicao, transp, obs FROM ctrped WHERE nped = :n"));
    h.bind(QStringLiteral(":n"), nped).exec();
    if (!h.next()) return out;
    out << QStringLiteral("</zera><c>");
    out << now.toString(QStringLiteral("dd/MM/yy")) + PadCenter(companyName.trimmed(), w - 16) + now.toString(QStringLiteral("hh:mm:ss"));
    out << ReplicateChar(u'=', w);
    out << QStringLiteral("Pedido: %1 %2").arg(nped).arg(h.date(QStringLiteral("dtped")).toString(QStringLiteral("dd/MM/yy"))) +
               PadCenter(QStringLiteral("Vendedor: ") + h.str(QStringLiteral("vendedor")), w - 38) + QStringLiteral("Itens a Separar");
    const QString cliforn = h.str(QStringLiteral("cliforn"));
    const auto party = core::OpenCustomerByCode(db, QStringLiteral("C"), cliforn);
    out << QStringLiteral("Nome  : ") + cliforn + QStringLiteral(" - ") + (party ? party->nome : QString());
    // The delivery address is used when entrega is positive and found; otherwise the customer's
    // own address is used. When neither is available, no address lines are written.
    const auto delivery = h.toInt(QStringLiteral("entrega")) > 0 ? core::OpenDelivery(db, h.toInt(QStringLiteral("entrega"))) : std::nullopt;
    if (delivery) {
        out << QStringLiteral("End   : ") + delivery->ende + QLatin1Char(' ') + delivery->nume + QLatin1Char(' ') + delivery->comple +
                   QStringLiteral("   ") + delivery->bairroe;
        out << QString(8, u' ') + delivery->cide + QLatin1Char(' ') + delivery->ufe + QStringLiteral(" CEP: ") + delivery->cepe;
    } else if (party) {
        out << QStringLiteral("End   : ") + party->endereco + QLatin1Char(' ') + party->num + QLatin1Char(' ') + party->complemento +
                   QStringLiteral("   ") + party->bairro;
        out << QString(8, u' ') + party->cidade + QLatin1Char(' ') + party->estado + QStringLiteral(" CEP: ") + party->cep;
    }
    if (h.toInt(QStringLiteral("aluno")) > 0) {
        if (const auto st = core::OpenStudent(db, cliforn, h.toInt(QStringLiteral("aluno")))) {
            out << QString();
            out << QStringLiteral("Escola: ") + core::CustomerName(db, st->escola);
            out << QStringLiteral("Aluno : ") + st->nome + QStringLiteral(" / ") + st->serie;
        }
    }
    out << ReplicateChar(u'-', w);
    // The label is 34 characters, so 9 + (w - 43) + 34 fills w. Each item's second line pads w -
    // 34 before its 7 + 14 + 8 + 5 columns.
    out << QStringLiteral("Descricao") + QString(std::max(0, w - 43), u' ') + QStringLiteral("Codigo ISBN          Editora  Qtde");
    out << ReplicateChar(u'-', w);
    const report::RowSet rows = OrderRows(nped);
    long long total = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        out << rows.value(r, QStringLiteral("title")).toString().left(w);
        const int qt = rows.value(r, QStringLiteral("qtde")).toInt();
        out << QString(std::max(0, w - 34), u' ') + PadRight(rows.value(r, QStringLiteral("nbook")).toString(), 7) +
                   PadRight(rows.value(r, QStringLiteral("isbn")).toString(), 14) + PadRight(rows.value(r, QStringLiteral("shortn")).toString(), 8) +
                   PadLeft(QString::number(qt), 5);
        total += qt;
    }
    out << ReplicateChar(u'-', w);
    out << PadRight(QStringLiteral("Total do Pedido"), w - 5) + PadLeft(QString::number(total), 5);
    out << ReplicateChar(u'-', w);
    // Carriage returns are stripped, and empty observation lines are dropped.
    for (const QString& l : h.str(QStringLiteral("obs")).split(QLatin1Char('\n'))) {
        QString line = l;
        line.remove(QLatin1Char('\r'));
        if (!line.isEmpty()) out << line;
    }
    const QString transp = h.str(QStringLiteral("transp")).trimmed();
    if (!transp.isEmpty()) {
        // The carrier line is printed only when the code has a nome in transp.
        const QVariant name = db.scalar(QStringLiteral("SELECT nome FROM transp WHERE codigo = :c"), {{":c", transp}});
        if (!name.isNull()) out << QStringLiteral("Transp: ") + transp + QLatin1Char(' ') + name.toString();
    }
    out << QString();
    out << QStringLiteral("</c></corte_total>");
    return out;
}

}  // namespace zc::shipping
