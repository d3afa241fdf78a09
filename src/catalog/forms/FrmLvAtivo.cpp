#include "catalog/forms/FrmLvAtivo.h"

#include "catalog/forms/MaintenanceFilterPanel.h"
#include "catalog/forms/SearchFormWidgets.h"
#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {
// Grid column indexes. AColCount comes last, so it equals the number of columns (10) and sizes
// both the header labels and the text array of each row.
enum ActiveCol { ANbook, AIsbn, AAuthor, ATitle, AEd, AAno, ASt, AMoeda, ASell, AAtivo, AColCount };
}  // namespace

TFrmLvAtivo::TFrmLvAtivo(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)) {
    setObjectName(QStringLiteral("TFrmLvAtivo"));
    setWindowTitle(QStringLiteral("Ativa/Desativa Produtos"));
    auto* v = new QVBoxLayout(this);
    Filtro = new MaintenanceFilterPanel(ctx, QStringLiteral("Espec"), this);
    auto* show = new QGroupBox(this);
    auto* sl = new QHBoxLayout(show);
    RBTodos = new QRadioButton(QStringLiteral("Todos"), show);
    RBAtivos = new QRadioButton(QStringLiteral("Ativos"), show);
    RBInativos = new QRadioButton(QStringLiteral("Inativos"), show);
    // This default matches what BtnFiltrarClick picks when neither Ativos nor Inativos is checked.
    RBTodos->setChecked(true);
    for (QRadioButton* b : {RBTodos, RBAtivos, RBInativos}) sl->addWidget(b);
    Filtro->form()->addRow(QStringLiteral("Mostrar:"), show);
    v->addWidget(Filtro);
    GrdManutencao = new QTableWidget(this);
    GrdManutencao->setObjectName(QStringLiteral("GrdManutencao"));
    GrdManutencao->setColumnCount(AColCount);
    GrdManutencao->setHorizontalHeaderLabels({QStringLiteral("nbook"), QStringLiteral("isbn1"), QStringLiteral("author"),
                                              QStringLiteral("title"), QStringLiteral("Ed"), QStringLiteral("ano"),
                                              QStringLiteral("St"), QStringLiteral("$"), QStringLiteral("sellpr"),
                                              QStringLiteral("Ativo")});
    GrdManutencao->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells cannot be typed into, so the double-click toggle is the only way to change a row, and
    // the grid stays a plain view of m_list.
    GrdManutencao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdManutencao->setToolTip(QStringLiteral("Clique 2 vezes para Ativar/Desativar o produto."));
    GrdManutencao->verticalHeader()->hide();
    v->addWidget(GrdManutencao, 1);
    auto* h = new QHBoxLayout;
    Qtde = new QLabel(QStringLiteral("Qtde: 0"), this);
    h->addWidget(Qtde);
    h->addStretch();
    BtnFiltrar = AddButton(this, h, "BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnLimpar = AddButton(this, h, "BtnLimpar", QStringLiteral("&Limpar"));
    BtnVis = AddButton(this, h, "BtnVis", QStringLiteral("&Gravar"));
    BtnVis->setToolTip(QStringLiteral("Grava as alterações efetuadas"));
    BtnSair = AddButton(this, h, "BtnSair", QStringLiteral("&Sair"));
    v->addLayout(h);
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked column is ignored: a double click anywhere on a row toggles that row.
    connect(GrdManutencao, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GrdManutencaoDblClick(row); });
    resize(960, 580);
}

TFrmLvAtivo::~TFrmLvAtivo() = default;

// Rebuilds every cell from m_list.rows() with new items. An empty list leaves zero rows and shows
// "Qtde: 0".
void TFrmLvAtivo::fillGrid() {
    // The Brazilian locale groups thousands with a dot, so 1234 rows show as "Qtde: 1.234".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const auto& rows = m_list.rows();
    const QIcon on = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon off = style()->standardIcon(QStyle::SP_DialogCancelButton);
    GrdManutencao->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const core::ProductSearchRow& p = rows.at(r);
        const QString texts[AColCount] = {p.nbook, p.isbn1, p.author, p.title, p.edition, p.ano,
                                          p.statcd, p.moeda, p.sellpr.toDisplay(), p.ativo ? QStringLiteral("Sim") : QStringLiteral("Não")};
        for (int c = 0; c < AColCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Only the Ativo column gets an icon, which repeats its Sim/Não text as a check or
            // cancel mark.
            if (c == AAtivo) item->setIcon(p.ativo ? on : off);
            GrdManutencao->setItem(r, c, item);
        }
    }
    Qtde->setText(QStringLiteral("Qtde: ") + br.toString(int(rows.size())));
}

void TFrmLvAtivo::BtnFiltrarClick() {
    const ActiveShow show = RBAtivos->isChecked() ? ActiveShow::Ativos : RBInativos->isChecked() ? ActiveShow::Inativos : ActiveShow::Todos;
    bool found;
    {
        WaitCursor busy;
        found = m_list.filter(m_ctx, *m_ui, Filtro->filter(), show);
    }
    fillGrid();
    // The grid is refilled even when nothing was found, and focus then goes back to the search
    // field so a new term can be typed.
    if (!found) Filtro->EdtPesquisa->setFocus();
}

void TFrmLvAtivo::BtnLimparClick() {
    m_list.clear();
    fillGrid();
    Filtro->clear();
    RBTodos->setChecked(true);
}

void TFrmLvAtivo::GrdManutencaoDblClick(int row) {
    m_list.toggle(row);
    fillGrid();
    // fillGrid recreated every item, so the current cell is set again on the same row to keep the
    // toggled product selected.
    GrdManutencao->setCurrentCell(row, 0);
}

void TFrmLvAtivo::BtnVisClick() {
    // When m_list reports that it is not open (no filter has filled it), Gravar does nothing and
    // the dialog stays open.
    if (!m_list.isOpen()) return;
    {
        WaitCursor busy;
        m_list.save(m_ctx);
    }
    // Closes Accepted only after save returns; if save throws, this line is not reached.
    accept();
}

}  // namespace zc::catalog
