/*
 * Writes supplier purchase orders as text files in several layouts. ReadSupplierOrderHeader
 * gathers the company, user and base data from the session and the database. SupplierOrderLines
 * renders header, item and trailer records for a layout, and SupplierOrderFileName names the file.
 * WriteSupplierOrderFile combines them: it picks the folder, encodes each line to the code page
 * with CR LF, and writes the file atomically, throwing std::runtime_error on failure.
 */
#include "integration/SupplierOrderFiles.h"

#include "core/AppContext.h"
#include "core/MachineRoutines.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/print/CodePage.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace zc::integration {

namespace {

// Neither R nor Z truncates, so a longer value widens the record. That is why some callers cut
// with left() first.
QString R(const QString& s, int w) { return s.leftJustified(w, QLatin1Char(' '), false); }
QString Z(qint64 n, int w) { return QString::number(n).rightJustified(w, QLatin1Char('0'), false); }
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

int totalQty(const QList<SupplierOrderItem>& items) {
    int t = 0;
    for (const auto& i : items) t += i.qtde;
    return t;
}
// Returns 0 for an empty list.
int firstNped(const QList<SupplierOrderItem>& items) { return items.isEmpty() ? 0 : items.first().nped; }

// The remarks as one text: a line break inside a record would cut it in two.
QString remarksText(const SupplierOrderHeader& h, const QString& sep) {
    QStringList lines = h.remarks;
    for (QString& l : lines) l = l.trimmed();
    lines.removeAll(QString());
    // Cut to 100 characters after joining, then trimmed again because the cut can end on a
    // separator space.
    return lines.join(sep).left(100).trimmed();
}

}  // namespace

QStringList SupplierOrderLayoutNames() {
    return {QStringLiteral("HTML"),  QStringLiteral("Pedido WZ"), QStringLiteral("Texto Fixo"), QStringLiteral("Texto CSV"),
            QStringLiteral("Loyola"), QStringLiteral("Pearson"),  QStringLiteral("Oxford")};
}

// A missing empresa or us row leaves those header fields empty.
SupplierOrderHeader ReadSupplierOrderHeader(core::AppContext& ctx) {
    const auto& s = ctx.session();
    SupplierOrderHeader h;
    db::Query e(ctx.db(), QStringLiteral("SELECT cgc, razsocial, contato, telres, email FROM empresa WHERE filial = :f"));
    e.bind(QStringLiteral(":f"), s.vFilial).exec();
    if (e.next()) {
        h.taxId = core::DigitsOnly(e.str(QStringLiteral("cgc")));
        h.razSocial = e.str(QStringLiteral("razsocial"));
        h.contato = e.str(QStringLiteral("contato"));
        h.telRes = e.str(QStringLiteral("telres"));
        h.companyEmail = e.str(QStringLiteral("email")).trimmed();
    }
    e.finish();
    db::Query u(ctx.db(), QStringLiteral("SELECT email, nome_email, tel_email FROM us WHERE nome = :n"));
    u.bind(QStringLiteral(":n"), s.vUsuario).exec();
    if (u.next()) {
        h.userEmail = u.str(QStringLiteral("email")).trimmed();
        h.userName = u.str(QStringLiteral("nome_email"));
        h.userPhone = u.str(QStringLiteral("tel_email"));
    }
    u.finish();
    h.baseObs = ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString();
    h.usuario = s.vUsuario;
    h.filial = s.vFilial;
    h.today = ctx.clock().pegaData();
    return h;
}

QStringList SupplierOrderLines(SupplierOrderLayout layout, const SupplierOrderHeader& h, const QList<SupplierOrderItem>& items) {
    QStringList out;
    const QString ddmmyyyy = h.today.toString(QStringLiteral("ddMMyyyy")), yyyymmdd = h.today.toString(QStringLiteral("yyyyMMdd"));
    const int total = totalQty(items);
    switch (layout) {
    case SupplierOrderLayout::Html:
        break;
    case SupplierOrderLayout::PedidoWZ:
        out << QStringLiteral("PED") + R(h.taxId, 14) + R(h.razSocial.trimmed(), 60) + Z(firstNped(items), 7) + ddmmyyyy;
        // Uses the user's e-mail contact when the user has an e-mail, and the company contact
        // otherwise.
        if (!h.userEmail.isEmpty()) out << QStringLiteral("CTT") + R(h.userName.left(20), 20) + R(h.userPhone, 20);
        else out << QStringLiteral("CTT") + R(h.contato.left(20), 20) + R(h.telRes.left(20), 20);
        for (const auto& i : items) out << QStringLiteral("ITP") + R(i.isbn.trimmed(), 13) + R(i.titulo.left(75).trimmed(), 75) + Z(i.qtde, 6);
        // OBS records carry each remark as stored, without trimming or length limits.
        for (const QString& l : h.remarks) out << QStringLiteral("OBS") + l;
        // The record count includes FIM itself. For example, PED, CTT, two ITP and one OBS give 5
        // lines, so FIM says 6.
        out << QStringLiteral("FIM") + Z(total, 6) + Z(out.size() + 1, 6);
        break;
    case SupplierOrderLayout::TextoFixo:
        out << QStringLiteral("0") + R(h.taxId, 14) + R(h.razSocial.trimmed(), 60) + ddmmyyyy + R(h.usuario, 10) +
                   R(remarksText(h, QStringLiteral(" ")), 100);
        for (const auto& i : items) out << QStringLiteral("1") + Z(i.nped, 7) + R(i.isbn.trimmed(), 13) + Z(i.qtde, 6);
        out << QStringLiteral("5") + Z(total, 6) + Z(out.size() + 1, 6);
        break;
    case SupplierOrderLayout::TextoCSV:
        out << QStringLiteral("0;%1;%2;%3;%4;%5").arg(h.taxId, h.razSocial, ddmmyyyy, h.usuario, remarksText(h, QStringLiteral(" ")));
        for (const auto& i : items) out << QStringLiteral("1;%1;%2;%3").arg(i.nped).arg(i.isbn).arg(i.qtde);
        // As in TextoFixo, the count includes this trailer line.
        out << QStringLiteral("5;%1;%2").arg(total).arg(out.size() + 1);
        break;
    case SupplierOrderLayout::Pearson: {
        out << QStringLiteral("0;%1;%2;%3;%4;%5;1").arg(h.taxId, h.razSocial, h.usuario, remarksText(h, QStringLiteral(" ")), yyyymmdd);
        int n = 0;
        for (const auto& i : items)
            out << QStringLiteral("1;%1;%2;%3;%4;%5;%6").arg(QString::number(i.nped), yyyymmdd, i.isbn, QString::number(i.qtde), i.titulo,
                                                              QString::number(++n));
        // The count here is the number of items plus one, not the number of lines written.
        out << QStringLiteral("5;%1;1;%2").arg(total).arg(items.size() + 1);
        break;
    }
    case SupplierOrderLayout::Loyola: {
        // Loyola has no trailer record, and its items are numbered from 1.
        out << QStringLiteral("M") + h.today.toString(QStringLiteral("dd/MM/yyyy")) + Z(h.vNPed, 6) + blanks(20) + h.taxId;
        int n = 0;
        for (const auto& i : items) out << QStringLiteral("I3") + R(i.isbn, 13) + blanks(17) + Z(++n, 5) + Z(i.qtde, 10);
        break;
    }
    case SupplierOrderLayout::Oxford: {
        // Every Oxford record ends with its own sequence number, starting at 1.
        int rec = 0;
        out << QStringLiteral("00") + R(h.taxId, 14) + R(h.razSocial.left(40).trimmed(), 40) + R(h.usuario, 30) +
                   R(remarksText(h, QStringLiteral(";")), 100) + yyyymmdd + Z(++rec, 4);
        for (const auto& i : items)
            out << QStringLiteral("01") + Z(i.nped, 10) + yyyymmdd + R(i.isbn.trimmed(), 20) + Z(i.qtde, 5) + blanks(100) + Z(++rec, 4);
        // Uses the user's e-mail and falls back to the company e-mail.
        const QString email = h.userEmail.isEmpty() ? h.companyEmail : h.userEmail;
        out << QStringLiteral("02") + Z(firstNped(items), 10) + QStringLiteral("01  ") + QStringLiteral("007") + Z(++rec, 4) + R(email, 100);
        out << QStringLiteral("05") + Z(total, 4) + blanks(6) + Z(++rec, 4);
        break;
    }
    }
    return out;
}

QString SupplierOrderFileName(SupplierOrderLayout layout, const SupplierOrderHeader& h, const QList<SupplierOrderItem>& items) {
    switch (layout) {
    case SupplierOrderLayout::Html:
        return {};
    case SupplierOrderLayout::PedidoWZ:
        return QStringLiteral("PED_") + h.taxId + QLatin1Char('_') + Z(firstNped(items), 6) + QStringLiteral(".TXT");
    case SupplierOrderLayout::Loyola:
        return QStringLiteral("PedidoLoyola") + Z(h.vNPed, 6) + QStringLiteral(".TXT");
    case SupplierOrderLayout::Pearson:
        // Pearson uses the SBS name only when the third character of base.obs is 'S'. Otherwise it
        // shares the default name.
        if (h.baseObs.size() >= 3 && h.baseObs.at(2) == QLatin1Char('S'))
            return QStringLiteral("SBS") + h.today.toString(QStringLiteral("yyMMdd")) + QStringLiteral("01.TXT");
        [[fallthrough]];
    default:
        return QStringLiteral("PED") + h.filial + Z(firstNped(items), 6) + QStringLiteral(".TXT");
    }
}

QString WriteSupplierOrderFile(core::AppContext& ctx, SupplierOrderLayout layout, const SupplierOrderHeader& h,
                               const QList<SupplierOrderItem>& items) {
    const auto& s = ctx.session();
    // Beside the shared folder on a server database; inside it (or the data folder) otherwise.
    QString base = s.DirBase.isEmpty() ? s.Dirdados : s.DirBase;
    // On PostgreSQL the parent of DirBase is used when it exists.
    if (ctx.db().isPostgres() && !s.DirBase.isEmpty()) {
        QDir parent(s.DirBase);
        if (parent.cdUp()) base = parent.path();
    }
    const QString folder = QDir(base).filePath(layout == SupplierOrderLayout::Loyola ? QStringLiteral("PedLoyola") : QStringLiteral("PedFF"));
    if (!core::ForceDirectory(folder)) throw std::runtime_error(core::ForceDirectoryMessage(folder).toStdString());
    const QString path = QDir(folder).filePath(SupplierOrderFileName(layout, h, items));
    QByteArray data;
    // Each line is converted with print::toCodePage and ended with CR LF.
    for (const QString& l : SupplierOrderLines(layout, h, items)) data += print::toCodePage(l) + "\r\n";
    QSaveFile f(path);
    // QSaveFile replaces the file only on commit, so a failure keeps any previous file.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()).toStdString());
    return path;
}

}  // namespace zc::integration
