/*
 * Filter screen for the credit sales report of a seller: a period, a seller, an optional school,
 * and a choice between the analytic and the synthetic (monthly) report. BtnFiltrarClick runs
 * SellerSalesAnalytic or SellerSalesMonthly into m_analytic or m_monthly and keeps the row count
 * in m_count. makeReport later hands the set matching the current radio choice to the report form,
 * together with heading() and the period text. Filtering must therefore come first, or makeReport
 * only warns.
 */
#include "parties/forms/FrmVendVCred.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "orders/CreditSale.h"
#include "parties/SellerSalesReports.h"
#include "parties/forms/CommissionCriteria.h"
#include "parties/forms/FormParts.h"
#include "parties/forms/SellerSalesLayouts.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace zc::parties {

TFrmVendVCred::TFrmVendVCred(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmVendVCred"));
    setWindowTitle(QStringLiteral("Relatório de vendas - Faturamento"));
    setToolTip(windowTitle());
    const PeriodWidgets period = AddPeriod(ctx, this, criteria());
    DtInicio = period.start;
    DtFim = period.end;
    const SellerChoiceWidgets seller = AddSellerChoice(ctx, this, criteria());
    CbVendedor = seller.combo;
    LblNomeVend = seller.name;
    CbInstituicao = new QComboBox(this);
    CbInstituicao->setObjectName(QStringLiteral("CbInstituicao"));
    CbInstituicao->addItem(QString(), QString());
    LblNomeInst = new QLabel(this);
    auto* inst = new QHBoxLayout;
    inst->addWidget(CbInstituicao);
    inst->addWidget(LblNomeInst, 1);
    criteria()->addRow(QStringLiteral("Instituição"), inst);
    auto* kind = new QGroupBox(QStringLiteral("Relatório:"), this);
    RbAnalitico = new QRadioButton(QStringLiteral("Analítico"), kind);
    RbSintetico = new QRadioButton(QStringLiteral("Sintético"), kind);
    RbAnalitico->setChecked(true);
    auto* kl = new QHBoxLayout(kind);
    kl->addWidget(RbAnalitico);
    kl->addWidget(RbSintetico);
    criteria()->addRow(kind);
    BtnFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    BtnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), this);
    criteria()->addRow(FilterActionsRow(BtnFiltrar, BtnLimpar, LblQtde));
    // Any change of seller, including one made by setCurrentIndex in BtnLimparClick, rebuilds the
    // school list, reading the seller's code from the combo text. Each school keeps its code as
    // text and its name as data, which the next connection puts on LblNomeInst.
    connect(CbVendedor, &QComboBox::currentIndexChanged, this, [this] {
        CbInstituicao->clear();
        CbInstituicao->addItem(QString(), QString());
        LblNomeInst->clear();
        const QString code = CbVendedor->currentText().trimmed();
        if (code.isEmpty()) return;
        for (const auto& [c, name] : orders::SellerInstitutions(m_ctx, code)) CbInstituicao->addItem(c, name);
    });
    connect(CbInstituicao, &QComboBox::currentIndexChanged, this, [this] { LblNomeInst->setText(CbInstituicao->currentData().toString()); });
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmVendVCred::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmVendVCred::BtnLimparClick);
}

void TFrmVendVCred::BtnFiltrarClick() {
    // Reset first, so a missing seller, or a query that throws before a count is stored, leaves
    // makeReport refusing.
    m_count = 0;
    if (CbVendedor->currentText().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione o vendedor antes de continuar"));
        return;
    }
    // The school is passed as its combo text, which is empty when none is chosen.
    const SellerSalesFilter f{DtInicio->date(), DtFim->date(), CbVendedor->currentText().trimmed(), CbInstituicao->currentText().trimmed()};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored on every path: the catch restores it before rethrowing.
    try {
        if (RbAnalitico->isChecked()) {
            m_analytic = SellerSalesAnalytic(m_ctx, f);
            m_count = m_analytic.rowCount();
        } else {
            m_monthly = SellerSalesMonthly(m_ctx, f);
            m_count = m_monthly.rowCount();
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (m_count > 0) LblQtde->setText(QStringLiteral("Qtde: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_count));
}

void TFrmVendVCred::BtnLimparClick() {
    CbVendedor->setCurrentIndex(0);
    CbInstituicao->setCurrentIndex(0);
    LblNomeVend->clear();
    LblNomeInst->clear();
    LblQtde->setText(QStringLiteral("Qtde: 0"));
}

QString TFrmVendVCred::heading() const {
    if (CbVendedor->currentText().trimmed().isEmpty()) return {};
    // For example, seller 12 with school 7 gives "Franqueado: 12 - " plus the seller name, then "
    // / Instituição: 7 - " plus the school name. With no seller the heading is empty.
    QString h = QStringLiteral("Franqueado: ") + CbVendedor->currentText().trimmed() + QStringLiteral(" - ") + LblNomeVend->text();
    if (!CbInstituicao->currentText().trimmed().isEmpty())
        h += QStringLiteral(" / Instituição: ") + CbInstituicao->currentText().trimmed() + QStringLiteral(" - ") + LblNomeInst->text();
    return h;
}

std::unique_ptr<core::TFrmModRel> TFrmVendVCred::makeReport() {
    // Takes the set for the current radio choice, so switching the report type after filtering
    // finds that type's own set, which is empty if it was never filtered.
    const report::RowSet& rows = RbAnalitico->isChecked() ? m_analytic : m_monthly;
    if (m_count <= 0 || rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Filtre os registros antes de continuar"));
        return nullptr;
    }
    const QString period = SalesPeriodText(DtInicio->date(), DtFim->date());
    if (RbAnalitico->isChecked()) return std::make_unique<TFrmRVendVCred>(m_ctx, windowTitle(), heading(), period, rows);
    return std::make_unique<TFrmRVendvCredS>(m_ctx, windowTitle(), heading(), period, rows);
}

}  // namespace zc::parties
