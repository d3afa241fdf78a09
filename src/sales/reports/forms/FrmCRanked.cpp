/*
 * Builds the publisher ranking. The constructor lays out the period, person type, ordering,
 * position count and branch criteria. makeReport reads them into a PublisherRankingFilter, runs
 * PublisherRanking and hands the result to the local TFrmRRanked layout. makeReport returns null,
 * building no layout, when the period is rejected or the ranking counts no lines; otherwise the
 * layout takes the ranking's rows and totals. The Limpar button only resets the ordering and moves
 * focus back to the start date.
 */
#include "sales/reports/forms/FrmCRanked.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "sales/reports/Rankings.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zc::sales {

using report::col;

namespace {

// Report layout for one Ranking: position, publisher, name, quantity, sold value and percentage
// columns, with the ranking totals as the closing band. The Ranking is taken by value and its rows
// are moved into the report.
class TFrmRRanked : public core::TFrmModRel {
public:
    TFrmRRanked(core::AppContext& ctx, const QString& caption, const QString& tit, const QString& subtit, Ranking r) : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit, subtit});
        QR().columns = {col(QStringLiteral("pos"), QStringLiteral("#"), 35).integer(),
                        col(QStringLiteral("publisher"), QStringLiteral("Editora"), 60),
                        col(QStringLiteral("nome"), QStringLiteral("Nome")),
                        col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 60).integer(),
                        col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 90).money(),
                        col(QStringLiteral("perc"), QStringLiteral("Perc%"), 60).percent()};
        QR().summaryBand = RankingTotalLines(r.totals);
        setRows(std::move(r.rows));
    }
};

}  // namespace

TFrmCRanked::TFrmCRanked(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCRanked"));
    setWindowTitle(QStringLiteral("Ranking por Editora"));
    // AddPeriod returns the start and end editors it placed in the criteria form. dtInicio and
    // dtFim are public aliases of those same widgets, and m_period is what ReadPeriod and
    // PeriodText use later.
    m_period = AddPeriod(ctx, this, criteria());
    dtInicio = m_period.start;
    dtFim = m_period.end;
    RGTipo = new QComboBox(this);
    RGTipo->setObjectName(QStringLiteral("RGTipo"));
    // makeReport converts this index straight to PersonKind, so the item order is the mapping: 0
    // Ambos, 1 Pessoa Física, 2 Pessoa Jurídica.
    RGTipo->addItems({QStringLiteral("Ambos"), QStringLiteral("Pessoa Física"), QStringLiteral("Pessoa Jurídica")});
    criteria()->addRow(QStringLiteral("Tipo:"), RGTipo);
    EdtOrdem = new QComboBox(this);
    EdtOrdem->setObjectName(QStringLiteral("EdtOrdem"));
    EdtOrdem->addItems({QStringLiteral("Valor"), QStringLiteral("Quantidade")});
    criteria()->addRow(QStringLiteral("Classificação:"), EdtOrdem);
    Qtde = AddPositions(this, criteria(), QStringLiteral(" editoras mais vendidas"), QStringLiteral("Todas as editoras vendidas"), &LblQtde);
    EdtFilial = NewBranchLookup(ctx, this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    LblFilial = AddChoiceLabel(EdtFilial, QStringLiteral("Todas as filiais"));
    SetBranchDefault(ctx, EdtFilial);
    criteria()->addRow(QStringLiteral("Filial:"), EdtFilial);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), Panel1);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    BtnLimpar->setAutoDefault(false);
    // Limpar is inserted just before the Sair button, and only when Panel1 uses a horizontal box
    // layout; otherwise the button is created but placed in no layout.
    if (auto* h = qobject_cast<QHBoxLayout*>(Panel1->layout())) h->insertWidget(h->indexOf(BtnSair), BtnLimpar);
    connect(BtnLimpar, &QPushButton::clicked, this, [this] {
        EdtOrdem->setCurrentIndex(0);
        dtInicio->setFocus();
    });
}

std::unique_ptr<core::TFrmModRel> TFrmCRanked::makeReport() {
    PublisherRankingFilter f;
    if (!ReadPeriod(this, m_period, &f.period)) return nullptr;
    f.branch = EdtFilial->code();
    f.person = PersonKind(RGTipo->currentIndex());
    // Index 0 (Valor) ranks by sold value; any other index ranks by quantity.
    f.order = EdtOrdem->currentIndex() == 0 ? RankOrder::Valor : RankOrder::Quantidade;
    f.limit = Qtde->value();
    // The wait cursor covers only the query. It is restored before any message box, so the dialog
    // shows the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Ranking r = PublisherRanking(m_ctx, f);
    QApplication::restoreOverrideCursor();
    // A ranking with zero lines means no sales matched, so no report is opened.
    if (r.totals.lines == 0) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return nullptr;
    }
    return std::make_unique<TFrmRRanked>(m_ctx, windowTitle(), QStringLiteral("Ranking de Vendas por Editora: ") + PeriodText(m_period),
                                         LblFilial->text(), std::move(r));
}

}  // namespace zc::sales
