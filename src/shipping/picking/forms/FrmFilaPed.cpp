/*
 * Shows the picking queue as a grid, one row per order with its quantities and a service class
 * from 0 to 3 in column perc. The user can rebuild the queue for a period, print the picking list
 * of the selected order, or print every order in class 3. The constructor lays out the widgets.
 * When PickingQueue reports a valid queue time, it also restores the school, loads the list and
 * copies the list's dates into the period boxes. openList is the only method that fills the grid,
 * and both print buttons go through ImprimePedido, which sends lines built by PickingQueue to the
 * receipt printer.
 */
#include "shipping/picking/forms/FrmFilaPed.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/TextReceipt.h"
#include "orders/forms/FrmVisCupom.h"
#include "platform/db/Query.h"
#include "shipping/picking/PickingQueue.h"
#include "shipping/picking/forms/PickingFormKit.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::shipping {

using report::col;

namespace {
// Captions for the four perc classes, indexed 0 to 3 by the perc column's display function in the
// grid.
const QString kClassText[] = {QStringLiteral("Sem itens"), QStringLiteral("Parcial"), QStringLiteral("Mais de 50%"), QStringLiteral("OK")};
const QString kAskPrinterQueue = QStringLiteral("Verifique se a impressora está OK para continuar");
}  // namespace

TFrmFilaPed::TFrmFilaPed(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmFilaPed"));
    setWindowTitle(QStringLiteral("Expedição - Fila de Pedidos"));
    auto* main = new QVBoxLayout(this);
    Inicio = new QLabel(this);
    Inicio->setObjectName(QStringLiteral("Inicio"));
    main->addWidget(Inicio);
    auto* crit = new QHBoxLayout;
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    crit->addWidget(new QLabel(QStringLiteral("Período"), this));
    crit->addWidget(EdtInicio);
    crit->addWidget(new QLabel(QStringLiteral("até"), this));
    crit->addWidget(EdtFim);
    Escola = new PartyBox(ctx, this, QStringLiteral("C"), QStringLiteral("&E"), QString(), 6);
    Escola->Edt->setObjectName(QStringLiteral("EdtEscola"));
    auto* lblEscola = new QLabel(QStringLiteral("Escola/Evento:"), this);
    crit->addWidget(lblEscola);
    crit->addWidget(Escola->Edt);
    crit->addWidget(Escola->BtnPick);
    crit->addWidget(Escola->LblNome, 1);
    // The school/event filter label, code box, pick button and name label are shown only when the
    // obs column of table base starts with '5'; otherwise they stay hidden, and Escola->code() is
    // still passed to Build.
    const bool schools = ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString().startsWith(QLatin1Char('5'));
    for (QWidget* w : std::initializer_list<QWidget*>{lblEscola, Escola->Edt, Escola->BtnPick, Escola->LblNome}) w->setVisible(schools);
    main->addLayout(crit);
    auto* ordem = new QHBoxLayout;
    OrdemPedido = new QRadioButton(QStringLiteral("Pedido"), this);
    OrdemCliente = new QRadioButton(QStringLiteral("Cliente"), this);
    OrdemVendedor = new QRadioButton(QStringLiteral("Vendedor"), this);
    OrdemPedido->setChecked(true);
    ordem->addWidget(new QLabel(QStringLiteral("Ordem"), this));
    for (QRadioButton* r : {OrdemPedido, OrdemCliente, OrdemVendedor}) {
        ordem->addWidget(r);
        // toggled fires on the button being unchecked as well as on the one being checked, so
        // reloading only when on is true gives one openList per switch of order.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) openList();
        });
    }
    LblStatus = new QLabel(QStringLiteral("Processamento"), this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    ordem->addWidget(LblStatus, 1);
    main->addLayout(ordem);
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The perc cell is clamped before indexing kClassText, so a perc of 5 shows as "OK" and -1 as
    // "Sem itens" instead of reading outside the array.
    Grid->setColumns({col("nped", "Pedido", 55).integer(), col("dtped", "Data", 65).date(), col("cliforn", "#Cliente", 60),
                      col("nome", "Nome"), col("vendedor", "Vendedor", 60), col("vlped", "Valor", 75).number(2),
                      col("tqtde", "Qtde", 45).integer(), col("tqtbaixa", "Vend", 45).integer(), col("tqtnat", "NAtend", 50).integer(),
                      col("tqtsep", "Separado", 55).integer(), col("tasep", "A Separar", 60).integer(),
                      col("perc", "Perc", 70).text([](const report::RowRef& r) { return kClassText[std::clamp(r.value("perc").toInt(), 0, 3)]; })});
    main->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    BtnNovo = new QPushButton(QStringLiteral("&Novo Relatório"), this);
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    BtnVisualiza = new QPushButton(QStringLiteral("Visualiza Pedido"), this);
    BtnVisualiza->setObjectName(QStringLiteral("BtnVisualiza"));
    // The order viewer is not part of this program yet.
    BtnVisualiza->setEnabled(false);
    BtnImprime = new QPushButton(QStringLiteral("Imprime o pedido selecionado"), this);
    BtnImprime->setObjectName(QStringLiteral("BtnImprime"));
    // Printing a single order is allowed only with the vcli picking right; "Pedidos OK" is not
    // gated this way.
    BtnImprime->setEnabled(ReadPickingRights(ctx).vcli);
    BtnPedOK = new QPushButton(QStringLiteral("Pedidos &OK"), this);
    BtnPedOK->setObjectName(QStringLiteral("BtnPedOK"));
    BtnSair = new QPushButton(QStringLiteral("Sai&r"), this);
    for (QPushButton* b : {BtnNovo, BtnVisualiza, BtnImprime, BtnPedOK, BtnSair}) buttons->addWidget(b);
    main->addLayout(buttons);
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmFilaPed::BtnNovoClick);
    connect(BtnImprime, &QPushButton::clicked, this, &TFrmFilaPed::BtnImprimeClick);
    connect(BtnPedOK, &QPushButton::clicked, this, &TFrmFilaPed::BtnPedOKClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    NoDefaultButtons(this);

    // A queue time that is not valid means no queue was built yet, and the grid, the dates and the
    // school box stay empty.
    PickingQueue queue(ctx);
    const QDateTime t = queue.QueueTime();
    if (t.isValid()) {
        Inicio->setText(QStringLiteral("Relatório Atual: ") + t.toString(QStringLiteral("dd/MM/yy hh:mm:ss")));
        // Blocks the signals of Escola->Edt while the stored school is written in, so whatever is
        // connected to its text changes does not react to this restore.
        const QSignalBlocker b(Escola->Edt);
        Escola->Edt->setText(queue.QueueSchool());
        openList();
        const report::RowSet& rows = Grid->rows();
        if (!rows.isEmpty()) {
            // openList has just run in the default Pedido order, so the period boxes take the
            // dtped of the first and of the last row in that order.
            EdtInicio->setDate(db::Query::toDate(rows.value(0, QStringLiteral("dtped"))));
            EdtFim->setDate(db::Query::toDate(rows.value(rows.rowCount() - 1, QStringLiteral("dtped"))));
        }
    }
}

void TFrmFilaPed::openList() {
    // Pedido is the fallback when neither Cliente nor Vendedor is checked.
    const PickingQueue::Order order = OrdemCliente->isChecked()    ? PickingQueue::Order::Cliente
                                      : OrdemVendedor->isChecked() ? PickingQueue::Order::Vendedor
                                                                   : PickingQueue::Order::Pedido;
    Grid->setRows(PickingQueue(m_ctx).OrderList(order));
    int ok = 0;
    // The comparison adds 1 for each row in class 3, so rows with perc 3, 1 and 3 give "Ped OK: 2"
    // next to "Qtde: 3".
    for (int r = 0; r < Grid->rows().rowCount(); ++r) ok += Grid->rows().value(r, QStringLiteral("perc")).toInt() == 3;
    LblStatus->setText(QStringLiteral("Qtde: %1  Ped OK: %2").arg(Grid->rows().rowCount()).arg(ok));
}

void TFrmFilaPed::BtnNovoClick() {
    if (!core::askYesNo(this, QStringLiteral("Atenção"),
                        QStringLiteral("Você irá zerar o relatório e criar um novo\rcom os produtos disponíveis para atender orçamentos.\rContinuar?")))
        return;
    // The period is checked only after the user has confirmed, and both dates must be valid and
    // filled in before the queue is rebuilt.
    if (!EdtInicio->isValid() || !EdtFim->isValid() || EdtInicio->isEmpty() || EdtFim->isEmpty()) {
        Warn(this, QStringLiteral("Informe o período dos pedidos"));
        return;
    }
    LblStatus->setText(QStringLiteral("Proc: 0"));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Build reports progress as a share; with the Brazilian locale a share of 0.4567 is shown as
    // "Checando: 45,7%".
    const BuildResult r = PickingQueue(m_ctx).Build(EdtInicio->date(), EdtFim->date(), Escola->code(), [this, &br](double share) {
        LblStatus->setText(QStringLiteral("Checando: ") + br.toString(share * 100, 'f', 1) + QLatin1Char('%'));
        // Lets the label repaint during the build while keeping keyboard and mouse input out, so
        // the form cannot be clicked again mid-build.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Any outcome other than Built shows the message that came with the result, and the grid keeps
    // its old list.
    if (r.outcome != BuildOutcome::Built) {
        Warn(this, r.message);
        return;
    }
    // The new queue time is read back from a fresh PickingQueue after the build, then the grid is
    // reloaded in the order currently chosen.
    Inicio->setText(QStringLiteral("Relatório Atual: ") + PickingQueue(m_ctx).QueueTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss")));
    openList();
}

bool TFrmFilaPed::ImprimePedido(int nped) {
    orders::TextReceipt receipt(m_ctx);
    // The company name put on the picking list is the one of the session's branch.
    const QString company = m_ctx.db().scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"), {{":f", m_ctx.session().vFilial}}).toString();
    receipt.Cupom = PickingQueue(m_ctx).PickingListLines(nped, receipt.Largura, company, QDateTime::currentDateTime());
    // When a debug.txt exists in the working folder, the receipt is only shown in the viewer and
    // the call counts as a success, so "Pedidos OK" goes on to the next order.
    if (QFile::exists(QStringLiteral("debug.txt"))) {
        orders::TFrmVisCupom(m_ctx, receipt, this).exec();
        return true;
    }
    core::WidgetInteraction ui(this);
    // If the receipt printer cannot be activated, the result is false without printing, and
    // BtnPedOKClick then stops its loop.
    if (!receipt.AtivaMiniImpressora(&ui)) return false;
    return receipt.ImprimeCupom();
}

void TFrmFilaPed::BtnImprimeClick() {
    const QVariantMap row = Grid->currentRecord();
    // With no current record, nothing is asked or printed.
    if (row.isEmpty()) return;
    if (!core::askYesNo(this, QStringLiteral("Impressão de Pedido Selecionado"), kAskPrinterQueue)) return;
    ImprimePedido(row.value(QStringLiteral("nped")).toInt());
}

void TFrmFilaPed::BtnPedOKClick() {
    if (Grid->rows().isEmpty()) return;
    if (!core::askYesNo(this, QStringLiteral("Impressão de Pedidos OK"), kAskPrinterQueue)) return;
    const report::RowSet& rows = Grid->rows();
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Only class-3 orders that still have something to separate (tasep above 0) are printed;
        // an order with perc 3 and tasep 0 is skipped.
        if (rows.value(r, QStringLiteral("perc")).toInt() != 3 || rows.value(r, QStringLiteral("tasep")).toLongLong() <= 0) continue;
        // The first order that fails to print ends the run, and the orders after it are left
        // unprinted.
        if (!ImprimePedido(rows.value(r, QStringLiteral("nped")).toInt())) return;
    }
}

// Runs the queue form modally and returns when it is closed.
void OpenPickingQueue(core::AppContext& ctx, QWidget* parent) {
    TFrmFilaPed f(ctx, parent);
    f.exec();
}

}  // namespace zc::shipping
