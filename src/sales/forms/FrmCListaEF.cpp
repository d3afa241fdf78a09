/*
 * Builds the criteria for the list of future-delivery sales and turns them into a report grouped
 * by customer. The constructor places a period, a customer box and a seller combo in the inherited
 * criteria form, and BtnLimparClick puts most of them back to their starting values. makeReport,
 * the TFrmModFiltro override, checks the end date, fills a FutureDeliveryFilter, fetches rows with
 * FutureDeliveryList and returns a TFrmModRel. A null result means there is nothing to show, and a
 * message has already told the user why.
 */
#include "sales/forms/FrmCListaEF.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "sales/FutureDelivery.h"
#include "sales/forms/SalesFormParts.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::sales {

namespace {
// LblVend shows this at start and again after BtnLimparClick, while picking index 0 in the combo
// afterwards blanks the label instead.
const QString kAllSellers = QStringLiteral("Todos os vendedores");
}

TFrmCListaEF::TFrmCListaEF(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCListaEF"));
    setWindowTitle(QStringLiteral("Produtos Vendidos para Entrega Futura"));
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    // The end date may not be left empty and starts at the date from ctx.clock(), while the start
    // date may stay empty.
    dtFim->setAllowEmpty(false);
    dtFim->setDate(ctx.clock().pegaData());
    EdtCF = new PartyBox(ctx, this, QStringLiteral("C"), QStringLiteral("Todos os clientes"), false);
    DBVend = SellerCombo(ctx, this);
    LblVend = new QLabel(kAllSellers, this);
    LblVend->setObjectName(QStringLiteral("LblVend"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    BtnLimpar->setAutoDefault(false);
    auto* period = new QHBoxLayout;
    period->addWidget(dtInicio);
    period->addWidget(new QLabel(QStringLiteral("a"), this));
    period->addWidget(dtFim);
    period->addStretch(1);
    auto* seller = new QHBoxLayout;
    seller->addWidget(DBVend);
    seller->addWidget(LblVend, 1);
    criteria()->addRow(QStringLiteral("Período:"), period);
    criteria()->addRow(QStringLiteral("Cliente:"), EdtCF->row);
    criteria()->addRow(QStringLiteral("Vendedor:"), seller);
    criteria()->addRow(BtnLimpar);
    // Index 0 means no seller and blanks the label. Otherwise the label takes only the part after
    // the first " - ", so "07 - Centro" shows "Centro" and "1 - A - B" shows just "A".
    connect(DBVend, &QComboBox::currentIndexChanged, this, [this](int i) {
        LblVend->setText(i > 0 ? DBVend->currentText().section(QStringLiteral(" - "), 1) : QString());
    });
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmCListaEF::BtnLimparClick);
}

// Resets the customer, the seller and the end date, while the start date keeps whatever was typed.
void TFrmCListaEF::BtnLimparClick() {
    EdtCF->reset();
    DBVend->setCurrentIndex(0);
    LblVend->setText(kAllSellers);
    dtFim->setDate(m_ctx.clock().pegaData());
}

std::unique_ptr<core::TFrmModRel> TFrmCListaEF::makeReport() {
    // The end date is required because both the filter and the title always use it, so an
    // unparsable or empty value stops here with focus on that field.
    if (!dtFim->isValid() || dtFim->date().isNull()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
        dtFim->setFocus();
        return nullptr;
    }
    FutureDeliveryFilter f;
    // An invalid start becomes a null QDate, which also drops the start from the title built
    // below.
    f.start = dtInicio->isValid() ? dtInicio->date() : QDate();
    f.end = dtFim->date();
    f.customer = EdtCF->code();
    f.seller = DBVend->currentData().toString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    // The wait cursor is restored before rethrowing, so a failing query does not leave it stuck on
    // screen.
    try {
        rows = FutureDeliveryList(m_ctx, f);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem Vendas para Entrega Futura com estes critérios"));
        return nullptr;
    }
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    const QString fmt = QStringLiteral("dd/MM/yy");
    // With both dates the title ends in "dd/MM/yy a dd/MM/yy", and with a null start only the end
    // date follows the colon.
    r.title = QStringLiteral("Produtos com Entrega Futura: ") +
              (f.start.isValid() ? f.start.toString(fmt) + QStringLiteral(" a ") : QString()) + f.end.toString(fmt);
    if (!f.seller.isEmpty()) r.title += QStringLiteral(" - Vendedor: ") + f.seller;
    r.columns = {report::col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 55), DescriptionColumn(m_ctx, QStringLiteral("Descrição")),
                 report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 55).integer(),
                 report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 55).date(),
                 report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer().sum(),
                 report::col(QStringLiteral("nf"), QStringLiteral("NFiscal"), 55).integer()};
    // Groups rows by the cliforn field, with a header naming the customer and the contact fields.
    r.groups = {report::group(QStringLiteral("cliforn"))
                    .header(QStringLiteral("Cliente: {cliforn} {nome}   Contato: {contato} {telres}"))
                    .footer(QStringLiteral("Total do Fornecedor: {nome}"))};
    r.summary = QStringLiteral("Total pedido:");
    rel->setRows(rows);
    return rel;
}

}  // namespace zc::sales
