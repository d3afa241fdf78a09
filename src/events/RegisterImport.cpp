/*
 * Imports the fiscal-printer register records of a point-of-sale file into the tables named by
 * their record type. Each line is matched to a layout by its leading type text, cut into fields by
 * fixed positions and converted by field kind into named statement parameters. Every line is read
 * before anything is written. Only when every matched line reads do the records go to the
 * database, in file order and inside one transaction, each updating the row that has its key
 * values or else inserting a new row. Progress is reported through the optional callback in two
 * passes, checking and then importing, and the outcome goes to the message file.
 */
#include "events/RegisterImport.h"

#include "core/AppContext.h"
#include "events/FixedWidthText.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRegisterImport, "zc.events.registers")

namespace zc::events {

namespace {

// How a field is read: T trimmed text, R text as read, C amount in cents, D date "dd/mm/yy",
// Y date "yyyymmdd", N integer, F decimal number.
struct RField {
    const char* column;
    // from and width are the positions passed to Field; from + width - 1 is taken as the field's
    // last position when the needed line length is worked out.
    int from, width;
    char kind;
};
struct RLayout {
    // table is both the text a line must start with and, lower-cased, the table written to.
    const char* table;
    // Receives the 20-character serial at position 9, which every layout shares.
    const char* serialColumn;
    std::vector<RField> fields;
    // The columns that pick the existing row; each is looked up among the record's parameters:
    // filial, the serial column or a field.
    std::vector<const char*> key;
};

// Columns and key of each record; table and column names are code constants put into statement text.
const std::vector<RLayout>& layouts() {
    // Built once on first call and kept for the program's life, so the pointers layoutOf returns
    // stay valid.
    static const std::vector<RLayout> all = {
    {"R01", "numerodefabricacao", {{"tipodeecf", 30, 7, 'T'}, {"marcadoecf", 37, 20, 'T'}, {"modelodoecf", 57, 20, 'T'}, {"versaodosb", 77, 10, 'T'}, {"datadeinstalacaodosb", 87, 8, 'R'}, {"horariodeinstalacaodosb", 95, 6, 'R'}, {"numerosequencialdoecf", 101, 3, 'T'}, {"cnpjdousuario", 104, 14, 'T'}, {"iedousuario", 118, 14, 'T'}, {"cnpjdadesenvolvedora", 132, 14, 'T'}, {"iedadesenvolvedora", 146, 14, 'T'}, {"imdadesenvolvedora", 160, 14, 'T'}, {"denominacaodaempresadesenvolvedora", 174, 40, 'T'}, {"nomedopafecf", 214, 40, 'T'}, {"versaodopafecf", 254, 10, 'T'}, {"md5pafecf", 264, 32, 'R'}, {"versaodaerpafecf", 296, 4, 'T'}}, {"filial", "numerodefabricacao"}},
    {"R02", "nfabricacao", {{"modecf", 30, 20, 'T'}, {"nusuario", 50, 2, 'R'}, {"crz", 52, 6, 'R'}, {"coo", 58, 6, 'R'}, {"cro", 64, 6, 'R'}, {"dtmov", 70, 8, 'R'}, {"dtemissao", 78, 8, 'R'}, {"hemissao", 86, 6, 'R'}, {"vdbrutadiaria", 92, 14, 'R'}, {"paramdescissqn", 106, 1, 'R'}, {"data", 107, 8, 'R'}, {"gt", 115, 10, 'T'}, {"coo_inicial", 125, 6, 'R'}}, {"nfabricacao", "filial", "crz"}},
    {"R03", "numerodefabricacao", {{"modelodoecf", 30, 20, 'T'}, {"numerodousuario", 50, 2, 'R'}, {"crz", 52, 6, 'R'}, {"totalizadorparcial", 58, 7, 'R'}, {"valoracumulado", 65, 13, 'R'}, {"data", 78, 8, 'R'}}, {"numerodefabricacao", "filial", "crz", "totalizadorparcial"}},
    {"R04", "numerodefabricacao", {{"modelodoecf", 30, 20, 'T'}, {"numerodousuario", 50, 2, 'R'}, {"ccf", 52, 6, 'R'}, {"nf", 58, 6, 'R'}, {"dtped", 64, 8, 'Y'}, {"vlped", 72, 14, 'C'}, {"desconto", 86, 13, 'C'}, {"canc", 99, 1, 'R'}, {"nomecli", 100, 40, 'T'}, {"cpfcnpjcli", 140, 14, 'R'}, {"data", 154, 8, 'D'}, {"hora", 162, 5, 'R'}, {"nped", 167, 7, 'R'}}, {"filial", "nped", "numerodefabricacao"}},
    {"R05", "numerodefabricacao", {{"modelodoecf", 30, 20, 'T'}, {"numerodousuario", 50, 2, 'R'}, {"nf", 52, 6, 'R'}, {"ccf", 58, 6, 'R'}, {"codigo", 64, 14, 'T'}, {"descricao", 78, 50, 'R'}, {"qtde", 128, 7, 'F'}, {"unidade", 135, 3, 'R'}, {"vlunit", 138, 8, 'C'}, {"descitem", 146, 8, 'C'}, {"vlvenda", 154, 8, 'C'}, {"totalizadorparcial", 162, 7, 'R'}, {"canc", 169, 1, 'R'}, {"data", 170, 8, 'D'}, {"nped", 178, 7, 'N'}, {"nitem", 185, 3, 'N'}}, {"filial", "nped", "nitem", "numerodefabricacao"}},
    {"R06", "numerodefabricacao", {{"modelodoecf", 30, 20, 'T'}, {"numerodousuario", 50, 2, 'R'}, {"coo", 52, 6, 'R'}, {"gnf", 58, 6, 'R'}, {"grg", 64, 6, 'R'}, {"cdc", 70, 4, 'R'}, {"denominacao", 74, 2, 'R'}, {"datafinaldeemissao", 76, 8, 'R'}, {"horafinaldeemissao", 84, 6, 'R'}, {"data", 90, 8, 'D'}}, {"filial", "coo", "numerodefabricacao"}},
    {"R07", "numerodefabricacao", {{"modelodoecf", 30, 20, 'T'}, {"numerodousuario", 50, 2, 'R'}, {"nf", 52, 6, 'R'}, {"ccf", 58, 6, 'R'}, {"gnf", 64, 6, 'R'}, {"meiopgto", 70, 15, 'R'}, {"vlpgto", 85, 8, 'C'}, {"indicadorestorno", 93, 1, 'R'}, {"vlestorno", 94, 8, 'C'}, {"data", 102, 8, 'D'}, {"tipo", 110, 1, 'R'}, {"nped", 111, 7, 'R'}, {"nreg", 118, 7, 'R'}}, {"filial", "numerodefabricacao", "nreg"}},
    };
    return all;
}

// The first layout whose table text starts the line, or null for any other line, which the import
// then skips without a message.
const RLayout* layoutOf(const QString& line) {
    for (const RLayout& l : layouts())
        if (line.startsWith(QLatin1String(l.table))) return &l;
    return nullptr;
}

// The values of one record, by column; false when a field does not read.
bool readRecord(const RLayout& l, const QString& line, db::Params* out) {
    // end starts at 29 so every line must hold the common head up to the one-character field at
    // 29. It then grows to the furthest field's last position, e.g. 296 + 4 - 1 = 299 for R01.
    int end = 29;
    for (const RField& f : l.fields) end = std::max(end, f.from + f.width - 1);
    if (line.size() < end) return false;
    // The byte comparison is true only for R01, R02 and R03, which store the serial trimmed; R04
    // to R07 bind the 20 characters as read.
    const bool early = QByteArray(l.table) <= QByteArray("R03");
    const QString serial = Field(line, 9, 20);
    // The common head comes first: branch, register, serial and the field at 29. Field values are
    // appended after it.
    db::Params p = {{QStringLiteral(":filial"), Field(line, 4, 3).trimmed()},
                    {QStringLiteral(":caixa"), Field(line, 7, 2).trimmed()},
                    {QStringLiteral(":") + QLatin1String(l.serialColumn), early ? serial.trimmed() : serial},
                    {QStringLiteral(":mfadicional"), Field(line, 29, 1).trimmed()}};
    for (const RField& f : l.fields) {
        const QString raw = Field(line, f.from, f.width);
        QVariant v;
        // Any failed conversion ends the record with false and leaves out untouched; the caller
        // then counts the line as bad.
        switch (f.kind) {
        case 'T': v = raw.trimmed(); break;
        case 'R': v = raw; break;
        case 'C': {
            Money m;
            if (!ReadScaled(raw, 2, &m)) return false;
            v = QVariant::fromValue(m);
            break;
        }
        case 'D': {
            QDate d;
            if (!ReadShortDate(raw, &d)) return false;
            v = d;
            break;
        }
        case 'Y': {
            QDate d;
            if (!ReadYmdDate(raw, &d)) return false;
            v = d;
            break;
        }
        case 'N': {
            int n = 0;
            if (!ReadInt(raw, &n)) return false;
            v = n;
            break;
        }
        case 'F': {
            double d = 0;
            if (!ReadDecimal(raw, &d)) return false;
            v = d;
            break;
        }
        }
        // Each name is ':' plus the column, the form writeRecord relies on when it recovers column
        // names with mid(1).
        p.emplace_back(QStringLiteral(":") + QLatin1String(f.column), v);
    }
    *out = p;
    return true;
}

QVariant valueOf(const db::Params& p, const QString& name) {
    for (const auto& [k, v] : p)
        if (k == name) return v;
    return {};
}

// Probes for a row with the layout's key values and updates it if found, otherwise inserts.
void writeRecord(db::Connection& db, const RLayout& l, const db::Params& values) {
    const QString table = QString::fromLatin1(l.table).toLower();
    QStringList where;
    db::Params keyParams;
    for (const char* k : l.key) {
        const QString c = QString::fromLatin1(k);
        where << c + QStringLiteral(" = :k_") + c;
        keyParams.emplace_back(QStringLiteral(":k_") + c, valueOf(values, QStringLiteral(":") + c));
    }
    const QString cond = where.join(QStringLiteral(" AND "));
    db::Params all = values;
    // R01 statements carry no stsinc; every other table gets stsinc 0 on both update and insert.
    const bool sync = table != QLatin1String("r01");
    if (db.exists(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + cond, keyParams)) {
        QStringList sets;
        // Every read column is set, key columns included, to the value just read.
        for (const auto& [k, v] : values) sets << k.mid(1) + QStringLiteral(" = ") + k;
        if (sync) sets << QStringLiteral("stsinc = 0");
        // The UPDATE text uses both the value and the ':k_' names, so both are bound; the INSERT
        // binds only the values.
        for (const auto& kp : keyParams) all.push_back(kp);
        db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                       QStringLiteral(" WHERE ") + cond,
                   all);
    } else {
        QStringList cols, marks;
        for (const auto& [k, v] : values) {
            cols << k.mid(1);
            marks << k;
        }
        if (sync) {
            cols << QStringLiteral("stsinc");
            // A literal rather than a parameter, so the bound list stays exactly the read values.
            marks << QStringLiteral("0");
        }
        db.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                       QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                   values);
    }
}

}  // namespace

RegisterImportResult ImpArqVCX(core::AppContext& ctx, const QString& path, const QStringList& lines, const ImportProgress& progress) {
    RegisterImportResult res;
    const QString msgPath = MessageFilePath(path, QFileInfo(path).absolutePath());
    res.messageFile = QFileInfo(msgPath).fileName();
    QFile msg(msgPath);
    if (!msg.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        res.status = RegisterImportResult::Status::MessageFileFailed;
        return res;
    }
    // The text is collected as Latin-1 bytes and written once on each exit path.
    QByteArray text = (QStringLiteral("MENSAGENS DO ARQUIVO DE IMPORTAÇÃO QUANRO ") + res.messageFile + QStringLiteral("\r\n\r\n")).toLatin1();
    const int n = int(lines.size());
    struct Record {
        const RLayout* layout;
        db::Params values;
        int line;
    };
    std::vector<Record> records;
    bool bad = false;
    // Index 0 is never read as a record. Reported line numbers are i + 1, counting from 1.
    for (int i = 1; i < n; ++i) {
        if (progress) progress(QStringLiteral("Checagem do arquivo"), i, n - 1);
        const RLayout* l = layoutOf(lines[i]);
        // Unknown lines leave no message and do not count as bad.
        if (!l) continue;
        db::Params values;
        // Reading goes on after a bad line, so the message file lists every bad line, not just the
        // first.
        if (!readRecord(*l, lines[i], &values)) {
            text += QStringLiteral("Linha: %1 não foi importada\r\n").arg(i + 1).toLatin1();
            bad = true;
            continue;
        }
        records.push_back({l, values, i});
    }
    // One bad line refuses the whole file before the database is touched.
    if (bad) {
        text += QStringLiteral("\r\nNenhum registro foi importado: corrija o arquivo e importe-o novamente.\r\n").toLatin1();
        msg.write(text);
        msg.close();
        res.status = RegisterImportResult::Status::HasProblems;
        return res;
    }
    db::Connection& db = ctx.db();
    int current = 0;
    try {
        db::Transaction tx(db);
        for (const Record& r : records) {
            // Held outside the try so the catch can name the line whose write threw.
            current = r.line;
            writeRecord(db, *r.layout, r.values);
            if (progress) progress(QStringLiteral("Importação dos dados"), r.line, n - 1);
        }
        // written counts records, which can be fewer than the file's lines since the first line
        // and unknown lines are skipped.
        tx.commit();
        res.written = int(records.size());
    } catch (const std::exception& e) {
        res.detail = QString::fromUtf8(e.what());
        qCWarning(lcRegisterImport) << "register import stopped at line" << current + 1 << ":" << res.detail;
        text += QStringLiteral("Linha: %1 não foi importada\r\n").arg(current + 1).toLatin1();
        text += QStringLiteral("\r\nNenhum registro foi importado: corrija o arquivo e importe-o novamente.\r\n").toLatin1();
        msg.write(text);
        msg.close();
        res.status = RegisterImportResult::Status::Failed;
        return res;
    }
    // On success the message file holds only its header line.
    msg.write(text);
    msg.close();
    res.status = RegisterImportResult::Status::Imported;
    return res;
}

}  // namespace zc::events
