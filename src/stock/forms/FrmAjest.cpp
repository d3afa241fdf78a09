/*
 * Two dialogs of stock adjustment, each opened modally by its Open function. TFrmAjest adjusts one
 * product: the search fills code, author and title, and OK passes code, direction, quantity and
 * reason to StockAdjustment::AjustaEstoque. A UserMessageError is shown as a warning and the
 * fields are kept, while success clears the form for the next product. TFrmAjNeg calls
 * ZeroNegativeStock and reports its outcome by the returned document number.
 */
#include "stock/forms/FrmAjest.h"
#include "stock/forms/StockMessages.h"

#include "stock/StockAdjustment.h"
#include "stock/forms/ProductPick.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/ProductSearch.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zc::stock {

TFrmAjest::TFrmAjest(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setWindowTitle(QStringLiteral("Ajuste de Estoque"));
    auto* form = new QFormLayout(content());
    EdtCod = UpperCaseEdit(content(), "EdtCod");
    EdtTit = UpperCaseEdit(content(), "EdtTit");
    EdtAutor = UpperCaseEdit(content(), "EdtAutor");
    auto* pesq = new QPushButton(QStringLiteral("&Pesquisar"), content());
    pesq->setObjectName(QStringLiteral("BtnPesq"));
    pesq->setAutoDefault(false);
    auto* codRow = new QHBoxLayout;
    codRow->addWidget(EdtCod);
    codRow->addWidget(pesq);
    form->addRow(QStringLiteral("#Livro/ISBN"), codRow);
    form->addRow(QStringLiteral("Título"), EdtTit);
    form->addRow(QStringLiteral("Autor"), EdtAutor);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), content());
    auto* tl = new QHBoxLayout(tipo);
    RbEntrada = new QRadioButton(QStringLiteral("&Entrada"), tipo);
    RbEntrada->setObjectName(QStringLiteral("RbEntrada"));
    RbSaida = new QRadioButton(QStringLiteral("&Saída"), tipo);
    RbSaida->setObjectName(QStringLiteral("RbSaida"));
    RbEntrada->setChecked(true);
    tl->addWidget(RbEntrada);
    tl->addWidget(RbSaida);
    form->addRow(tipo);
    EdtQtde = new QSpinBox(content());
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    // The range starts at 0, so a zero quantity can reach AjustaEstoque.
    EdtQtde->setRange(0, 999999);
    EdtQtde->setValue(1);
    form->addRow(QStringLiteral("Quantidade"), EdtQtde);
    EdtObs = UpperCaseEdit(content(), "EdtObs");
    EdtObs->setMaxLength(200);
    form->addRow(QStringLiteral("Descrição/Motivo"), EdtObs);
    BtnOK->setText(QStringLiteral("&OK"));
    connect(pesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    resize(520, 260);
}

// Enter in the code, title or author field runs the search and is consumed, instead of reaching
// the dialog's default button.
bool TFrmAjest::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (obj == EdtCod || obj == EdtAutor || obj == EdtTit)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnPesqClick();
            return true;
        }
    }
    return core::TFrmPerg::eventFilter(obj, e);
}

void TFrmAjest::BtnPesqClick() {
    const auto p = SearchAndPickProduct(m_ctx, this, EdtCod->text(), EdtAutor->text(), EdtTit->text());
    // No product picked: the fields are left as typed and focus returns to the code.
    if (!p) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(p->nbook);
    EdtAutor->setText(p->author);
    EdtTit->setText(p->title);
    EdtQtde->setFocus();
}

void TFrmAjest::BtnOKClick() {
    try {
        // The code is trimmed; an entry when Entrada is checked, otherwise an exit.
        StockAdjustment(m_ctx).AjustaEstoque(EdtCod->text().trimmed(), RbEntrada->isChecked(), EdtQtde->value(), EdtObs->text());
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        return;
    }
    // After success every field is cleared and the quantity reset to 1, ready for the next
    // product.
    core::showMessage(this, core::MsgIcon::Information, kAtencao, QStringLiteral("Ajuste efetuado com sucesso"));
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    EdtObs->clear();
    EdtQtde->setValue(1);
    EdtCod->setFocus();
}

TFrmAjNeg::TFrmAjNeg(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setWindowTitle(QStringLiteral("Ajuste de Estoque Negativo"));
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(new QLabel(QStringLiteral("IMPORTANTE: Só utilize esta rotina em casos\nextremos. Prefira sempre o ajuste "
                                             "manual, com\ndescrição dos motivos."),
                              content()));
    Gauge = new QProgressBar(content());
    Gauge->setObjectName(QStringLiteral("Gauge"));
    lay->addWidget(Gauge);
    LblConcluido = new QLabel(QStringLiteral("Concluído!"), content());
    LblConcluido->setObjectName(QStringLiteral("LblConcluido"));
    LblConcluido->setVisible(false);
    lay->addWidget(LblConcluido);
    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

void TFrmAjNeg::BtnOKClick() {
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // -1 stays only if the call threw; the message of any std::exception is kept and shown after
    // the cursor and buttons are restored.
    int nped = -1;
    QString error;
    try {
        nped = StockAdjustment(m_ctx).ZeroNegativeStock();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    if (!error.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao, error);
    } else if (nped == 0) {
        core::showMessage(this, core::MsgIcon::Information, kAtencao,
                          QStringLiteral("Não existem ajustes de estoque a serem efetuados."));
    } else {
        Gauge->setValue(Gauge->maximum());
        LblConcluido->setVisible(true);
    }
}

void OpenStockAdjustment(core::AppContext& ctx, QWidget* parent) {
    // Shown modally; the dialog lives on the stack and is destroyed when exec returns.
    TFrmAjest form(ctx, parent);
    form.exec();
}

void OpenNegativeStockAdjustment(core::AppContext& ctx, QWidget* parent) {
    TFrmAjNeg form(ctx, parent);
    form.exec();
}

}  // namespace zc::stock
