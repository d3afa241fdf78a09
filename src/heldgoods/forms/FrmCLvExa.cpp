/*
 * Filter form for goods on exam or consignment, or at events when built with events set. It
 * gathers the criteria, validates the dates, and then either picks one of the report layouts or
 * writes a workbook. readCriteria is the common step that turns the widgets into ExamCriteria.
 * makeReport then sets the grouping and chooses the query and the layout, while BtnPlanilhaClick
 * forces per-line rows for the sheet. The workbook button follows the customer field's state and
 * is reset by Limpar.
 */
#include "heldgoods/forms/FrmCLvExa.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/ProductLookups.h"
#include "heldgoods/ExamGoods.h"
#include "heldgoods/ExamGoodsSheet.h"
#include "heldgoods/forms/ExamGoodsReports.h"
#include "sales/reports/forms/SalesCriteria.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace zc::heldgoods {

// m_events fixes the operation for the form's lifetime and drives every caption.
TFrmCLvExa::TFrmCLvExa(core::AppContext& ctx, bool events, QWidget* parent) : core::TFrmModFiltro(ctx, parent), m_events(events) {
    setObjectName(QStringLiteral("FrmCLvExa"));
    setWindowTitle(events ? QStringLiteral("Produtos em Congresso/Evento") : QStringLiteral("Produtos em Exame/Consignação"));
    setToolTip(windowTitle());
    const QString party = events ? QStringLiteral("Congresso") : QStringLiteral("Cliente");
    // Customers and events are both looked up as party type "C"; publishers below use type "F".
    EdtCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    criteria()->addRow(party + QLatin1Char(':'), EdtCF);
    LblCF = sales::AddChoiceLabel(EdtCF, QStringLiteral("Todos os clientes"));
    EdtCod = new core::ProductLookup(ctx.db(), this);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    criteria()->addRow(QStringLiteral("Produto:"), EdtCod);
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    criteria()->addRow(QStringLiteral("Editora:"), EdtEdit);
    LblEditora = sales::AddChoiceLabel(EdtEdit, QStringLiteral("Todas as editoras"));
    const sales::PeriodFields p = sales::AddPeriod(ctx, this, criteria());
    dtInicio = p.start;
    dtFim = p.end;
    // The start may stay empty and begins cleared, so by default the period has no lower bound.
    dtInicio->setAllowEmpty(true);
    dtInicio->clear();
    EdtFilial = sales::NewBranchLookup(ctx, this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    criteria()->addRow(QStringLiteral("Estoque local:"), EdtFilial);
    LblFilial = sales::AddChoiceLabel(EdtFilial, QStringLiteral("Todas as filiais"));
    // The branch starts at the default set by SetBranchDefault; an empty branch means all branches
    // in the detail.
    sales::SetBranchDefault(ctx, EdtFilial);
    Ordem = new QComboBox(this);
    Ordem->setObjectName(QStringLiteral("Ordem"));
    // Index 0 groups by party and index 1 by product; makeReport reads the index.
    Ordem->addItems({party, QStringLiteral("Produto")});
    criteria()->addRow(QStringLiteral("Agrupados por:"), Ordem);
    Resumo = new QCheckBox(events ? QStringLiteral("Resumo por Congresso/Evento") : QStringLiteral("Resumo por Cliente"), this);
    Resumo->setObjectName(QStringLiteral("Resumo"));
    criteria()->addRow(QString(), Resumo);
    auto* buttons = new QHBoxLayout;
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    // Mailing the list needs the mail form with its exam-items body, which the program does not have
    // yet; the workbook is enabled once a customer is chosen.
    BtnEmail = new QPushButton(QStringLiteral("E&mail"), this);
    BtnEmail->setObjectName(QStringLiteral("BtnEmail"));
    BtnEmail->setEnabled(false);
    BtnPlanilha = new QPushButton(QStringLiteral("&Planilha"), this);
    BtnPlanilha->setObjectName(QStringLiteral("BtnPlanilha"));
    BtnPlanilha->setEnabled(false);
    askFile = sales::AskWorkbookFile;
    // E-mail and workbook are for one customer.
    connect(EdtCF, &core::LookupField::changed, this, [this] { BtnPlanilha->setEnabled(EdtCF->isValid() && !EdtCF->isEmpty()); });
    connect(BtnPlanilha, &QPushButton::clicked, this, [this] { BtnPlanilhaClick(); });
    buttons->addWidget(BtnLimpar);
    buttons->addWidget(BtnEmail);
    buttons->addWidget(BtnPlanilha);
    criteria()->addRow(buttons);
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
}

// Only the start of the period is cleared; the end date keeps its value.
void TFrmCLvExa::BtnLimparClick() {
    EdtCF->clear();
    EdtCod->clear();
    EdtEdit->clear();
    EdtFilial->clear();
    dtInicio->clear();
    BtnPlanilha->setEnabled(false);
    Ordem->setCurrentIndex(0);
    Resumo->setChecked(false);
}

bool TFrmCLvExa::readCriteria(ExamCriteria* out) {
    for (core::DateEdit* d : {dtInicio, dtFim}) {
        // The start is checked only when filled, while the end is always checked.
        if ((d == dtFim || !d->isEmpty()) && !d->isValid()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
            d->setFocus();
            return false;
        }
    }
    ExamCriteria& c = *out;
    c.events = m_events;
    c.party = EdtCF->code();
    c.product = EdtCod->code();
    c.publisher = EdtEdit->code();
    c.branch = EdtFilial->code();
    // byProduct and perLine keep their defaults here; makeReport and BtnPlanilhaClick set them.
    c.start = dtInicio->isEmpty() ? QDate() : dtInicio->date();
    c.end = dtFim->date();
    return true;
}

void TFrmCLvExa::BtnPlanilhaClick() {
    ExamCriteria c;
    if (!readCriteria(&c)) return;
    // Per-line rows even when a product is given, because the sheet reads each line's nped, dtped
    // and nf, which grouped rows lack.
    c.perLine = true;
    const report::RowSet rows = ExamGoodsDetail(m_ctx, c);
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem Produtos com estes critérios"));
        return;
    }
    const QString path = askFile(this, QStringLiteral("Produtos Consignados.xlsx"));
    // An empty path stops without writing anything.
    if (path.isEmpty()) return;
    const core::DescriptionSettings ds = core::ReadDescriptionSettings(m_ctx);
    QStringList descriptions;
    // One description per row, in row order, which ExamGoodsSheet matches by index.
    for (int r = 0; r < rows.rowCount(); ++r)
        descriptions << core::ProductDisplayLine(ds, rows.value(r, QStringLiteral("author")).toString(), rows.value(r, QStringLiteral("title")).toString(),
                                                 rows.value(r, QStringLiteral("edition")).toString(), rows.value(r, QStringLiteral("ano")).toString());
    ExamSheetHeading h;
    h.company = sales::CompanyName(m_ctx);
    h.title = QStringLiteral("Produtos Consignados até ") + c.end.toString(QStringLiteral("dd/MM/yy"));
    h.party = c.party;
    h.partyName = EdtCF->name();
    h.end = c.end;
    // With a branch chosen the sheet gets the company heading; otherwise each line shows its
    // branch and party.
    h.branchChosen = !c.branch.isEmpty();
    QString error;
    if (parties::WriteSheet(ExamGoodsSheet(h, rows, descriptions), path, &error))
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
    else
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."));
}

std::unique_ptr<core::TFrmModRel> TFrmCLvExa::makeReport() {
    ExamCriteria c;
    if (!readCriteria(&c)) return nullptr;
    // One customer's layout lists each line, so its query is the per-line one whatever the grouping.
    c.byProduct = Ordem->currentIndex() == 1 && (c.party.isEmpty() || !c.product.isEmpty());
    const QString dd = QStringLiteral("dd/MM/yy");
    // Without a start, the period reads only " até " and the end date.
    const QString period = (c.start.isValid() ? QStringLiteral(" de ") + c.start.toString(dd) : QString()) + QStringLiteral(" até ") + c.end.toString(dd);
    const QString party = m_events ? QStringLiteral("Congresso") : QStringLiteral("Cliente");
    const QString what = m_events ? QStringLiteral("Produtos em Congresso/Evento") : QStringLiteral("Produtos em Exame");
    // The wait cursor covers only the query.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows = Resumo->isChecked() ? ExamGoodsSummary(m_ctx, c) : ExamGoodsDetail(m_ctx, c);
    QApplication::restoreOverrideCursor();
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem Produtos com estes critérios"));
        return nullptr;
    }
    // A checked summary takes precedence over every grouping and over the product and party
    // layouts.
    if (Resumo->isChecked()) {
        QString tit2 = c.publisher.isEmpty() ? QString() : EdtEdit->name();
        // A chosen product replaces the publisher as the second title line.
        if (!c.product.isEmpty()) tit2 = c.product + QLatin1Char(' ') + EdtCod->name();
        return std::make_unique<TFrmRRExa>(m_ctx, QStringLiteral("Resumo de ") + what + period, tit2, party, std::move(rows));
    }
    ExamTitles t;
    t.tit = what + period + (c.publisher.isEmpty() ? QString() : QStringLiteral(" - ") + EdtEdit->name());
    t.partyCaption = party;
    // A product takes precedence over a party: with both given the per-holder layout is used, its
    // rows grouped per holder because GroupedByProduct holds.
    if (!c.product.isEmpty()) {
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        // The price shown is the first row's prunit, the highest unit price among that holder's
        // lines.
        t.heading = QStringLiteral("Livro: ") + c.product + QStringLiteral(" - ") + EdtCod->name() + QStringLiteral("  R$") +
                    br.toString(rows.value(0, QStringLiteral("prunit")).toDouble(), 'f', 2);
        // Available stock is read for the session's branch, not the one chosen in Estoque local.
        return std::make_unique<TFrmRlvexa3>(m_ctx, t, BranchAvailable(m_ctx, c.product), std::move(rows));
    }
    if (!c.party.isEmpty()) {
        t.heading = party + QStringLiteral(": ") + c.party + QStringLiteral(" - ") + EdtCF->name();
        return std::make_unique<TFrmRlvexa2>(m_ctx, t, std::move(rows));
    }
    // Reached only with neither product nor party: Produto gives the per-product layout, otherwise
    // the rows are grouped by party.
    if (c.byProduct) return std::make_unique<TFrmRLvExa5>(m_ctx, t, std::move(rows));
    return std::make_unique<TFrmRLvExa4>(m_ctx, t, std::move(rows));
}

}  // namespace zc::heldgoods
