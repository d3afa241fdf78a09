/*
 * Loads and saves the parameters screens' data: the company row of a branch with its accountant
 * and its own party row, and the machine row keyed by this workstation and branch. Screen values
 * arrive as RowValues maps. upsert writes them column by column from the built-in schema, and
 * coerce turns them into each column's type. Secret columns never travel in those maps: loads skip
 * them and note only that they are set, and saves seal the new non-empty ones. After a save
 * commits, the session's copies are refreshed. Small lookups and editors for seals, schools,
 * branches, municipalities and the setupnf layout sit alongside.
 */
#include "shell/Parameters.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "shell/Edition.h"
#include "shell/ParameterHooks.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>
#include "core/MachineRoutines.h"
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcParam, "zc.param")

namespace zc::shell {

namespace {

using db::Column;

// upsert takes table and column names from here, so the identifiers pasted into its SQL come from
// the schema and not from screen input. A name the schema lacks throws logic_error, a coding error
// rather than a user error.
const db::Table& tableOf(const char* name) {
    const db::Table* t = db::Schema::builtIn().table(QString::fromLatin1(name));
    if (!t) throw std::logic_error(std::string("table missing from the schema: ") + name);
    return *t;
}

// A value from a screen in the column's type: empty text is NULL for anything but text.
QVariant coerce(const Column& c, const QVariant& v) {
    using T = Column::Type;
    // Invalid and null values both become NULL before any type check.
    if (!v.isValid() || v.isNull()) return QVariant();
    const bool text = c.type == T::VarChar || c.type == T::Text;
    // Blank text in a non-text column is NULL rather than 0. For example, "  " sent to an Int
    // column stores NULL, while the same text in a VarChar column is kept.
    if (!text && v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
    switch (c.type) {
    // Stored as 1 or 0: anything QVariant reads as true, or the text "1", gives 1.
    case T::Bool: return v.toBool() || v.toString() == QLatin1String("1") ? 1 : 0;
    case T::Int: case T::SmallInt: case T::BigInt: return v.toLongLong();
    case T::Float: case T::Money: case T::Numeric: {
        if (v.typeId() != QMetaType::QString) return v.toDouble();
        // Typed the Brazilian way: "1.234,56".
        QString s = v.toString().trimmed();
        // Only text with a comma is treated as Brazilian. "1.234,56" becomes "1234.56", which is
        // 1234.56. "1.5" has no comma, so it keeps its dot as the decimal point and gives 1.5.
        if (s.contains(QLatin1Char(','))) s = s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        return s.toDouble();
    }
    case T::VarChar: {
        QString s = v.toString();
        // A width of zero or less means no limit. Longer text is cut silently: width 10 and 12
        // characters keeps the first 10.
        if (c.width > 0 && s.size() > c.width) s.truncate(c.width);
        return s;
    }
    default: return v;
    }
}

// Field names are lowercased so the keys match the lowercased schema names that upsert looks up.
// Columns in skip, the secret lists, never enter the map.
RowValues readRow(db::Query& q, const QStringList& skip) {
    RowValues out;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i).toLower();
        if (!skip.contains(name)) out.insert(name, q.value(i));
    }
    return out;
}

// Inserts or updates one row; only columns the schema knows are written (identifiers from the schema).
void upsert(db::Connection& conn, const db::Table& t, const QStringList& keyCols, const RowValues& key,
            const RowValues& values, const QStringList& never) {
    // Key columns are bound as :k_<name> and values as :v_<name>. The first query checks whether
    // the key row exists, which decides between UPDATE and INSERT.
    QStringList where;
    db::Params keyParams;
    for (const QString& k : keyCols) {
        where << k + QStringLiteral(" = :k_") + k;
        keyParams.push_back({QStringLiteral(":k_") + k, key.value(k)});
    }
    const bool exists = conn.exists(QStringLiteral("SELECT 1 FROM ") + t.name + QStringLiteral(" WHERE ") +
                                        where.join(QStringLiteral(" AND ")),
                                    keyParams);
    QStringList cols;
    db::Params params = keyParams;
    for (const Column& c : t.columns) {
        const QString n = c.name.toLower();
        // A column is written only if the caller supplied it. An absent one keeps its stored value
        // on update and gets its default on insert. Columns in never are left out of both paths,
        // and keys supplied in values are ignored in favour of key.
        if (keyCols.contains(n) || never.contains(n) || !values.contains(n)) continue;
        cols << n;
        params.push_back({QStringLiteral(":v_") + n, coerce(c, values.value(n))});
    }
    if (exists) {
        // With nothing to set, no statement runs and the row stays as it is.
        if (cols.isEmpty()) return;
        QStringList sets;
        for (const QString& c : cols) sets << c + QStringLiteral(" = :v_") + c;
        conn.execute(QStringLiteral("UPDATE ") + t.name + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                     params);
    } else {
        // An insert lists the key columns first and reuses the :k_ parameters already in params.
        QStringList names = keyCols, marks;
        for (const QString& k : keyCols) marks << QStringLiteral(":k_") + k;
        for (const QString& c : cols) {
            names << c;
            marks << QStringLiteral(":v_") + c;
        }
        conn.execute(QStringLiteral("INSERT INTO ") + t.name + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                         QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     params);
    }
}

// Trimmed text of a column; a missing column gives empty text.
QString text(const RowValues& v, const char* col) { return v.value(QString::fromLatin1(col)).toString().trimmed(); }

// Parses as a 64-bit integer: "12" passes, while "1a", empty text and values out of range fail.
bool isInteger(const QString& s) {
    bool ok = false;
    s.toLongLong(&ok);
    return ok;
}

}  // namespace

// Company columns kept sealed. loadCompany leaves them out, and saveCompany writes them only from
// newSecrets.
const QStringList& Parameters::companySecrets() {
    static const QStringList s{QStringLiteral("senha"), QStringLiteral("senhaftp"), QStringLiteral("senhaftp_site")};
    return s;
}

// The same, for the machine row in cfg.
const QStringList& Parameters::machineSecrets() {
    static const QStringList s{QStringLiteral("senha_cert"), QStringLiteral("csc")};
    return s;
}

// seal and unseal build the box from the same key file, derived from the session's data directory.
QString Parameters::seal(const QString& plain) const {
    crypto::SecretBox box(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados));
    return box.encrypt(plain);
}

QString Parameters::unseal(const QString& stored) const {
    // An empty stored value gives empty text without opening the key file.
    if (stored.isEmpty()) return {};
    crypto::SecretBox box(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados));
    return box.decrypt(stored);
}

// Secrets are read from the row only to record which ones hold a value, so the screen can show
// them as set without their text.
CompanyParams Parameters::loadCompany(const QString& filial) const {
    CompanyParams p;
    auto& conn = m_ctx.db();
    db::Query q(conn, QStringLiteral("SELECT * FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), filial).exec();
    if (q.next()) {
        p.isNew = false;
        p.empresa = readRow(q, companySecrets());
        for (const QString& s : companySecrets())
            if (!q.str(s).isEmpty()) p.storedSecrets.insert(s);
    } else {
        // A new company row starts with the e-mail service on.
        p.empresa.insert(QStringLiteral("filial"), filial);
        p.empresa.insert(QStringLiteral("servemail"), QStringLiteral("S"));
    }
    // School sales start, until set, a month back.
    if (p.empresa.value(QStringLiteral("dt_escolar")).isNull() || !p.empresa.value(QStringLiteral("dt_escolar")).toDate().isValid())
        p.empresa.insert(QStringLiteral("dt_escolar"), m_ctx.clock().pegaData().addDays(-30));
    // The accountant row of a branch is keyed "CTD" plus the branch code, so branch "01" reads
    // "CTD01".
    db::Query c(conn, QStringLiteral("SELECT * FROM contador WHERE codigo = :c"));
    c.bind(QStringLiteral(":c"), QStringLiteral("CTD") + filial).exec();
    if (c.next()) p.contador = readRow(c, {});
    return p;
}

// Strips punctuation first, so a formatted and a bare number are checked alike. The repeated-digit
// test compares the count of the first digit with the length: fourteen equal digits give a count
// of 14 and fail.
bool IsPlausibleCnpj(const QString& text) {
    const QString digits = core::DigitsOnly(text);
    if (!core::IsCnpjValid(digits)) return false;
    return digits.count(digits.front()) != digits.size();
}

// Validation failures return before anything is written, with the field to focus. The accountant,
// party and company writes then commit together, and the session is updated only after the commit.
ParamResult Parameters::saveCompany(const CompanySaveInput& in) {
    const RowValues& e = in.empresa;
    const QString filial = text(e, "filial");
    if (filial.isEmpty()) return ParamResult::fail(QStringLiteral("A filial deve ser informada."), QStringLiteral("filial"));
    if (e.value(QStringLiteral("nfe")).toBool()) {
        for (const char* col : {"nome", "razsocial", "cgc", "inscr", "endereco", "num", "bairro", "codmun", "estado", "dirnfe"}) {
            // A codmun of 0 counts as empty even though its text "0" is not.
            if (text(e, col).isEmpty() || (QLatin1String(col) == QLatin1String("codmun") && e.value(QStringLiteral("codmun")).toInt() == 0))
                return ParamResult::fail(
                    QStringLiteral("Os campos Filial, Nome, Razão Social, CNPJ, IE, Endereço,Número, Bairro, Cidade,  UF, "
                                   "Diretório devem ser preenchidos pra quem usa NFe."),
                    QStringLiteral("filial"));
        }
    }
    // A CNPJ goes onto every fiscal document of the branch: one whose check digits do not match, or
    // a row of one repeated digit (which passes the digit rule), is refused here.
    if (!text(e, "cgc").isEmpty() && !IsPlausibleCnpj(text(e, "cgc")))
        return ParamResult::fail(QStringLiteral("CNPJ inválido: confira os 14 dígitos do CNPJ da empresa (os dois últimos "
                                                "são dígitos verificadores)."),
                                 QStringLiteral("cgc"));
    auto& conn = m_ctx.db();
    // Looks up a municipality name and state code. An unknown code gives an empty name and an
    // invalid state.
    auto cityOf = [&](int codmun) {
        QPair<QString, QVariant> out;
        db::Query q(conn, QStringLiteral("SELECT municipio, coduf FROM municipios WHERE codmun = :c"));
        q.bind(QStringLiteral(":c"), codmun).exec();
        if (q.next()) out = {q.str(QStringLiteral("municipio")), q.value(QStringLiteral("coduf"))};
        return out;
    };
    // One date is used for both dtatual and dtcad, so a first save stamps them alike.
    const QDate hoje = m_ctx.clock().pegaData();

    db::Transaction tx(conn);
    // Accountant row of the branch.
    if (!in.contador.isEmpty()) {
        RowValues c = in.contador;
        // The accountant's cidade is refreshed from municipios whenever a code is given.
        if (c.value(QStringLiteral("codmun")).toInt() != 0) c.insert(QStringLiteral("cidade"), cityOf(c.value(QStringLiteral("codmun")).toInt()).first);
        // The key always comes from the branch, so a codigo sent in the accountant map is ignored.
        upsert(conn, tableOf("contador"), {QStringLiteral("codigo")}, {{QStringLiteral("codigo"), QStringLiteral("CTD") + filial}}, c, {});
    }

    RowValues emp = e;
    const auto city = cityOf(e.value(QStringLiteral("codmun")).toInt());
    // An unknown code leaves whatever cidade and coduf the screen sent.
    if (!city.first.isEmpty()) {
        emp.insert(QStringLiteral("cidade"), city.first);
        emp.insert(QStringLiteral("coduf"), city.second.toString());
    }

    // The branch's own party row: its code is the branch code and nothing else.
    RowValues party{{QStringLiteral("dtatual"), hoje}};
    // The party row mirrors the company fields; the company's telres is stored as the party's
    // telcom.
    for (const char* col : {"nome", "razsocial", "endereco", "num", "complemento", "estado", "cep", "contato", "email", "fax", "inscr"})
        party.insert(QString::fromLatin1(col), emp.value(QString::fromLatin1(col)));
    party.insert(QStringLiteral("cidade"), emp.value(QStringLiteral("cidade")));
    party.insert(QStringLiteral("telcom"), emp.value(QStringLiteral("telres")));
    QString cgc = text(emp, "cgc");
    // The party row gets the CNPJ as digits only, while the company row keeps it as typed.
    cgc.remove(QRegularExpression(QStringLiteral("\\D")));
    party.insert(QStringLiteral("cgc"), cgc);
    const RowValues partyKey{{QStringLiteral("codigo"), filial}, {QStringLiteral("tipo"), QStringLiteral("X")}};
    // dtcad is set only when the party row is first created, so later saves keep the registration
    // date while dtatual moves.
    if (!conn.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c AND tipo = 'X'"), {{QStringLiteral(":c"), filial}}))
        party.insert(QStringLiteral("dtcad"), hoje);
    upsert(conn, tableOf("cliforn"), {QStringLiteral("codigo"), QStringLiteral("tipo")}, partyKey, party, {});

    // Secrets from the screen map are dropped, and only non-empty new ones are sealed and written.
    // An empty password field therefore keeps the stored secret.
    for (const QString& s : companySecrets()) emp.remove(s);
    for (auto it = in.newSecrets.cbegin(); it != in.newSecrets.cend(); ++it)
        if (companySecrets().contains(it.key()) && !it.value().isEmpty()) emp.insert(it.key(), seal(it.value()));
    upsert(conn, tableOf("empresa"), {QStringLiteral("filial")}, {{QStringLiteral("filial"), filial}}, emp, {});
    tx.commit();

    // The session switches to the saved branch and its letterhead.
    auto& s = m_ctx.session();
    s.vTimbre = text(emp, "timbre");
    s.vFilial = filial;
    return {true, {}, {}};
}

// Keyed by the session's machine key and current branch. Secrets are handled as in loadCompany.
MachineParams Parameters::loadMachine() const {
    MachineParams p;
    const auto& s = m_ctx.session();
    db::Query q(m_ctx.db(), QStringLiteral("SELECT * FROM cfg WHERE nrohd = :hd AND filial = :f"));
    q.bind(QStringLiteral(":hd"), s.machineKey()).bind(QStringLiteral(":f"), s.vFilial).exec();
    if (q.next()) {
        p.isNew = false;
        p.cfg = readRow(q, machineSecrets());
        for (const QString& sc : machineSecrets())
            if (!q.str(sc).isEmpty()) p.storedSecrets.insert(sc);
    }
    // The six print values are applied together whenever paginacodimp is zero, for a new row or a
    // stored zero, and override any margins stored with it.
    if (p.cfg.value(QStringLiteral("paginacodimp")).toInt() == 0) {
        // Receipt printing defaults until the machine saved its own.
        p.cfg.insert(QStringLiteral("paginacodimp"), 65001);
        p.cfg.insert(QStringLiteral("largurabobinaimp"), 302);
        p.cfg.insert(QStringLiteral("margemtopoimp"), 2);
        p.cfg.insert(QStringLiteral("margemfundoimp"), 2);
        p.cfg.insert(QStringLiteral("margemesquerdaimp"), 5);
        p.cfg.insert(QStringLiteral("margemdireitaimp"), 5);
    }
    // lib defaults to "Open SSL" when blank.
    if (text(p.cfg, "lib").isEmpty()) p.cfg.insert(QStringLiteral("lib"), QStringLiteral("Open SSL"));
    return p;
}

ParamResult Parameters::saveMachine(const MachineSaveInput& in) {
    RowValues c = in.cfg;
    const QString caixa = text(c, "ncaixa");
    if (caixa.isEmpty()) return ParamResult::fail(QStringLiteral("Informe o número do caixa!"), QStringLiteral("ncaixa"));
    // "12" passes; "1a" is refused.
    if (!isInteger(caixa)) return ParamResult::fail(QStringLiteral("Digite apenas números no número do caixa!"), QStringLiteral("ncaixa"));
    const QString tipo = text(c, "tpnfconsumidor");
    if (!tipo.isEmpty()) {
        // Type "CE" needs seriesat and any other non-empty type needs serienfce; both failures
        // point at the field "serie".
        const QString serie = tipo == QLatin1String("CE") ? text(c, "seriesat") : text(c, "serienfce");
        if (serie.isEmpty()) return ParamResult::fail(QStringLiteral("Informe a série da venda consumidor!"), QStringLiteral("serie"));
        // Direct printing needs a printer model and a serial port. Every other model needs
        // imprconsumidor, and its message depends on whether the model is the Windows mini
        // printer.
        if (in.modeloConsumidor == QLatin1String("Cupom - Impr Direta")) {
            if (text(c, "mcupom").isEmpty() || text(c, "portac").isEmpty())
                return ParamResult::fail(QStringLiteral("Informe o modelo da impressora e a porta serial onde a venda consumidor deve ser impressa"),
                                         QStringLiteral("mcupom"));
        } else if (text(c, "imprconsumidor").isEmpty()) {
            return ParamResult::fail(in.modeloConsumidor == QLatin1String("Cupom - Impr Windows")
                                         ? QStringLiteral("Informe a mini impressora onde a venda consumidor deve ser impressa")
                                         : QStringLiteral("Informe a impressora DeskJet ou Laser onde a venda consumidor deve ser impressa"),
                                     QStringLiteral("imprconsumidor"));
        }
    }
    // Direct printing clears the mini-printer flag. Other models blank mcupom and set the flag
    // only for "Cupom - Impr Windows".
    if (in.modeloConsumidor == QLatin1String("Cupom - Impr Direta")) {
        c.insert(QStringLiteral("miniimpconsumidor"), false);
    } else {
        c.insert(QStringLiteral("mcupom"), QString());
        c.insert(QStringLiteral("miniimpconsumidor"), in.modeloConsumidor == QLatin1String("Cupom - Impr Windows"));
    }
    // The computer name is rewritten on every save.
    c.insert(QStringLiteral("nomecomputador"), core::GetComputerName());
    for (const QString& s : machineSecrets()) c.remove(s);
    for (auto it = in.newSecrets.cbegin(); it != in.newSecrets.cend(); ++it)
        if (machineSecrets().contains(it.key()) && !it.value().isEmpty()) c.insert(it.key(), seal(it.value()));

    auto& s = m_ctx.session();
    db::Transaction tx(m_ctx.db());
    // hdserv is in the never list, so this screen never writes it, on insert or on update.
    upsert(m_ctx.db(), tableOf("cfg"), {QStringLiteral("nrohd"), QStringLiteral("filial")},
           {{QStringLiteral("nrohd"), s.machineKey()}, {QStringLiteral("filial"), s.vFilial}}, c, {QStringLiteral("hdserv")});
    tx.commit();

    // The session mirrors the saved values, trimmed, only after the commit.
    s.vImprNF = text(c, "imprnf");
    s.vImpPed = text(c, "impped");
    s.vMiniImpPed = text(c, "mini_impped");
    s.vModImp = text(c, "modimp");
    s.vImpEtiq = text(c, "impetiq");
    s.vModEtiq = text(c, "modetiq");
    s.vSNFisc = text(c, "snfisc");
    s.vSerieNFCe = text(c, "serienfce");
    s.vSerieSAT = text(c, "seriesat");
    s.vImprConsumidor = text(c, "imprconsumidor");
    s.vNCaixa = caixa;
    return {true, {}, {}};
}

// The column name goes straight into the SQL, so only names from companySecrets are allowed; any
// other throws invalid_argument.
QString Parameters::companySecret(const QString& filial, const QString& column) const {
    if (!companySecrets().contains(column)) throw std::invalid_argument("not a secret column");
    return unseal(m_ctx.db().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM empresa WHERE filial = :f"),
                                    {{QStringLiteral(":f"), filial}}).toString());
}

// The same whitelist rule, reading the cfg row of this machine and the session's branch.
QString Parameters::machineSecret(const QString& column) const {
    if (!machineSecrets().contains(column)) throw std::invalid_argument("not a secret column");
    const auto& s = m_ctx.session();
    return unseal(m_ctx.db().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM cfg WHERE nrohd = :hd AND filial = :f"),
                                    {{QStringLiteral(":hd"), s.machineKey()}, {QStringLiteral(":f"), s.vFilial}}).toString());
}

// Checked in order: the simulation flag in base wins over the branch's homologacao flag, and
// production is what remains.
QString Parameters::ambienteLabel(const QString& filial) const {
    auto& conn = m_ctx.db();
    if (db::Query::toFlag(conn.scalar(QStringLiteral("SELECT simulanfe FROM base"))))
        return QStringLiteral("Ambiente: SIMULAÇÃO (sem valor legal)");
    if (db::Query::toFlag(conn.scalar(QStringLiteral("SELECT homologacao FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), filial}})))
        return QStringLiteral("Ambiente: HOMOLOGAÇÃO");
    return QStringLiteral("Ambiente: PRODUÇÃO");
}

// Municipalities of one state, as code and name pairs sorted by name.
QList<QPair<int, QString>> Parameters::municipios(const QString& uf) const {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codmun, municipio FROM municipios WHERE uf = :uf ORDER BY municipio"));
    q.bind(QStringLiteral(":uf"), uf).exec();
    QList<QPair<int, QString>> out;
    while (q.next()) out.append({q.toInt(QStringLiteral("codmun")), q.str(QStringLiteral("municipio"))});
    return out;
}

// Built from the system code, plus the branch when several branches are in use, plus the last four
// characters of the local file. Code "ABC", branch "02" and "logo.png" give "ABC02.png".
QString Parameters::timbreWebRemoteName(const QString& localFile) const {
    const SystemSwitches sw = SystemSwitches::load(m_ctx.db());
    QString name = sw.codigo;
    if (sw.multiFilial()) name += m_ctx.session().vFilial;
    return name + localFile.right(4);
}

// Returns the message for the user. A blank or missing file, or a failed connection, returns
// before any transfer. Every step after connecting is caught and logged, and Desconectar then runs
// on both success and failure.
QString Parameters::uploadTimbreWeb(FtpClient& ftp, const QString& localFile) const {
    if (localFile.trimmed().isEmpty() || !QFileInfo::exists(localFile)) return QStringLiteral("Operação não realizada. Verifique.");
    const QString remote = timbreWebRemoteName(localFile);
    QString result = QStringLiteral("Operação realizada com sucesso.");
    try {
        if (!ftp.Conectar(QStringLiteral("Timbres"))) return QStringLiteral("Operação não realizada. Verifique.");
        // The result of the delete is not checked, so a remote file that is not there does not
        // stop the upload.
        ftp.Excluir(remote);
        ftp.upload(localFile, remote);
    } catch (const std::exception& ex) {
        qCWarning(lcParam) << "letterhead upload failed:" << ex.what();
        result = QStringLiteral("Operação não realizada. Verifique.");
    }
    ftp.Desconectar();
    return result;
}

// Seals as trimmed code and name pairs, in code order.
QList<Selo> Parameters::selos() const {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM selos ORDER BY codigo"));
    q.exec();
    QList<Selo> out;
    while (q.next()) out.append({q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")).trimmed()});
    return out;
}

// Only a six-character code is looked up, and only among suppliers (type 'F'). Any other length
// gives empty text without a query.
QString Parameters::nomeFornecedor(const QString& codigo) const {
    const QString c = codigo.trimmed();
    if (c.size() != 6) return {};
    return m_ctx.db()
        .scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), c}})
        .toString()
        .trimmed();
}

// An empty code fails with no message, only the field. The duplicate check runs only when the code
// changes. The name is copied from the supplier, so an unknown supplier stores an empty name. An
// empty original inserts, and otherwise the row with the original code is renamed.
ParamResult Parameters::saveSelo(const QString& original, const QString& codigo) {
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return ParamResult::fail(QString(), QStringLiteral("codigo"));
    auto& conn = m_ctx.db();
    if (c != original.trimmed() && conn.exists(QStringLiteral("SELECT 1 FROM selos WHERE codigo = :c"), {{QStringLiteral(":c"), c}}))
        return ParamResult::fail(QStringLiteral("Selo já cadastrado."), QStringLiteral("codigo"));
    const db::Params params{{QStringLiteral(":c"), c}, {QStringLiteral(":n"), nomeFornecedor(c)}, {QStringLiteral(":o"), original.trimmed()}};
    if (original.trimmed().isEmpty())
        conn.execute(QStringLiteral("INSERT INTO selos (codigo, nome) VALUES (:c, :n)"), {params[0], params[1]});
    else
        conn.execute(QStringLiteral("UPDATE selos SET codigo = :c, nome = :n WHERE codigo = :o"), params);
    return {true, {}, {}};
}

// The code is trimmed, as saveSelo stores it.
void Parameters::removeSelo(const QString& codigo) {
    m_ctx.db().execute(QStringLiteral("DELETE FROM selos WHERE codigo = :c"), {{QStringLiteral(":c"), codigo.trimmed()}});
}

// Schools are customers (tipo 'C') with tipo_cli 'I', sorted by name.
QList<CodeName> Parameters::escolas() const {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM cliforn WHERE tipo = 'C' AND tipo_cli = 'I' ORDER BY nome"));
    q.exec();
    QList<CodeName> out;
    while (q.next()) out.append({q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")).trimmed()});
    return out;
}

// Branches are the party rows of type 'X' that saveCompany keeps, one per branch code.
QList<CodeName> Parameters::matrizes() const {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM cliforn WHERE tipo = 'X' ORDER BY codigo"));
    q.exec();
    QList<CodeName> out;
    while (q.next()) out.append({q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")).trimmed()});
    return out;
}

// The layout rows of the invoice print, in item order, with text trimmed.
QList<SetupNFRow> Parameters::setupNF() const {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT item, codigo, nome, linha, coluna, tamanho, imp FROM setupnf ORDER BY item"));
    q.exec();
    QList<SetupNFRow> out;
    while (q.next()) {
        SetupNFRow r;
        r.item = q.toInt(QStringLiteral("item"));
        r.codigo = q.str(QStringLiteral("codigo")).trimmed();
        r.nome = q.str(QStringLiteral("nome")).trimmed();
        r.linha = q.toInt(QStringLiteral("linha"));
        r.coluna = q.toInt(QStringLiteral("coluna"));
        r.tamanho = q.toInt(QStringLiteral("tamanho"));
        r.imp = q.flag(QStringLiteral("imp"));
        out.append(r);
    }
    return out;
}

// Updates existing items only: an item with no row in setupnf is not created. codigo is cut to 10
// characters and nome to 30, and all rows commit in one transaction.
void Parameters::saveSetupNF(const QList<SetupNFRow>& rows) {
    auto& conn = m_ctx.db();
    db::Transaction tx(conn);
    for (const SetupNFRow& r : rows)
        conn.execute(QStringLiteral("UPDATE setupnf SET codigo = :c, nome = :n, linha = :l, coluna = :col, tamanho = :t, imp = :i "
                                    "WHERE item = :item"),
                     {{QStringLiteral(":c"), r.codigo.left(10)},
                      {QStringLiteral(":n"), r.nome.left(30)},
                      {QStringLiteral(":l"), r.linha},
                      {QStringLiteral(":col"), r.coluna},
                      {QStringLiteral(":t"), r.tamanho},
                      {QStringLiteral(":i"), r.imp ? 1 : 0},
                      {QStringLiteral(":item"), r.item}});
    tx.commit();
}

}  // namespace zc::shell
