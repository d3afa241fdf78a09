/*
 * Builds the product sales ranking, as a printed report or a workbook. The constructor adds period
 * fields, four lookups, person type and order combos, and a positions spin box. It also puts
 * Planilha and Limpar buttons into Panel1. criteriaOf turns the widgets into a
 * ProductRankingFilter and is shared by makeReport and BtnXLSClick, so both outputs use the same
 * criteria. Each runs ProductRanking under a wait cursor and stops with a message when the totals
 * count no lines. askFile is a member so the file prompt can be replaced.
 */
#include "sales/reports/forms/FrmCRank.h"

#include "core/AppContext.h"
#include "core/ProductLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"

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

class TFrmRRank : public core::TFrmModRel {
public:
    // r is taken by value; its rows are moved into the report and its totals feed the summary
    // band.
    TFrmRRank(core::AppContext& ctx, const QString& caption, const QString& tit, const QString& subtit, Ranking r) : TFrmModRel(ctx) {
        QR().title = caption;
        QR().landscape = true;
        QR().pageHeader = TitleLines({tit, subtit});
        // Read once and captured by value into the description lambda.
        const core::DescriptionSettings ds = core::ReadDescriptionSettings(ctx);
        QR().columns = {col(QStringLiteral("pos"), QStringLiteral("#"), 35).integer(),
                        col(QStringLiteral("rankac"), QStringLiteral("%"), 45).percent(),
                        col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50),
                        col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 95),
                        col(QStringLiteral("shortn"), QStringLiteral("Editora"), 55),
                        col(QStringLiteral("title"), QStringLiteral("Descrição")).text([ds](const report::RowRef& row) {
                            return core::ProductDisplayLine(ds, row.text(QStringLiteral("author")).trimmed(), row.text(QStringLiteral("title")).trimmed(),
                                                            row.text(QStringLiteral("edition")).trimmed(), row.text(QStringLiteral("ano")).trimmed());
                        }),
                        col(QStringLiteral("edition"), QStringLiteral("Ed"), 30),
                        col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer(),
                        col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 80).money(),
                        col(QStringLiteral("perc"), QStringLiteral("Perc%"), 50).percent(),
                        col(QStringLiteral("acumulado"), QStringLiteral("Acumulado"), 60).percent()};
        // Built from the ranking's totals, not from the shown rows, so it can show the whole
        // period when the ranking is limited to N positions.
        QR().summaryBand = RankingTotalLines(r.totals);
        setRows(std::move(r.rows));
    }
};

}  // namespace

TFrmCRank::TFrmCRank(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCRank"));
    setWindowTitle(QStringLiteral("Ranking por Produtos"));
    m_period = AddPeriod(ctx, this, criteria());
    dtInicio = m_period.start;
    dtFim = m_period.end;
    // Names the lookup, attaches a choice label written back through label, adds the form row and
    // returns the lookup for chaining into the member.
    const auto lookup = [this](core::LookupField* f, const char* name, const QString& caption, const QString& empty, QLabel** label) {
        f->setObjectName(QString::fromLatin1(name));
        *label = AddChoiceLabel(f, empty);
        criteria()->addRow(caption, f);
        return f;
    };
    EdtEdit = lookup(new core::PartyLookup(ctx.db(), QStringLiteral("F"), this), "EdtEdit", QStringLiteral("Editora:"),
                     QStringLiteral("Todas as editoras"), &LblEditora);
    EdtCF = lookup(new core::PartyLookup(ctx.db(), QStringLiteral("C"), this), "EdtCF", QStringLiteral("Cliente:"),
                   QStringLiteral("Todos os clientes"), &LblCF);
    // The seller lookup gets an empty caption for no choice, and only active sellers can be
    // picked.
    EdtVend = lookup(new core::SellerLookup(ctx.db(), this), "EdtVend", QStringLiteral("Vendedor:"), QString(), &LblVend);
    EdtVend->setFilter(QStringLiteral("ativo = 1"));
    EdtFilial = lookup(NewBranchLookup(ctx, this), "EdtFilial", QStringLiteral("Filial:"), QStringLiteral("Todas as filiais"),
                       &LblFilial);
    // Runs after the lookup exists so a default branch can be filled in.
    SetBranchDefault(ctx, EdtFilial);
    RGTipo = new QComboBox(this);
    RGTipo->setObjectName(QStringLiteral("RGTipo"));
    RGTipo->addItems({QStringLiteral("Ambos"), QStringLiteral("Pessoa Física"), QStringLiteral("Pessoa Jurídica")});
    criteria()->addRow(QStringLiteral("Tipo:"), RGTipo);
    EdtOrdem = new QComboBox(this);
    EdtOrdem->setObjectName(QStringLiteral("EdtOrdem"));
    EdtOrdem->addItems({QStringLiteral("Valor"), QStringLiteral("Quantidade")});
    criteria()->addRow(QStringLiteral("Classificação:"), EdtOrdem);
    // AddPositions builds the spin box behind the "first N" limit, with the given caption for all
    // products.
    Qtde = AddPositions(this, criteria(), QStringLiteral(" Produtos mais vendidos"), QStringLiteral("Todos os Produtos vendidos"), &LblQtde);
    const auto button = [this](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        // Each button goes just before BtnSair. If Panel1's layout is not a QHBoxLayout, the
        // button is created but not placed.
        if (auto* h = qobject_cast<QHBoxLayout*>(Panel1->layout())) h->insertWidget(h->indexOf(BtnSair), b);
        return b;
    };
    BtnXLS = button("BtnXLS", QStringLiteral("&Planilha"), QStringLiteral("Criar Planilha EXCEL"));
    BtnLimpar = button("BtnLimpar", QStringLiteral("&Limpar"), QString());
    connect(BtnXLS, &QPushButton::clicked, this, [this] { BtnXLSClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
}

// Returns false only when ReadPeriod rejects the period. Every other field is copied as is, and
// empty lookup codes mean no filter.
bool TFrmCRank::criteriaOf(ProductRankingFilter* f) {
    if (!ReadPeriod(this, m_period, &f->period)) return false;
    f->publisher = EdtEdit->code();
    f->customer = EdtCF->code();
    f->seller = EdtVend->code();
    f->branch = EdtFilial->code();
    // The event code is parsed from the LblProcesso label's text rather than kept in a field.
    f->event = EventCodeOf(LblProcesso->text());
    f->person = PersonKind(RGTipo->currentIndex());
    // Index 0 is "Valor"; every other index ranks by quantity.
    f->order = EdtOrdem->currentIndex() == 0 ? RankOrder::Valor : RankOrder::Quantidade;
    f->limit = Qtde->value();
    return true;
}

std::unique_ptr<core::TFrmModRel> TFrmCRank::makeReport() {
    ProductRankingFilter f;
    if (!criteriaOf(&f)) return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Ranking r = ProductRanking(m_ctx, f);
    QApplication::restoreOverrideCursor();
    // Checks totals.lines rather than the row set.
    if (r.totals.lines == 0) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return nullptr;
    }
    // Starts with the branch label. Each chosen publisher, customer or seller adds its code and
    // label text, so with no filters only the branch text remains.
    QString subtit = LblFilial->text();
    if (!f.publisher.isEmpty()) subtit += QStringLiteral("  Editora: ") + f.publisher + QStringLiteral(" - ") + LblEditora->text();
    if (!f.customer.isEmpty()) subtit += QStringLiteral("  Cliente: ") + f.customer + QStringLiteral(" - ") + LblCF->text();
    if (!f.seller.isEmpty()) subtit += QStringLiteral("  Vendedor: ") + f.seller + QStringLiteral(" - ") + LblVend->text();
    // An event code replaces the period in the title with the event label text.
    const QString tit = QStringLiteral("Ranking de Vendas: ") + (f.event.isEmpty() ? PeriodText(m_period) : LblProcesso->text());
    return std::make_unique<TFrmRRank>(m_ctx, windowTitle(), tit, subtit, std::move(r));
}

void TFrmCRank::BtnXLSClick() {
    ProductRankingFilter f;
    if (!criteriaOf(&f)) return;
    // The file is asked for before the query, so cancelling costs no database work.
    const QString file = askFile(this, QStringLiteral("ranking.xlsx"));
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Ranking r = ProductRanking(m_ctx, f);
    QApplication::restoreOverrideCursor();
    if (r.totals.lines == 0) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return;
    }
    // The workbook titles always use the period text, even when an event was chosen.
    SaveWorkbook(this,
                 ProductRankingSheet(r, QStringLiteral("RANKING DE VENDAS: ") + PeriodText(m_period),
                                     QStringLiteral("LIVRARIA: ") + CompanyLine(m_ctx)),
                 file);
}

// Clears only the publisher, customer and order. Seller, branch, type, period and positions keep
// their values.
void TFrmCRank::BtnLimparClick() {
    EdtEdit->clear();
    EdtCF->clear();
    EdtOrdem->setCurrentIndex(0);
    dtInicio->setFocus();
}

}  // namespace zc::sales
