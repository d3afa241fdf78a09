/*
 * Builds the "Histórico por Produto" filter form around a ProductCriteria and exposes its boxes as
 * the form's own members. makeReport turns one product's monthly quantities in the session's
 * branch into a TFrmRHist with no decimals.
 */
#include "sales/reports/forms/FrmHistLv.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "sales/reports/forms/FrmRHist.h"
#include "sales/reports/forms/ProductCriteria.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace zc::sales {

TFrmHistLv::TFrmHistLv(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmHistLv"));
    setWindowTitle(QStringLiteral("Histórico por Produto"));
    m_product = new ProductCriteria(ctx, this, criteria());
    EdtCod = m_product->EdtCod;
    EdtAutor = m_product->EdtAutor;
    EdtTit = m_product->EdtTit;
    BtnPesq = m_product->BtnPesq;
}

std::unique_ptr<core::TFrmModRel> TFrmHistLv::makeReport() {
    // A code that was typed but never searched is searched now, so the report button works
    // straight after typing. If the search picks nothing, code() stays empty and no report opens.
    if (m_product->code().isEmpty() && !EdtCod->text().trimmed().isEmpty()) m_product->search();
    const QString code = m_product->code();
    if (code.isEmpty()) return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MonthGrid g = ProductHistory(m_ctx, code, m_ctx.session().vFilial);
    QApplication::restoreOverrideCursor();
    if (g.empty) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas para este produto"));
        return nullptr;
    }
    // The first column always shows its year; the others only when they sold something.
    std::array<QString, 5> captions;
    std::array<bool, 5> totals{};
    for (int k = 0; k < 5; ++k) {
        const double t = g.totals[size_t(k)];
        // The middle years show any nonzero total; the last year shows only a positive one.
        // Example: totals {5, 0, -2, 3, -1} show years 0, 2 and 3. A hidden year gets an empty
        // caption and no total.
        const bool shown = k == 0 || (k < 4 ? t != 0 : t > 0);
        captions[size_t(k)] = shown ? QString::number(g.firstYear + k) : QString();
        totals[size_t(k)] = shown;
    }
    return std::make_unique<TFrmRHist>(m_ctx, windowTitle(),
                                       QStringLiteral("Produto: ") + code + QStringLiteral(" - ") + m_product->isbn() + QStringLiteral(" - Autor: ") + EdtAutor->text(),
                                       EdtTit->text(), g, captions, totals, 0);
}

}  // namespace zc::sales
