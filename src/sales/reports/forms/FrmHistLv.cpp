#include "sales/reports/forms/FrmHistLv.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "sales/reports/forms/FrmRHist.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>

namespace zc::sales {

TFrmHistLv::TFrmHistLv(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmHistLv"));
    setWindowTitle(QStringLiteral("Histórico por Produto"));
    EdtCod = new core::ProductLookup(ctx.db(), this);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    criteria()->addRow(QStringLiteral("Produto:"), EdtCod);
    EdtAutor = new QLabel(this);
    EdtAutor->setObjectName(QStringLiteral("EdtAutor"));
    EdtTit = new QLabel(this);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    criteria()->addRow(QStringLiteral("Autor:"), EdtAutor);
    criteria()->addRow(QStringLiteral("Título:"), EdtTit);
    connect(EdtCod, &core::LookupField::changed, this, [this, &ctx](const QString& code) {
        report::RowSet r = report::RowSet::fromSql(ctx.db(), QStringLiteral("SELECT author, title, isbn1 FROM livros WHERE nbook = :n"),
                                                   {{QStringLiteral(":n"), code}});
        EdtAutor->setText(r.isEmpty() ? QString() : r.value(0, 0).toString().trimmed());
        EdtTit->setText(r.isEmpty() ? QString() : r.value(0, 1).toString().trimmed());
        m_isbn = r.isEmpty() ? QString() : r.value(0, 2).toString().trimmed();
    });
}

std::unique_ptr<core::TFrmModRel> TFrmHistLv::makeReport() {
    const QString code = EdtCod->code();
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
        const bool shown = k == 0 || (k < 4 ? t != 0 : t > 0);
        captions[size_t(k)] = shown ? QString::number(g.firstYear + k) : QString();
        totals[size_t(k)] = shown;
    }
    return std::make_unique<TFrmRHist>(m_ctx, windowTitle(),
                                       QStringLiteral("Produto: ") + code + QStringLiteral(" - ") + m_isbn + QStringLiteral(" - Autor: ") + EdtAutor->text(),
                                       EdtTit->text(), g, captions, totals, 0);
}

}  // namespace zc::sales
