/*
 * Brings an existing database up to the schema this program needs and keeps the program's version
 * stamp in ctrver. Each migration step probes a column or table with a SELECT; a failing probe is
 * read as "missing" and triggers DDL through addColumn, alterColumn or run, which turn generic
 * type names into PostgreSQL or SQLite words. ChecaVersao reads the stored version for the
 * session's code, refuses to migrate when that row is unreadable or older than kMinimumVersion,
 * and otherwise runs alteracoesBancoDados. GravaVersao inserts or raises the version row.
 * Statements that fail are logged and skipped rather than thrown, and m_run counts every statement
 * attempted since the current list began.
 */
#include "shell/Migrations.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QLoggingCategory>
#include <QRegularExpression>

// Skipped statements and unreadable version rows are logged under this category, so they can be
// filtered apart from the rest of the program's output.
Q_LOGGING_CATEGORY(lcMig, "zc.migrations")

namespace zc::shell {

// Fixed build date written to ctrver.dtversao; GravaVersao also uses it to decide between two
// programs that carry the same version number.
QDate programBuildDate() { return QDate(2025, 7, 15); }

// Compares dotted versions part by part as integers, returning -1, 0 or 1. Missing parts count as
// 0, and so does any part that is not a number, so "4.3" equals "4.03.0" while "4.03" < "4.03.1".
// An empty string compares like "0", which puts it below any version that has a nonzero part.
int compareVersions(const QString& a, const QString& b) {
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const int x = i < pa.size() ? pa[i].toInt() : 0;
        const int y = i < pb.size() ? pb[i].toInt() : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// True only when the statement runs without throwing. Any std::exception, whether from a missing
// column or table or from some other database error, yields false, so the callers then attempt
// their DDL anyway and rely on run() to log the failure.
bool Migrations::probe(const QString& sql) {
    try {
        db::Query q(m_ctx.db(), sql);
        q.exec();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// m_run is incremented even when the statement fails. A failure only logs the SQL and returns, so
// one rejected statement, such as a column that already exists, never stops the rest of a
// migration list.
void Migrations::run(const QString& sql) {
    ++m_run;
    if (!m_ctx.db().runSql(sql)) qCWarning(lcMig).noquote() << "skipped:" << sql;
}

// Generic column types of the migration lists, in each database's words.
QString Migrations::type(const QString& g) const {
    // BIT becomes SMALLINT on both databases and DATETIME becomes TEXT on SQLite. Names not
    // listed, including VARCHAR(n), pass through unchanged, which is what lets addColumn still
    // recognise the width afterwards.
    const bool pg = m_ctx.db().isPostgres();
    if (g == QLatin1String("BIT")) return QStringLiteral("SMALLINT");
    if (g == QLatin1String("DATETIME")) return pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("TEXT");
    if (g == QLatin1String("FLOAT")) return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    if (g == QLatin1String("MEMO")) return QStringLiteral("TEXT");
    if (g == QLatin1String("IDENTITY")) return pg ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    return g;  // INTEGER, TEXT, VARCHAR(n)
}

void Migrations::addColumn(const QString& table, const QString& column, const QString& generic) {
    QString t = type(generic);
    // The pattern is anchored, so only a plain VARCHAR(n) type gets a width check. Example on
    // SQLite: addColumn("empresa", "ftp_log", "VARCHAR(20)") runs "ALTER TABLE empresa ADD COLUMN
    // ftp_log VARCHAR(20) CONSTRAINT w_ftp_log CHECK (length(ftp_log) <= 20)". On PostgreSQL the
    // width is part of the type itself, so no constraint is added.
    static const QRegularExpression width(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    const auto m = width.match(t);
    if (m.hasMatch() && m_ctx.db().isSQLite())
        t += QStringLiteral(" CONSTRAINT w_%1 CHECK (length(%1) <= %2)").arg(column.toLower(), m.captured(1));
    run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, t));
}

void Migrations::alterColumn(const QString& table, const QString& column, const QString& generic) {
    // SQLite cannot change a column's type; its databases are created by this program with the
    // widths of this version already.
    if (m_ctx.db().isSQLite()) return;
    run(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, column, type(generic)));
}

// Each block fires only when its probe fails. A group gated by a single probe, such as the five us
// columns behind cad_obscli, assumes that its other columns exist whenever the probed one does.
void Migrations::alteracoesTabEmpresa() {
    m_run = 0;
    if (!probe(QStringLiteral("SELECT exped_online FROM empresa LIMIT 1"))) addColumn("empresa", "exped_online", "BIT");
    if (!probe(QStringLiteral("SELECT vlnfe_simplif FROM empresa LIMIT 1"))) {
        addColumn("empresa", "vlnfe_simplif", "BIT");
        // The existing rows are set to 1 only in the same run that creates the column, so a later
        // run never overwrites values that users have changed since.
        run(QStringLiteral("UPDATE empresa SET vlnfe_simplif = 1"));
    }
    if (!probe(QStringLiteral("SELECT ftp_log FROM empresa LIMIT 1"))) addColumn("empresa", "ftp_log", "VARCHAR(20)");
    if (!probe(QStringLiteral("SELECT dir_log FROM empresa LIMIT 1"))) addColumn("empresa", "dir_log", "VARCHAR(50)");
    if (!probe(QStringLiteral("SELECT porta_log FROM empresa LIMIT 1"))) addColumn("empresa", "porta_log", "INTEGER");
    if (!probe(QStringLiteral("SELECT rel_obscli FROM us LIMIT 1"))) addColumn("us", "rel_obscli", "BIT");
    if (!probe(QStringLiteral("SELECT cad_promocao FROM us LIMIT 1"))) addColumn("us", "cad_promocao", "BIT");
    if (!probe(QStringLiteral("SELECT fichavd FROM us LIMIT 1"))) addColumn("us", "fichavd", "BIT");
    if (!probe(QStringLiteral("SELECT cad_obscli FROM us LIMIT 1"))) {
        for (const char* c : {"cad_obscli", "rel_spc", "rel_estvend", "catalogo", "impdados"}) addColumn("us", c, "BIT");
    }
}

// Returns false, without migrating, when the version row cannot be read or is older than
// kMinimumVersion. Each refusal is reported through m_message when one is set.
bool Migrations::ChecaVersao() {
    QString versao;
    try {
        db::Query q(m_ctx.db(), QStringLiteral("SELECT versao FROM ctrver WHERE upper(codigo) = :c"));
        q.bind(QStringLiteral(":c"), m_ctx.session().vSfw.toUpper()).exec();
        // With no matching row versao stays empty, and compareVersions then treats it as version
        // 0.
        if (q.next()) versao = q.str(QStringLiteral("versao"));
    } catch (const std::exception& e) {
        qCWarning(lcMig) << "version row unreadable:" << e.what();
        // The message is passed with an empty title.
        if (m_message)
            m_message(QString(), QStringLiteral("Versão anterior a 3.07. É necessário rodar o(s) executáve(l)(is) de todas as versões posteriores a versão da base."));
        return false;
    }
    if (compareVersions(versao, QString::fromLatin1(kMinimumVersion)) < 0) {
        if (m_message)
            m_message(QStringLiteral("Migração para versão 4.03"),
                      QStringLiteral("É necessário rodar o build 4.02.16\rantes de atualizar para esta versão!"));
        return false;
    }
    alteracoesBancoDados();
    return true;
}

// Same probe-then-create pattern as alteracoesTabEmpresa. Several probes gate a whole group, so
// when the first column of a group exists, its other columns, tables and alterations are assumed
// to have been applied too.
void Migrations::alteracoesBancoDados() {
    m_run = 0;
    auto& c = m_ctx.db();
    if (!probe(QStringLiteral("SELECT portal FROM logsite LIMIT 1"))) {
        addColumn("logsite", "portal", "VARCHAR(10)");
        // Site-log rows of pending orders get the user stamped on the order (from 1 October 2023).
        ++m_run;
        c.runSql(QStringLiteral("UPDATE logsite SET portal = (SELECT ctrped.usuario FROM ctrped WHERE ctrped.nped = logsite.nped) "
                                "WHERE dtstatus >= :d AND EXISTS (SELECT 1 FROM ctrped WHERE ctrped.nped = logsite.nped)"),
                 {{QStringLiteral(":d"), QDate(2023, 10, 1)}});
    }
    if (!probe(QStringLiteral("SELECT cod_mercos FROM vendedor LIMIT 1"))) addColumn("vendedor", "cod_mercos", "INTEGER");
    if (!probe(QStringLiteral("SELECT cod_mercos FROM tipo_cliente LIMIT 1"))) addColumn("tipo_cliente", "cod_mercos", "INTEGER");
    if (!probe(QStringLiteral("SELECT cod_mercos FROM cliforn LIMIT 1"))) addColumn("cliforn", "cod_mercos", "INTEGER");
    if (!probe(QStringLiteral("SELECT num FROM maladir LIMIT 1"))) {
        addColumn("maladir", "num", "VARCHAR(20)");
        addColumn("maladir", "compl", "VARCHAR(100)");
        addColumn("maladir", "email", "VARCHAR(80)");
    }
    if (!probe(QStringLiteral("SELECT st_log FROM ctr LIMIT 1"))) addColumn("ctr", "st_log", "INTEGER");
    if (!probe(QStringLiteral("SELECT qtsep FROM movcli LIMIT 1"))) {
        // All three movement tables are gated by the probe on movcli alone.
        for (const char* t : {"movcli", "movfor", "movfil"}) addColumn(t, "qtsep", "INTEGER");
    }
    if (!probe(QStringLiteral("SELECT cons_indev FROM ctrdfe LIMIT 1"))) addColumn("ctrdfe", "cons_indev", "DATETIME");
    // The obs_assunto table is created only together with obs_cli, in the same run.
    if (!probe(QStringLiteral("SELECT * FROM obs_cli LIMIT 1"))) {
        run(QStringLiteral("CREATE TABLE obs_cli (dtcad %1, cliente VARCHAR(8), usuario VARCHAR(10), assunto VARCHAR(2), obs TEXT, "
                           "PRIMARY KEY (dtcad, cliente))").arg(type("DATETIME")));
        run(QStringLiteral("CREATE TABLE obs_assunto (codigo VARCHAR(2), nome VARCHAR(60), PRIMARY KEY (codigo))"));
    }
    if (!probe(QStringLiteral("SELECT flag FROM obs_cli LIMIT 1"))) addColumn("obs_cli", "flag", "BIT");
    if (!probe(QStringLiteral("SELECT cpf FROM alunos LIMIT 1"))) addColumn("alunos", "cpf", "VARCHAR(14)");
    if (!probe(QStringLiteral("SELECT ativa FROM ctrlista LIMIT 1"))) addColumn("ctrlista", "ativa", "BIT");
    if (!probe(QStringLiteral("SELECT subj1 FROM ctrlista LIMIT 1"))) addColumn("ctrlista", "subj1", "VARCHAR(3)");
    if (!probe(QStringLiteral("SELECT codprod_ff FROM axpesq"))) addColumn("axpesq", "codprod_ff", "INTEGER");
    if (!probe(QStringLiteral("SELECT disp FROM log_sincprod LIMIT 1"))) {
        // The old log is discarded, not converted.
        run(QStringLiteral("DROP TABLE log_sincprod"));
        run(QStringLiteral("CREATE TABLE log_sincprod (nreg %1, filial VARCHAR(3), portal VARCHAR(10), dtatual %2, op VARCHAR(15), "
                           "ean VARCHAR(14), nbook VARCHAR(6), st VARCHAR(7), disp INTEGER, prlista %3, prvenda %3, cod_ret INTEGER, msg_ret TEXT)")
                .arg(type("IDENTITY"), type("DATETIME"), type("FLOAT")));
        // The two indexes are on the date and nbook columns of the recreated table.
        run(QStringLiteral("CREATE INDEX ilog_sincprod_dt ON log_sincprod (dtatual)"));
        run(QStringLiteral("CREATE INDEX ilog_sincprod_nbook ON log_sincprod (nbook)"));
    }
    if (!probe(QStringLiteral("SELECT obs FROM logus"))) addColumn("logus", "obs", "VARCHAR(50)");
    // LIVROS.DTLCTO is left where it still exists: the old list only tried to drop it when it was
    // already gone, so no database ever lost it.
    if (!probe(QStringLiteral("SELECT supplier FROM auxplan LIMIT 1"))) {
        addColumn("auxplan", "supplier", "VARCHAR(6)");
        addColumn("auxplan", "fornecedor", "VARCHAR(50)");
    }
    if (!probe(QStringLiteral("SELECT usar_estff FROM ffext LIMIT 1"))) addColumn("ffext", "usar_estff", "BIT");
    if (!probe(QStringLiteral("SELECT * FROM wa_log LIMIT 1")))
        run(QStringLiteral("CREATE TABLE wa_log (id_msg VARCHAR(40), dt_msg %1, id_local VARCHAR(20), tipo VARCHAR(3), id_contato VARCHAR(50), "
                           "contato VARCHAR(30), cliforn VARCHAR(8), atendente VARCHAR(10), assunto VARCHAR(50), st INTEGER, msg TEXT, "
                           "PRIMARY KEY (id_msg))").arg(type("DATETIME")));
    if (!probe(QStringLiteral("SELECT conservacao FROM auxplan LIMIT 1"))) addColumn("auxplan", "conservacao", "TEXT");
    if (!probe(QStringLiteral("SELECT pr_venda FROM auxplan LIMIT 1"))) addColumn("auxplan", "pr_venda", "FLOAT");
    if (!probe(QStringLiteral("SELECT dt_cobranca FROM cliforn LIMIT 1"))) addColumn("cliforn", "dt_cobranca", "DATETIME");
    if (!probe(QStringLiteral("SELECT * FROM auxrastreio LIMIT 1")))
        run(QStringLiteral("CREATE TABLE auxrastreio (nreg INTEGER, nped INTEGER, pedido INTEGER, nsite INTEGER, cod_mktplace VARCHAR(50), "
                           "nota INTEGER, serie VARCHAR(3), tpnf VARCHAR(2), vendedor VARCHAR(10), usuario VARCHAR(10), nome VARCHAR(70), "
                           "objeto VARCHAR(20), PRIMARY KEY (nreg))"));
    if (!probe(QStringLiteral("SELECT * FROM vd_listas LIMIT 1")))
        run(QStringLiteral("CREATE TABLE vd_listas (vendedor VARCHAR(10), nped INTEGER, nome VARCHAR(60), ordem INTEGER, PRIMARY KEY (vendedor, nped))"));
    if (!probe(QStringLiteral("SELECT * FROM axfilaped LIMIT 1")))
        run(QStringLiteral("CREATE TABLE axfilaped (nreg %1, filial VARCHAR(3), cliforn VARCHAR(8), escola VARCHAR(8), publisher VARCHAR(6), "
                           "shortn VARCHAR(6), nbook VARCHAR(6), isbn VARCHAR(13), title VARCHAR(75), qtde INTEGER, nped INTEGER, dtped %2, "
                           "hora %2, entrega INTEGER, locest VARCHAR(40), nomeff VARCHAR(60), nomecli VARCHAR(60), qtsep INTEGER, imp VARCHAR(1))")
                .arg(type("IDENTITY"), type("DATETIME")));
    if (!probe(QStringLiteral("SELECT nreg FROM axrep LIMIT 1"))) {
        addColumn("axrep", "nreg", "INTEGER");
        addColumn("axrep", "desconto", "FLOAT");
        addColumn("axrep", "vlvenda", "FLOAT");
        // On SQLite this widening does nothing, because alterColumn returns early there.
        alterColumn("axrep", "title", "VARCHAR(100)");
    }
    if (!probe(QStringLiteral("SELECT cli_id FROM configbol LIMIT 1"))) {
        // The configbol probe also gates the movfin and agrfin changes below it, so those are
        // applied in the same run or not at all.
        for (const char* col : {"cli_id", "cli_secret", "key_user", "arq_crt", "arq_key"}) addColumn("configbol", col, "VARCHAR(100)");
        addColumn("configbol", "ambiente", "INTEGER");
        alterColumn("movfin", "qrcode", "VARCHAR(240)");
        addColumn("movfin", "linha_dig", "VARCHAR(50)");
        alterColumn("agrfin", "qrcode", "VARCHAR(240)");
        addColumn("agrfin", "linha_dig", "VARCHAR(50)");
        addColumn("agrfin", "bonus_cobranca", "FLOAT");
        addColumn("agrfin", "at_cobranca", "VARCHAR(10)");
    }
    if (!probe(QStringLiteral("SELECT cod_api FROM correios LIMIT 1"))) {
        alterColumn("correios", "usuario", "VARCHAR(20)");
        alterColumn("correios", "senha", "VARCHAR(20)");
        addColumn("correios", "cod_api", "VARCHAR(50)");
        addColumn("correios", "dt_token", "DATETIME");
        addColumn("correios", "token", "TEXT");
        addColumn("etiquetas", "tipo", "VARCHAR(1)");
        alterColumn("etiquetas", "plp", "VARCHAR(30)");
    }
    if (!probe(QStringLiteral("SELECT local FROM ctg LIMIT 1"))) addColumn("ctg", "local", "VARCHAR(40)");
    if (!probe(QStringLiteral("SELECT edi FROM cliforn LIMIT 1"))) addColumn("cliforn", "edi", "VARCHAR(10)");
    // This block must stay after the cliforn.edi addition above, because the rebuilt view only
    // shows the columns cliforn has at that moment.
    if (!probe(QStringLiteral("SELECT edi FROM fornec LIMIT 1"))) {
        // The supplier view is rebuilt so that it shows the columns added to cliforn.
        run(QStringLiteral("DROP VIEW fornec"));
        run(QStringLiteral("CREATE VIEW fornec AS SELECT * FROM cliforn WHERE tipo = 'F'"));
    }
    if (!probe(QStringLiteral("SELECT * FROM edi LIMIT 1"))) {
        // This new table already has comprador and vendedor, so the probe that follows succeeds
        // for it. That probe adds the two columns only to edi tables created without them.
        run(QStringLiteral("CREATE TABLE edi (filial VARCHAR(3), cod_edi VARCHAR(10), login VARCHAR(50), senha VARCHAR(80), token TEXT, "
                           "comprador SMALLINT, vendedor SMALLINT, PRIMARY KEY (filial, cod_edi))"));
        alterColumn("ctrped", "cod_mktplace", "VARCHAR(50)");
        alterColumn("orc", "it_mktplace", "VARCHAR(50)");
    }
    if (!probe(QStringLiteral("SELECT comprador FROM edi LIMIT 1"))) {
        addColumn("edi", "comprador", "BIT");
        addColumn("edi", "vendedor", "BIT");
    }
    if (!probe(QStringLiteral("SELECT url_ws FROM configbol LIMIT 1"))) addColumn("configbol", "url_ws", "VARCHAR(120)");
    if (!probe(QStringLiteral("SELECT npedcli FROM ctrped LIMIT 1"))) addColumn("ctrped", "npedcli", "VARCHAR(20)");
    if (!probe(QStringLiteral("SELECT url_api FROM edi LIMIT 1"))) addColumn("edi", "url_api", "VARCHAR(100)");
    if (!probe(QStringLiteral("SELECT url_mp FROM tab_mp LIMIT 1"))) addColumn("tab_mp", "url_mp", "VARCHAR(255)");
    // PostgreSQL gets a fixed precision and scale for money columns, while SQLite receives plain
    // NUMERIC.
    const QString money = m_ctx.db().isPostgres() ? QStringLiteral("NUMERIC(19,4)") : QStringLiteral("NUMERIC");
    if (!probe(QStringLiteral("SELECT * FROM axmkt LIMIT 1")))
        run(QStringLiteral("CREATE TABLE axmkt (cod_mkt VARCHAR(40) NOT NULL, sku VARCHAR(40), isbn VARCHAR(13), titulo VARCHAR(100), "
                           "preco %1, pr_mkt %1, qtde INTEGER, ativo SMALLINT, PRIMARY KEY (cod_mkt))").arg(money));
    if (!probe(QStringLiteral("SELECT * FROM atrib_mp LIMIT 1")))
        run(QStringLiteral("CREATE TABLE atrib_mp (filial VARCHAR(3) NOT NULL, portal VARCHAR(10) NOT NULL, codigo INTEGER NOT NULL, "
                           "nome VARCHAR(100), visivel SMALLINT, PRIMARY KEY (filial, portal, codigo))"));
}

// Looks up the row case-insensitively by the session's code. When no row exists, it inserts one
// with the given version, the build date and today's date from the clock.
void Migrations::GravaVersao(const QString& version) {
    auto& c = m_ctx.db();
    const QString code = m_ctx.session().vSfw;
    db::Query q(c, QStringLiteral("SELECT codigo, versao, dtversao FROM ctrver WHERE upper(codigo) = :c"));
    q.bind(QStringLiteral(":c"), code.toUpper()).exec();
    const QDate build = programBuildDate();
    const QDate today = m_ctx.clock().pegaData();
    if (!q.next()) {
        c.execute(QStringLiteral("INSERT INTO ctrver (codigo, versao, dtversao, dtatual) VALUES (:c, :v, :d, :a)"),
                  {{QStringLiteral(":c"), code}, {QStringLiteral(":v"), version}, {QStringLiteral(":d"), build}, {QStringLiteral(":a"), today}});
        return;
    }
    const QString stored = q.str(QStringLiteral("versao"));
    // The UPDATE matches on the code exactly as it is stored, not on the session's spelling of it,
    // so a row whose code differs only in case is still the one updated.
    const QString key = q.str(QStringLiteral("codigo"));
    const QDate storedBuild = q.date(QStringLiteral("dtversao"));
    const int cmp = compareVersions(version, stored);
    // A newer program's stamp is never replaced by an older program.
    const bool stamp = cmp > 0 || (cmp == 0 && (!storedBuild.isValid() || build > storedBuild));
    if (!stamp) return;
    c.execute(QStringLiteral("UPDATE ctrver SET versao = :v, dtversao = :d, dtatual = :a WHERE codigo = :c"),
              {{QStringLiteral(":v"), version}, {QStringLiteral(":d"), build}, {QStringLiteral(":a"), today}, {QStringLiteral(":c"), key}});
}

}  // namespace zc::shell
