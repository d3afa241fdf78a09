/*
 * Lists event orders awaiting a later fiscal note and issues NF-e or NFC-e for the ones the user
 * marks. BtnFiltrarClick loads rows into LaterInvoiceModel, whose marks exist only in memory and
 * are counted in vQtde; the double click and BtnMTodos toggle them. TFrmNFCgr_Cli lets the user
 * swap an order's customer for a registered one. BtnListaClick passes each marked order to
 * EmiteLote, logging to Memo1, then reloads the list, which clears every mark. BtnVisClick saves
 * that log to a text file.
 */
#include "events/forms/FrmNFCgr.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/PartyLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "parties/forms/CustomerLookup.h"
#include "core/widgets/Messages.h"
#include "invoicing/LaterInvoice.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace zc::events {

// The listed orders with their marks (the marks live only here).
class LaterInvoiceModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The form edits rows directly. After changing a row it must call changed() or emit
    // dataChanged, or the view keeps showing the old text and mark.
    QList<LaterInvoiceRow> rows;
    // Wrapping the swap in begin/endResetModel makes the view drop its old indexes and selection.
    // Without it, a shorter list could leave the view reading past the end of rows.
    void reset(QList<LaterInvoiceRow> r) {
        beginResetModel();
        rows = std::move(r);
        endResetModel();
    }
    // Repaints one whole row, columns 0 to 7, after its mark or customer changed.
    void changed(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    int rowCount(const QModelIndex& = {}) const override { return int(rows.size()); }
    // The eight columns match the eight header titles and the eight cases in data().
    int columnCount(const QModelIndex& = {}) const override { return 8; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        static const char* const t[] = {"Pedido", "Data", "Nome", "Ped Evento", "Operação", "Pg", "Valor", "Imp"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole) return QString::fromUtf8(t[s]);
        return {};
    }
    QVariant data(const QModelIndex& i, int role) const override {
        const LaterInvoiceRow& r = rows[i.row()];
        // The order number, event order and value columns are right-aligned.
        if (role == Qt::TextAlignmentRole && (i.column() == 0 || i.column() == 3 || i.column() == 6))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        switch (i.column()) {
        case 0: return r.nped;
        case 1: return r.dtped.toString(QStringLiteral("dd/MM/yy"));
        case 2: return r.nome;
        // An event order number of 0 shows an empty cell instead of "0".
        case 3: return r.narq ? QVariant(r.narq) : QVariant();
        case 4: return r.nop;
        case 5: return r.fpg;
        // Formatted with the Brazilian locale and two decimals, so a value of 1234.5 shows as
        // "1.234,50".
        case 6: return br.toString(r.vlped.toDouble(), 'f', 2);
        case 7: return r.marked ? QStringLiteral("✓") : QString();
        }
        return {};
    }
};

// Shows the order's summary and its current customer, and lets the user look up another one. vCF
// holds the code of the last customer found, which the caller reads after the dialog is accepted.
TFrmNFCgr_Cli::TFrmNFCgr_Cli(core::AppContext& ctx, const LaterInvoiceRow& order, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmNFCgr_Cli"));
    setWindowTitle(QStringLiteral("Troca Consumidor por Cliente Cadastrado"));
    auto* form = new QFormLayout(content());
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    Pedido = new QLabel(QStringLiteral("#Pedido: %1  %2").arg(order.nped).arg(order.dtped.toString(QStringLiteral("dd/MM/yy"))), this);
    Fpg = new QLabel(QStringLiteral("Pagto: ") + order.fpg, this);
    Valor = new QLabel(QStringLiteral("Valor: ") + br.toString(order.vlped.toDouble(), 'f', 2), this);
    form->addRow(Pedido);
    form->addRow(Fpg);
    form->addRow(Valor);
    LblCliente = new QLabel(QStringLiteral("CONSUMIDOR"), this);
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    LblEndereco = new QLabel(this);
    LblContato = new QLabel(this);
    LblCnpj = new QLabel(this);
    LblCnpj->setObjectName(QStringLiteral("LblCnpj"));
    form->addRow(QStringLiteral("Cliente:"), LblCliente);
    form->addRow(QStringLiteral("Endereço:"), LblEndereco);
    form->addRow(QStringLiteral("Contato:"), LblContato);
    form->addRow(QStringLiteral("CNPJ/CPF:"), LblCnpj);
    BtnCF = new parties::CustomerLookup(ctx, this);
    BtnCF->setObjectName(QStringLiteral("BtnCF"));
    BtnCF->searchButton()->setText(QStringLiteral("&Cliente"));
    BtnCF->searchButton()->setToolTip(QStringLiteral("Seleciona/Inclui Cliente"));
    form->addRow(QStringLiteral("Código:"), BtnCF);
    // Only a code the lookup accepts as valid refreshes the labels and vCF. An invalid code leaves
    // the last customer shown.
    connect(BtnCF, &core::LookupField::changed, this, [this](const QString& code) {
        if (BtnCF->isValid()) showCustomer(code);
    });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Filling from the order's own customer first makes vCF equal row.cliforn, so accepting
    // without a new choice changes nothing. If that code is not found, the labels keep
    // "CONSUMIDOR" and vCF stays empty.
    showCustomer(order.cliforn);
    BtnCF->setCode(order.cliforn);
    resize(460, 260);
}

// When no customer with tipo "C" has this code, it returns early: vCF and every label keep their
// previous values.
void TFrmNFCgr_Cli::showCustomer(const QString& code) {
    const auto p = core::OpenCustomerByCode(m_ctx.db(), QStringLiteral("C"), code);
    if (!p) return;
    vCF = p->codigo;
    LblCliente->setText(p->nome);
    LblEndereco->setText(p->endereco + QLatin1Char(' ') + p->num + QLatin1Char(' ') + p->complemento + QStringLiteral("  ") + p->cep +
                         QLatin1Char(' ') + p->cidade + QLatin1Char(' ') + p->estado);
    LblContato->setText(p->contato + QStringLiteral("  ") + p->telres + QStringLiteral("  ") + p->telcom);
    // A blank CNPJ/CPF shows an empty label instead of being formatted.
    LblCnpj->setText(p->cgc.trimmed().isEmpty() ? QString() : core::FormatCnpjCpf(p->cgc));
}

TFrmNFCgr::TFrmNFCgr(core::AppContext& ctx, invoicing::TFrmNFE* nfe, QWidget* parent) : core::TFrmModFiltro(ctx, parent), m_nfe(nfe) {
    setObjectName(QStringLiteral("FrmNFCgr"));
    setWindowTitle(QStringLiteral("Congressos/Evento"));
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    LblProcesso->setText(QStringLiteral("Nota Fiscal Posterior/Lote"));
    DBCF = new parties::CustomerLookup(ctx, this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->codeEdit()->setToolTip(QStringLiteral("Digite o código do Congresso/Evento"));
    DBCF->searchButton()->setText(QStringLiteral("&C"));
    DBCF->searchButton()->setToolTip(QStringLiteral("Selecione o Congresso/Evento"));
    criteria()->addRow(QStringLiteral("Congr/Evento"), DBCF);
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    // The default period is the seven days before the application clock's date, through that date.
    // For example, if the clock says the 10th, the range is the 3rd to the 10th.
    const QDate today = ctx.clock().pegaData();
    dtInicio->setDate(today.addDays(-7));
    dtFim->setDate(today);
    auto* period = new QHBoxLayout;
    period->addWidget(dtInicio);
    period->addWidget(new QLabel(QStringLiteral("até"), this));
    period->addWidget(dtFim);
    period->addStretch();
    criteria()->addRow(QStringLiteral("Período"), period);
    PedEvento = new QLineEdit(this);
    PedEvento->setObjectName(QStringLiteral("PedEvento"));
    PedEvento->setToolTip(QStringLiteral("Digite o número do pedido no Evento"));
    criteria()->addRow(QStringLiteral("Ped Ev"), PedEvento);
    RbTodos = new QRadioButton(QStringLiteral("Todos"), this);
    RbTodos->setObjectName(QStringLiteral("RbTodos"));
    RbTodos->setChecked(true);
    RbConsumidor = new QRadioButton(QStringLiteral("Consumidor"), this);
    RbConsumidor->setObjectName(QStringLiteral("RbConsumidor"));
    RbCadastrados = new QRadioButton(QStringLiteral("Cadastrados"), this);
    RbCadastrados->setObjectName(QStringLiteral("RbCadastrados"));
    CbTodas = new QCheckBox(QStringLiteral("Todas as Vendas"), this);
    CbTodas->setObjectName(QStringLiteral("CbTodas"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    auto* who = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{RbTodos, RbConsumidor, RbCadastrados, CbTodas}) who->addWidget(w);
    who->addStretch();
    who->addWidget(BtnFiltrar);
    criteria()->addRow(who);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_model = new LaterInvoiceModel(DBGrid1);
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    criteria()->addRow(DBGrid1);
    Qtde = new QLabel(QStringLiteral("0"), this);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    criteria()->addRow(QStringLiteral("Marcados:"), Qtde);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setToolTip(QStringLiteral("Histórico do processamento da emissão das notas"));
    criteria()->addRow(new QLabel(QStringLiteral("Histórico da Emissão de Notas"), this));
    criteria()->addRow(Memo1);

    // Creates a button in BtnVis's row, placed just before BtnVis, so the added buttons appear in
    // call order ahead of it. If that row's layout is not a QBoxLayout, the button is created but
    // not placed.
    const auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, BtnVis->parentWidget());
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        if (auto* box = qobject_cast<QBoxLayout*>(BtnVis->parentWidget()->layout())) box->insertWidget(box->indexOf(BtnVis), b);
        return b;
    };
    BtnMTodos = button("BtnMTodos", QStringLiteral("&Todos"), QStringLiteral("Marca/Desmarca todos"));
    BtnLista = button("BtnLista", QStringLiteral("&NFe"), QStringLiteral("Emite NFe dos pedidos selecionados"));
    BtnImp->setText(QStringLiteral("&NFCe"));
    BtnImp->setToolTip(QStringLiteral("Emite NFCe dos pedidos selecionados"));
    BtnClienteNFe = button("BtnClienteNFe", QStringLiteral("&Cliente"), QStringLiteral("Identifica o cliente do pedido, para emitir NFe"));
    BtnVis->setText(QStringLiteral("&Histórico"));
    BtnVis->setToolTip(QStringLiteral("Grava histórico da emissão das notas"));
    // Issuing NF-e needs the invoicing service; without it the button shows but is disabled.
    BtnLista->setEnabled(m_nfe != nullptr);
    // The NFC-e only on a machine whose consumer document is the NFC-e.
    const core::Session& s = ctx.session();
    // Reads this machine's consumer document type for the session's branch. With no cfg row the
    // value is empty, which leaves NFC-e disabled.
    const QString consumidor = ctx.db()
                                   .scalar(QStringLiteral("SELECT tpnfconsumidor FROM cfg WHERE nrohd = :h AND filial = :f"),
                                           {{QStringLiteral(":h"), s.machineKey()}, {QStringLiteral(":f"), s.vFilial}})
                                   .toString()
                                   .trimmed();
    BtnImp->setEnabled(m_nfe != nullptr && consumidor == QLatin1String("NC"));

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnMTodos, &QPushButton::clicked, this, [this] { BtnMTodosClick(); });
    connect(BtnLista, &QPushButton::clicked, this, [this] { BtnListaClick(QStringLiteral("NE")); });
    connect(BtnClienteNFe, &QPushButton::clicked, this, [this] { BtnClienteNFeClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    resize(820, 600);
}

const QList<LaterInvoiceRow>& TFrmNFCgr::rows() const { return m_model->rows; }

void TFrmNFCgr::showCount() { Qtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(vQtde)); }

LaterInvoiceFilter TFrmNFCgr::currentFilter() const {
    LaterInvoiceFilter f;
    f.event = DBCF->code();
    f.start = dtInicio->date();
    f.end = dtFim->date();
    bool ok = false;
    // A blank or non-numeric event order, such as "12a", becomes 0, the same as no event order
    // filter.
    const int n = PedEvento->text().trimmed().toInt(&ok);
    f.eventOrder = ok ? n : 0;
    f.party = RbConsumidor->isChecked() ? LaterInvoiceParty::Consumidor
              : RbCadastrados->isChecked() ? LaterInvoiceParty::Cadastrados
                                           : LaterInvoiceParty::Todos;
    f.allSales = CbTodas->isChecked();
    return f;
}

void TFrmNFCgr::BtnFiltrarClick() {
    const LaterInvoiceFilter f = currentFilter();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_model->reset(ListLaterInvoiceOrders(m_ctx, f));
    QApplication::restoreOverrideCursor();
    vQtde = 0;
    showCount();
    BtnMTodos->setText(QStringLiteral("&Todos"));
    DBGrid1->resizeColumnsToContents();
    // On an empty result the user is told; otherwise the first row is selected, so the buttons
    // that act on the current row have a target.
    if (m_model->rows.isEmpty())
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem notas/pedidos com estes critérios"));
    else
        DBGrid1->selectRow(0);
}

void TFrmNFCgr::DBGrid1DblClick() {
    const int r = DBGrid1->currentIndex().row();
    // Row -1 means the grid has no current index; out-of-range rows are ignored too.
    if (r < 0 || r >= m_model->rows.size()) return;
    LaterInvoiceRow& row = m_model->rows[r];
    row.marked = !row.marked;
    // vQtde moves in step with the flag, by +1 on mark and -1 on unmark, so it always equals the
    // number of marked rows.
    vQtde += row.marked ? 1 : -1;
    m_model->changed(r);
    showCount();
}

void TFrmNFCgr::BtnMTodosClick() {
    const bool mark = BtnMTodos->text() == QLatin1String("&Todos");
    for (LaterInvoiceRow& r : m_model->rows) r.marked = mark;
    vQtde = mark ? int(m_model->rows.size()) : 0;
    // The signal is emitted only when there are rows, since an empty model would give a last row
    // of -1.
    if (!m_model->rows.isEmpty()) emit m_model->dataChanged(m_model->index(0, 0), m_model->index(m_model->rowCount() - 1, 7));
    showCount();
    BtnMTodos->setText(mark ? QStringLiteral("&Desm.") : QStringLiteral("&Todos"));
    if (!m_model->rows.isEmpty()) DBGrid1->selectRow(0);
}

void TFrmNFCgr::BtnClienteNFeClick() {
    const int r = DBGrid1->currentIndex().row();
    if (r < 0 || r >= m_model->rows.size()) return;
    LaterInvoiceRow& row = m_model->rows[r];
    TFrmNFCgr_Cli dlg(m_ctx, row, this);
    // Does nothing when the dialog is cancelled, no customer was found, or the chosen customer is
    // the one already on the order.
    if (dlg.exec() != QDialog::Accepted || dlg.vCF.isEmpty() || dlg.vCF == row.cliforn) return;
    try {
        // The row is updated only after the swap returned. If it throws, the row keeps its old
        // customer and the message says nothing was changed.
        SwapOrderCustomer(m_ctx, row.nped, dlg.vCF);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                          QStringLiteral("Não foi possível trocar o cliente do pedido; nada foi alterado.\n") + QString::fromUtf8(e.what()));
        return;
    }
    row.cliforn = dlg.vCF;
    // The new name comes from the dialog's label, which showCustomer filled for the same code as
    // vCF.
    row.nome = dlg.LblCliente->text();
    m_model->changed(r);
}

// tpnf is "NE" from BtnLista; "NC" selects the NFC-e wording. It is passed unchanged to EmiteLote
// for every order.
void TFrmNFCgr::BtnListaClick(const QString& tpnf) {
    if (!m_nfe) return;
    QList<int> pedidos;
    // Orders are issued in the order the list shows them, and only marked rows take part.
    for (const LaterInvoiceRow& r : m_model->rows)
        if (r.marked) pedidos << r.nped;
    if (pedidos.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Marque o(s) pedido(s) desejado(s) antes de continuar"));
        return;
    }
    const bool nfce = tpnf == QLatin1String("NC");
    core::MsgButtons b;
    if (core::ask(this, QStringLiteral("Atenção!"),
                  QStringLiteral("Você irá emitir ") + QString::number(pedidos.size()) +
                      (nfce ? QStringLiteral(" Notas Fiscais ao Consumidor Eletrônicas (NFCe)") : QStringLiteral(" Notas Fiscais Eletrônicas (NFe)")) +
                      QStringLiteral("\r") + QStringLiteral("As notas recusadas irão para Notas Não Autorizadas. Continuar?"),
                  b) != core::MsgButton::Yes)
        return;
    const auto agora = [] { return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss")); };
    const auto log = [this](const QString& l) { Memo1->appendPlainText(l); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    log(QStringLiteral("Início do processamento: ") + agora());
    NFEmitida = NFRecusada = NFNaoGerada = 0;
    for (int nped : pedidos) {
        // Starting at NotGenerated means an order whose EmiteLote call throws is logged with its
        // number and counted as not generated, and the loop goes on with the next order.
        invoicing::BatchOutcome r = invoicing::BatchOutcome::NotGenerated;
        try {
            r = invoicing::EmiteLote(m_ctx, *m_nfe, nped, log, tpnf);
        } catch (const std::exception& e) {
            log(QStringLiteral("Pedido ") + QString::number(nped) + QStringLiteral("  ") + QString::fromUtf8(e.what()));
        }
        switch (r) {
        case invoicing::BatchOutcome::Emitted: ++NFEmitida; break;
        case invoicing::BatchOutcome::Refused: ++NFRecusada; break;
        case invoicing::BatchOutcome::NotGenerated: ++NFNaoGerada; break;
        }
        // Lets Memo1 and the grid repaint between orders. All pending events are processed here,
        // user input included.
        QCoreApplication::processEvents();
    }
    m_ctx.session().vNPED = 0;
    QApplication::restoreOverrideCursor();
    // Issued orders carry their number now and drop out of the list.
    LaterInvoiceFilter f = currentFilter();
    m_model->reset(ListLaterInvoiceOrders(m_ctx, f));
    vQtde = 0;
    showCount();
    BtnMTodos->setText(QStringLiteral("&Todos"));
    // Each order adds to exactly one counter, so Total equals the number of marked orders. For
    // example, 3 issued, 1 refused and 1 not generated gives Total 5.
    log(QStringLiteral("Notas não geradas: ") + QString::number(NFNaoGerada) + QStringLiteral("  Emitidas: ") + QString::number(NFEmitida) +
        QStringLiteral("  Recusadas: ") + QString::number(NFRecusada) + QStringLiteral("  Total: ") +
        QString::number(NFNaoGerada + NFEmitida + NFRecusada));
    log(QStringLiteral("Final do processamento: ") + agora());
}

// Overwrites the file with the log as UTF-8 plus a final newline. It returns false when the file
// cannot be opened or fewer bytes than the text were written.
bool TFrmNFCgr::GravaHistorico(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    const QByteArray text = Memo1->toPlainText().toUtf8() + '\n';
    return f.write(text) == text.size();
}

void TFrmNFCgr::BtnVisClick() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Histórico da Emissão de Notas"), QString(),
                                                      QStringLiteral("Arquivo texto (*.txt)"));
    // A cancelled save dialog writes nothing and shows no message.
    if (path.isEmpty()) return;
    if (GravaHistorico(path))
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Arquivo gravado com sucesso"));
    else
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Erro ao gravar arquivo com histórico"));
}

}  // namespace zc::events
