/*
 * Offers two reports on reserved products and one follow-up action. In the first way (RbTodos),
 * makeReport lists every reserved line matching the filter through ReservedLines and needs a valid
 * period. In the second way (RbSemPedido), it calls ProductsWithoutOrder, prints the products per
 * publisher and keeps them in m_uncovered. BtnIncItensClick hands that kept list to
 * CreateWaitingSupplierLines, so it works only after a second-way report that returned products.
 * showWay keeps the period panel and the Inc Itens button in step with the chosen way, and
 * filter() gathers every criterion for both ways.
 */
#include "sales/forms/FrmCLvRes.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "sales/forms/SalesFormParts.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::sales {

namespace {
// Both ways show this message when their query returns nothing.
const QString kLvResNoRows = QStringLiteral("Não existem produtos reservados com estes critérios");
}

TFrmCLvRes::TFrmCLvRes(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCLvRes"));
    setWindowTitle(QStringLiteral("Produtos Reservados"));
    EdtEdit = new PartyBox(ctx, this, QStringLiteral("F"), QStringLiteral("Todas as editoras"), true, "EdtEdit");
    EdtEdit->button->setText(QStringLiteral("&E"));
    EdtCF = new PartyBox(ctx, this, QStringLiteral("C"), QStringLiteral("Todos os clientes"), true, "EdtCF");
    DBVend = SellerCombo(ctx, this);
    LblVend = new QLabel(this);
    LblVend->setObjectName(QStringLiteral("LblVend"));
    DBSecao = new QComboBox(this);
    DBSecao->setObjectName(QStringLiteral("DBSecao"));
    // The first entry has empty text and empty data, so leaving it selected puts an empty section
    // into the filter.
    DBSecao->addItem(QString(), QString());
    {
        // Sections are read once, in code order, when the form is built, so sections added later
        // appear only in a newly opened form.
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM secao ORDER BY codigo"));
        q.exec();
        while (q.next())
            DBSecao->addItem(q.value(QStringLiteral("codigo")).toString() + QStringLiteral(" - ") + q.value(QStringLiteral("nome")).toString(),
                             q.value(QStringLiteral("codigo")));
    }
    auto* show = new QGroupBox(QStringLiteral("Mostrar"), this);
    RbTodos = new QRadioButton(QStringLiteral("Todos (reservas/orçamentos/filiais)"), show);
    RbTodos->setObjectName(QStringLiteral("RbTodos"));
    RbSemPedido = new QRadioButton(QStringLiteral("Produtos sem Pedido ao Fornecedor"), show);
    RbSemPedido->setObjectName(QStringLiteral("RbSemPedido"));
    RbTodos->setChecked(true);
    auto* showLay = new QVBoxLayout(show);
    showLay->addWidget(RbTodos);
    showLay->addWidget(RbSemPedido);

    // Holds the product boxes and the period, and showWay hides it in the second way, where the
    // dates are not checked.
    PanelProduto = new QWidget(this);
    PanelProduto->setObjectName(QStringLiteral("PanelProduto"));
    Products = new ProductBoxes(ctx, PanelProduto, QString());
    dtInicio = new core::DateEdit(PanelProduto);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setAllowEmpty(false);
    dtFim = new core::DateEdit(PanelProduto);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setAllowEmpty(false);
    // Both dates are required and start as the 30 days before the clock's date through that date.
    const QDate today = ctx.clock().pegaData();
    dtInicio->setDate(today.addDays(-30));
    dtFim->setDate(today);
    auto* panelLay = new QVBoxLayout(PanelProduto);
    panelLay->setContentsMargins(0, 0, 0, 0);
    panelLay->addLayout(Products->row);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Período:"), PanelProduto));
    period->addWidget(dtInicio);
    period->addWidget(new QLabel(QStringLiteral("a"), PanelProduto));
    period->addWidget(dtFim);
    period->addStretch(1);
    panelLay->addLayout(period);

    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    BtnLimpar->setAutoDefault(false);
    BtnIncItens = new QPushButton(QStringLiteral("&Inc Itens"), this);
    BtnIncItens->setObjectName(QStringLiteral("BtnIncItens"));
    BtnIncItens->setAutoDefault(false);
    auto* seller = new QHBoxLayout;
    seller->addWidget(DBVend);
    seller->addWidget(LblVend, 1);
    auto* actions = new QHBoxLayout;
    actions->addWidget(BtnLimpar);
    actions->addWidget(BtnIncItens);
    actions->addStretch(1);
    criteria()->addRow(QStringLiteral("Editora:"), EdtEdit->row);
    criteria()->addRow(QStringLiteral("Cliente:"), EdtCF->row);
    criteria()->addRow(QStringLiteral("Vendedor:"), seller);
    criteria()->addRow(QStringLiteral("Seção:"), DBSecao);
    criteria()->addRow(show);
    criteria()->addRow(PanelProduto);
    criteria()->addRow(actions);

    connect(DBVend, &QComboBox::currentIndexChanged, this,
            [this](int i) { LblVend->setText(i > 0 ? DBVend->currentText().section(QStringLiteral(" - "), 1) : QString()); });
    // Only RbTodos is connected. The two buttons share a group box and are mutually exclusive, so
    // switching either way toggles RbTodos and reaches showWay.
    connect(RbTodos, &QRadioButton::toggled, this, [this] { showWay(); });
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmCLvRes::BtnLimparClick);
    connect(BtnIncItens, &QPushButton::clicked, this, &TFrmCLvRes::BtnIncItensClick);
    // Called once here so the panel and the button match the initial RbTodos choice before any
    // toggle happens.
    showWay();
}

// Inc Itens is enabled only in the second way, because only that way fills m_uncovered.
void TFrmCLvRes::showWay() {
    PanelProduto->setVisible(RbTodos->isChecked());
    BtnIncItens->setEnabled(!RbTodos->isChecked());
}

// Clears the products, the publisher and the seller, while the customer, section, dates and chosen
// way stay as they are.
void TFrmCLvRes::BtnLimparClick() {
    Products->clear();
    EdtEdit->reset();
    DBVend->setCurrentIndex(0);
    LblVend->clear();
}

// Collects every criterion whatever the way, and makeReport tests publisher and customer for
// emptiness to choose the title and the layout.
ReservedFilter TFrmCLvRes::filter() const {
    ReservedFilter f;
    f.start = dtInicio->date();
    f.end = dtFim->date();
    f.seller = DBVend->currentData().toString();
    f.customer = EdtCF->code();
    // A code made only of whitespace counts as empty after trimming.
    f.code = Products->EdtCod->text().trimmed();
    f.publisher = EdtEdit->code();
    f.section = DBSecao->currentData().toString();
    return f;
}

std::unique_ptr<core::TFrmModRel> TFrmCLvRes::makeReport() {
    // Cleared first, so that a failed check, an exception or a first-way report leaves no earlier
    // result for Inc Itens to use.
    m_uncovered.reset();
    const ReservedFilter f = filter();
    const bool firstWay = RbTodos->isChecked();
    // Dates are checked only in the first way. The second way still receives them in the filter,
    // but its period panel is hidden.
    if (firstWay && (!dtInicio->isValid() || !dtFim->isValid() || f.start.isNull() || f.end.isNull())) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
        return nullptr;
    }
    // The report object is made before the query, and returning nullptr on an empty result frees
    // it through the unique_ptr.
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    QList<UncoveredProduct> products;
    // Only one of rows or products is filled, according to the chosen way, and the cursor is
    // restored before any exception moves on.
    try {
        if (firstWay) rows = ReservedLines(m_ctx, f);
        else products = ProductsWithoutOrder(m_ctx, f);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    const bool publisher = !f.publisher.isEmpty();
    if (firstWay) {
        if (rows.isEmpty()) {
            core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), kLvResNoRows);
            return nullptr;
        }
        // A customer code changes the layout: the title names that customer, and the wide customer
        // column and the landscape page are left out.
        const bool oneCustomer = !f.customer.isEmpty();
        r.title = QStringLiteral("PRODUTOS RESERVADOS");
        if (publisher) r.title += QLatin1Char(' ') + f.publisher + QLatin1Char(' ') + EdtEdit->label->text();
        if (oneCustomer) r.title += QLatin1Char(' ') + f.customer + QLatin1Char(' ') + EdtCF->label->text();
        r.columns = {report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 50).date(),
                     report::col(QStringLiteral("nped"), QStringLiteral("Reserva"), 45).integer(),
                     report::col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 45),
                     DescriptionColumn(m_ctx, QStringLiteral("Descrição")),
                     report::col(QStringLiteral("qtde"), QStringLiteral("Res"), 35).integer().sum(),
                     report::col(QStringLiteral("disp"), QStringLiteral("Disp"), 35).integer(),
                     report::col(QStringLiteral("qtped"), QStringLiteral("Ped"), 35).integer()};
        // Without one customer each line names its customer.
        if (!oneCustomer)
            r.columns.push_back(report::col(QStringLiteral("nome"), QStringLiteral("Cliente"), 170).text([](const report::RowRef& row) {
                return QStringLiteral("Cliente: ") + row.text(QStringLiteral("nome")) + QStringLiteral(" Tel: ") +
                       row.text(QStringLiteral("telres")) + QStringLiteral(" Contato: ") + row.text(QStringLiteral("contato"));
            }));
        r.landscape = !oneCustomer;
        r.summary = QStringLiteral("Total de livros reservados:");
        rel->setRows(rows);
        return rel;
    }
    if (products.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), kLvResNoRows);
        return nullptr;
    }
    // Kept only when the second way found products, which is the condition BtnIncItensClick
    // checks.
    m_uncovered = products;
    // The product list is turned into a RowSet by hand, and the column specs and the group spec
    // below refer to these field names.
    report::RowSet rs({QStringLiteral("publisher"), QStringLiteral("pubname"), QStringLiteral("nbook"), QStringLiteral("author"),
                       QStringLiteral("title"), QStringLiteral("edition"), QStringLiteral("qtped"), QStringLiteral("preco"),
                       QStringLiteral("total")});
    // qtped holds the quantity to order and total is the price times that quantity, so a price of
    // 25 with 3 to order gives 75. pedir is widened to int64_t before multiplying.
    for (const UncoveredProduct& u : products)
        rs.addRow(QVector<QVariant>{u.publisher, u.pubname, u.nbook, u.author, u.title, u.edition, u.pedir,
                                    QVariant::fromValue(u.preco), QVariant::fromValue(u.preco * int64_t(u.pedir))});
    r.title = QStringLiteral("Produtos Reservados sem Pedido ao Fornecedor");
    if (publisher) r.title += QStringLiteral(": ") + f.publisher + QLatin1Char(' ') + EdtEdit->label->text().trimmed();
    r.columns = {report::col(QStringLiteral("nbook"), QStringLiteral("Código"), 50), DescriptionColumn(m_ctx, QStringLiteral("Descrição")),
                 report::col(QStringLiteral("qtped"), QStringLiteral("Pedir"), 45).integer().sum(),
                 report::col(QStringLiteral("preco"), QStringLiteral("Pr Venda"), 60).money(),
                 report::col(QStringLiteral("total"), QStringLiteral("Total"), 65).money().sum()};
    // Groups by publisher code, with the code and the name in each group's header.
    r.groups = {report::group(QStringLiteral("publisher")).header(QStringLiteral("{publisher} {pubname}")).footer(QStringLiteral("Total da Editora"))};
    r.summary = QStringLiteral("Total de livros reservados:");
    rel->setRows(rs);
    return rel;
}

void TFrmCLvRes::BtnIncItensClick() {
    // No report yet, a first-way report, a second-way report with no products, or lines already
    // made each leave m_uncovered unset, and nothing is sent.
    if (!m_uncovered || m_uncovered->isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Visualize o relatório antes de incluir os itens"));
        return;
    }
    // Asks before going on, because this step writes data instead of only printing.
    if (!core::askYesNo(this, QStringLiteral("Atenção!"),
                        QStringLiteral("Você irá incluir os itens do relatório em Itens sem pedido. Continuar?")))
        return;
    try {
        CreateWaitingSupplierLines(m_ctx, *m_uncovered);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Nenhum item foi incluído: ") + QString::fromUtf8(e.what()));
        return;
    }
    // The lines cannot be created twice from the same result.
    m_uncovered.reset();
}

}  // namespace zc::sales
