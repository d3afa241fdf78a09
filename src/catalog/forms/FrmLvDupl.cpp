/*
 * Runs the duplicate-product merge screen. One lambda builds two identical groups, each with a
 * code field, a look-up button and six read-only labels. lookUp reads one livros row by code into
 * m_lv1 or m_lv2 and shows it. Editing a code afterwards drops the stored product, so OK will not
 * merge until both codes have been looked up again. OK runs MergeDuplicateProduct from the first
 * code into the second under a MergeWindow. Orfãos, visible only with both the sql_ and admin
 * rights, runs MergeProductReferences for each pair OrphanCodes returns. Errors from either merge
 * are caught and shown as messages.
 */
#include "catalog/forms/FrmLvDupl.h"

#include "catalog/ProductDuplicates.h"
#include "catalog/forms/MergeWindow.h"
#include "core/AppContext.h"
#include "core/SingleValueLookups.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {

const QString kAtencao = QStringLiteral("Atenção");

QLabel* named(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

// A UserMessageError is shown as a warning with its own message text; any other exception is shown
// as a critical error with what().
void showError(QWidget* parent, const std::exception& ex) {
    if (const auto* u = dynamic_cast<const core::UserMessageError*>(&ex))
        core::showMessage(parent, core::MsgIcon::Warning, kAtencao, u->message());
    else
        core::showMessage(parent, core::MsgIcon::Critical, kAtencao, QString::fromStdString(ex.what()));
}

}  // namespace

TFrmLvDupl::TFrmLvDupl(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmLvDupl"));
    setWindowTitle(QStringLiteral("Produto Duplicado"));
    auto* lay = new QVBoxLayout(this);
    // n is 1 or 2 and picks the name suffix and the tooltip. labels holds six addresses of the
    // member label pointers, so the lambda can set those members in caption order.
    auto group = [&](const QString& title, int n, QLineEdit*& edit, QPushButton*& btn, QLabel** const* labels) {
        auto* g = new QGroupBox(title, this);
        auto* grid = new QGridLayout(g);
        edit = new QLineEdit(g);
        edit->setObjectName(QStringLiteral("Edit%1").arg(n));
        edit->setMaxLength(6);
        edit->setToolTip(n == 1 ? QStringLiteral("Digite o código do produto que será excluído")
                                : QStringLiteral("Digite o código do produto que será mantido"));
        edit->installEventFilter(this);
        // Uppercases the text as it is typed. setText moves the cursor to the end, so the position
        // is saved and restored. textEdited fires only on user edits, not on setText, so this
        // handler does not call itself.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
            const int pos = edit->cursorPosition();
            edit->setText(t.toUpper());
            edit->setCursorPosition(pos);
        });
        btn = new QPushButton(QStringLiteral("..."), g);
        btn->setObjectName(QStringLiteral("Btn%1").arg(n));
        btn->setToolTip(QStringLiteral("Pesquisa Código"));
        // With autoDefault off, Enter in a code field presses no button; eventFilter turns that
        // Enter into a look-up instead.
        btn->setAutoDefault(false);
        btn->setFixedWidth(32);
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(btn);
        row->addStretch();
        grid->addLayout(row, 0, 0, 1, 3);
        grid->setColumnStretch(1, 1);
        const char* captions[6] = {"ISBN:", "Autor:", "Título:", "Edição:", "Ano:", "Valor:"};
        const char* names[6] = {"LblISBN", "LblAutor", "LblTitulo", "LblEdicao", "LblAno", "LblValor"};
        // The captions, the names and the labels array share one order: ISBN, author, title,
        // edition, year, value. showProduct fills the labels in that same order.
        for (int i = 0; i < 6; ++i) {
            grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), g), i + 1, 0);
            QLabel* l = named(g, QString::fromLatin1(names[i]) + QString::number(n));
            *labels[i] = l;
            grid->addWidget(l, i + 1, 1, 1, 2);
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        lay->addWidget(g);
    };
    QLabel** l1[6] = {&LblISBN1, &LblAutor1, &LblTitulo1, &LblEdicao1, &LblAno1, &LblValor1};
    QLabel** l2[6] = {&LblISBN2, &LblAutor2, &LblTitulo2, &LblEdicao2, &LblAno2, &LblValor2};
    group(QStringLiteral("Código que será EXCLUÍDO"), 1, Edit1, Btn1, l1);
    group(QStringLiteral("Código que será MANTIDO"), 2, Edit2, Btn2, l2);

    auto* bottom = new QHBoxLayout;
    BtnOrfaos = new QPushButton(QStringLiteral("Orfãos"), this);
    BtnOrfaos->setObjectName(QStringLiteral("BtnOrfaos"));
    BtnOrfaos->setToolTip(QStringLiteral("Junta os produtos da tabela ORFAOS"));
    LblQtde = named(this, QStringLiteral("LblQtde"));
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Junta os produtos"));
    BtnCancelar = new QPushButton(QStringLiteral("&Sair"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    for (QPushButton* b : {BtnOrfaos, BtnOK, BtnCancelar}) b->setAutoDefault(false);
    bottom->addWidget(BtnOrfaos);
    bottom->addWidget(LblQtde);
    bottom->addStretch();
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnCancelar);
    lay->addLayout(bottom);
    setMinimumWidth(560);
    // The orphan list belongs to the support role (support and administrator rights), not to an account name.
    const bool support = core::UserHasRight(ctx.db(), ctx.session().vUsuario, QStringLiteral("sql_")) &&
                         core::UserHasRight(ctx.db(), ctx.session().vUsuario, QStringLiteral("admin"));
    // The button and its counter are hidden unless the user has both rights.
    BtnOrfaos->setVisible(support);
    LblQtde->setVisible(support);

    connect(Btn1, &QPushButton::clicked, this, [this] { Btn1Click(); });
    connect(Btn2, &QPushButton::clicked, this, [this] { Btn2Click(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnOrfaos, &QPushButton::clicked, this, [this] { BtnOrfaosClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A code changed after its look-up must be looked up again before a merge.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { if (m_lv1 && m_lv1->nbook != Edit1->text().trimmed()) m_lv1.reset(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { if (m_lv2 && m_lv2->nbook != Edit2->text().trimmed()) m_lv2.reset(); });
}

void TFrmLvDupl::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // When the dialog opens with codes already filled, each code is looked up once it is shown.
    // Codes that already have a product are skipped.
    if (!Edit1->text().trimmed().isEmpty() && !m_lv1) Btn1Click();
    if (!Edit2->text().trimmed().isEmpty() && !m_lv2) Btn2Click();
}

bool TFrmLvDupl::eventFilter(QObject* obj, QEvent* e) {
    if (obj == Edit1 || obj == Edit2) {
        const bool first = obj == Edit1;
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Enter looks up the code of its own field and is consumed, so the dialog never sees
            // it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                first ? Btn1Click() : Btn2Click();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && isVisible()) {
            if (first ? !m_lv1 : !m_lv2) first ? Btn1Click() : Btn2Click();
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmLvDupl::Btn1Click() {
    QLabel* const labels[6] = {LblISBN1, LblAutor1, LblTitulo1, LblEdicao1, LblAno1, LblValor1};
    // After a successful look-up, focus moves from code 1 to code 2 and then to OK, so the screen
    // can be worked field by field from the keyboard.
    lookUp(Edit1, m_lv1, labels, Edit2);
}

void TFrmLvDupl::Btn2Click() {
    QLabel* const labels[6] = {LblISBN2, LblAutor2, LblTitulo2, LblEdicao2, LblAno2, LblValor2};
    lookUp(Edit2, m_lv2, labels, BtnOK);
}

// Returns false and leaves lv untouched for an empty code. When no row matches, it clears lv and
// the labels, warns and puts focus back in the field. When a row is found, it stores the product,
// shows it and moves focus to next.
bool TFrmLvDupl::lookUp(QLineEdit* edit, std::optional<Product>& lv, QLabel* const labels[6], QWidget* next) {
    const QString code = edit->text().trimmed();
    if (code.isEmpty()) return false;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nbook, isbn1, author, title, edition, ano, sellpr FROM livros WHERE nbook = :n"));
    q.bind(QStringLiteral(":n"), code).exec();
    if (!q.next()) {
        lv.reset();
        showProduct(lv, labels);
        core::showMessage(this, core::MsgIcon::Warning, QString(), QStringLiteral("Código não encontrado!"));
        edit->setFocus();
        return false;
    }
    // nbook is trimmed so the textChanged checks can compare it with the trimmed field text; the
    // price is formatted with 2 decimals.
    lv = Product{q.str(QStringLiteral("nbook")).trimmed(), q.str(QStringLiteral("isbn1")), q.str(QStringLiteral("author")),
                 q.str(QStringLiteral("title")),           q.str(QStringLiteral("edition")), q.str(QStringLiteral("ano")),
                 q.money(QStringLiteral("sellpr")).toDisplay(2)};
    showProduct(lv, labels);
    next->setFocus();
    return true;
}

void TFrmLvDupl::showProduct(const std::optional<Product>& lv, QLabel* const labels[6]) {
    // Without a product, six empty strings clear every label.
    const QStringList values = lv ? QStringList{lv->isbn1, lv->author, lv->title, lv->edition, lv->ano, lv->valor} : QStringList(6, QString());
    for (int i = 0; i < 6; ++i) labels[i]->setText(values.at(i));
}

void TFrmLvDupl::BtnOKClick() {
    const QString o = Edit1->text().trimmed(), n = Edit2->text().trimmed();
    // The trimmed codes are compared before any look-up is checked, so two empty fields also get
    // the same-code message.
    if (o == n) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao, kProductSameCode);
        return;
    }
    // The merge stops silently if either code has no product or the user answers no.
    if (!m_lv1 || !m_lv2 || !core::askYesNo(this, kAtencao, QStringLiteral("Confirma a operação?"))) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The MergeWindow lives only inside the try block, so it is destroyed before any message
        // box appears.
        MergeWindow win(m_ctx, this);
        MergeDuplicateProduct(m_ctx, o, n, win.progress());
    } catch (const std::exception& ex) {
        // The wait cursor is restored on both paths, here on failure and below on success, before
        // any message is shown.
        QApplication::restoreOverrideCursor();
        showError(this, ex);
        return;
    }
    // Both stored products are dropped. Only the removed code is cleared; Edit2 keeps the code
    // that remains.
    m_lv1.reset();
    m_lv2.reset();
    Edit1->clear();
    QApplication::restoreOverrideCursor();
    core::showMessage(this, core::MsgIcon::Information, QString(), QStringLiteral("Operação efetuada com sucesso!"));
    // Opened from the audit screen (its caption starts with "Auditoria"), the dialog closes
    // Accepted after a merge. Otherwise it stays open for the next pair.
    if (windowTitle().startsWith(QLatin1String("Auditoria"))) accept();
}

void TFrmLvDupl::BtnOrfaosClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Counts only the pairs actually merged. LblQtde shows the count after each one, so after an
    // exception it shows how many pairs finished before the error.
    int count = 0;
    try {
        const QList<MergePair> orphans = OrphanCodes(m_ctx);
        MergeWindow win(m_ctx, this);
        for (const MergePair& p : orphans) {
            // Pairs with an empty source or with source equal to target are skipped and not
            // counted.
            if (p.from.isEmpty() || p.from == p.to) continue;   // nothing to move
            win.showPair(p.from, p.to);
            MergeProductReferences(m_ctx, p.from, p.to, win.progress());
            LblQtde->setText(QString::number(++count));
        }
    } catch (const std::exception& ex) {
        QApplication::restoreOverrideCursor();
        showError(this, ex);
        return;
    }
    // A successful orphan run shows no closing message; the counter is its only report.
    QApplication::restoreOverrideCursor();
}

}  // namespace zc::catalog
