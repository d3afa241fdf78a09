/*
 * Lists quoted products for a customer, a product code and a period, filtered by what happened to
 * each line. The constructor fills the inherited criteria form with the customer box, the product
 * boxes, two required dates and four exclusive radio buttons. BtnLimparClick resets everything
 * except the dates. makeReport maps the radio buttons to a QuotedLines value, checks the input,
 * calls QuotedProducts and builds a landscape TFrmModRel whose title names the chosen kind.
 */
#include "sales/forms/FrmConsOrc.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "sales/QuotePrices.h"
#include "sales/forms/SalesFormParts.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zc::sales {

TFrmConsOrc::TFrmConsOrc(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmConsOrc"));
    setWindowTitle(QStringLiteral("Produtos Orçados"));
    EdtCF = new PartyBox(ctx, this, QStringLiteral("C"), QStringLiteral("Todos os clientes"), false);
    Products = new ProductBoxes(ctx, this, QString());
    // Both dates are required and start as the 30 days before the clock's date through that date.
    const QDate today = ctx.clock().pegaData();
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setAllowEmpty(false);
    dtInicio->setDate(today.addDays(-30));
    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setAllowEmpty(false);
    dtFim->setDate(today);
    auto* show = new QGroupBox(QStringLiteral("Mostrar"), this);
    RbTodos = new QRadioButton(QStringLiteral("Todos"), show);
    RbTodos->setObjectName(QStringLiteral("RbTodos"));
    RbReservados = new QRadioButton(QStringLiteral("Reservados"), show);
    RbReservados->setObjectName(QStringLiteral("RbReservados"));
    RbVendidos = new QRadioButton(QStringLiteral("Vendidos"), show);
    RbVendidos->setObjectName(QStringLiteral("RbVendidos"));
    RbNaoAtendidos = new QRadioButton(QStringLiteral("Não Atendidos"), show);
    RbNaoAtendidos->setObjectName(QStringLiteral("RbNaoAtendidos"));
    RbTodos->setChecked(true);
    auto* showLay = new QHBoxLayout(show);
    // The four buttons share the group box, so Qt keeps only one of them checked, and RbTodos is
    // the default.
    for (QRadioButton* r : {RbTodos, RbReservados, RbVendidos, RbNaoAtendidos}) showLay->addWidget(r);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    BtnLimpar->setAutoDefault(false);
    auto* period = new QHBoxLayout;
    period->addWidget(dtInicio);
    period->addWidget(new QLabel(QStringLiteral("a"), this));
    period->addWidget(dtFim);
    period->addStretch(1);
    criteria()->addRow(QStringLiteral("Cliente:"), EdtCF->row);
    criteria()->addRow(Products->row);
    criteria()->addRow(QStringLiteral("Período:"), period);
    criteria()->addRow(show);
    criteria()->addRow(BtnLimpar);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmConsOrc::BtnLimparClick);
}

void TFrmConsOrc::BtnLimparClick() {
    Products->clear();
    EdtCF->reset();
    RbTodos->setChecked(true);
}

std::unique_ptr<core::TFrmModRel> TFrmConsOrc::makeReport() {
    QuotedProductsFilter f;
    // The first checked button in this order wins, and when none of the three is checked the value
    // is All.
    f.show = RbReservados->isChecked()     ? QuotedLines::Reserved
             : RbVendidos->isChecked()     ? QuotedLines::Sold
             : RbNaoAtendidos->isChecked() ? QuotedLines::NotServed
                                           : QuotedLines::All;
    f.customer = EdtCF->code();
    f.code = Products->EdtCod->text().trimmed();
    // An All report must be narrowed by customer or code, while any other kind may run on the
    // period alone. For example, Vendidos with an empty customer and code is allowed.
    if (f.show == QuotedLines::All && f.customer.isEmpty() && f.code.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("É necessário preencher um campo para gerar relatório"));
        return nullptr;
    }
    // Each date is checked in turn and focus goes to the first bad one, so an invalid start is
    // reported before the end.
    for (core::DateEdit* d : {dtInicio, dtFim}) {
        if (!d->isValid() || d->date().isNull()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
            d->setFocus();
            return nullptr;
        }
    }
    f.start = dtInicio->date();
    f.end = dtFim->date();
    // The wait cursor is restored before a failing query's exception leaves the method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    try {
        rows = QuotedProducts(m_ctx, f);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem produtos com estes critérios"));
        return nullptr;
    }
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    // Every QuotedLines value that f.show can take above has a case here, so the title is always
    // set.
    switch (f.show) {
    case QuotedLines::Reserved: r.title = QStringLiteral("Produtos Orçados - Reservados"); break;
    case QuotedLines::Sold: r.title = QStringLiteral("Produtos Orçados - Vendidos"); break;
    case QuotedLines::NotServed: r.title = QStringLiteral("Produtos Orçados - Não Atendidos"); break;
    case QuotedLines::All: r.title = QStringLiteral("Livros Orçados"); break;
    }
    r.columns = {report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 50).date(),
                 report::col(QStringLiteral("nped"), QStringLiteral("Nr.Orc"), 45).integer(),
                 report::col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 45),
                 DescriptionColumn(m_ctx, QStringLiteral("Autor/Título")),
                 report::col(QStringLiteral("qtbaixa"), QStringLiteral("Baixa"), 35).integer().sum(),
                 report::col(QStringLiteral("prlista"), QStringLiteral("Preço"), 50).money(),
                 report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 35).integer().sum(),
                 report::col(QStringLiteral("total"), QStringLiteral("Total"), 55).money().sum(),
                 report::col(QStringLiteral("baixa"), QStringLiteral("St"), 20).center().text([](const report::RowRef& row) {
                     const QString b = row.text(QStringLiteral("baixa"));
                     return b == QLatin1String("2") ? QStringLiteral("V") : b;
                 }),
                 report::col(QStringLiteral("nome"), QStringLiteral("Cliente"), 150).text([](const report::RowRef& row) {
                     return QStringLiteral("Cliente: ") + row.text(QStringLiteral("nome")) + QStringLiteral(" Tel: ") +
                            row.text(QStringLiteral("telres")) + QStringLiteral(" Contato: ") + row.text(QStringLiteral("contato"));
                 })};
    // Always landscape, to fit the wide customer column that every row carries.
    r.landscape = true;
    r.summary = QStringLiteral("Total de livros:");
    rel->setRows(rows);
    return rel;
}

}  // namespace zc::sales
