/*
 * Builds a product search on the TFrmPerg frame, with labels for the XML item, filters for code,
 * author, title and supplier, and an eight-column read-only grid. BtnPesquisarClick passes the
 * four filter texts to the invoicing search and hands the resulting rows to mostrar. mostrar keeps
 * the rows in m_rows and fills the grid, and callers can also use it directly with a ready list.
 * OK or a double-click copies the current row's entry of m_rows into escolhido and accepts, so
 * grid rows and m_rows must stay in the same order.
 */
#include "orders/forms/FrmPesqXML.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"
#include "invoicing/ImportXml.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

TFrmPesqXML::TFrmPesqXML(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmPesqXML"));
    setWindowTitle(QStringLiteral("Importação XML - Pesquisa de Produtos"));
    BtnOK->setText(QStringLiteral("Selecionar"));
    QWidget* c = content();
    DescricaoXML = new QLabel(c);
    CodXML = new QLabel(c);
    QtdeXML = new QLabel(c);
    PrecoXML = new QLabel(c);
    EdtCod = new QLineEdit(c);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtAutor = new QLineEdit(c);
    EdtTit = new QLineEdit(c);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    EdtForn = new QLineEdit(c);
    // Six characters is the length at which the supplier name is looked up below.
    EdtForn->setMaxLength(6);
    LblForn = new QLabel(QStringLiteral("Todos os fornecedores"), c);
    BtnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), c);
    BtnPesquisar->setAutoDefault(false);
    Grid = new QTableWidget(0, 8, c);
    Grid->setHorizontalHeaderLabels({QStringLiteral("nbook"), QStringLiteral("isbn1"), QStringLiteral("Editora"),
                                     QStringLiteral("author"), QStringLiteral("title"), QStringLiteral("St"),
                                     QStringLiteral("sellpr"), QStringLiteral("disp")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* lay = new QVBoxLayout(c);
    for (QLabel* l : {DescricaoXML, CodXML, QtdeXML, PrecoXML}) lay->addWidget(l);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("#Livro/ISBN"), c), 0, 0);
    g->addWidget(EdtCod, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Autor"), c), 1, 0);
    g->addWidget(EdtAutor, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Título"), c), 2, 0);
    g->addWidget(EdtTit, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Fornecedor"), c), 3, 0);
    g->addWidget(EdtForn, 3, 1);
    g->addWidget(LblForn, 3, 2);
    g->addWidget(BtnPesquisar, 2, 2);
    lay->addLayout(g);
    lay->addWidget(Grid, 1);
    resize(760, 480);
    connect(BtnPesquisar, &QPushButton::clicked, this, &TFrmPesqXML::BtnPesquisarClick);
    connect(EdtForn, &QLineEdit::textChanged, this, [this](const QString& code) {
        LblForn->setText(code.trimmed().size() == 6 ? core::SupplierName(m_ctx.db(), code.trimmed()) : QString());
    });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &TFrmPesqXML::SelecionarClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmPesqXML::SelecionarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    installEnterAsTab(this);
    EdtTit->setFocus();
}

void TFrmPesqXML::mostrar(const QList<core::ProductSearchRow>& rows) {
    m_rows = rows;
    Grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const core::ProductSearchRow& p = rows[r];
        // The publisher column calls PublisherShortName with the connection once for each row. The
        // price is shown with two decimals.
        const QStringList cells{p.nbook, p.isbn1, core::PublisherShortName(m_ctx.db(), p.publisher), p.author, p.title,
                                p.statcd, p.sellpr.toString(2), QString::number(p.disp)};
        // Each fill replaces the row count and sets new items, so stale cells from an earlier
        // search do not survive past the new row count.
        for (int c = 0; c < cells.size(); ++c) Grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Preselecting the first row lets OK pick it without a click. An empty list leaves no current
    // row, and SelecionarClick then returns without closing.
    if (!rows.isEmpty()) Grid->selectRow(0);
}

void TFrmPesqXML::BtnPesquisarClick() {
    QString message;
    const auto rows = invoicing::PesqXmlProdutos(
        m_ctx, {EdtCod->text(), EdtAutor->text(), EdtTit->text(), EdtForn->text()}, message);
    mostrar(rows);
    // After a message from the search, focus goes to the code field if a code was typed, otherwise
    // to the title field.
    if (!message.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), message);
        (EdtCod->text().trimmed().isEmpty() ? EdtTit : EdtCod)->setFocus();
    }
}

void TFrmPesqXML::SelecionarClick() {
    const int r = Grid->currentRow();
    // A row index of -1 or one beyond m_rows ends here without touching escolhido, so the dialog
    // stays open.
    if (m_rows.isEmpty() || r < 0 || r >= m_rows.size()) return;
    escolhido = m_rows[r];
    accept();
}

}  // namespace zc::orders
