/*
 * Shows the lines of one supplier order for the buyer to revise, and saves the new quantities. The
 * constructor loads them with AnalyseSupplierOrder into m_rows, and showRows draws the grid and
 * the totals from them. Alterar, through the TFrmAltAnalisePedFF dialog, and Excluir, by zeroing,
 * both change a line through UpdateLine, which calls SetAnalysisQuantity. Gravar hands every row
 * to SaveSupplierOrderAnalysis. BtnGravar being enabled is the only record of unsaved changes, and
 * closeEvent checks it before the dialog may close.
 */
#include "purchasing/forms/FrmAnalisePedFF.h"

#include "catalog/forms/FrmPosEst.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "stock/forms/FrmFichaLv.h"
#include "stock/forms/ProductPick.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdlib>

namespace zc::purchasing {

namespace {

// Turning autoDefault off keeps the button from becoming the dialog's default, which Enter in a
// field would otherwise press.
QPushButton* analiseButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFrmAltAnalisePedFF::TFrmAltAnalisePedFF(core::AppContext& ctx, const AnalysisRow& row, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmAltAnalisePedFF"));
    setWindowTitle(QStringLiteral("Alteração - Análise de Pedido ao Fornecedor"));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    DBQtde = new QSpinBox(this);
    DBQtde->setObjectName(QStringLiteral("DBQtde"));
    // The range starts at 0, so the edit dialog can also zero a line.
    DBQtde->setRange(0, 999999);
    DBQtde->setValue(row.qtde);
    LblTotal = new QLabel(br.toString(row.vlvenda.toDouble(), 'f', 2), this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    BtnOK = analiseButton(this, "BtnOK", QStringLiteral("OK"));
    BtnCancelar = analiseButton(this, "BtnCancelar", QStringLiteral("Cancelar"));
    // The product as the catalogue search shows it: author, title with its collection, ISBN, edition, year.
    QStringList product{row.title};
    // The search runs with "P". The last found row whose nbook equals the line's replaces the
    // description; with no match only the title is shown.
    const auto found = stock::SearchProductRows(ctx, this, row.nbook, QString(), QString(), QStringLiteral("P"));
    for (const core::ProductSearchRow& p : found) {
        if (p.nbook != row.nbook) continue;
        // The collection goes on its own line under the title, and only when it is not blank.
        product = {p.author, p.title + (p.colecao.trimmed().isEmpty() ? QString() : QLatin1Char('\n') + p.colecao.trimmed()),
                   QStringLiteral("ISBN: ") + p.isbn1 + QStringLiteral("   Edição: ") + p.edition + QStringLiteral("   Ano: ") + p.ano};
    }
    LblProduto = new QLabel(product.join(QLatin1Char('\n')), this);
    LblProduto->setObjectName(QStringLiteral("LblProduto"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(row.nbook, this), 0, 0);
    grid->addWidget(LblProduto, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Preço Lista: ") + br.toString(row.prlista.toDouble(), 'f', 2), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Preço Unit: ") + br.toString(row.prunit.toDouble(), 'f', 2), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Desc%: ") + br.toString(row.desconto, 'f', 2), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Qtde:"), this), 2, 0);
    grid->addWidget(DBQtde, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Total:"), this), 2, 2);
    grid->addWidget(LblTotal, 2, 3);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(BtnOK);
    bar->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(bar);
    // The value follows the quantity: the part of the old value that was not unit price x quantity stays.
    const Money rest = row.vlvenda - row.prunit * int64_t(row.qtde);
    connect(DBQtde, &QSpinBox::valueChanged, this, [this, row, rest, br](int q) {
        LblTotal->setText(br.toString((row.prunit * int64_t(q) + rest).toDouble(), 'f', 2));
    });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmAltAnalisePedFF::quantity() const { return DBQtde->value(); }

// When the supplier code is not found, the header shows only the order number and date.
TFrmAnalisePedFF::TFrmAnalisePedFF(core::AppContext& ctx, int nped, const QDate& dtped, const QString& supplier, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_nped(nped) {
    setObjectName(QStringLiteral("TFrmAnalisePedFF"));
    setWindowTitle(QStringLiteral("Análise de Pedido ao Fornecedor"));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    LblNPed = new QLabel(QString::number(nped), this);
    LblNPed->setObjectName(QStringLiteral("LblNPed"));
    lblData = new QLabel(dtped.toString(QStringLiteral("dd/MM/yy")), this);
    lblData->setObjectName(QStringLiteral("lblData"));
    auto* head = new QGridLayout;
    if (const auto f = core::OpenSupplierByCode(ctx.db(), supplier)) {
        head->addWidget(new QLabel(f->codigo + QStringLiteral(" - ") + f->nome, this), 0, 0, 1, 2);
        head->addWidget(new QLabel(f->endereco + QLatin1Char(' ') + f->num + QLatin1Char(' ') + f->complemento + QStringLiteral("  ") + f->cep +
                                       QStringLiteral("  ") + f->cidade + QStringLiteral("  ") + f->estado, this), 1, 0, 1, 2);
        head->addWidget(new QLabel(f->contato.trimmed() + QStringLiteral("  ") + f->telcom, this), 2, 0);
        head->addWidget(new QLabel(QStringLiteral("CNPJ/CPF: ") + f->cgc, this), 2, 1);
        head->addWidget(new QLabel(QStringLiteral("Fat Min:  ") + br.toString(f->fatmin.toDouble(), 'f', 2), this), 3, 0);
    }
    head->addWidget(new QLabel(QStringLiteral("Pedido:"), this), 4, 0);
    head->addWidget(LblNPed, 4, 1);
    head->addWidget(new QLabel(QStringLiteral("Data:"), this), 5, 0);
    head->addWidget(lblData, 5, 1);
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    using report::col;
    // The column keys must match the names of the RowSet that showRows builds, or a column stays
    // empty.
    Grid->setColumns({col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 60), col(QStringLiteral("publisher"), QStringLiteral("Editora"), 55),
                      col(QStringLiteral("title"), QStringLiteral("Descrição")), col(QStringLiteral("prlista"), QStringLiteral("Preço Lista"), 70).money(),
                      col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer(), col(QStringLiteral("desconto"), QStringLiteral("Desc%"), 50).number(1),
                      col(QStringLiteral("vlvenda"), QStringLiteral("Total"), 70).money(), col(QStringLiteral("estmin"), QStringLiteral("Reservas"), 55).integer(),
                      col(QStringLiteral("disp"), QStringLiteral("Disp"), 45).integer(), col(QStringLiteral("qtped"), QStringLiteral("Pedidos"), 55).integer(),
                      col(QStringLiteral("ev"), QStringLiteral("Diferença"), 65).integer()});
    // A line zeroed is shown in grey until the save removes it; a shortage in red.
    Grid->model()->rowForeground = [this](int row) {
        if (row >= m_rows.size()) return QColor();
        if (m_rows[row].qtde == 0) return QColor(Qt::gray);
        return m_rows[row].ev < 0 ? QColor(Qt::red) : QColor();
    };
    LblQtde = new QLabel(this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblTotal = new QLabel(this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblDif = new QLabel(this);
    LblDif->setObjectName(QStringLiteral("LblDif"));
    BtnGravar = analiseButton(this, "BtnGravar", QStringLiteral("&Gravar"));
    BtnGravar->setEnabled(false);
    BtnExcluir = analiseButton(this, "BtnExcluir", QStringLiteral("E&xcluir"));
    BtnAlterar = analiseButton(this, "BtnAlterar", QStringLiteral("&Alterar"));
    BtnHistorico = analiseButton(this, "BtnHistorico", QStringLiteral("&Histórico"));
    BtnEstFiliais = analiseButton(this, "BtnEstFiliais", QStringLiteral("Est &Filiais"));
    BtnSair = analiseButton(this, "BtnSair", QStringLiteral("&Sair"));
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    for (auto [caption, label] : {std::pair{"Qtde:", LblQtde}, std::pair{"Total:", LblTotal}, std::pair{"Diferença:", LblDif}}) {
        totals->addWidget(new QLabel(QString::fromUtf8(caption), this));
        totals->addWidget(label);
    }
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {BtnGravar, BtnExcluir, BtnAlterar, BtnHistorico, BtnEstFiliais, BtnSair}) bar->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(Grid, 1);
    lay->addLayout(totals);
    lay->addLayout(bar);
    resize(1000, 600);

    connect(BtnGravar, &QPushButton::clicked, this, &TFrmAnalisePedFF::Gravar);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmAnalisePedFF::Excluir);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmAnalisePedFF::Alterar);
    // Activating a grid row does the same as Alterar.
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { Alterar(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnHistorico, &QPushButton::clicked, this, [this] {
        const int row = Grid->currentRow();
        if (row >= 0 && row < m_rows.size()) stock::OpenProductHistory(m_ctx, this, m_rows[row].nbook, m_rows[row].title);
    });
    connect(BtnEstFiliais, &QPushButton::clicked, this, [this] {
        const int row = Grid->currentRow();
        if (row < 0 || row >= m_rows.size()) return;
        const auto found = stock::SearchProductRows(m_ctx, this, m_rows[row].nbook, QString(), QString(), QStringLiteral("H"));
        if (!found.isEmpty()) catalog::ShowBranchStock(m_ctx, found.front(), this);
    });

    // The rows are loaded last, because showRows needs the grid and the total labels to exist
    // already.
    m_rows = AnalyseSupplierOrder(ctx, nped);
    showRows();
}

void TFrmAnalisePedFF::showRows() {
    // The selection is restored by position, since setRows replaces every row of the grid.
    const int keep = Grid->currentRow();
    report::RowSet set(QStringList{QStringLiteral("nbook"), QStringLiteral("publisher"), QStringLiteral("title"), QStringLiteral("prlista"),
                                   QStringLiteral("qtde"), QStringLiteral("desconto"), QStringLiteral("vlvenda"), QStringLiteral("estmin"),
                                   QStringLiteral("disp"), QStringLiteral("qtped"), QStringLiteral("ev")});
    int qt = 0, dif = 0;
    Money total;
    for (const AnalysisRow& r : m_rows) {
        set.addRow(QVector<QVariant>{r.nbook, r.publisher, r.title, QVariant::fromValue(r.prlista), r.qtde, r.desconto,
                                     QVariant::fromValue(r.vlvenda), r.estmin, r.disp, r.qtped, r.ev});
        qt += r.qtde;
        total += r.vlvenda;
        // The difference adds absolute values, so shortages and surpluses both raise it: ev -3 and
        // +2 give 5. Zeroed lines stay in every total until the save.
        dif += std::abs(r.ev);
    }
    Grid->setRows(set);
    if (keep >= 0 && keep < m_rows.size()) Grid->setCurrentRow(keep);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    LblQtde->setText(br.toString(qt));
    LblTotal->setText(br.toString(total.toDouble(), 'f', 2));
    LblDif->setText(br.toString(dif));
}

// A row outside the list is ignored. Otherwise the change is held only in m_rows, and the enabled
// BtnGravar marks it unsaved until Gravar.
void TFrmAnalisePedFF::UpdateLine(int row, int qtde) {
    if (row < 0 || row >= m_rows.size()) return;
    SetAnalysisQuantity(m_rows[row], qtde);
    BtnGravar->setEnabled(true);
    showRows();
}

void TFrmAnalisePedFF::Alterar() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_rows.size()) return;
    TFrmAltAnalisePedFF dlg(m_ctx, m_rows[row], this);
    if (dlg.exec() == QDialog::Accepted) UpdateLine(row, dlg.quantity());
}

void TFrmAnalisePedFF::Excluir() {
    const int row = Grid->currentRow();
    // A line already at 0 or below is skipped without asking.
    if (row < 0 || row >= m_rows.size() || m_rows[row].qtde <= 0) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção!"), QStringLiteral("Você irá zerar este item, que será excluído ao Gravar.\nConfirma?")))
        return;
    UpdateLine(row, 0);
}

// When the save throws, the message is shown and BtnGravar stays enabled, so the buyer can try
// again or is asked before leaving. On success it is disabled before close(), so closeEvent does
// not ask.
void TFrmAnalisePedFF::Gravar() {
    try {
        SaveSupplierOrderAnalysis(m_ctx, m_nped, m_rows);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                          QStringLiteral("As alterações não foram gravadas: ") + QString::fromUtf8(e.what()));
        return;
    }
    BtnGravar->setEnabled(false);
    close();
}

// BtnSair reaches this too, through close(), as does closing the window. The question is asked
// only while unsaved changes exist.
void TFrmAnalisePedFF::closeEvent(QCloseEvent* e) {
    if (BtnGravar->isEnabled() &&
        !core::askYesNo(this, QStringLiteral("Atenção !!!"), QStringLiteral("Abandonar as alterações efetuadas?"))) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace zc::purchasing
