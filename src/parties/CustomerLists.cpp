/*
 * Runs the two report queries and lays their results out as sheet cells. Each list takes three
 * steps in order. The query function builds SQL by appending one bound condition per non-blank
 * criterion. The subtitle function describes the criteria. The sheet function places the title,
 * the subtitle and a header row above one cell per value.
 */
#include "parties/CustomerLists.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

namespace zc::parties {

namespace {
// Gives the period as month/day/two-digit year between single quotes, and is used only in subtitle
// text.
QString quotedMdy(const QDate& d) { return QLatin1Char('\'') + d.toString(QStringLiteral("MM/dd/yy")) + QLatin1Char('\''); }

// Dates print as day/month/two-digit year and date-times add the time; anything else is trimmed
// text.
QString cellText(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yy"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss"));
    return v.toString().trimmed();
}
}  // namespace

report::RowSet SpcCustomers(core::AppContext& ctx, const SpcFilter& f) {
    // The join to ctr gives one row per order in the period, so a customer with three orders
    // appears three times; BETWEEN includes both ends.
    QString sql = QStringLiteral("SELECT cl.*, ctr.dtped FROM cliforn cl INNER JOIN ctr ON cl.codigo = ctr.cliforn "
                                 "WHERE ctr.dtped BETWEEN :ini AND :fim AND cl.spc = 1 AND cl.tipo = 'C'");
    db::Params p{{QStringLiteral(":ini"), f.inicio}, {QStringLiteral(":fim"), f.fim}};
    // A blank criterion adds nothing; any other value is trimmed and bound under its own name,
    // never spliced into the SQL text.
    auto add = [&](const QString& value, const char* condition, const char* name) {
        if (value.trimmed().isEmpty()) return;
        sql += QLatin1String(condition);
        p.emplace_back(QLatin1String(name), value.trimmed());
    };
    add(f.instituicao, " AND ctr.instituicao = :inst", ":inst");
    add(f.vendedor, " AND ctr.vendedor = :vend", ":vend");
    add(f.cidade, " AND cl.cidade = :cid", ":cid");
    add(f.estado, " AND cl.estado = :uf", ":uf");
    sql += QStringLiteral(" ORDER BY cl.nome");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

QString SpcSubtitle(const SpcFilter& f, const QString& institutionName, const QString& sellerName) {
    QString s = QStringLiteral("Período: ") + quotedMdy(f.inicio) + QStringLiteral(" a ") + quotedMdy(f.fim) + QStringLiteral("  ");
    if (!f.instituicao.trimmed().isEmpty()) s += QStringLiteral("Instituição: ") + institutionName;
    if (!f.vendedor.trimmed().isEmpty()) s += QStringLiteral("  Vendedor: ") + sellerName;
    if (!f.cidade.trimmed().isEmpty()) s += QStringLiteral("  Cidade: ") + f.cidade.trimmed();
    if (!f.estado.trimmed().isEmpty()) s += QStringLiteral("  UF: ") + f.estado.trimmed();
    return s;
}

SheetContent SpcSheet(const report::RowSet& rows, const QString& subtitle) {
    SheetContent s;
    s.cells << SheetCell{1, 3, QStringLiteral("Clientes no SPC")} << SheetCell{2, 3, subtitle};
    // headers and fields pair by position; the ninth field is the order date, converted to a date
    // before it is formatted.
    const char* headers[] = {"CODIGO", "NOME", "CIDADE", "ESTADO", "CONTATO", "TELRES", "TELCOM", "CELULAR", "DTVENDA"};
    const char* fields[] = {"codigo", "nome", "cidade", "estado", "contato", "telres", "telcom", "celular", "dtped"};
    for (int c = 0; c < 9; ++c) s.cells << SheetCell{3, c + 1, QString::fromLatin1(headers[c])};
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < 9; ++c) {
            QVariant v = rows.value(r, QString::fromLatin1(fields[c]));
            if (c == 8) v = db::Query::toDate(v);
            s.cells << SheetCell{r + 4, c + 1, cellText(v)};
        }
    s.boldRows = {1, 2, 3};
    // Rows 1 to 3 hold the title, subtitle and headers; columns 1 and 6 to 9 (code, phones, sale
    // date) are marked as text.
    s.textColumns = {1, 6, 7, 8, 9};
    return s;
}

report::RowSet CustomerNotes(core::AppContext& ctx, const NotesFilter& f) {
    // The names come from subqueries with MIN, so each note keeps exactly one row even if a code
    // repeats, and gets null when the code is not found.
    QString sql = QStringLiteral(
        "SELECT o.dtcad, o.cliente, o.usuario, o.assunto, o.obs, o.flag, "
        "(SELECT MIN(c.nome) FROM cliforn c WHERE c.codigo = o.cliente AND c.tipo = 'C') AS nome_cliente, "
        "(SELECT MIN(a.nome) FROM obs_assunto a WHERE a.codigo = o.assunto) AS nome_assunto "
        "FROM obs_cli o WHERE o.dtcad >= :ini AND o.dtcad < :fim");
    // The day after the end date, so notes written during the end date count.
    db::Params p{{QStringLiteral(":ini"), QDateTime(f.inicio, QTime(0, 0))}, {QStringLiteral(":fim"), QDateTime(f.fim.addDays(1), QTime(0, 0))}};
    // As in the other list, each non-blank criterion adds a trimmed, bound condition.
    if (!f.cliente.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND o.cliente = :cli");
        p.emplace_back(QStringLiteral(":cli"), f.cliente.trimmed());
    }
    if (!f.usuario.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND o.usuario = :usu");
        p.emplace_back(QStringLiteral(":usu"), f.usuario.trimmed());
    }
    if (!f.assunto.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND o.assunto = :ass");
        p.emplace_back(QStringLiteral(":ass"), f.assunto.trimmed());
    }
    sql += QStringLiteral(" ORDER BY o.dtcad");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

QString NotesSubtitle(const QString& subjectName, const QString& customerName, const QString& usuario) {
    QString s;
    if (!subjectName.isEmpty()) s += QStringLiteral("Assunto: ") + subjectName;
    if (!customerName.isEmpty()) s += QStringLiteral("   Cliente: ") + customerName;
    if (!usuario.isEmpty()) s += QStringLiteral("   Usuario: ") + usuario;
    return s;
}

SheetContent NotesSheet(const report::RowSet& rows, const QString& periodText, const QString& subtitle) {
    SheetContent s;
    s.cells << SheetCell{1, 3, QStringLiteral("Atendimentos/Histórico de Clientes")} << SheetCell{2, 3, periodText};
    // Headers go in row 4, or in row 5 when a subtitle takes row 3; data starts directly below
    // them.
    int header = 4;
    if (!subtitle.isEmpty()) {
        s.cells << SheetCell{3, 3, subtitle};
        header = 5;
    }
    const QStringList headers = {QStringLiteral("Data"),    QStringLiteral("Usuário"), QStringLiteral("Cliente"),
                                 QStringLiteral("Nome do Cliente"), QStringLiteral("Assunto"), QStringLiteral("Observação")};
    for (int c = 0; c < headers.size(); ++c) s.cells << SheetCell{header, c + 1, headers[c]};
    const char* fields[] = {"dtcad", "usuario", "cliente", "nome_cliente", "nome_assunto", "obs"};
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < 6; ++c) {
            QVariant v = rows.value(r, QString::fromLatin1(fields[c]));
            // The first column is the note's date and time.
            if (c == 0) v = db::Query::toDateTime(v);
            s.cells << SheetCell{header + 1 + r, c + 1, cellText(v)};
        }
    // Row 3 stays in the bold set even when it is empty.
    s.boldRows = {1, 2, 3, header};
    s.defaultColumnWidth = rows.columnCount();
    return s;
}

}  // namespace zc::parties
