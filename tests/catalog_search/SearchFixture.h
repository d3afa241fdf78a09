#pragma once
// A branch "001" with its company row, a user who may sell, quote and reserve, the consumer, a
// customer with discounts, two publishers and a small catalogue with stock, and a context of its own
// connection, as the program has.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

class SearchDbTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const char* rows[] = {
            "INSERT INTO base (obs) VALUES ('2')",
            "INSERT INTO empresa (filial, estado, nfe, bloqndisp, sodisp, mostrarcsg) VALUES ('001', 'RJ', 1, 0, 0, 0)",
            "INSERT INTO us (nome, admin, vcli, orc, reserva) VALUES ('MARIA', 0, 1, 1, 1)",
            "INSERT INTO fpg (codigo, nome, dc, ativo) VALUES ('R$', 'DINHEIRO', 'C', 1)",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, fj) VALUES ('000001', 'C', 'CONSUMIDOR', 'RJ', 'F')",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, fj, descn) VALUES ('000100', 'C', 'LIVRARIA D''ÁVILA', 'RJ', 'J', 10)",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, fj, descn) VALUES ('000200', 'C', 'SEM DESCONTO', 'RJ', 'F', 0)",
            "INSERT INTO cliforn (codigo, tipo, nome, shortn, estado, status, desccli) VALUES ('ED0001', 'F', 'EDITORA UM', 'EDUM', 'SP', 'D', 0)",
            "INSERT INTO cliforn (codigo, tipo, nome, shortn, estado, status, desccli) VALUES ('ED0002', 'F', 'EDITORA DOIS', 'EDDOIS', 'SP', 'C', 25)",
            "INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('002', 'X', 'FILIAL DOIS', 'RJ')",
            "INSERT INTO espec (codigo, nome) VALUES ('LIT', 'LITERATURA')",
            "INSERT INTO espec (codigo, nome) VALUES ('HIS', 'HISTORIA')",
            "INSERT INTO moedas (codigo, nome, valor) VALUES ('US$', 'DOLAR', 5)",
            "INSERT INTO tipo_produto (codigo, classfisc) VALUES ('L', '49019900')",
        };
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
        //            nbook     isbn1            title                    author    autor                         pub      sell list  cost  disc dcli moeda  di   st   ativo subj disp
        addProduct("000010", "9780306406157", "O NOME DA ROSA", "ECO", "UMBERTO ECO", "ED0001", 50, 60, 30, 40, 0, "R$", "D", "", 1, "LIT", 3);
        addProduct("000011", "9788535900002", "NOME PROPRIO", "SILVA", "JOAO DA SILVA", "ED0001", 40, 40, 0, 0, 0, "R$", "I", "", 1, "HIS", 0);
        addProduct("000012", "9788535900019", "A ROSA DO POVO", "ANDRADE", "CARLOS DRUMMOND DE ANDRADE", "ED0002", 30, 30, 20, 0, 0, "R$", "D", "", 1, "LIT", 5);
        addProduct("000013", "9788535900026", "ROSA NOME", "ECOLOGIA", "ANA ECOLOGIA", "ED0002", 20, 20, 0, 0, 5, "R$", "D", "X", 1, "", -1);
        addProduct("000014", "9788535900033", "O NOME INATIVO", "ECO", "UMBERTO ECO", "ED0001", 10, 10, 0, 0, 0, "R$", "D", "", 0, "", 1);
        addProduct("000015", "9788535900040", "NOME IMPORTADO", "BLAKE", "WILLIAM BLAKE", "ED0001", 10, 12, 8, 0, 0, "US$", "I", "", 1, "", 2);
        zc::core::Session s;
        s.vFilial = QStringLiteral("001");
        s.vUsuario = QStringLiteral("MARIA");
        s.vSNFisc = QStringLiteral("1");
        s.Op = QStringLiteral("Venda");
        s.vTipoCF = QStringLiteral("CL");
        s.vES = QStringLiteral("S");
        s.Dirdados = tempPath() + QLatin1Char('/');   // the installation key of sealed settings lives here
        ctx = std::make_unique<zc::core::AppContext>(openAnother(), s);
    }
    void TearDown() override {
        ctx.reset();
        DbTest::TearDown();
    }
    // disp < 0: no stock row at the branch.
    void addProduct(const char* nbook, const char* isbn, const char* title, const char* author, const char* autor,
                    const char* pub, double sellpr, double list, double cost, double disc, double desccli, const char* moeda,
                    const char* di, const char* statcd, int ativo, const char* subj1, int disp) {
        conn().execute("INSERT INTO livros (nbook, isbn1, title, author, autor, publisher, supplier, sellpr, list, prcusto, disc, "
                       "desccli, moeda, di, statcd, ativo, subj1, tpprod, ano, edition) "
                       "VALUES (:b, :i, :t, :a, :au, :p, :p, :s, :l, :c, :d, :dc, :m, :di, :st, :at, :subj, 'L', '2001', '1')",
                       {{":b", nbook}, {":i", isbn}, {":t", title}, {":a", author}, {":au", autor}, {":p", pub},
                        {":s", sellpr}, {":l", list}, {":c", cost}, {":d", disc}, {":dc", desccli}, {":m", moeda},
                        {":di", di}, {":st", statcd}, {":at", ativo}, {":subj", subj1}});
        if (disp >= 0)
            conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, locest) VALUES (:b, '001', :d, 0, 'A-1')",
                           {{":b", nbook}, {":d", disp}});
    }
    void setCompany(const char* column, int value) {
        conn().execute(QStringLiteral("UPDATE empresa SET %1 = :v WHERE filial = '001'").arg(QLatin1String(column)),
                       {{":v", value}});
    }
    std::unique_ptr<zc::core::AppContext> ctx;
};

// Runs fn on the modal window of type T as soon as it is shown (the calling code is blocked in its
// exec() meanwhile).
template <class T>
void onModal(std::function<void(T*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, ticks] {
        // A window that never comes must not be caught by a later test.
        if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start();
}
