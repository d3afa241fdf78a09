/*
 * Gives each catalog test a database seeded with reference rows, a context built from a session
 * for branch 001, and helpers to add suppliers and products, read single values and type into line
 * edits. The seed rows go in through the fixture connection before the context is created. The
 * context is released in TearDown before the base teardown runs. Message boxes are recorded in a
 * member, so tests can read the last text shown and queue answers to prompts.
 */
#pragma once
// Branch "001" in Rio de Janeiro with its company row (normal tax regime), a user who may register
// products and change suppliers, two municipalities, a section, a subject, the book type "L", the
// condition phrases of used copies, and a context of its own connection, as the program has.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

class CatalogDbTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves no usable database, so nothing is
        // seeded and no context is built.
        if (IsSkipped() || HasFatalFailure()) return;
        const char* rows[] = {
            "INSERT INTO base (codigo, obs) VALUES ('42', '')",
            "INSERT INTO empresa (filial, estado, crt) VALUES ('001', 'RJ', 3)",
            "INSERT INTO us (nome, admin, cadliv, editafor) VALUES ('MARIA', 0, 1, 1)",
            "INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (3304557, 'RJ', 33, 'RIO DE JANEIRO')",
            "INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (3303302, 'RJ', 33, 'NITEROI')",
            "INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (3550308, 'SP', 35, 'SAO PAULO')",
            "INSERT INTO secao (codigo, nome) VALUES ('1', 'LIVROS')",
            "INSERT INTO espec (codigo, nome, estante) VALUES ('001', 'ROMANCE', 'A1')",
            "INSERT INTO moedas (codigo, nome, valor) VALUES ('R$', 'REAL', 1)",
            "INSERT INTO conservacao (ordem, descricao) VALUES (1, 'Capa com marcas de uso')",
            "INSERT INTO conservacao (ordem, descricao) VALUES (2, 'Miolo limpo')",
            "INSERT INTO tipo_produto (codigo, nome, classfisc, margem) VALUES ('L', 'LIVROS', '49019900', 40)",
        };
        // The rows are inserted in the listed order through conn(), before the context opens its
        // own connection.
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
        zc::core::Session s;
        s.vFilial = QStringLiteral("001");
        s.vUsuario = QStringLiteral("MARIA");
        // The session's data folder is the test's temporary path, stored with a trailing slash.
        s.Dirdados = tempPath() + QLatin1Char('/');
        ctx = std::make_unique<zc::core::AppContext>(openAnother(), s);
    }
    void TearDown() override {
        // The context is reset before the base teardown, so the database is not torn down while
        // the context's connection is still open.
        ctx.reset();
        DbTest::TearDown();
    }
    void addSupplier(const char* code, const char* name) {
        // Every supplier row added here has type F, state RJ, legal-person flag J and is active.
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, fj, ativo) VALUES (:c, 'F', :n, 'RJ', 'J', 'S')",
                       {{":c", code}, {":n", QString::fromUtf8(name)}});
    }
    void addProduct(const char* nbook, const char* isbn, const char* title, const char* publisher, const char* supplier = nullptr) {
        // A null isbn stores SQL NULL in isbn1, and a null supplier stores the publisher code as
        // the supplier. Every product gets type L, currency R$, a list and sale price of 50,
        // active 1 and a blank status.
        conn().execute("INSERT INTO livros (nbook, isbn1, title, author, publisher, supplier, cst, tpprod, moeda, di, list, sellpr, ativo, statcd) "
                       "VALUES (:n, :i, :t, 'AUTOR', :p, :s, '1', 'L', 'R$', 'D', 50, 50, 1, '')",
                       {{":n", nbook}, {":i", isbn ? QVariant(isbn) : QVariant()}, {":t", QString::fromUtf8(title)}, {":p", publisher},
                        {":s", supplier ? supplier : publisher}});
    }
    // A null scalar result converts to 0.
    int count(const QString& sql, const zc::db::Params& p = {}) { return conn().scalar(sql, p).toInt(); }
    // The result is trimmed at both ends before the test compares it.
    QString text(const QString& sql, const zc::db::Params& p = {}) { return conn().scalar(sql, p).toString().trimmed(); }
    // ASCII text is typed as key clicks, so the widget's key handling runs. Any character at or
    // above 128 makes the whole text be inserted at once instead.
    static void type(QLineEdit* e, const QString& t) {
        e->clear();
        bool ascii = true;
        for (QChar c : t) ascii = ascii && c.unicode() < 128;
        if (ascii) QTest::keyClicks(e, t);
        else e->insert(t);  // the test's key table has no accented letters
    }

    std::unique_ptr<zc::core::AppContext> ctx;
    // Records every message box shown during the test. Answers queued on it reply to the
    // confirmation prompts in order.
    zc::core::MessageCapture messages;
};
