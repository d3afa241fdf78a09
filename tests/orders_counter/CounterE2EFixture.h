#pragma once
// The program as a user meets it: a branch "001" with its company row, products with stock, payment
// forms, a seller and customers; a logged-in main window whose counter entries open the real counter
// form. Modal dialogs opened by clicks are driven from timers (whenModal), as a user would answer them.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QuantityEdit.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmCabNF.h"
#include "orders/forms/FrmPed.h"
#include "platform/crypto/PasswordHash.h"
#include "shell/Login.h"
#include "shell/Rights.h"
#include "shell/forms/CounterActions.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace zc::test {

// The test a modal answer belongs to: an answer still waiting when its test ends must not answer
// the next test's dialog (the tests of one program share the event loop).
inline int modalAnswerGeneration = 0;

// Runs fn on the next modal dialog of type T once it is the active one (polled, so it can be
// scheduled before the click that opens it).
template <typename T>
void whenModal(std::function<void(T*)> fn, int tries = 300, int generation = -1) {
    if (generation < 0) generation = modalAnswerGeneration;
    QTimer::singleShot(10, [fn, tries, generation] {
        if (generation != modalAnswerGeneration) return;
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) return fn(w);
        if (tries > 0) whenModal<T>(fn, tries - 1, generation);
        else ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
    });
}

// Types into an edit as a user does and leaves it.
inline void typeInto(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    emit e->editingFinished();
}

class CounterE2ETest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        receiptFile = tempPath() + QStringLiteral("/recibo.prn");
        QFile f(receiptFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const char* rows[] = {
            "INSERT INTO base (codigo, obs, parc_unica) VALUES ('77', '', 0)",
            "INSERT INTO empresa (filial, nome, razsocial, estado, cgc, nfe, shortnped, bloqatraso, tolatraso, "
            "bloqndisp, vlnf, ordemped) VALUES ('001', 'LIVRARIA CENTRAL', 'LIVRARIA CENTRAL LTDA', 'RJ', "
            "'33444555000100', 1, 1, 0, 0, 0, 'L', 'A')",
            "INSERT INTO vendedor (codigo, nome, comissao) VALUES ('V01', 'VERA', 2)",
            "INSERT INTO fpg (codigo, nome, dc, ativo, tipopg, parc, ctarec) VALUES "
            "('R$', 'DINHEIRO', 'C', 1, 'R$', 'N', 0), ('OU', 'OUTROS', 'C', 1, 'OU', 'N', 0), "
            "('CC', 'CARTAO', 'C', 1, 'CC', 'N', 0), ('BR', 'BOLETO', 'C', 1, 'BR', 'S', 1)",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, fj) VALUES ('000001', 'C', 'CONSUMIDOR', 'RJ', 'F')",
            "INSERT INTO cliforn (codigo, tipo, nome, endereco, cidade, estado, fj, cgc, vendedor) VALUES "
            "('000100', 'C', 'ANA D''ÁVILA', 'RUA UM', 'RIO DE JANEIRO', 'RJ', 'F', '52998224725', 'V01')",
            "INSERT INTO tipo_produto (codigo, classfisc) VALUES ('L', '49019900')",
            "INSERT INTO livros (nbook, isbn1, title, author, list, sellpr, tpprod, moeda, statcd, peso, ativo) VALUES "
            "('000010', '9788500000010', 'O NOME DA ROSA', 'ECO', 50, 50, 'L', 'R$', '', 1000, 1), "
            "('000020', '9788500000027', 'DOM CASMURRO', 'ASSIS', 30, 30, 'L', 'R$', '', 500, 1), "
            "('000030', '9788500000034', 'ROSA DO POVO', 'DRUMMOND', 40, 40, 'L', 'R$', '', 400, 1), "
            "('000040', '9788500000041', 'ROSA MISTICA', 'ALVES', 20, 20, 'L', 'R$', '', 300, 1), "
            "('000050', '9788500000058', 'VIDAS SECAS', 'RAMOS', 25, 25, 'L', 'R$', '', 300, 1)",
            "INSERT INTO estoque (nbook, filial, disp, dp, reserva) VALUES ('000010', '001', 10, 0, 0), "
            "('000020', '001', 10, 0, 0), ('000030', '001', 10, 0, 0), ('000040', '001', 10, 0, 0), "
            "('000050', '001', 10, 0, 0)",
        };
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
        conn().execute("INSERT INTO us (nome, senha, filial) VALUES ('MARIA', :s, '001')",
                       {{":s", crypto::PasswordHash::hash(QStringLiteral("pw"), 1000)}});
        for (const QString& r : shell::rightColumns())
            if (r != QLatin1String("admin")) conn().execute("UPDATE us SET " + r + " = 1 WHERE nome = 'MARIA'");
        conn().execute("INSERT INTO cfg (nrohd, filial, tipo_menu) VALUES ('4242', '001', 0)");
    }
    void TearDown() override {
        ++modalAnswerGeneration;
        main.reset();
        ctx.reset();
        DbTest::TearDown();
    }

    // Logs MARIA in on a main window of the given edition; pickers are connected by wire.
    void logIn(const QString& edition = QStringLiteral("Zelcora")) {
        ctx = std::make_unique<core::AppContext>(openAnother());
        auto& s = ctx->session();
        s.vSfw = edition;
        s.Dirdados = tempPath() + QLatin1Char('/');
        s.vFilial = QStringLiteral("001");
        s.NrHDLocal = 4242;
        main = std::make_unique<shell::TFrmPrincipal>(std::move(ctx));
        shell::RegisterCounterActions(*main, [this](orders::TFrmPed& f) { wire(f); });
        shell::Login login(main->context());
        ASSERT_EQ(login.verificar(QStringLiteral("MARIA"), QStringLiteral("pw")).outcome, shell::Login::Outcome::Ok);
        main->AtivaMenu(login.concluir());
        // The machine's order printer: a receipt printer on a device file.
        auto& ms = main->context().session();
        ms.vModImp = QStringLiteral("Mini Impressora");
        ms.vImpPed = receiptFile;
        ms.vMiniImpPed = QStringLiteral("Elgin");
    }
    // The pickers of other screens, standing in with a chosen row.
    virtual void wire(orders::TFrmPed& f) {
        f.dialogs.customerPicker = [this](const orders::CustomerPickRequest&) { return std::optional<QString>(customer); };
        f.dialogs.productPicker = [this](const QList<core::ProductSearchRow>& rows, bool) {
            pickerRows = int(rows.size());
            for (const core::ProductSearchRow& r : rows)
                if (r.nbook == pickedProduct) return std::optional<core::ProductSearchRow>(r);
            return std::optional<core::ProductSearchRow>();
        };
    }
    // Triggers a menu entry; fn drives the counter form it opens.
    void fromMenu(const char* action, std::function<void(orders::TFrmPed*)> fn) {
        QAction* a = main->menus()->action(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        bool ran = false;
        whenModal<orders::TFrmPed>([&ran, fn](orders::TFrmPed* f) {
            ran = true;
            fn(f);
            if (f->isVisible()) f->BtnSair->click();
        });
        a->trigger();
        EXPECT_TRUE(ran) << action;
    }
    // Opens an incoming-note entry; fn drives "Dados da Nota Fiscal", which is closed afterwards.
    void fromNoteHeader(const char* action, std::function<void(orders::TFrmCabNF*)> fn) {
        bool ran = false;
        whenModal<orders::TFrmCabNF>([&ran, fn](orders::TFrmCabNF* d) {
            ran = true;
            fn(d);
            if (d->isVisible()) d->BtnCancelar->click();
        });
        QAction* a = main->menus()->action(QString::fromLatin1(action));
        ASSERT_TRUE(a && a->isEnabled()) << action;
        a->trigger();
        EXPECT_TRUE(ran) << action;
    }
    // Presses OK; fn gets the counter form it opens.
    static bool okOpensOrder(orders::TFrmCabNF* d, std::function<void(orders::TFrmPed*)> fn) {
        bool opened = false;
        whenModal<orders::TFrmPed>([&opened, fn](orders::TFrmPed* f) {
            opened = true;
            fn(f);
            if (f->isVisible()) f->BtnSair->click();
        });
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        return opened;
    }
    // An incoming document typed by hand: the header gets the party, series "1" and a paper note
    // without number; fn drives the counter form its OK opens.
    void fromNoteHeaderToCounter(const char* action, const char* party, std::function<void(orders::TFrmPed*)> fn) {
        bool opened = false;
        fromNoteHeader(action, [&](orders::TFrmCabNF* d) {
            typeInto(d->DBForn, QString::fromLatin1(party));
            typeInto(d->Serie, QStringLiteral("1"));
            d->TpNF->setCurrentText(QStringLiteral("NF"));
            opened = okOpensOrder(d, fn);
        });
        EXPECT_TRUE(opened) << action << " " << messages.lastText().toStdString();
    }
    // Types a product code into the entry row and answers the line dialog with the quantity.
    static void addByCode(orders::TFrmPed* f, const char* code, int qtde) {
        whenModal<orders::TFrmAltPed>([qtde](orders::TFrmAltPed* d) {
            typeInto(d->DBQtde, QString::number(qtde));
            d->BtnOK->click();
        });
        f->EdtCod->setFocus();
        QTest::keyClicks(f->EdtCod, QString::fromLatin1(code));
        QTest::keyClick(f->EdtCod, Qt::Key_Return);
    }
    QByteArray receiptBytes() const {
        QFile f(receiptFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int count(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toInt(); }

    std::unique_ptr<core::AppContext> ctx;
    std::unique_ptr<shell::TFrmPrincipal> main;
    core::MessageCapture messages;
    QString receiptFile;
    QString customer = QStringLiteral("000100");
    QString pickedProduct;
    int pickerRows = 0;
};

}  // namespace zc::test
