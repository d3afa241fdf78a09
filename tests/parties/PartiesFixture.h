/*
 * Sets up a database test fixture for the parties screens. After the base setup it inserts its
 * rows and builds an application context on a second connection, with a session for branch 001 and
 * user MARIA. TearDown destroys that context before the base teardown runs. Static helpers drive
 * line edits and combo boxes the way a user would, read a single value, and pull XML out of a
 * written spreadsheet.
 */
#pragma once
// Branch "001" in Rio de Janeiro, a user who may change customers, a few municipalities, a publisher
// with a product, and a context of its own connection, as the program has.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <memory>

class PartiesDbTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Returns before inserting anything when the base setup skipped the test or failed
        // fatally.
        if (IsSkipped() || HasFatalFailure()) return;
        const char* rows[] = {
            "INSERT INTO base (obs) VALUES ('')",
            "INSERT INTO empresa (filial, estado, cidade, codmun, nfe, shortnped, bloqatraso, tolatraso, bloqndisp) "
            "VALUES ('001', 'RJ', 'RIO DE JANEIRO', 3304557, 1, 0, 0, 0, 0)",
            "INSERT INTO us (nome, admin, cadliv, editacli) VALUES ('MARIA', 0, 0, 1)",
            "INSERT INTO fpg (codigo, nome, dc, ativo) VALUES ('R$', 'DINHEIRO', 'C', 1)",
            "INSERT INTO tipo_cliente (codigo, nome) VALUES ('V', 'VAREJO')",
            "INSERT INTO obs_assunto (codigo, nome) VALUES ('5', 'CADASTRO')",
            "INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (3304557, 'RJ', 33, 'RIO DE JANEIRO')",
            "INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (3303302, 'RJ', 33, 'NITEROI')",
            "INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (3550308, 'SP', 35, 'SAO PAULO')",
            "INSERT INTO tabicms (codigo, nome) VALUES ('RJ', 'RIO DE JANEIRO'), ('SP', 'SAO PAULO')",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, fj) VALUES ('000001', 'C', 'CONSUMIDOR', 'RJ', 'F')",
            "INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('ED0001', 'F', 'EDITORA UM', 'SP')",
            "INSERT INTO tipo_produto (codigo, classfisc) VALUES ('L', '49019900')",
            "INSERT INTO livros (nbook, isbn1, title, author, publisher, list, sellpr, tpprod, moeda, statcd, peso, ativo) "
            "VALUES ('000010', '9788500000010', 'O NOME DA ROSA', 'ECO', 'ED0001', 50, 50, 'L', 'R$', '', 1000, 1)",
            "INSERT INTO estoque (nbook, filial, disp, dp, reserva) VALUES ('000010', '001', 30, 0, 0)",
        };
        // Runs in array order, so rows that refer to others, such as the stock of book '000010' at
        // branch '001', come after the rows they name.
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
        zc::core::Session s;
        // The branch and user set here are the ones inserted above.
        s.vFilial = QStringLiteral("001");
        s.vUsuario = QStringLiteral("MARIA");
        s.vSNFisc = QStringLiteral("1");
        s.Op = QStringLiteral("Venda");
        s.vTipoCF = QStringLiteral("CL");
        s.vES = QStringLiteral("S");
        // Created only after every row is in place.
        ctx = std::make_unique<zc::core::AppContext>(openAnother(), s);
    }
    void TearDown() override {
        // Destroys the context before the base teardown, the reverse of the setup order.
        ctx.reset();
        DbTest::TearDown();
    }
    // Types into a field as a user does and leaves it.
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        // Selecting everything first makes the typed keys replace any text already in the field.
        e->selectAll();
        QTest::keyClicks(e, text);
        // Emitted by hand because focus never leaves the field in the test, so handlers bound to
        // this signal would not run otherwise.
        emit e->editingFinished();
    }
    static void choose(QComboBox* c, const QString& text) {
        // findText gives -1 for a missing text, which clears the selection and still emits
        // activated(-1).
        const int i = c->findText(text);
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt raises only for user choices, so it is
        // emitted here to reach those handlers.
        emit c->activated(i);
    }
    // First column of the first row, with no parameters by default.
    QVariant value(const QString& sql, const zc::db::Params& p = {}) { return conn().scalar(sql, p); }
    // The shared strings and the first sheet of a written .xlsx, as XML text.
    static QString sheetXml(const QString& path) {
        QProcess unzip;
        // With -p, unzip writes the named members to standard output instead of creating files, so
        // the result is both XML documents run together, meant for substring checks.
        unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
        // Waits up to 30 seconds; whatever output arrived is returned, possibly empty.
        unzip.waitForFinished(30000);
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }
    // Stays null when SetUp returns early.
    std::unique_ptr<zc::core::AppContext> ctx;
    // As a member, it lives from before SetUp until after TearDown.
    zc::core::MessageCapture messages;
};
