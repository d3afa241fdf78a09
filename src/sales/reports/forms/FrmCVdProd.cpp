/*
 * Collects the criteria of the sales-by-product report and turns them into either a printed report
 * or a workbook. criteriaOf is the one place where the widgets are read into a ProductSalesFilter.
 * makeReport and BtnPlanilhaClick each call it, run ProductSales and stop with a message when
 * nothing is found. makeReport then picks the product/seller layout TFrmRVdProd2 or fills a
 * VdProdLayout for TFrmRVdProd. BtnPlanilhaClick asks for a file name through askFile and saves
 * ProductSalesSheet there.
 */
#include "sales/reports/forms/FrmCVdProd.h"

#include "core/AppContext.h"
#include "core/ProductLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "sales/reports/forms/FrmRVdProd.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace zc::sales {

TFrmCVdProd::TFrmCVdProd(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCVdProd"));
    setWindowTitle(QStringLiteral("Vendas por Produto"));
    m_period = AddPeriod(ctx, this, criteria());
    dtInicio = m_period.start;
    dtFim = m_period.end;
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    LblEditora = AddChoiceLabel(EdtEdit, QStringLiteral("Todas as editoras"));
    criteria()->addRow(QStringLiteral("Editora:"), EdtEdit);
    EdtVend = new core::SellerLookup(ctx.db(), this);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    // Only sellers with ativo = 1 can be picked in this lookup.
    EdtVend->setFilter(QStringLiteral("ativo = 1"));
    LblVend = AddChoiceLabel(EdtVend, QStringLiteral("Todos os vendedores"));
    criteria()->addRow(QStringLiteral("Vendedor:"), EdtVend);
    EdtFilial = NewBranchLookup(ctx, this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    LblFilial = AddChoiceLabel(EdtFilial, QStringLiteral("Todas as filiais"));
    SetBranchDefault(ctx, EdtFilial);
    criteria()->addRow(QStringLiteral("Filial:"), EdtFilial);
    Filtro = new QComboBox(this);
    Filtro->setObjectName(QStringLiteral("Filtro"));
    Filtro->addItems({QStringLiteral("Todos os clientes"), QStringLiteral("Pessoa Física"), QStringLiteral("Pessoa Jurídica")});
    criteria()->addRow(QStringLiteral("Clientes:"), Filtro);
    Grupo = new QComboBox(this);
    Grupo->setObjectName(QStringLiteral("Grupo"));
    Grupo->addItems({QStringLiteral("Produto"), QStringLiteral("Produto/Vendedor")});
    criteria()->addRow(QStringLiteral("Agrupar por:"), Grupo);
    Promocao = new QCheckBox(QStringLiteral("Produtos em Promoção"), this);
    Promocao->setObjectName(QStringLiteral("Promocao"));
    EstoqueZero = new QCheckBox(QStringLiteral("Estoque Zerado"), this);
    EstoqueZero->setObjectName(QStringLiteral("EstoqueZero"));
    criteria()->addRow(Promocao);
    criteria()->addRow(EstoqueZero);
    BtnPlanilha = new QPushButton(QStringLiteral("&Planilha"), Panel1);
    BtnPlanilha->setObjectName(QStringLiteral("BtnPlanilha"));
    BtnPlanilha->setToolTip(QStringLiteral("Gera Planilha Excel"));
    BtnPlanilha->setAutoDefault(false);
    // Planilha is inserted just before Sair, and only when Panel1's layout is a horizontal box.
    if (auto* h = qobject_cast<QHBoxLayout*>(Panel1->layout())) h->insertWidget(h->indexOf(BtnSair), BtnPlanilha);
    connect(BtnPlanilha, &QPushButton::clicked, this, [this] { BtnPlanilhaClick(); });
}

TFrmCVdProd::~TFrmCVdProd() = default;

bool TFrmCVdProd::criteriaOf(ProductSalesFilter* f) {
    // When the period is rejected, this returns false before any other field of f is written, so
    // the caller must stop.
    if (!ReadPeriod(this, m_period, &f->period)) return false;
    f->publisher = EdtEdit->code();
    f->seller = EdtVend->code();
    f->branch = EdtFilial->code();
    f->event = EventCodeOf(LblProcesso->text());
    // Filtro's index is converted directly to PersonKind, so its item order is the mapping.
    // Grupo's index 1 selects the product/seller grouping.
    f->person = PersonKind(Filtro->currentIndex());
    f->bySeller = Grupo->currentIndex() == 1;
    f->promotion = Promocao->isChecked();
    f->zeroStock = EstoqueZero->isChecked();
    return true;
}

std::unique_ptr<core::TFrmModRel> TFrmCVdProd::makeReport() {
    ProductSalesFilter f;
    if (!criteriaOf(&f)) return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProductSalesResult r = ProductSales(m_ctx, f);
    QApplication::restoreOverrideCursor();
    // r.found, not an empty row set, decides whether there is anything to show.
    if (!r.found) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return nullptr;
    }
    // The product/seller layout gets a title based on the period and a second line built only from
    // the chosen publisher and seller. It is also told whether a publisher was chosen. The event
    // caption is not used in this title.
    if (f.bySeller) {
        QString cliente;
        if (!f.publisher.isEmpty()) cliente = QStringLiteral("Editora: ") + LblEditora->text();
        if (!f.seller.isEmpty()) cliente += QStringLiteral("   Vendedor: ") + LblVend->text();
        return std::make_unique<TFrmRVdProd2>(m_ctx, windowTitle(), QStringLiteral("Vendas por Produto/Vendedor: ") + PeriodText(m_period),
                                              cliente, !f.publisher.isEmpty(), std::move(r.rows));
    }
    VdProdLayout l;
    // The event caption replaces the period text when an event code is set. The second line starts
    // with the branch label and adds the publisher and seller only when they are chosen.
    l.tit = QStringLiteral("Vendas por Produto: ") + (f.event.isEmpty() ? PeriodText(m_period) : LblProcesso->text());
    l.tit2 = LblFilial->text();
    if (!f.publisher.isEmpty()) l.tit2 += QStringLiteral("  Editora: ") + LblEditora->text();
    if (!f.seller.isEmpty()) l.tit2 += QStringLiteral("  Vendedor: ") + LblVend->text();
    // Description settings are read once per report and copied into the lambda, so every row is
    // described with the same settings.
    const core::DescriptionSettings ds = core::ReadDescriptionSettings(m_ctx);
    l.description = [ds](const report::RowRef& row) {
        return core::ProductDisplayLine(ds, row.text(QStringLiteral("author")).trimmed(), row.text(QStringLiteral("title")).trimmed(),
                                        row.text(QStringLiteral("edition")).trimmed(), row.text(QStringLiteral("ano")).trimmed());
    };
    l.hasCharges = r.hasCharges;
    l.charges = r.charges;
    l.periodSales = r.periodSales();
    return std::make_unique<TFrmRVdProd>(m_ctx, windowTitle(), l, std::move(r.rows));
}

void TFrmCVdProd::BtnPlanilhaClick() {
    ProductSalesFilter f;
    // The query runs before the file dialog, so no file is asked for when nothing was sold. An
    // empty name from askFile cancels without saving.
    if (!criteriaOf(&f)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ProductSalesResult r = ProductSales(m_ctx, f);
    QApplication::restoreOverrideCursor();
    if (!r.found) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return;
    }
    const QString file = askFile(this, QStringLiteral("vendas.xlsx"));
    if (file.isEmpty()) return;
    // The company name is looked up for the session's branch (vFilial), not for the branch chosen
    // in EdtFilial.
    const QString empresa = m_ctx.db()
                                .scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                                .toString()
                                .trimmed();
    const QString title = empresa + (f.bySeller ? QStringLiteral(" - Vendas por Produto/Vendedor: ") : QStringLiteral(" - Vendas por Produto: ")) +
                          PeriodText(m_period);
    // The sheet is built from the same result and grouping flag that a printed report would use.
    SaveWorkbook(this, ProductSalesSheet(r, f.bySeller, title), file);
}

}  // namespace zc::sales
