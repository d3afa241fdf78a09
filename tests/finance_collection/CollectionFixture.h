#pragma once
// Customers with open instalments for the collection screens: a natural person (punctuated CPF,
// no birth date) and a legal person, the company row and a bank account.

#include "FinanceFixture.h"

#include "platform/db/Query.h"
#include "platform/report/RowSet.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>

class CollectionTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        ctx->session().Dirdados = dir.path() + QLatin1Char('/');
        conn().execute("DELETE FROM movfin");
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, fj, cgc, inscr, endereco, num, complemento, bairro, cidade, "
                       "estado, cep, telres, filiacao, contato, ativo) VALUES "
                       "('000100', 'C', 'JOSÉ DA SILVA', 'F', '123.456.789-09', '', 'RUA A', '1', '', 'CENTRO', 'SANTOS', 'SP', "
                       "'11010-020', '(13)3222-4455', 'MARIA DA SILVA', '', 'S')");
        conn().execute("UPDATE cliforn SET fj = 'J', inscr = '123.456.789.110' WHERE codigo = '000077'");
        conn().execute("INSERT INTO conta (codigo, numbco, nome) VALUES ('ITAU1', '341', 'ITAU CENTRO')");
    }
    int inst(int nped, const char* cliforn, const char* parcel, const QDate& due, const char* value,
             const QDate& docDate = QDate(2026, 1, 5), const char* fpg = "BR") {
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, nped, compl, fpg, baixa, dtlcto, dt_docto, dtvencto, dtpgto, "
                       "vlvencto, vlpgto, cobranca) VALUES ('C', 'C', :cf, '01', :n, :c, :fpg, 'N', :dl, :dd, :dv, :dp, :v, :v2, 0)",
                       {{":cf", QString::fromLatin1(cliforn)}, {":n", nped}, {":c", QString::fromLatin1(parcel)},
                        {":fpg", QString::fromLatin1(fpg)}, {":dl", docDate}, {":dd", docDate}, {":dv", due}, {":dp", due},
                        {":v", QVariant::fromValue(Mn(value))}, {":v2", QVariant::fromValue(Mn(value))}});
        return conn().scalar("SELECT MAX(nreg) FROM movfin").toInt();
    }
    // The first row of a statement, by lower-case column name (empty when none).
    QVariantMap row(const char* sql, const zc::db::Params& p = {}) {
        const zc::report::RowSet rows = zc::report::RowSet::fromSql(conn(), QString::fromUtf8(sql), p);
        return rows.isEmpty() ? QVariantMap() : rows.rowMap(0);
    }
    // The shared strings and the first sheet of a written .xlsx, as XML text.
    static QString sheetXml(const QString& file) {
        QProcess unzip;
        unzip.start("unzip", {"-p", file, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
        unzip.waitForFinished(30000);
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};
