/*
 * Builds a modal screen that recalculates stock balances for one product, or for the groups picked
 * by nine radio choices (an order, an event, a supplier, the holders of reservations,
 * consignments, exams or supplier orders, or the whole branch), or for product codes read from a
 * text file. The radio id 0–8 indexes kModes (caption, confirmation, running label) and kModeOf
 * (the RecalcMode handed to StockRecalc), and TipoRecClick uses it to enable only the fields that
 * mode reads. BtnOKClick sends mode 0 to RecSdProduto and every other mode to Geral. The product
 * runs, Geral and the list run go through runGuarded, which turns the buttons off while the
 * progress callback pumps events. The lookup buttons fill the name labels and m_orderFound, which
 * Geral checks before an order run.
 */
#include "stock/forms/FrmRSdLv.h"
#include "stock/forms/StockMessages.h"

#include "stock/RecalcLookups.h"
#include "stock/StockRecalc.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>

namespace zc::stock {

namespace {

// Appended to the confirmation of every mode from 3 on, after the mode's own sentence.
const QString kExtreme = QStringLiteral("Esta rotina só deve ser usada em casos extremos. Continuar?");

// One row per radio button, indexed by its button id; row 0 holds empty texts because product mode
// never reaches Geral.
struct ModeText {
    const char* item;
    const char* question;   // first sentence; empty: none (product mode)
    const char* running;
};
// The order must match kModeOf and the ids tested in TipoRecClick and Geral, since all of them use
// the radio id as the index.
const ModeText kModes[] = {
    {"&Livro", "", ""},
    {"&Pedido", "Você vai recalcular TODOS os Produtos deste pedido. Continuar?", "Recalculando Pedido"},
    {"&Congresso", "Você vai recalcular TODOS os Produtos deste congresso. Continuar?", "Recalculando Congresso"},
    {"&Reservas", "Você vai recalcular TODOS os Produtos que possuam RESERVA, um a um!", "Recalculando RESERVAS"},
    {"C&onsignações", "Você vai recalcular TODOS os Produtos que possuam CONSIGNAÇÃO DE FORNECEDOR, um a um!",
     "Recalculando CONSIGNAÇÕES"},
    {"&Exames", "Você vai recalcular TODOS os Produtos enviados em EXAME/Consignação ao Cliente, um a um!", "Recalculando EXAMES"},
    {"Pe&didos Fornec", "Você vai recalcular TODOS os Produtos que possuam Pedidos ao Fornecedor, um a um!",
     "Recalculando Pedidos ao Fornecedor"},
    {"&Fornecedor", "Você vai recalcular TODOS os Produtos deste Fornecedor, um a um!", "Recalculando Fornecedor"},
    {"&Geral", "Você vai recalcular TODOS os Produtos, um a um!", "Recálculo Geral"},
};
// kModeOf[i] is the mode passed to RunMode for radio id i, so id 2 gives Event and id 7 gives
// Supplier; entry 0 is never read by Geral.
const RecalcMode kModeOf[] = {RecalcMode::Product,  RecalcMode::Order,          RecalcMode::Event,
                              RecalcMode::Reservations, RecalcMode::Consignments, RecalcMode::Exams,
                              RecalcMode::SupplierOrders, RecalcMode::Supplier,  RecalcMode::General};

// The helpers set object names so the tests can find the widgets by name.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}
// With autoDefault off, a button does not become the dialog's default button when it takes focus,
// so Enter in a field does not press it.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

TFrmRSdLv::TFrmRSdLv(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setWindowTitle(QStringLiteral("Recálculo de Saldo"));
    auto* grid = new QGridLayout(content());

    auto* box = new QGroupBox(QStringLiteral("Recalcular:"), content());
    auto* boxGrid = new QGridLayout(box);
    TipoRec = new QButtonGroup(this);
    // Nine buttons with ids 0–8, three per row: id 4 goes to row 1, column 1, and id 8 to row 2,
    // column 2.
    for (int i = 0; i < 9; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kModes[i].item), box);
        r->setObjectName(QStringLiteral("TipoRec%1").arg(i));
        TipoRec->addButton(r, i);
        boxGrid->addWidget(r, i / 3, i % 3);
    }
    // Starting with product mode checked keeps checkedId from being -1 when TipoRecClick runs at
    // the end of the constructor.
    TipoRec->button(0)->setChecked(true);
    grid->addWidget(box, 0, 0, 1, 4);

    NPRODUTO = edit(content(), "NPRODUTO", 13);
    BtnPesq = button(content(), "BtnPesq", QStringLiteral("Pesquisa Código"));
    LblProduto = label(content(), "LblProduto");
    LblProduto->setWordWrap(true);
    grid->addWidget(new QLabel(QStringLiteral("Produto:"), content()), 1, 0);
    grid->addWidget(NPRODUTO, 1, 1);
    grid->addWidget(BtnPesq, 1, 2);
    grid->addWidget(LblProduto, 2, 0, 1, 4);

    NPedido = edit(content(), "NPedido", 10);
    BtnPesqPed = button(content(), "BtnPesqPed", QStringLiteral("Pesquisa"));
    LblNome = label(content(), "LblNome");
    grid->addWidget(new QLabel(QStringLiteral("Pedido:"), content()), 3, 0);
    grid->addWidget(NPedido, 3, 1);
    grid->addWidget(BtnPesqPed, 3, 2);
    grid->addWidget(LblNome, 3, 3);

    LblCongr = label(content(), "LblCongr", QStringLiteral("Congr"));
    NCongr = edit(content(), "NCongr", 6);
    BtnPesqCgr = button(content(), "BtnPesqCgr", QStringLiteral("Pesquisa"));
    LblCongresso = label(content(), "LblCongresso");
    grid->addWidget(LblCongr, 4, 0);
    grid->addWidget(NCongr, 4, 1);
    grid->addWidget(BtnPesqCgr, 4, 2);
    grid->addWidget(LblCongresso, 4, 3);

    DtLimite = new core::DateEdit(content());
    DtLimite->setObjectName(QStringLiteral("DtLimite"));
    ZerarTudo = new QCheckBox(QStringLiteral("Excluir posição atual e recalcular tudo"), content());
    ZerarTudo->setObjectName(QStringLiteral("ZerarTudo"));
    grid->addWidget(new QLabel(QStringLiteral("Início"), content()), 5, 0);
    grid->addWidget(DtLimite, 5, 1);
    grid->addWidget(ZerarTudo, 5, 2, 1, 2);

    RefazerLink = new QCheckBox(QStringLiteral("Refazer links"), content());
    RefazerLink->setObjectName(QStringLiteral("RefazerLink"));
    DtFimMov = new core::DateEdit(content());
    DtFimMov->setObjectName(QStringLiteral("DtFimMov"));
    grid->addWidget(RefazerLink, 6, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Movimentos até"), content()), 6, 2);
    grid->addWidget(DtFimMov, 6, 3);

    Inicio = label(content(), "Inicio");
    LblRotina = label(content(), "LblRotina");
    LblQtde = label(content(), "LblQtde");
    LblGeral = label(content(), "LblGeral", QStringLiteral("Recálculo Geral"));
    LblRecLv = label(content(), "LblRecLv");
    Qtde = label(content(), "Qtde");
    Total = label(content(), "Total");
    Barra1 = new QProgressBar(content());
    Barra1->setObjectName(QStringLiteral("Barra1"));
    grid->addWidget(Inicio, 7, 0);
    grid->addWidget(LblRotina, 7, 1);
    grid->addWidget(LblQtde, 7, 2, 1, 2);
    grid->addWidget(LblGeral, 8, 0);
    grid->addWidget(LblRecLv, 8, 1);
    grid->addWidget(Qtde, 8, 2);
    grid->addWidget(Total, 8, 3);
    grid->addWidget(Barra1, 9, 0, 1, 4);
    // The run counters and the bar stay hidden until a general or list run shows them.
    for (QWidget* w : std::initializer_list<QWidget*>{LblGeral, LblRecLv, Qtde, Total, Barra1}) w->setVisible(false);

    BtnOK->setText(QStringLiteral("&Recalcular"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // BtnLista joins Panel1's layout only when Panel1 has one.
    BtnLista = button(Panel1, "BtnLista", QStringLiteral("&Lista TXT"));
    if (auto* bl = Panel1->layout()) bl->addWidget(BtnLista);

    // Both dates start at the date from the context's clock, so by default movements are counted
    // up to that day.
    const QDate today = ctx.clock().pegaData();
    DtLimite->setDate(today);
    DtFimMov->setDate(today);
    // Moving the limit back (the position at a past day) and the list run are for administrators.
    const bool admin = UserIsAdmin(ctx);
    DtFimMov->setEnabled(admin);
    BtnLista->setVisible(admin);

    // idClicked fires only on user clicks, not on setChecked, so the constructor calls
    // TipoRecClick itself for the starting state.
    connect(TipoRec, &QButtonGroup::idClicked, this, [this] { TipoRecClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnPesqPed, &QPushButton::clicked, this, [this] { BtnPesqPedClick(); });
    connect(BtnPesqCgr, &QPushButton::clicked, this, [this] { BtnPesqCgrClick(); });
    connect(BtnLista, &QPushButton::clicked, this, [this] { BtnListaClick(); });
    TipoRecClick();
}

// Only Return or Enter pressed in one of the three code fields is consumed, and it runs that
// field's lookup; every other event goes to the base class.
bool TFrmRSdLv::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (obj == NPRODUTO) { BtnPesqClick(); return true; }
            if (obj == NPedido) { BtnPesqPedClick(); return true; }
            if (obj == NCongr) { BtnPesqCgrClick(); return true; }
        }
    }
    return core::TFrmPerg::eventFilter(obj, e);
}

// The movement limit used by every run; an invalid date in DtFimMov falls back to the clock's
// date.
QDate TFrmRSdLv::limitDate() const { return DtFimMov->date().isValid() ? DtFimMov->date() : m_ctx.clock().pegaData(); }

// Field use by mode: NPRODUTO for 0, 4 and 5; NPedido for 1; NCongr for 2 (event) and 7
// (supplier). DtLimite is enabled and ZerarTudo shown only for the general run (8), and
// RefazerLink only for 4 and 5. Focus goes to the first field the mode uses, else to the
// Recalcular button.
void TFrmRSdLv::TipoRecClick() {
    const int i = TipoRec->checkedId();
    const bool product = i == 0 || i == 4 || i == 5, order = i == 1, party = i == 2 || i == 7;
    NPRODUTO->setEnabled(product);
    BtnPesq->setEnabled(product);
    NPedido->setEnabled(order);
    BtnPesqPed->setEnabled(order);
    NCongr->setEnabled(party);
    BtnPesqCgr->setEnabled(party);
    // BtnPesqCgrClick compares this exact text to choose the supplier or the event lookup, so the
    // two strings must stay in step.
    LblCongr->setText(i == 7 ? QStringLiteral("Fornec") : QStringLiteral("Congr"));
    DtLimite->setEnabled(i == 8);
    ZerarTudo->setVisible(i == 8);
    RefazerLink->setVisible(i == 4 || i == 5);
    if (product)
        NPRODUTO->setFocus();
    else if (order)
        NPedido->setFocus();
    else if (party)
        NCongr->setFocus();
    else
        BtnOK->setFocus();
}

// A blank code does nothing. The label only displays the product found; BtnOKClick recalculates
// from the field's text whether or not a lookup was made.
void TFrmRSdLv::BtnPesqClick() {
    const QString code = NPRODUTO->text().trimmed();
    if (code.isEmpty()) return;
    const auto p = FindProduct(m_ctx, code);
    if (!p) {
        LblProduto->clear();
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Código não encontrado!"));
        return;
    }
    LblProduto->setText(QStringLiteral("%1  %2 - %3  Ed: %4  Ano: %5  R$ %6")
                            .arg(p->isbn1, p->author, p->title, p->edition, p->ano, p->sellpr.toString(2)));
    BtnOK->setFocus();
}

// The order number is parsed with toInt, so a text that is not a number looks up order 0. An order
// counts as found when its party name is non-empty.
void TFrmRSdLv::BtnPesqPedClick() {
    const QString text = NPedido->text().trimmed();
    if (text.isEmpty()) return;
    const QString name = OrderPartyName(m_ctx, text.toInt());
    // Geral reads this flag to decide whether an order run may go ahead.
    m_orderFound = !name.isEmpty();
    if (!m_orderFound) {
        LblNome->clear();
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Nr de Pedido não encontrado!"));
        return;
    }
    LblNome->setText(name.trimmed());
    BtnOK->setFocus();
}

// The label decides the lookup: suppliers by code alone, events by code within the session's
// branch. A blank name clears the label and shows a warning.
void TFrmRSdLv::BtnPesqCgrClick() {
    const QString code = NCongr->text().trimmed();
    if (code.isEmpty()) return;
    const bool supplier = LblCongr->text() == QLatin1String("Fornec");
    const QString name = supplier ? SupplierNameOf(m_ctx, code) : EventName(m_ctx, code, m_ctx.session().vFilial);
    LblCongresso->setText(name);
    if (name.isEmpty())
        core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                          supplier ? QStringLiteral("Fornecedor não encontrado!") : QStringLiteral("Congresso não encontrado!"));
}

// Runs a recalculation with the buttons off, so the message loop pumped for the progress cannot start
// a second run; an error is shown and leaves the screen usable.
void TFrmRSdLv::runGuarded(const std::function<void()>& work) {
    // BtnCancelar is included so the screen cannot be left through Sair while a run is going. Each
    // control's state before the run is saved, so buttons that TipoRecClick turned off stay off
    // afterwards.
    const QList<QWidget*> controls = {BtnOK, BtnCancelar, BtnLista, BtnPesq, BtnPesqPed, BtnPesqCgr};
    QList<bool> was;
    for (QWidget* w : controls) {
        was << w->isEnabled();
        w->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        work();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, kAtencao, QString::fromUtf8(e.what()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    // Puts each control back to the enabled state saved above.
    for (int i = 0; i < controls.size(); ++i) controls[i]->setEnabled(was[i]);
}

void TFrmRSdLv::BtnOKClick() {
    // The start time is stamped before any check, so it changes even when nothing is run.
    Inicio->setText(QStringLiteral("Início: ") + m_ctx.clock().pegaDataHora().toString(QStringLiteral("hh:mm:ss")));
    const int mode = TipoRec->checkedId();
    // Every mode other than product goes to Geral, which does its own checks and confirmation.
    if (mode != 0) {
        Geral(mode);
        return;
    }
    const QString code = NPRODUTO->text().trimmed();
    if (code.isEmpty()) return;
    // The lambda runs synchronously inside runGuarded, so capturing code by reference is enough.
    // The success message and the clearing of the fields are reached only when RecSdProduto
    // returns without throwing.
    runGuarded([&] {
        StockRecalc rc(m_ctx);
        LblRotina->setText(QStringLiteral("Recalculando"));
        rc.RecSdProduto(code, m_ctx.session().vFilial, limitDate());
        // This end time comes from the local machine's time, while Geral and the list run take
        // theirs from the context's clock.
        LblQtde->setText(QStringLiteral("Fim ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        core::showMessage(this, core::MsgIcon::Information, kAtencao, QStringLiteral("Saldo recalculado com sucesso!"));
        NPRODUTO->clear();
        LblProduto->clear();
    });
    // Focus returns to the product field whether the run succeeded or failed.
    NPRODUTO->setFocus();
}

// Takes the key each mode needs: an order number (1), an event code (2), a supplier code (7), a
// product code (4 and 5). Other modes pass an empty key. Only modes 1 and 2 stop on a blank key.
void TFrmRSdLv::Geral(int mode) {
    QString key;
    if (mode == 1) {
        key = NPedido->text().trimmed();
        if (key.isEmpty()) return;
        // Without a found order there is nothing to take the products from.
        if (!m_orderFound) BtnPesqPedClick();
        // If the lookup just made still finds no order, the run is dropped without a question.
        if (!m_orderFound) return;
    } else if (mode == 2) {
        key = NCongr->text().trimmed();
        if (key.isEmpty()) return;
    } else if (mode == 7) {
        key = NCongr->text().trimmed();
    } else if (mode == 4 || mode == 5) {
        key = NPRODUTO->text().trimmed();
    }
    const ModeText& t = kModes[mode];
    QString question = QString::fromUtf8(t.question);
    // Relinking only applies to modes 4 and 5 with the box ticked, and the confirmation then gets
    // one extra sentence.
    const bool relink = (mode == 4 || mode == 5) && RefazerLink->isChecked();
    if (relink)
        question += QLatin1Char('\n') + (mode == 4 ? QStringLiteral("Todas as amarrações de Acerto de consignação e Devolução "
                                                                    "Simbólica serão refeitas.")
                                                   : QStringLiteral("Todas as amarrações de Devolução e Venda de Exame serão refeitas."));
    if (mode >= 3) question += QLatin1Char('\n') + kExtreme;
    if (!core::askYesNo(this, kAtencao, question)) return;
    LblGeral->setText(QString::fromUtf8(t.running));
    runGuarded([&] {
        StockRecalc rc(m_ctx);
        // The run counters and the bar become visible for the rest of the screen's life.
        for (QWidget* w : std::initializer_list<QWidget*>{LblGeral, LblRecLv, Qtde, Total, Barra1}) w->setVisible(true);
        Barra1->setValue(0);
        Qtde->setText(QStringLiteral("Qtde: 0"));
        // StockRecalc calls this with the number done and the total. processEvents without user
        // input lets the labels and bar repaint while clicks and keys wait. The references stay
        // valid because RunMode returns before the lambda's locals go away.
        rc.progress = [&](int done, int total) {
            Barra1->setMaximum(total);
            Barra1->setValue(done);
            Total->setText(QStringLiteral("Total: %1").arg(total));
            Qtde->setText(QStringLiteral("Qtde: %1").arg(done));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        // Zeroing only applies to the general run with ZerarTudo ticked. DtLimite is the start
        // date, and limitDate() is the end of the movements counted.
        const int n = rc.RunMode(kModeOf[mode], m_ctx.session().vFilial, limitDate(), key, DtLimite->date(),
                                 mode == 8 && ZerarTudo->isChecked(), relink);
        // The count RunMode returns replaces both counters, so the last progress values do not
        // remain on screen.
        Qtde->setText(QStringLiteral("Qtde: %1").arg(n));
        Total->setText(QStringLiteral("Total: %1").arg(n));
        LblQtde->setText(QStringLiteral("Fim ") + m_ctx.clock().pegaDataHora().toString(QStringLiteral("hh:mm:ss")));
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Todos os saldos foram recalculados com sucesso!"));
    });
}

// Each non-blank line after the header gives a code from its first six characters, trimmed; "
// 1234 title" gives "1234". A blank list ends the run with no message. The user confirms the
// product count before the run.
void TFrmRSdLv::BtnListaClick() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Lista de produtos"), {},
                                                      QStringLiteral("Texto (*.txt);;Todos (*)"));
    if (path.isEmpty()) return;
    QFile f(path);
    // Text mode converts the line endings, so readLine gives lines without carriage returns.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao, QStringLiteral("Não foi possível ler o arquivo ") + path);
        return;
    }
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd()) lines << in.readLine();
    // The first line is a header.
    QStringList products;
    for (int i = 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty()) products << lines[i].left(6).trimmed();
    if (products.isEmpty()) return;
    if (!core::askYesNo(this, kAtencao, QStringLiteral("Serão recalculados %1 produtos. Continuar?").arg(products.size()))) return;
    runGuarded([&] {
        StockRecalc rc(m_ctx);
        Barra1->setVisible(true);
        rc.progress = [&](int done, int total) {
            Barra1->setMaximum(total);
            Barra1->setValue(done);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        // Only the bar is shown for the list run; the Qtde and Total labels stay as they were.
        rc.RecalcProducts(m_ctx.session().vFilial, limitDate(), products);
        LblQtde->setText(QStringLiteral("Fim ") + m_ctx.clock().pegaDataHora().toString(QStringLiteral("hh:mm:ss")));
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Todos os saldos foram recalculados com sucesso!"));
    });
}

// The form lives on the stack, and exec blocks until it closes.
void OpenStockRecalc(core::AppContext& ctx, QWidget* parent) {
    TFrmRSdLv form(ctx, parent);
    form.exec();
}

}  // namespace zc::stock
