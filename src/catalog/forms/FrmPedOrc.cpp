/*
 * Builds the chooser of the document that search results go into. Each button is enabled by a flag
 * from SearchScreenSettings, and a choice writes its word into session().Op and closes the dialog
 * Accepted. ChooseDocument shows the chooser only while Op still equals kOpPesq and reports
 * whether Op has moved away from it.
 */
#include "catalog/forms/FrmPedOrc.h"

#include "catalog/ProductInclusion.h"
#include "catalog/SearchScreenSettings.h"
#include "catalog/forms/SearchFormWidgets.h"
#include "core/AppContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::catalog {

TFrmPedOrc::TFrmPedOrc(core::AppContext& ctx, const SearchScreenSettings& settings, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("TFrmPedOrc"));
    setWindowTitle(ctx.session().vSfw);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Incluir os itens em:"), this));
    auto* h = new QHBoxLayout;
    BtnVenda = AddButton(this, h, "BtnVenda", QStringLiteral("&Venda"));
    BtnOrcamento = AddButton(this, h, "BtnOrcamento", QStringLiteral("&Orçamento"));
    BtnReserva = AddButton(this, h, "BtnReserva", QStringLiteral("&Reserva"));
    BtnCancelar = AddButton(this, h, "BtnCancelar", QStringLiteral("&Cancelar"));
    v->addLayout(h);
    BtnVenda->setEnabled(settings.vcli);
    BtnOrcamento->setEnabled(settings.orc);
    BtnReserva->setEnabled(settings.reserva);
    connect(BtnVenda, &QPushButton::clicked, this, [this] {
        // Only Venda also sets the session's vES to "S" before the choice is recorded.
        m_ctx.session().vES = QStringLiteral("S");
        choose(QStringLiteral("Venda"));
    });
    connect(BtnOrcamento, &QPushButton::clicked, this, [this] { choose(QStringLiteral("Orçamento")); });
    connect(BtnReserva, &QPushButton::clicked, this, [this] { choose(QStringLiteral("Reserva")); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPedOrc::choose(const QString& op) {
    m_ctx.session().Op = op;
    accept();
}

bool ChooseDocument(core::AppContext& ctx, const SearchScreenSettings& settings, QWidget* parent) {
    // A document was already chosen, so no dialog is shown and the answer is true.
    if (ctx.session().Op != kOpPesq) return true;
    TFrmPedOrc dlg(ctx, settings, parent);
    dlg.exec();
    // The result comes from Op, not from exec(). Cancelar rejects without touching Op, so it stays
    // kOpPesq and the answer is false.
    return ctx.session().Op != kOpPesq;
}

}  // namespace zc::catalog
