/*
 * Builds the "Produtos Pedidos" filter form and turns its criteria into a "Livros Pedidos" report.
 * The constructor lays out a period, supplier and branch lookups, a product code/author/title row
 * with a search button, and two radio pairs: pending versus settled, and product versus date
 * order. makeReport checks the criteria, fills an OrderedProductsFilter, reads the rows with
 * ReadOrderedProducts and hands them to TFrmRLvPed. TFrmRLvPed only defines the layout: columns, a
 * supplier grouping and the title band. Pesquisar and Limpar only change the product and lookup
 * fields that makeReport later reads.
 */
#include "purchasing/forms/FrmCLvPed.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/report/ReportDocument.h"
#include "purchasing/PurchaseReports.h"
#include "purchasing/forms/PurchasingLookups.h"
#include "stock/forms/ProductPick.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zc::purchasing {

namespace {

// Layout only: the rows arrive later through setRows in makeReport, so the column and group keys
// here must match the field names ReadOrderedProducts puts in its RowSet.
class TFrmRLvPed : public core::TFrmModRel {
public:
    TFrmRLvPed(core::AppContext& ctx, const QString& caption, const QString& tit) : core::TFrmModRel(ctx) {
        using report::col;
        QR().title = caption;
        // The title line is painted in a 20-unit band, and pageHeader copies the same band so
        // later pages carry the same title line.
        QR().firstPageHeader = report::Band{20, [tit](report::BandPainter& p) { p.text(0, 2, p.width(), 16, tit); }};
        QR().pageHeader = QR().firstPageHeader;
        QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 55), col(QStringLiteral("editora"), QStringLiteral("Editora"), 55),
                        col(QStringLiteral("title"), QStringLiteral("Descrição")).text([](const report::RowRef& r) {
                            // Description joins author, title and edition: author A, title T and
                            // edition 2 give "A - T Ed 2". An empty author drops the prefix, and
                            // an edition that is blank after trimming drops the suffix.
                            QString s = r.text(QStringLiteral("title"));
                            if (!r.text(QStringLiteral("author")).isEmpty()) s = r.text(QStringLiteral("author")) + QStringLiteral(" - ") + s;
                            if (!r.text(QStringLiteral("edition")).trimmed().isEmpty()) s += QStringLiteral(" Ed ") + r.text(QStringLiteral("edition"));
                            return s;
                        }),
                        col(QStringLiteral("filial"), QStringLiteral("Fil"), 30), col(QStringLiteral("nped"), QStringLiteral("Pedido"), 55).integer(),
                        col(QStringLiteral("dtped"), QStringLiteral("Data"), 60).date(),
                        col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer().sum()};
        // Rows are grouped on cliforn, with the party's code, name and contact in the group
        // header. Qtde is the only summed column, so it is the only quantity that group footers
        // and the closing "Total pedido:" line can total.
        QR().groups = {report::group(QStringLiteral("cliforn"))
                           .header(QStringLiteral("Fornecedor: {cliforn} {nome}    Contato: {contato} {telcom}"))
                           .footer(QStringLiteral("Total do Fornecedor: {nome}"))};
        QR().summary = QStringLiteral("Total pedido:");
    }
};

}  // namespace

TFrmCLvPed::TFrmCLvPed(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("TFrmCLvPed"));
    setWindowTitle(QStringLiteral("Produtos Pedidos"));
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    // An empty start date is allowed and leaves the period open at the start; makeReport then
    // titles the report "até" the end date only.
    dtInicio->setAllowEmpty(true);
    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    // The end date defaults to the application clock's date, not the system date.
    dtFim->setDate(ctx.clock().pegaData());
    auto* period = new QHBoxLayout;
    period->addWidget(dtInicio);
    period->addWidget(new QLabel(QStringLiteral("a"), this));
    period->addWidget(dtFim);
    criteria()->addRow(QStringLiteral("Período"), period);
    // Supplier lookup over parties of kind "F". The label below shows its name while it is valid,
    // or the all-suppliers text otherwise.
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    LblEditora = new QLabel(QStringLiteral("Todos os fornecedores"), this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    criteria()->addRow(QStringLiteral("Fornecedor"), EdtEdit);
    criteria()->addRow(QString(), LblEditora);
    // Branch lookup. makeReport refuses a run where both this and the supplier lookup are filled,
    // because the filter has a single party field.
    EdtFilial = NewBranchPartyLookup(ctx, this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    LblFilial = new QLabel(QStringLiteral("Todas as filiais"), this);
    LblFilial->setObjectName(QStringLiteral("LblFilial"));
    criteria()->addRow(QStringLiteral("Filial"), EdtFilial);
    criteria()->addRow(QString(), LblFilial);
    EdtCod = stock::UpperCaseEdit(this, "EdtCod");
    EdtAutor = stock::UpperCaseEdit(this, "EdtAutor");
    EdtTit = stock::UpperCaseEdit(this, "EdtTit");
    auto* product = new QHBoxLayout;
    product->addWidget(EdtCod);
    product->addWidget(EdtAutor);
    product->addWidget(EdtTit);
    auto* search = new QPushButton(QStringLiteral("&Pesquisar"), this);
    search->setObjectName(QStringLiteral("BtnPesq"));
    // Not auto-default, so the button never becomes the default that Enter would press; Enter in
    // the three product fields is wired to Pesquisar explicitly below.
    search->setAutoDefault(false);
    product->addWidget(search);
    criteria()->addRow(QStringLiteral("#Livro/ISBN, Autor, Título"), product);
    RBPendentes = new QRadioButton(QStringLiteral("Pendentes"), this);
    RBPendentes->setObjectName(QStringLiteral("RBPendentes"));
    RBBaixados = new QRadioButton(QStringLiteral("Baixados"), this);
    RBBaixados->setObjectName(QStringLiteral("RBBaixados"));
    RBPendentes->setChecked(true);
    // All four radios share this parent, so without the two QButtonGroups Qt's automatic
    // exclusivity would treat them as one group, and checking a sort option would clear the
    // pending/settled choice.
    auto* g1 = new QButtonGroup(this);
    g1->addButton(RBPendentes);
    g1->addButton(RBBaixados);
    auto* state = new QHBoxLayout;
    state->addWidget(RBPendentes);
    state->addWidget(RBBaixados);
    criteria()->addRow(QString(), state);
    RBProduto = new QRadioButton(QStringLiteral("Classificar por Produto"), this);
    RBProduto->setObjectName(QStringLiteral("RBProduto"));
    RBData = new QRadioButton(QStringLiteral("Classificar por Data"), this);
    RBData->setObjectName(QStringLiteral("RBData"));
    RBProduto->setChecked(true);
    auto* g2 = new QButtonGroup(this);
    g2->addButton(RBProduto);
    g2->addButton(RBData);
    auto* order = new QHBoxLayout;
    order->addWidget(RBProduto);
    order->addWidget(RBData);
    criteria()->addRow(QStringLiteral("Ordem"), order);
    // Limpar goes on Panel1, the panel inherited from TFrmModFiltro, rather than into the criteria
    // rows.
    auto* clear = new QPushButton(QStringLiteral("&Limpar"), Panel1);
    clear->setObjectName(QStringLiteral("BtnLimpar"));
    clear->setAutoDefault(false);
    Panel1->layout()->addWidget(clear);
    resize(640, 360);

    // Keeps each name label in step with its lookup every time the lookup's value changes.
    connect(EdtEdit, &core::LookupField::changed, this,
            [this] { LblEditora->setText(EdtEdit->isValid() ? EdtEdit->name() : QStringLiteral("Todos os fornecedores")); });
    connect(EdtFilial, &core::LookupField::changed, this,
            [this] { LblFilial->setText(EdtFilial->isValid() ? EdtFilial->name() : QStringLiteral("Todas as filiais")); });
    connect(search, &QPushButton::clicked, this, &TFrmCLvPed::Pesquisar);
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit}) connect(e, &QLineEdit::returnPressed, this, &TFrmCLvPed::Pesquisar);
    connect(clear, &QPushButton::clicked, this, &TFrmCLvPed::Limpar);
}

// Hands the trimmed code, author and title to the product picker. On a pick, all three fields are
// overwritten with that product. With no pick, focus returns to the code field and the typed text
// is kept. Only the code field later reaches the report filter.
void TFrmCLvPed::Pesquisar() {
    const auto found = stock::SearchAndPickProduct(m_ctx, this, EdtCod->text().trimmed(), EdtAutor->text().trimmed(), EdtTit->text().trimmed());
    if (!found) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(found->nbook);
    EdtAutor->setText(found->author);
    EdtTit->setText(found->title);
}

// Resets the product and party criteria and their labels; the dates and both radio choices keep
// their current values.
void TFrmCLvPed::Limpar() {
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit}) e->clear();
    EdtEdit->clear();
    EdtFilial->clear();
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    LblFilial->setText(QStringLiteral("Todas as filiais"));
}

// Returns nullptr after a warning whenever the criteria are rejected or no rows match; otherwise
// it returns a report already filled with the rows.
std::unique_ptr<core::TFrmModRel> TFrmCLvPed::makeReport() {
    // Supplier and branch are exclusive: with both filled the run is refused before any date
    // check.
    if (!EdtEdit->isEmpty() && !EdtFilial->isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Selecione um fornecedor ou uma filial"));
        return nullptr;
    }
    if (!dtFim->date().isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Data inválida"));
        dtFim->setFocus();
        return nullptr;
    }
    OrderedProductsFilter f;
    f.start = dtInicio->date();
    f.end = dtFim->date();
    // The supplier code wins when the supplier lookup is set; otherwise the branch lookup's code
    // is used.
    f.party = !EdtEdit->isEmpty() ? EdtEdit->code() : EdtFilial->code();
    f.nbook = EdtCod->text().trimmed();
    f.settled = RBBaixados->isChecked();
    f.byDate = RBData->isChecked();
    // The wait cursor covers only the database read.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows = ReadOrderedProducts(m_ctx, f);
    QApplication::restoreOverrideCursor();
    // An empty result stops here, so the report class is never built for an empty RowSet.
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Não existem produtos Pedidos com estes critérios"));
        return nullptr;
    }
    const QString fmt = QStringLiteral("dd/MM/yy");
    QString tit = f.settled ? QStringLiteral("Produtos Pedidos e Baixados: ") : QStringLiteral("Produtos Pedidos: ");
    // Title example: a pending run with no start date gives "Produtos Pedidos: " followed by " até
    // " and the end date as dd/MM/yy. With a start date, the text after the prefix reads start " a
    // " end instead.
    tit += f.start.isValid() ? f.start.toString(fmt) + QStringLiteral(" a ") + f.end.toString(fmt) : QStringLiteral(" até ") + f.end.toString(fmt);
    // Only a supplier filter is named in the title; a branch filter leaves nothing there.
    if (!EdtEdit->isEmpty()) tit += QStringLiteral(" - ") + EdtEdit->code() + QLatin1Char(' ') + LblEditora->text().trimmed();
    auto rel = std::make_unique<TFrmRLvPed>(m_ctx, windowTitle(), tit);
    rel->setRows(std::move(rows));
    return rel;
}

}  // namespace zc::purchasing
