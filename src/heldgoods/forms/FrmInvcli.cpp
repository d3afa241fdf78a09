/*
 * A filter form for the exam and event inventory at one date, optionally narrowed by a customer or
 * a product code and ordered by code or by name. makeReport checks the date and calls
 * ExamInventory with the typed codes. It then builds a TFrmRInvCli whose heading names the product
 * when one is typed and the customer otherwise.
 */
#include "heldgoods/forms/FrmInvcli.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "heldgoods/ExamInventory.h"
#include "heldgoods/forms/SellerStockReports.h"
#include "sales/reports/forms/SalesCriteria.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::heldgoods {

TFrmInvcli::TFrmInvcli(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmInvcli"));
    setWindowTitle(QStringLiteral("Inventário de Exame/Congresso"));
    setToolTip(windowTitle());
    // One date: the period's end field, on the server date.
    const sales::PeriodFields p = sales::AddPeriod(ctx, this, criteria());
    dtFim = p.end;
    // The shared period fields are used for their end date only; the start field is hidden and
    // never read here.
    p.start->hide();
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    criteria()->addRow(QStringLiteral("Cliente:"), EdtEdit);
    LblCliente = sales::AddChoiceLabel(EdtEdit, QStringLiteral("Todos os clientes"));
    EdtCod = new core::ProductLookup(ctx.db(), this);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    criteria()->addRow(QStringLiteral("Produto:"), EdtCod);
    Classificacao = new QComboBox(this);
    Classificacao->setObjectName(QStringLiteral("Classificacao"));
    // Index 1, Nome, is passed to ExamInventory as true; index 0, Código, as false.
    Classificacao->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    criteria()->addRow(QStringLiteral("Classificação:"), Classificacao);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    criteria()->addRow(BtnLimpar);
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
}

// Clears only the two lookups; the date and the ordering stay as they are.
void TFrmInvcli::BtnLimparClick() {
    EdtEdit->clear();
    EdtCod->clear();
}

std::unique_ptr<core::TFrmModRel> TFrmInvcli::makeReport() {
    if (!dtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
        dtFim->setFocus();
        return nullptr;
    }
    // Read once so the query, the focus choice on error and the heading all use the same codes.
    const QString party = EdtEdit->code(), product = EdtCod->code();
    QList<InventoryRow> rows;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        rows = ExamInventory(m_ctx, dtFim->date(), party, product, Classificacao->currentIndex() == 1);
        QApplication::restoreOverrideCursor();
    } catch (const core::UserMessageError& e) {
        // The wait cursor is restored on the error path as well, before the message box opens.
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message());
        (party.isEmpty() ? EdtEdit : EdtCod)->setFocus();
        return nullptr;
    }
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem Produtos com estes critérios"));
        return nullptr;
    }
    QString heading = QStringLiteral("Inventário: ") + dtFim->date().toString(QStringLiteral("dd/MM/yy"));
    // When both codes are typed, the product takes the heading and the customer is not named.
    if (!product.isEmpty()) heading += QStringLiteral(" - ") + product + QLatin1Char(' ') + EdtCod->name();
    else heading += QStringLiteral(" - ") + party + QLatin1Char(' ') + EdtEdit->name();
    return std::make_unique<TFrmRInvCli>(m_ctx, heading, rows);
}

}  // namespace zc::heldgoods
