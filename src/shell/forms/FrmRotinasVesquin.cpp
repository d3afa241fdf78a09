/*
 * A dialog that runs one of the extra customer routines, taken from CustomerRoutines::routines(),
 * optionally for a single customer code. The code box shows the customer's name when Enter is
 * pressed or after the picker dialog returns a code. BtnFiltrarClick stores the matching codes in
 * m_codes and BtnOKClick hands that same list to executar, so Executar works on whatever the last
 * Filtrar left there; before any Filtrar that list is empty. Progress goes to Barra1 and LblQtde
 * through a BarProgress unless a test sets interaction.
 */
#include "shell/forms/FrmRotinasVesquin.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "shell/CustomerRoutines.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::shell {

namespace {

// The form's progress bar as the routine's progress, with the count and percentage in LblQtde.
class BarProgress : public core::Progress {
public:
    // The maximum is clamped to at least 1: a count of 0 becomes 1, because a QProgressBar whose
    // minimum and maximum are both 0 is drawn as a busy indicator instead of an empty bar.
    BarProgress(QProgressBar* bar, QLabel* label, int maximum) : m_bar(bar), m_label(label) {
        m_bar->setMaximum(qMax(1, maximum));
        m_bar->setValue(0);
        // The wait cursor is pushed here and popped in the destructor, so it lasts exactly as long
        // as the routine keeps this progress object alive.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BarProgress() override { QApplication::restoreOverrideCursor(); }
    void setLabel(const QString& text) override { m_label->setText(text); }
    void setMaximum(int maximum) override { m_bar->setMaximum(qMax(1, maximum)); }
    void step(int by) override {
        m_bar->setValue(m_bar->value() + by);
        // Processing events after each step lets the bar and the label repaint during a long
        // conversion loop; other pending events are handled at this point too.
        QApplication::processEvents();
    }

private:
    QProgressBar* m_bar;
    QLabel* m_label;
};

// Questions and messages through the dialogs; progress on the form itself.
class RotinasInteraction : public core::WidgetInteraction {
public:
    // Only progress is overridden; questions and messages keep WidgetInteraction's behaviour with
    // this form as their parent.
    RotinasInteraction(QWidget* parent, QProgressBar* bar, QLabel* label)
        : core::WidgetInteraction(parent), m_bar(bar), m_label(label) {}
    // The title is ignored, and each call builds a new BarProgress on the same bar, which resets
    // it to 0 with the new maximum.
    std::unique_ptr<core::Progress> progress(const QString&, int maximum) override {
        return std::make_unique<BarProgress>(m_bar, m_label, maximum);
    }

private:
    QProgressBar* m_bar;
    QLabel* m_label;
};

}  // namespace

TFrmRotinasVesquin::TFrmRotinasVesquin(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmRotinasVesquin"));
    setWindowTitle(QStringLiteral("Rotinas Extras Vesquin"));
    setMinimumWidth(572);
    auto* g = new QGridLayout(content());
    g->addWidget(new QLabel(QStringLiteral("Rotina:"), content()), 0, 0);
    Rotina = new QComboBox(content());
    Rotina->setObjectName(QStringLiteral("Rotina"));
    Rotina->addItems(CustomerRoutines::routines());
    Rotina->setMinimumWidth(389);
    g->addWidget(Rotina, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Cliente:"), content()), 1, 0);
    DBCF = new QLineEdit(content());
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setToolTip(QStringLiteral("Digite o código do cliente"));
    DBCF->setMaxLength(8);
    DBCF->setFixedWidth(68);
    // The filter lets Enter in the code box trigger the name lookup in eventFilter.
    DBCF->installEventFilter(this);
    g->addWidget(DBCF, 1, 1);
    BtnCF = new QPushButton(QStringLiteral("&C"), content());
    BtnCF->setObjectName(QStringLiteral("BtnCF"));
    BtnCF->setToolTip(QStringLiteral("Selecione o cliente"));
    BtnCF->setAutoDefault(false);
    g->addWidget(BtnCF, 1, 2);
    LblCF = new QLabel(QStringLiteral("Todos os clientes"), content());
    LblCF->setObjectName(QStringLiteral("LblCF"));
    g->addWidget(LblCF, 1, 3);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), content());
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setToolTip(QStringLiteral("Filtrar o cadastro de acordo com os critérios digitados"));
    BtnFiltrar->setAutoDefault(false);
    g->addWidget(BtnFiltrar, 0, 4, 2, 1);
    Barra1 = new QProgressBar(content());
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setToolTip(QStringLiteral("Importação da base de dados"));
    Barra1->setMinimumWidth(433);
    Barra1->setValue(0);
    g->addWidget(Barra1, 2, 0, 1, 4);
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), content());
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    QFont f = LblQtde->font();
    f.setBold(true);
    LblQtde->setFont(f);
    g->addWidget(LblQtde, 2, 4);
    BtnOK->setText(QStringLiteral("&Executar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // The default picker is the search dialog below; tests replace it to supply a code without a
    // dialog.
    pickCustomer = [this] { return searchCustomer(); };
    connect(BtnCF, &QPushButton::clicked, this, [this] { BtnCFClick(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires only on user typing, not on setText, so clearing the box by hand restores
    // "all customers"; any other edit leaves the old name until Enter is pressed.
    connect(DBCF, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.trimmed().isEmpty()) LblCF->setText(QStringLiteral("Todos os clientes"));
    });
}

// The key event is not consumed: after the lookup it still goes to the base class filter.
bool TFrmRotinasVesquin::eventFilter(QObject* obj, QEvent* e) {
    if (obj == DBCF && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !DBCF->text().trimmed().isEmpty()) DBCFEnter();
    }
    return core::TFrmPerg::eventFilter(obj, e);
}

void TFrmRotinasVesquin::DBCFEnter() {
    // When no party matches the code, the label is emptied rather than keeping the previous name.
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), DBCF->text().trimmed());
    LblCF->setText(party ? party->nome : QString());
}

void TFrmRotinasVesquin::BtnCFClick() {
    // A missing picker counts the same as a cancelled one: the code box is left unchanged.
    const std::optional<QString> code = pickCustomer ? pickCustomer() : std::nullopt;
    if (!code) return;
    DBCF->setText(*code);
    DBCFEnter();
}

std::optional<QString> TFrmRotinasVesquin::searchCustomer() {
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("Selecione o cliente"));
    auto* lay = new QVBoxLayout(&dlg);
    auto* search = new QLineEdit(&dlg);
    auto* list = new QListWidget(&dlg);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    lay->addWidget(search);
    lay->addWidget(list);
    lay->addWidget(buttons);
    connect(search, &QLineEdit::textChanged, &dlg, [this, list](const QString& text) {
        list->clear();
        if (text.trimmed().isEmpty()) return;
        for (const core::Party& p : core::SearchCustomers(m_ctx.db(), core::kBuscaCodigoNome, text.trimmed(), {}, true)) {
            auto* item = new QListWidgetItem(p.codigo + QStringLiteral(" - ") + p.nome, list);
            item->setData(Qt::UserRole, p.codigo);
        }
        if (list->count() > 0) list->setCurrentRow(0);
    });
    connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted || !list->currentItem()) return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toString();
}

void TFrmRotinasVesquin::BtnFiltrarClick() {
    // The cursor is restored on both paths. An exception is rethrown to the caller, and in that
    // case m_codes and the count label keep their old values.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_codes = CustomerRoutines(m_ctx).filtrar(Rotina->currentText(), DBCF->text());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // For example, 42 returned codes show "Qtde: 42".
    LblQtde->setText(QStringLiteral("Qtde: %1").arg(m_codes.size()));
}

void TFrmRotinasVesquin::BtnOKClick() {
    // This interaction is built on every run but used only when no test interaction is set. The
    // bar is reset before the routine starts.
    RotinasInteraction ui(this, Barra1, LblQtde);
    Barra1->setValue(0);
    CustomerRoutines(m_ctx).executar(Rotina->currentText(), m_codes, interaction ? *interaction : ui);
}

}  // namespace zc::shell
