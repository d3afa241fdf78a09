/*
 * Lists the branch's pending returns to suppliers and reopens one in the counter form so it can be
 * changed. BtnFiltrarClick builds the query from the filters and keeps each order number as data
 * on the row's Pedido cell, where BtnAlterarClick and BtnPlanilhaClick read it. BtnAlterarClick
 * refuses orders with a settled line, sets the session fields for the return, hands
 * PrepareReturnChange to openOrder and lists again afterwards. PrepareReturnChange loads the
 * stored header and lines into the form's engine and sets the form up for change mode.
 */
#include "orders/forms/FrmAltDevFF.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/SingleValueLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/TextRoutines.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "orders/OrderEngine.h"
#include "orders/StoredOrderLoader.h"
#include "orders/forms/FrmPed.h"
#include "orders/forms/FrmPickParty.h"
#include "orders/forms/FrmVisPed.h"
#include "orders/forms/StoredOrderQuery.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

const QString kAltDevCaption = QStringLiteral("Atenção!");

// Mode word stored in the session's Op: "7" and "8" have their own, and every other code, "Q"
// included, gets the symbolic-consignment word.
QString returnModeWord(const QString& op) {
    if (op == QLatin1String("7")) return QStringLiteral("Dev.Consig");
    if (op == QLatin1String("8")) return QStringLiteral("Dev.Compra");
    return QStringLiteral("Dev S Csg");
}

// Display name for the Operação column, with the same fallback as returnModeWord.
QString returnOperationName(const QString& op) {
    if (op == QLatin1String("7")) return QStringLiteral("Devolução de Consignação");
    if (op == QLatin1String("8")) return QStringLiteral("Devolução de Compra");
    return QStringLiteral("Devolução Simbólica de Consignação");
}

}  // namespace

TFrmAltDevFF::TFrmAltDevFF(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setWindowTitle(QStringLiteral("Alteração de Pedidos"));
    auto* lay = new QVBoxLayout(this);
    LblTitulo = new QLabel(QStringLiteral("Devolução Fornecedor"), this);
    lay->addWidget(LblTitulo);
    auto* filters = new QGridLayout;
    EdtNPed = new QLineEdit(this);
    EdtNPed->setObjectName(QStringLiteral("EdtNPed"));
    DtIni = new core::DateEdit(this);
    DtFim = new core::DateEdit(this);
    EdtForn = new QLineEdit(this);
    EdtForn->setMaxLength(6);
    BtnForn = new QPushButton(QStringLiteral("&F"), this);
    BtnForn->setToolTip(QStringLiteral("Selecione o Fornecedor"));
    filters->addWidget(new QLabel(QStringLiteral("Pedido"), this), 0, 0);
    filters->addWidget(EdtNPed, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("Período"), this), 0, 2);
    filters->addWidget(DtIni, 0, 3);
    filters->addWidget(DtFim, 0, 4);
    filters->addWidget(new QLabel(QStringLiteral("Fornec"), this), 1, 0);
    filters->addWidget(EdtForn, 1, 1);
    filters->addWidget(BtnForn, 1, 2);
    lay->addLayout(filters);
    Grid = new QTableWidget(0, 8, this);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Fornecedor"), QStringLiteral("Pedido"),
                                     QStringLiteral("Tipo"), QStringLiteral("NF"), QStringLiteral("Série"),
                                     QStringLiteral("Operação"), QStringLiteral("Valor")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(Grid);
    auto* buttons = new QHBoxLayout;
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnAlterar = new QPushButton(QStringLiteral("&Alterar"), this);
    BtnPlanilha = new QPushButton(QStringLiteral("&Planilha"), this);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    for (QPushButton* b : {BtnFiltrar, BtnLimpar, BtnAlterar, BtnPlanilha, BtnSair}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    resize(820, 480);

    // The period starts as the last seven days up to today; BtnLimparClick restores the same
    // range.
    const QDate today = m_ctx.clock().pegaData();
    DtIni->setDate(today.addDays(-7));
    DtFim->setDate(today);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmAltDevFF::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmAltDevFF::BtnLimparClick);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmAltDevFF::BtnAlterarClick);
    connect(BtnPlanilha, &QPushButton::clicked, this, &TFrmAltDevFF::BtnPlanilhaClick);
    // A double-click on a row does the same as Alterar.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BtnAlterarClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The picked code replaces the field only when the picker yields one; cancelling keeps what
    // was typed.
    connect(BtnForn, &QPushButton::clicked, this, [this] {
        if (auto code = PickParty(m_ctx, QStringLiteral("F"), QString(), EdtForn->text(), this)) EdtForn->setText(*code);
    });
}

void TFrmAltDevFF::BtnLimparClick() {
    EdtNPed->clear();
    EdtForn->clear();
    const QDate today = m_ctx.clock().pegaData();
    DtIni->setDate(today.addDays(-7));
    DtFim->setDate(today);
    Grid->setRowCount(0);
}

void TFrmAltDevFF::BtnFiltrarClick() {
    // Only returns ("7", "8" and "Q") of the session's branch are listed, leaving out rows whose
    // bx is '0' and rows with a nonzero note number.
    QString sql = QStringLiteral(
        "SELECT c.dtped, c.nped, c.tpnf, c.nf, c.serie, c.op, c.vlped, f.nome FROM ctr c "
        "LEFT JOIN cliforn f ON f.codigo = c.cliforn AND f.tipo = 'F' "
        "WHERE c.op IN ('7', '8', 'Q') AND (c.bx IS NULL OR c.bx <> '0') AND (c.nf IS NULL OR c.nf = 0) "
        "AND c.filial = :filial");
    db::Params params{{QStringLiteral(":filial"), m_ctx.session().vFilial}};
    bool numbered = false;
    // A number in the order field replaces the period: "152" lists only order 152, whatever the
    // dates. Text that is not an integer, empty included, falls back to the dates.
    const int nped = EdtNPed->text().trimmed().toInt(&numbered);
    if (numbered) {
        sql += QStringLiteral(" AND c.nped = :nped");
        params.emplace_back(QStringLiteral(":nped"), nped);
    } else {
        if (DtIni->date().isValid()) {
            sql += QStringLiteral(" AND c.dtped >= :ini");
            params.emplace_back(QStringLiteral(":ini"), DtIni->date());
        }
        if (DtFim->date().isValid()) {
            sql += QStringLiteral(" AND c.dtped < :fim");
            // The end bound is made exclusive a day later, so orders anywhere in the last day
            // match: an end date of day D queries dtped before D + 1.
            params.emplace_back(QStringLiteral(":fim"), DtFim->date().addDays(1));
        }
    }
    // The supplier filter applies in both modes and is compared upper-cased.
    if (!EdtForn->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" AND c.cliforn = :forn");
        params.emplace_back(QStringLiteral(":forn"), EdtForn->text().trimmed().toUpper());
    }
    sql += QStringLiteral(" ORDER BY c.nped");
    Grid->setRowCount(0);
    db::Query q(m_ctx.db(), sql);
    q.bind(params).exec();
    while (q.next()) {
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        const QString op = q.str(QStringLiteral("op"));
        const QStringList cells{q.value(QStringLiteral("dtped")).toDate().toString(QStringLiteral("dd/MM/yy")),
                                q.str(QStringLiteral("nome")), QString::number(q.toInt(QStringLiteral("nped"))),
                                q.str(QStringLiteral("tpnf")),
                                q.toInt(QStringLiteral("nf")) > 0 ? QString::number(q.toInt(QStringLiteral("nf"))) : QString(),
                                q.str(QStringLiteral("serie")), returnOperationName(op),
                                q.money(QStringLiteral("vlped")).toDisplay()};
        for (int c = 0; c < cells.size(); ++c) Grid->setItem(r, c, new QTableWidgetItem(cells[c]));
        // Keeping the order number as item data lets Alterar and Planilha read it without parsing
        // the cell text.
        Grid->item(r, 2)->setData(Qt::UserRole, q.toInt(QStringLiteral("nped")));
    }
    if (Grid->rowCount() == 0)
        core::showMessage(this, core::MsgIcon::Information, kAltDevCaption, QStringLiteral("Nenhum registro encontrado"));
    else
        Grid->selectRow(0);
}

bool TFrmAltDevFF::Ped_ComBaixa(int nped) const {
    // Counts the order's movfor lines with qtbaixa above zero; one such line is enough to answer
    // true.
    return m_ctx.db()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM movfor WHERE nped = :n AND qtbaixa > 0"),
                       {{QStringLiteral(":n"), nped}})
               .toInt() > 0;
}

void TFrmAltDevFF::BtnAlterarClick() {
    const int row = Grid->currentRow();
    // Nothing happens when no row is selected.
    if (row < 0 || !Grid->item(row, 2)) return;
    const int nped = Grid->item(row, 2)->data(Qt::UserRole).toInt();
    if (Ped_ComBaixa(nped)) {
        core::showMessage(this, core::MsgIcon::Warning, kAltDevCaption,
                          QStringLiteral("Pedido com itens baixados não pode ser alterado"));
        return;
    }
    // The op is read from ctr again because the grid only holds its display name.
    const QString op = m_ctx.db().scalar(QStringLiteral("SELECT op FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString();
    core::Session& s = m_ctx.session();
    // Sets the session to this return before the counter form is opened: order number, type "FF",
    // "S", the mode word and the raw op.
    s.vNPED = nped;
    s.vTipoCF = QStringLiteral("FF");
    s.vES = QStringLiteral("S");
    s.Op = returnModeWord(op);
    s.vOP = op;
    // When openOrder is unset nothing opens, but the session order number is still reset and the
    // list read again.
    if (openOrder) openOrder([nped](TFrmPed& f) { PrepareReturnChange(f, nped); });
    // After the form closes, the order number goes back to 0 and the list is refiltered, so an
    // order that no longer qualifies drops out.
    s.vNPED = 0;
    BtnFiltrarClick();
}

void TFrmAltDevFF::BtnPlanilhaClick() {
    const int row = Grid->currentRow();
    if (row < 0 || !Grid->item(row, 2)) return;
    const int nped = Grid->item(row, 2)->data(Qt::UserRole).toInt();
    StoredDocumentView v;
    {
        // The wait cursor is restored both on the normal path and on an exception, which is then
        // rethrown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            v = LoadStoredDocument(m_ctx, nped, 1);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
    }
    // An order the loader does not find is silently ignored.
    if (!v.found) return;
    // The viewer writes the sheet of the document it holds; it is not shown.
    TFrmVisPed view(m_ctx, std::move(v), this);
    // The viewer keeps its own file dialog unless askSheetFile is set.
    if (askSheetFile) view.askSheetFile = askSheetFile;
    view.BtnPlanilhaClick();
}

void PrepareReturnChange(TFrmPed& form, int nped) {
    core::AppContext& ctx = form.context();
    db::Connection& db = ctx.db();
    OrderEngine& engine = form.engine();
    core::WidgetInteraction ui(&form);
    // If the header cannot be copied, the form is left untouched and nothing else loads.
    if (!CopyOrderHeader(engine, QString(), QStringLiteral("CTR"), nped, QStringLiteral("AltPedDev"), &ui)) return;
    AuxCtr& h = engine.header();
    // The header is written back whole: what the loader does not carry is read here, so the change
    // keeps the stored observation and costs.
    {
        db::Query q(db, QStringLiteral("SELECT obs, vlfrete, vlseg, vlacess FROM ctr WHERE nped = :n"));
        q.bind(QStringLiteral(":n"), nped).exec();
        if (q.next()) {
            h.OBS = q.str(QStringLiteral("obs"));
            h.VLFRETE = q.money(QStringLiteral("vlfrete"));
            h.VLSEG = q.money(QStringLiteral("vlseg"));
            h.VLACESS = q.money(QStringLiteral("vlacess"));
        }
    }
    // The op, supplier and stored date are taken from the copied header before the totals are
    // cleared and the party is set again.
    const QString op = h.OP;
    const QString supplier = h.CLIFORN;
    const QDate stored = h.DTPED;
    engine.ClearOrderTotals();
    // Supplier side ("F"), with the stored delivery, carrier and seller kept.
    engine.SetOrderParty(op, supplier, QStringLiteral("F"), h.ENTREGA, 0, QString(), h.TRANSP, h.VENDEDOR);
    // The emission date becomes today, while lblData keeps showing the stored order date.
    form.vDtEmissao = ctx.clock().pegaData();
    form.vOrigemNF = QStringLiteral("Dev/Acerto");
    form.setWindowTitle(QStringLiteral("Alteração de Pedido de Devolução"));
    form.vCF = supplier;
    form.vTipoUtilizacao = QStringLiteral("AltPedDev");
    form.LblNPed->setText(QString::number(nped));
    form.lblData->setText(stored.toString(QStringLiteral("dd/MM/yy")));
    form.DtLimite->show();
    form.lblDtLimite->show();
    form.PedidoAnterior->hide();
    form.LblPedidoAnterior->hide();
    form.BtnPedidoAnterior->hide();

    // Lines come in nreg order joined with their product rows; the inner join leaves out a line
    // whose nbook has no row in livros.
    db::Query q(db, QStringLiteral("SELECT m.nreg, m.nbook, m.qtde, m.prlista, m.prunit, m.desconto, m.nregant, m.nf_ant, "
                                   "l.di, l.tpprod, l.title, l.publisher, l.isbn1 FROM movfor m "
                                   "INNER JOIN livros l ON l.nbook = m.nbook WHERE m.nped = :n ORDER BY m.nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    while (q.next()) {
        AuxPed l;
        l.NREG = q.toInt(QStringLiteral("nreg"));
        l.NBOOK = q.str(QStringLiteral("nbook"));
        l.QTDE = q.toInt(QStringLiteral("qtde"));
        l.PRLISTA = q.money(QStringLiteral("prlista"));
        l.PRUNIT = q.money(QStringLiteral("prunit"));
        l.DESCONTO = q.toDouble(QStringLiteral("desconto"));
        l.FILIAL = ctx.session().vFilial;
        l.DI = q.str(QStringLiteral("di"));
        l.TPPROD = q.str(QStringLiteral("tpprod"));
        // Every loaded line gets status "I".
        l.ST = QStringLiteral("I");
        const QString title = q.str(QStringLiteral("title"));
        const int nfAnt = q.toInt(QStringLiteral("nf_ant"));
        // A line tied to an earlier note shows its title cut to 50 characters, plus that note's
        // number and issue date, e.g. "<title> NF 1234 - <date>"; a null nf_ant keeps the whole
        // title.
        l.TITULO = q.isNull(QStringLiteral("nf_ant"))
                       ? title
                       : title.left(50) + QStringLiteral(" NF ") + QString::number(nfAnt) + QStringLiteral(" - ") +
                             core::InvoiceIssueDate(db, QString::number(nfAnt), supplier, QStringLiteral("E"));
        l.SHORTN = core::PublisherShortName(db, q.str(QStringLiteral("publisher")));
        l.ISBN = q.str(QStringLiteral("isbn1"));
        l.OPANT = op;
        l.NREGANT = q.toInt(QStringLiteral("nregant"));
        l.NF_ANT = nfAnt;
        // The line value is computed from unit price and quantity.
        l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);
        engine.AddItem(l);
    }
    // Returns of goods list the purchases or consignments they may point at; a symbolic return lists
    // the consignments.
    if (op == QLatin1String("7") || op == QLatin1String("8") || op == QLatin1String("Q")) form.FiltraDevFF();
    // Print and e-mail are enabled for the reopened order.
    form.BtnImp->setEnabled(true);
    form.BtnEmail->setEnabled(true);
    form.refreshGrid();
}

}  // namespace zc::orders
