/*
 * Lists the pending documents of one kind: quotes, reservations, orders to suppliers or orders to
 * a branch. PendingModeOf maps the operation word to the op code, line table and party type, and
 * BuildPendingListQuery uses these with a filter to build SQL and bound parameters.
 * PendingRow::fromRecord reads the selected columns into a row. PendingRowName adds student
 * details to the party name. TogglePendingUrgency flips the priority of a sent document and
 * carries it to the pedfor demand lines, in one transaction.
 */
#include "orders/PendingDocuments.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::orders {

namespace {

// The party type is part of the join condition, so documents whose party is missing or of another
// type still appear, with a null name; :tipo is bound to mode.partyType.
const char* const kListColumns =
    "SELECT ped.nped, ped.op, ped.travapr, ped.cliforn, cf.nome, cf.estado, ped.fpg, ped.dtped, ped.vlped, ped.env, "
    "ped.narq, ped.vendedor, ped.transp, ped.usuario, ped.conf, ped.parc, ped.vloutros, ped.vlacess, ped.nsite, "
    "ped.stsite, ped.ndocto, ped.compl, ped.validade, ped.autoriza, ped.dtautoriza, ped.entrega, ped.instituicao, "
    "ped.aluno, ped.priori FROM ctrped ped LEFT JOIN cliforn cf ON (ped.cliforn = cf.codigo AND cf.tipo = :tipo)";

}  // namespace

// Any unknown word falls back to quotes, and opWord is rewritten to "Orçamento".
PendingMode PendingModeOf(const QString& opWord) {
    PendingMode m;
    m.opWord = opWord;
    if (opWord == QLatin1String("Reserva")) {
        m.op = QStringLiteral("R");
        m.lineTable = QStringLiteral("Reserva");
        m.partyWord = QStringLiteral("Cliente");
        m.partyType = QStringLiteral("C");
        m.caption = QStringLiteral("Cadastro de Reservas");
    } else if (opWord == QLatin1String("Pedido")) {
        m.op = QStringLiteral("P");
        m.lineTable = QStringLiteral("Pedfor");
        m.partyWord = QStringLiteral("Fornec");
        m.partyType = QStringLiteral("F");
        m.caption = QStringLiteral("Pedidos ao Fornecedor");
    } else if (opWord == QLatin1String("Ped Filial")) {
        m.op = QStringLiteral("X");
        m.lineTable = QStringLiteral("Pedfil");
        m.partyWord = QStringLiteral("Filial");
        m.partyType = QStringLiteral("X");
        m.caption = QStringLiteral("Pedidos a Filial");
    } else {
        m.opWord = QStringLiteral("Orçamento");
        m.op = QStringLiteral("O");
        m.lineTable = QStringLiteral("Orc");
        m.partyWord = QStringLiteral("Cliente");
        m.partyType = QStringLiteral("C");
        m.caption = QStringLiteral("Orçamentos ao Cliente");
    }
    return m;
}

// Missing keys give empty strings and zeros. env, fpg, usuario and ndocto are trimmed, so checks
// such as env == "F" or ndocto.isEmpty() ignore surrounding spaces.
PendingRow PendingRow::fromRecord(const QVariantMap& r) {
    auto s = [&r](const char* k) { return r.value(QString::fromLatin1(k)).toString(); };
    auto i = [&r](const char* k) { return r.value(QString::fromLatin1(k)).toInt(); };
    auto m = [&r](const char* k) { return Money::fromVariant(r.value(QString::fromLatin1(k))); };
    PendingRow row;
    row.nped = i("nped");
    row.op = s("op");
    row.env = s("env").trimmed();
    row.cliforn = s("cliforn");
    row.nome = s("nome");
    row.fpg = s("fpg").trimmed();
    row.usuario = s("usuario").trimmed();
    row.ndocto = s("ndocto").trimmed();
    row.vendedor = s("vendedor");
    row.transp = s("transp");
    row.instituicao = s("instituicao");
    row.dtped = db::Query::toDate(r.value(QStringLiteral("dtped")));
    row.vlped = m("vlped");
    row.vloutros = m("vloutros");
    row.vlacess = m("vlacess");
    row.parc = i("parc");
    row.nsite = i("nsite");
    row.narq = i("narq");
    row.aluno = i("aluno");
    row.priori = i("priori");
    row.travapr = db::Query::toFlag(r.value(QStringLiteral("travapr")));
    return row;
}

// Reservations have no "Pedidos" choice; their sent state is already 'P'.
QStringList PendingStatusChoices(const PendingMode& mode) {
    if (mode.reservation())
        return {QStringLiteral("Todos"), QStringLiteral("Abertos"), QStringLiteral("Enviados"), QStringLiteral("Finalizados")};
    return {QStringLiteral("Todos"), QStringLiteral("Abertos"), QStringLiteral("Enviados"), QStringLiteral("Pedidos"),
            QStringLiteral("Finalizados")};
}

// The key filters are exclusive, in priority order: nped, then nsite, then narq. Only the period
// branch applies the name, status, seller and site filters. Every branch ends with a WHERE clause,
// so the op and branch conditions are appended with AND.
PendingListQuery BuildPendingListQuery(core::AppContext& ctx, const PendingMode& mode, const PendingFilter& f) {
    PendingListQuery q;
    q.sql = QString::fromLatin1(kListColumns);
    q.params = {{QStringLiteral(":tipo"), mode.partyType}};
    if (f.nped > 0) {
        q.sql += QStringLiteral(" WHERE (ped.nped = :nped)");
        q.params.push_back({QStringLiteral(":nped"), f.nped});
    } else if (f.nsite > 0) {
        q.sql += QStringLiteral(" WHERE (ped.nsite = :nsite)");
        q.params.push_back({QStringLiteral(":nsite"), f.nsite});
    } else if (f.narq > 0) {
        q.sql += QStringLiteral(" WHERE (ped.instituicao = :escola) AND (ped.narq = :narq)");
        q.params.push_back({QStringLiteral(":escola"), f.escola.trimmed()});
        q.params.push_back({QStringLiteral(":narq"), f.narq});
    } else {
        q.sql += QStringLiteral(" WHERE (ped.dtped BETWEEN :inicio AND :fim)");
        q.params.push_back({QStringLiteral(":inicio"), f.inicio});
        q.params.push_back({QStringLiteral(":fim"), f.fim});
        if (f.geral) {
            const QString nome = f.nome.trimmed();
            const QString baseObs = core::ReadBaseObs(ctx.db());
            // This branch applies when the base obs starts with '6' and a name is given.
            if (baseObs.startsWith(QLatin1Char('6')) && !nome.isEmpty()) {
                // The customer search of the installations that keep students finds the codes; none
                // found leaves the period list as it is.
                const QList<core::Party> found = core::SearchCustomers(ctx.db(), f.tipoPesq, nome);
                QStringList marks;
                // One placeholder per code found (":cf0", ":cf1", and so on).
                for (int i = 0; i < found.size(); ++i) {
                    const QString p = QStringLiteral(":cf%1").arg(i);
                    marks << p;
                    q.params.push_back({p, found[i].codigo});
                }
                if (!marks.isEmpty()) q.sql += QStringLiteral(" AND (cf.codigo IN (%1))").arg(marks.join(QLatin1Char(',')));
            } else if (!nome.isEmpty() && f.tipoPesq == QStringLiteral("Código/Nome")) {
                q.params.push_back({QStringLiteral(":nome"), QLatin1Char('%') + nome + QLatin1Char('%')});
                // Names longer than 8 characters match by LIKE only; shorter ones also match an
                // exact code, so "123" finds code 123 or any name containing "123".
                if (nome.size() > 8) {
                    q.sql += QStringLiteral(" AND (cf.nome LIKE :nome)");
                } else {
                    q.sql += QStringLiteral(" AND ((cf.codigo = :codigo) OR (cf.nome LIKE :nome))");
                    q.params.push_back({QStringLiteral(":codigo"), nome});
                }
            } else if (!nome.isEmpty() && f.tipoPesq == QLatin1String("CPF/CNPJ")) {
                q.sql += QStringLiteral(" AND (cf.cgc = :cgc)");
                q.params.push_back({QStringLiteral(":cgc"), core::DigitsOnly(nome)});
            } else if (!f.escola.trimmed().isEmpty()) {
                // Outside the "Escola" search, the escola field carries a student number, which is
                // matched together with the chosen customer.
                if (f.tipoPesq == QLatin1String("Escola")) {
                    q.sql += QStringLiteral(" AND (ped.instituicao = :escola)");
                    q.params.push_back({QStringLiteral(":escola"), f.escola.trimmed()});
                } else {
                    q.sql += QStringLiteral(" AND (ped.cliforn = :alcli) AND (ped.aluno = :aluno)");
                    q.params.push_back({QStringLiteral(":alcli"), f.alunoCliente});
                    q.params.push_back({QStringLiteral(":aluno"), f.escola.trimmed().toInt()});
                }
            }
        }
        // Reservations are saved as "P" when sent: their "Enviados" are those.
        const QString st = f.status;
        if (st == QLatin1String("Abertos"))
            q.sql += QStringLiteral(" AND ((ped.env = '') OR (ped.env IS NULL))");
        else if (st == QLatin1String("Enviados") && mode.reservation())
            q.sql += QStringLiteral(" AND (ped.env = 'P')");
        else if (st == QLatin1String("Enviados"))
            q.sql += QStringLiteral(" AND (ped.env = 'E')");
        else if (st == QLatin1String("Pedidos"))
            q.sql += QStringLiteral(" AND (ped.env = 'P')");
        else if (st == QLatin1String("Finalizados"))
            q.sql += QStringLiteral(" AND ((ped.env = 'F') OR (ped.env = 'C'))");
        if (!f.vendedor.isEmpty()) {
            q.sql += QStringLiteral(" AND (ped.vendedor = :vend)");
            q.params.push_back({QStringLiteral(":vend"), f.vendedor});
        }
        if (f.site) q.sql += QStringLiteral(" AND (ped.nsite > 0)");
    }
    q.sql += QStringLiteral(" AND (ped.op = :op) AND (ped.filial = :filial)");
    q.params.push_back({QStringLiteral(":op"), mode.op});
    q.params.push_back({QStringLiteral(":filial"), ctx.session().vFilial});
    // Identifiers come only from this choice.
    q.sql += f.sortColumn == QLatin1String("nome") ? QStringLiteral(" ORDER BY cf.nome, ped.nped")
                                                   : QStringLiteral(" ORDER BY ped.nped");
    return q;
}

QString PendingRowName(core::AppContext& ctx, const QString& baseObs, const QVariantMap& row) {
    const QString nome = row.value(QStringLiteral("nome")).toString();
    const int aluno = row.value(QStringLiteral("aluno")).toInt();
    // baseObs is compared as a string, so a first character below "5" or no student gives the
    // plain name. Otherwise the result is "name / student / series", with blank parts skipped.
    if (baseObs.left(1) < QLatin1String("5") || aluno <= 0) return nome;
    db::Query q(ctx.db(), QStringLiteral("SELECT nome, serie FROM alunos WHERE codigo = :c AND nreg = :n"));
    q.bind({{QStringLiteral(":c"), row.value(QStringLiteral("cliforn")).toString()}, {QStringLiteral(":n"), aluno}}).exec();
    if (!q.next()) return nome;
    QStringList parts;
    for (const QString& p : {nome, q.str(QStringLiteral("nome")).trimmed(), q.str(QStringLiteral("serie")).trimmed()})
        if (!p.trimmed().isEmpty()) parts << p.trimmed();
    return parts.join(QStringLiteral(" / "));
}

int TogglePendingUrgency(core::AppContext& ctx, const PendingRow& row) {
    // Only documents with env 'P' change; any other document returns -1 with nothing written.
    if (row.env != QLatin1String("P")) return -1;
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    int priority = 1;
    // From 0 to 1: each reserved line is tied to its oldest unattached pedfor demand row of the
    // same product and quantity; for example, a line with qtde 3 ignores demand rows of qtde 5.
    if (row.priori == 0) {
        db.execute(QStringLiteral("UPDATE ctrped SET priori = 1 WHERE nped = :n"), {{QStringLiteral(":n"), row.nped}});
        db::Query lines(db, QStringLiteral("SELECT nbook, qtde FROM orc WHERE nped = :n AND baixa = 'R' ORDER BY nreg"));
        lines.bind(QStringLiteral(":n"), row.nped).exec();
        while (lines.next()) {
            // The first demand line of the product not yet tied to a quote with the same quantity.
            const QVariant nreg = db.scalar(
                QStringLiteral("SELECT nreg FROM pedfor WHERE nped = 0 AND nbook = :b AND norc IS NULL AND qtde = :q "
                               "ORDER BY nreg LIMIT 1"),
                {{QStringLiteral(":b"), lines.str(QStringLiteral("nbook"))}, {QStringLiteral(":q"), lines.toInt(QStringLiteral("qtde"))}});
            // A line without a matching demand row is skipped; the document is still marked
            // urgent.
            if (nreg.isNull()) continue;
            db.execute(QStringLiteral("UPDATE pedfor SET priori = 1, norc = :n WHERE nreg = :r"),
                       {{QStringLiteral(":n"), row.nped}, {QStringLiteral(":r"), nreg}});
        }
    } else {
        // A priority of 1 goes to 0, and any other non-zero value goes to 1. Demand rows already
        // tied by norc follow the new value.
        priority = row.priori == 1 ? 0 : 1;
        db.execute(QStringLiteral("UPDATE ctrped SET priori = :p WHERE nped = :n"),
                   {{QStringLiteral(":p"), priority}, {QStringLiteral(":n"), row.nped}});
        db.execute(QStringLiteral("UPDATE pedfor SET priori = :p WHERE norc = :n"),
                   {{QStringLiteral(":p"), priority}, {QStringLiteral(":n"), row.nped}});
    }
    tx.commit();
    return priority;
}

}  // namespace zc::orders
