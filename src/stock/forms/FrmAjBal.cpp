/*
 * Dialog for posting a physical count: the user picks store or deposit, count 1 or 2 and the
 * operation, and Executar hands these to PostInventoryAdjustment. The run reports progress through
 * a callback that drives the progress bar, and the dialog then shows "Concluído!" or a warning
 * naming the place when nothing was posted. The choice helper builds each option row as a group
 * box of radio buttons whose ids are their positions, so the handler reads the selections straight
 * from checkedId.
 */
#include "stock/forms/FrmAjBal.h"

#include "stock/Inventory.h"
#include "stock/InventoryAdjustment.h"
#include "stock/forms/StockMessages.h"

#include "core/widgets/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::stock {

namespace {

// Button ids equal their index in items, so Local 1 is the deposit, Contagem id + 1 is the count
// number and Op 1 is IncluirContagem.
QButtonGroup* choice(QWidget* parent, QVBoxLayout* lay, const QString& caption, const char* name, const QStringList& items) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    auto* l = new QHBoxLayout(box);
    auto* g = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* rb = new QRadioButton(items[i], box);
        rb->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
        g->addButton(rb, i);
        l->addWidget(rb);
    }
    // Checking the first button keeps checkedId from being -1 when BtnOKClick reads it; items must
    // not be empty, since button(0) would then be null.
    g->button(0)->setChecked(true);
    lay->addWidget(box);
    return g;
}

}  // namespace

TFrmAjBal::TFrmAjBal(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("TFrmAjBal"));
    setWindowTitle(QStringLiteral("Balanço - Ajuste de Estoque"));
    auto* lay = new QVBoxLayout(content());
    Local = choice(content(), lay, QString(), "Local", {QStringLiteral("&Loja"), QStringLiteral("&Depósito")});
    Contagem = choice(content(), lay, QStringLiteral("Utilizar"), "Contagem", {QStringLiteral("Contagem &1"), QStringLiteral("Contagem &2")});
    Op = choice(content(), lay, QStringLiteral("Operação"), "Op", {QStringLiteral("Ajustar Estoque"), QStringLiteral("Incluir contagem")});
    auto* warning = new QLabel(
        QStringLiteral("IMPORTANTE: Prefira sempre o ajuste manual, com a descrição dos motivos.\nAntes de ajustar, execute um "
                       "RECÁLCULO GERAL do estoque."),
        content());
    lay->addWidget(warning);
    Barra1 = new QProgressBar(content());
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    lay->addWidget(Barra1);
    LblOK = new QLabel(QStringLiteral("Concluído!"), content());
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->setVisible(false);
    lay->addWidget(LblOK);
    BtnOK->setText(QStringLiteral("&Executar"));
    BtnOK->setToolTip(QStringLiteral("Ajuste de Estoque"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

void TFrmAjBal::BtnOKClick() {
    const bool deposit = Local->checkedId() == 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both buttons stay disabled while the run lasts, so it cannot be started twice or the dialog
    // closed halfway.
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    InventoryAdjustmentResult r;
    try {
        r = PostInventoryAdjustment(m_ctx, deposit ? CountPlace::Deposito : CountPlace::Loja, Contagem->checkedId() + 1,
                                    Op->checkedId() == 1 ? AdjustmentOperation::IncluirContagem : AdjustmentOperation::AjustarEstoque,
                                    [this](int done, int total) {
                                        // The maximum is set on every call from the reported
                                        // total, so the bar needs no count up front.
                                        Barra1->setMaximum(total);
                                        Barra1->setValue(done);
                                    });
    } catch (...) {
        // The run is one transaction: nothing of it was kept, and it may be run again.
        BtnOK->setEnabled(true);
        BtnCancelar->setEnabled(true);
        QApplication::restoreOverrideCursor();
        // The cursor and buttons are restored before rethrowing, so a failed run leaves the dialog
        // usable.
        throw;
    }
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // posted false means nothing was written; the warning text depends on the chosen place.
    if (r.posted)
        LblOK->setVisible(true);
    else
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, deposit ? kMsgSemAjusteDep : kMsgSemAjusteLoja);
}

}  // namespace zc::stock
