/*
 * The expedition screen filters orders by number, invoice, start date, party and carrier, lets the
 * user mark them in the grid, and turns the marked set into labels, a courier spreadsheet or a
 * report. m_pedidos holds the filtered orders with their marks and edited cells, and the grid only
 * mirrors it. m_total is the sum of the marked orders' volumes, and the label, spreadsheet and
 * report buttons do nothing while it is zero. Each output rebuilds the expedition list from
 * m_pedidos with GeraMalaDir, so grid edits made since filtering are included. TFrmAxExped is the
 * small confirmation dialog that shows the printer, model or report and the total.
 */
#include "shipping/expedition/forms/FrmExped.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ServerClock.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmCad.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "finance/forms/FrmFilial.h"
#include "parties/forms/CustomerPicker.h"
#include "parties/forms/FrmForn.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"
#include "shipping/expedition/Carriers.h"
#include "shipping/expedition/ExpeditionLayouts.h"
#include "shipping/expedition/ExpeditionOutputs.h"
#include "shipping/expedition/forms/FrmTransp.h"
#include "shipping/logistics/LogisticsExchange.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::shipping {

namespace {

// Grid columns: title, list column, editable.
struct ColunaGrade {
    // Key into PedidoExped::v; it is null only for the mark column, which has no stored data.
    const char* titulo;
    const char* coluna;
    bool editavel;
};
// kColImp and kColQtde are positions in this array, so adding or moving a column means updating
// them too.
constexpr ColunaGrade kColunas[] = {
    {"Data", "dtped", false},         {"Nome", "nome", false},     {"Pedido", "nped", false},
    {"Tp", "tpnf", true},             {"N.Fiscal", "nf", false},   {"Transp", "transp", true},
    {"Rastreamento", "rastreamento", true}, {"Vendedor", "vendedor", true}, {"Valor", "vlped", false},
    {"Qtde", "qtcompl", true},        {"Imp", nullptr, false}};
constexpr int kColImp = 10;
constexpr int kColQtde = 9;

// Dates show as dd/MM/yy, the value as money, and invoice 0 as blank. Other columns show the
// stored value as text.
QString textoCelula(const PedidoExped& o, const ColunaGrade& c) {
    const QVariant v = o.v.value(QString::fromLatin1(c.coluna));
    if (qstrcmp(c.coluna, "dtped") == 0) return db::Query::toDate(v).toString(QStringLiteral("dd/MM/yy"));
    if (qstrcmp(c.coluna, "vlped") == 0) return report::formatValue(v, report::Format::Money);
    if (qstrcmp(c.coluna, "nf") == 0 && v.toInt() == 0) return {};
    return v.toString();
}

// The screen tests the first character of this text to decide whether school features appear.
QString estudanteTextoBase(db::Connection& db) {
    return db.scalar(QStringLiteral("SELECT obs FROM base")).toString();
}

}  // namespace

// Both model combos are created hidden. The caller shows the one it needs, presets it, and reads
// the selection after exec.
TFrmAxExped::TFrmAxExped(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmAxExped"));
    setWindowTitle(QStringLiteral("Expedição"));
    auto* lay = new QVBoxLayout(content());
    LblEntidade = new QLabel(content());
    LblEntidade->setObjectName(QStringLiteral("LblEntidade"));
    Impressora = new QComboBox(content());
    Impressora->setObjectName(QStringLiteral("Impressora"));
    Impressora->setToolTip(QStringLiteral("Selecione a impressora"));
    ModEtiqueta = new QComboBox(content());
    ModEtiqueta->setObjectName(QStringLiteral("ModEtiqueta"));
    ModEtiqueta->setToolTip(QStringLiteral("Selecione o modelo da etiqueta"));
    ModEtiqueta->setMaxVisibleItems(13);
    ModEtiqueta->addItems(ModelosEtiqueta());
    ModEtiqueta->hide();
    ModRel = new QComboBox(content());
    ModRel->setObjectName(QStringLiteral("ModRel"));
    ModRel->setToolTip(QStringLiteral("Selecione o modelo do Relatório"));
    ModRel->addItems(ModelosRelatorio());
    ModRel->hide();
    Total = new QLabel(content());
    Total->setObjectName(QStringLiteral("Total"));
    lay->addWidget(LblEntidade);
    lay->addWidget(Impressora);
    lay->addWidget(ModEtiqueta);
    lay->addWidget(ModRel);
    lay->addWidget(Total);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmExped::TFrmExped(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmExped"));
    setWindowTitle(QStringLiteral("Etiquetas/Planilha para Expedição"));
    resize(900, 600);
    QFormLayout* c = criteria();

    auto* linha1 = new QHBoxLayout;
    Ped = new QLineEdit(this);
    Ped->setObjectName(QStringLiteral("Ped"));
    NF = new QLineEdit(this);
    NF->setObjectName(QStringLiteral("NF"));
    // Order and invoice numbers are typed or scanned: digits only.
    Ped->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), Ped));
    NF->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), NF));
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    linha1->addWidget(new QLabel(QStringLiteral("Pedido"), this));
    linha1->addWidget(Ped);
    linha1->addWidget(new QLabel(QStringLiteral("NF"), this));
    linha1->addWidget(NF);
    linha1->addWidget(new QLabel(QStringLiteral("Data inicial"), this));
    linha1->addWidget(EdtInicio);
    c->addRow(linha1);

    TipoCF = new QGroupBox(QStringLiteral("Tipo"), this);
    TipoCF->setObjectName(QStringLiteral("TipoCF"));
    auto* tl = new QHBoxLayout(TipoCF);
    // Button ids are 0 to 3 in TipoParte order, so checkedId converts straight to the enum.
    m_tipoGrupo = new QButtonGroup(this);
    int id = 0;
    for (const QString& t : {QStringLiteral("&Cliente"), QStringLiteral("&Fornec"), QStringLiteral("F&ilial"), QStringLiteral("Escola")}) {
        auto* rb = new QRadioButton(t, TipoCF);
        rb->setObjectName(QStringLiteral("RbTipo%1").arg(id));
        m_tipoGrupo->addButton(rb, id++);
        tl->addWidget(rb);
        // After the loop RbEscola holds the last button, Escola. It stays hidden until showEvent
        // finds the school flag.
        RbEscola = rb;
    }
    RbEscola->hide();
    m_tipoGrupo->button(0)->setChecked(true);
    Ordem = new QGroupBox(QStringLiteral("Ordem"), this);
    Ordem->setObjectName(QStringLiteral("Ordem"));
    Ordem->setToolTip(QStringLiteral("Classificação da planilha"));
    auto* ol = new QHBoxLayout(Ordem);
    // Ids 0 to 3 follow OrdemLista, which BtnFiltrarClick converts directly.
    m_ordemGrupo = new QButtonGroup(this);
    id = 0;
    for (const QString& t : {QStringLiteral("&Data"), QStringLiteral("&Nome"), QStringLiteral("CE&P"), QStringLiteral("N&Fiscal")}) {
        auto* rb = new QRadioButton(t, Ordem);
        rb->setObjectName(QStringLiteral("RbOrdem%1").arg(id));
        m_ordemGrupo->addButton(rb, id++);
        ol->addWidget(rb);
    }
    m_ordemGrupo->button(0)->setChecked(true);
    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(TipoCF);
    linha2->addWidget(Ordem);
    c->addRow(linha2);

    auto* linha3 = new QHBoxLayout;
    LblCFTitulo = new QLabel(QStringLiteral("Cliente"), this);
    DBCF = new QLineEdit(this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    // Party codes take up to 8 characters; the carrier code below takes up to 5.
    DBCF->setMaxLength(8);
    BtnCF = new QToolButton(this);
    BtnCF->setObjectName(QStringLiteral("BtnCF"));
    BtnCF->setText(QStringLiteral("&C"));
    LblCF = new QLabel(QStringLiteral("Todos os clientes"), this);
    LblCF->setObjectName(QStringLiteral("LblCF"));
    linha3->addWidget(LblCFTitulo);
    linha3->addWidget(DBCF);
    linha3->addWidget(BtnCF);
    linha3->addWidget(LblCF, 1);
    c->addRow(linha3);
    auto* linha4 = new QHBoxLayout;
    Transp = new QLineEdit(this);
    Transp->setObjectName(QStringLiteral("Transp"));
    Transp->setMaxLength(5);
    BtnTransp = new QToolButton(this);
    BtnTransp->setObjectName(QStringLiteral("BtnTransp"));
    BtnTransp->setText(QStringLiteral("&T"));
    LblTransp = new QLabel(QStringLiteral("Todas as transportadoras"), this);
    LblTransp->setObjectName(QStringLiteral("LblTransp"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    linha4->addWidget(new QLabel(QStringLiteral("Transp"), this));
    linha4->addWidget(Transp);
    linha4->addWidget(BtnTransp);
    linha4->addWidget(LblTransp, 1);
    linha4->addWidget(BtnFiltrar);
    c->addRow(linha4);

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(int(std::size(kColunas)));
    QStringList titulos;
    for (const ColunaGrade& g : kColunas) titulos << QString::fromUtf8(g.titulo);
    DBGrid1->setHorizontalHeaderLabels(titulos);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts only from a key press, because a double click is used to toggle the mark.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The filter catches Enter on the grid to toggle the current row's mark.
    DBGrid1->installEventFilter(this);
    c->addRow(DBGrid1);
    LblTotal = new QLabel(QStringLiteral("0"), this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    auto* linha5 = new QHBoxLayout;
    linha5->addStretch();
    linha5->addWidget(new QLabel(QStringLiteral("Total:"), this));
    linha5->addWidget(LblTotal);
    c->addRow(linha5);

    BtnVis->setText(QStringLiteral("T&odos"));
    BtnVis->setToolTip(QStringLiteral("Marcar/Desmarcar todos"));
    BtnImp->setText(QStringLiteral("&Etiquetas"));
    BtnImp->setToolTip(QStringLiteral("Imprimir Etiquetas"));
    BtnExcel = new QPushButton(QStringLiteral("&Planilha"), Panel1);
    BtnExcel->setObjectName(QStringLiteral("BtnExcel"));
    BtnExcel->setToolTip(QStringLiteral("Criar Planilha Excel"));
    BtnRel = new QPushButton(QStringLiteral("&Relatório"), Panel1);
    BtnRel->setObjectName(QStringLiteral("BtnRel"));
    BtnRel->setToolTip(QStringLiteral("Imprimir Relatório"));
    // The spreadsheet and report buttons go right after the labels button when the button bar is a
    // horizontal layout.
    if (auto* bl = qobject_cast<QHBoxLayout*>(BtnImp->parentWidget()->layout())) {
        const int at = bl->indexOf(BtnImp) + 1;
        bl->insertWidget(at, BtnRel);
        bl->insertWidget(at, BtnExcel);
    }

    Ped->installEventFilter(this);
    NF->installEventFilter(this);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmExped::BtnFiltrarClick);
    connect(BtnExcel, &QPushButton::clicked, this, &TFrmExped::BtnExcelClick);
    connect(BtnRel, &QPushButton::clicked, this, &TFrmExped::BtnRelClick);
    connect(BtnCF, &QToolButton::clicked, this, &TFrmExped::BtnCFClick);
    connect(BtnTransp, &QToolButton::clicked, this, &TFrmExped::BtnTranspClick);
    connect(m_tipoGrupo, &QButtonGroup::idClicked, this, [this] { TipoCFClick(); });
    // textChanged also fires on setText, so a code filled in by the picker updates the party name
    // too.
    connect(DBCF, &QLineEdit::textChanged, this, [this] { DBCFChange(); });
    // textEdited fires only on typing, so a code set by BtnTranspClick keeps the name the picker
    // returned.
    connect(Transp, &QLineEdit::textEdited, this, [this] { TranspChange(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { alternarMarca(row); });
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TFrmExped::celulaEditada);

    // These members can be replaced. By default they open the save and print dialogs and print
    // through report::printDocument.
    askFileName = [this] {
        return QFileDialog::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("excel (*.xlsx)"));
    };
    askPrinter = [this](QPrinter& p) {
        QPrintDialog d(&p, this);
        return d.exec() == QDialog::Accepted;
    };
    printDocument = [](const report::ReportDocument& doc, QPrinter& p) { report::printDocument(doc, p); };
}

// Runs on every show: the start date is filled only when empty, while the school flag is reread
// each time and drives the Escola button.
void TFrmExped::showEvent(QShowEvent* e) {
    core::TFrmModFiltro::showEvent(e);
    if (EdtInicio->isEmpty()) EdtInicio->setDate(m_ctx.clock().pegaData());
    m_escolaDisponivel = estudanteTextoBase(m_ctx.db()).startsWith(QLatin1Char('5'));
    RbEscola->setVisible(m_escolaDisponivel);
}

// No checked button (-1) falls back to Cliente.
TipoParte TFrmExped::tipo() const { return TipoParte(qMax(0, m_tipoGrupo->checkedId())); }

// Clearing the code emits textChanged, and DBCFChange calls back here on an empty code. The nested
// clear finds the field already empty and emits nothing, so the recursion stops after one level.
// The table is indexed by TipoParte, 0 to 3.
void TFrmExped::TipoCFClick() {
    struct T { const char *titulo, *botao, *vazio; };
    static const T t[] = {{"Cliente", "&C", "Todos os clientes"}, {"Fornec", "&F", "Todos os fornecedores"},
                          {"Filial", "&F", "Todas as filiais"}, {"Escola", "&E", "Todas as escolas"}};
    const T& x = t[int(tipo())];
    LblCFTitulo->setText(QString::fromUtf8(x.titulo));
    BtnCF->setText(QString::fromUtf8(x.botao));
    DBCF->clear();
    LblCF->setText(QString::fromUtf8(x.vazio));
}

void TFrmExped::DBCFChange() {
    const QString code = DBCF->text().trimmed();
    if (code.isEmpty()) {
        TipoCFClick();
        return;
    }
    // For every type except Filial, the lookup waits for at least 6 characters, so shorter input
    // leaves the old name shown. A code that finds no party empties the name.
    if (code.size() < 6 && tipo() != TipoParte::Filial) return;
    const auto p = core::OpenPartyByCode(m_ctx.db(), TipoLetra(tipo()), code);
    LblCF->setText(p ? p->nome : QString());
}

// Each type opens its own picker; a cancelled picker leaves the code unchanged.
void TFrmExped::BtnCFClick() {
    std::optional<QString> code;
    switch (tipo()) {
    case TipoParte::Fornec: {
        parties::TFrmForn f(m_ctx, this);
        f.DefinirBotoes(false);
        f.exec();
        if (f.Selecionado) code = f.selectedRecord().value(QStringLiteral("codigo")).toString();
        break;
    }
    case TipoParte::Filial: {
        finance::TFrmFilial f(m_ctx, this);
        f.DefinirBotoes(false);
        f.exec();
        if (f.Selecionado) code = f.selectedRecord().value(QStringLiteral("codigo")).toString();
        break;
    }
    case TipoParte::Escola: {
        core::TFrmCad f(m_ctx, core::CodeTables::escolas(), this);
        f.DefinirBotoes(false);
        f.exec();
        if (f.Selecionado) code = f.selectedRecord().value(QStringLiteral("codigo")).toString();
        break;
    }
    case TipoParte::Cliente: code = parties::PickCustomer(m_ctx, this, false, QString()); break;
    }
    if (code) DBCF->setText(code->trimmed());
}

void TFrmExped::BtnTranspClick() {
    if (auto t = PickCarrier(m_ctx, this)) {
        Transp->setText(t->first.trimmed());
        LblTransp->setText(t->second);
    }
}

void TFrmExped::TranspChange() {
    const QString code = Transp->text().trimmed();
    LblTransp->setText(code.isEmpty() ? QStringLiteral("Todas as transportadoras") : CarrierName(m_ctx.db(), code));
}

// Marks are reset before the query: the button returns to "T&odos" and the total to zero. If the
// query throws, the wait cursor is restored and the exception propagates.
void TFrmExped::BtnFiltrarClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BtnVis->setText(QStringLiteral("T&odos"));
    m_total = 0;
    mostrarTotal();
    FiltroExped f;
    f.pedido = Ped->text();
    f.nf = NF->text();
    f.inicio = EdtInicio->date();
    f.tipo = tipo();
    f.parte = DBCF->text();
    f.transp = Transp->text();
    f.filial = m_ctx.session().vFilial;
    f.ordem = OrdemLista(qMax(0, m_ordemGrupo->checkedId()));
    try {
        m_pedidos = FiltrarPedidos(m_ctx.db(), f);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    // Marks left in the table by an earlier session do not count: the list starts unmarked.
    for (PedidoExped& o : m_pedidos) o.marcado = false;
    mostrarLista();
    QApplication::restoreOverrideCursor();
    if (m_pedidos.isEmpty())
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem notas/pedidos com estes critérios"));
}

// setItem emits cellChanged, so m_preenchendo keeps celulaEditada from treating the rebuilt cells
// as user edits.
void TFrmExped::mostrarLista() {
    m_preenchendo = true;
    DBGrid1->setRowCount(int(m_pedidos.size()));
    for (int r = 0; r < m_pedidos.size(); ++r) {
        for (int c = 0; c < int(std::size(kColunas)); ++c) {
            auto* it = new QTableWidgetItem(c == kColImp ? (m_pedidos[r].marcado ? QStringLiteral("✔") : QString())
                                                         : textoCelula(m_pedidos[r], kColunas[c]));
            if (!kColunas[c].editavel) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(r, c, it);
        }
    }
    m_preenchendo = false;
    if (!m_pedidos.isEmpty()) DBGrid1->setCurrentCell(0, 0);
}

// Uses Brazilian Portuguese grouping, so 1234 shows as 1.234.
void TFrmExped::mostrarTotal() { LblTotal->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_total)); }

// Writes a grid edit back to the order's map. Changes made while m_preenchendo is set and edits to
// the mark column are ignored.
void TFrmExped::celulaEditada(int row, int col) {
    if (m_preenchendo || row < 0 || row >= m_pedidos.size() || !kColunas[col].coluna) return;
    PedidoExped& o = m_pedidos[row];
    const QString t = DBGrid1->item(row, col)->text();
    // Volumes must be a whole number of at least 1. A bad value is put back to the stored count,
    // with editing suppressed so the revert does not re-enter. For a marked order the total moves
    // by the difference, so changing 2 to 5 adds 3.
    if (col == kColQtde) {
        bool ok = false;
        const int q = t.trimmed().toInt(&ok);
        if (!ok || q < 1) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Quantidade inválida"));
            m_preenchendo = true;
            DBGrid1->item(row, col)->setText(QString::number(o.qtcompl()));
            m_preenchendo = false;
            return;
        }
        if (o.marcado) m_total += q - o.qtcompl();
        o.v[QStringLiteral("qtcompl")] = q;
        mostrarTotal();
        return;
    }
    // Carrier, type, tracking and seller edits are stored as text under their column key,
    // replacing the value the query returned.
    o.v[QString::fromLatin1(kColunas[col].coluna)] = t;
}

// Each toggle adds or removes the order's current volumes, so the total stays the sum over marked
// orders. The cell update runs with m_preenchendo set.
void TFrmExped::alternarMarca(int row) {
    if (row < 0 || row >= m_pedidos.size()) return;
    PedidoExped& o = m_pedidos[row];
    o.marcado = !o.marcado;
    m_total += o.marcado ? o.qtcompl() : -o.qtcompl();
    m_preenchendo = true;
    DBGrid1->item(row, kColImp)->setText(o.marcado ? QStringLiteral("✔") : QString());
    m_preenchendo = false;
    mostrarTotal();
}

// The button caption holds the state: "T&odos" marks every order and "Des&marca" clears them all.
// The total is recomputed from scratch either way.
void TFrmExped::BtnVisClick() {
    if (m_pedidos.isEmpty()) return;
    const bool marcar = BtnVis->text() == QLatin1String("T&odos");
    m_total = 0;
    for (PedidoExped& o : m_pedidos) {
        o.marcado = marcar;
        if (marcar) m_total += o.qtcompl();
    }
    BtnVis->setText(marcar ? QStringLiteral("Des&marca") : QStringLiteral("T&odos"));
    mostrarLista();
    mostrarTotal();
}

// With no list yet this runs the filter, which reads the typed number before the field is cleared.
// Otherwise it marks the first order whose column text equals the typed number (an already marked
// order stays marked) and moves to it. The field is then cleared and refocused for the next scan.
void TFrmExped::marcarNumero(QLineEdit* campo, const char* coluna) {
    const QString texto = campo->text().trimmed();
    if (m_pedidos.isEmpty()) {
        BtnFiltrarClick();
    } else if (!texto.isEmpty()) {
        for (int r = 0; r < m_pedidos.size(); ++r) {
            // Matching is on text, so a typed "0123" does not match order 123.
            if (m_pedidos[r].v.value(QString::fromLatin1(coluna)).toString() == texto) {
                if (!m_pedidos[r].marcado) alternarMarca(r);
                DBGrid1->setCurrentCell(r, 0);
                break;
            }
        }
    }
    campo->clear();
    campo->setFocus();
}

// Enter is consumed in the three watched widgets. Other keys and objects go to the base class
// filter.
bool TFrmExped::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (obj == Ped) { marcarNumero(Ped, "nped"); return true; }
            if (obj == NF) { marcarNumero(NF, "nf"); return true; }
            if (obj == DBGrid1) {
                alternarMarca(DBGrid1->currentRow());
                return true;
            }
        }
    }
    return core::TFrmModFiltro::eventFilter(obj, e);
}

bool TFrmExped::transpEscolhida() const { return !Transp->text().trimmed().isEmpty(); }

// The school carrier flag needs a typed carrier code whose displayed name contains ESCOLA. The
// sender is reread from the session branch on each call.
ContextoMalaDir TFrmExped::contexto() {
    ContextoMalaDir c;
    c.tipo = tipo();
    c.transpEscola = transpEscolhida() && LblTransp->text().contains(QLatin1String("ESCOLA"));
    c.empresa = LerRemetente(m_ctx.db(), m_ctx.session().vFilial);
    return c;
}

// Nothing happens while no volumes are marked. The dialog is preset with the session's label
// printer and model, and the chosen model name goes to ImpEtiquetas.
void TFrmExped::BtnImpClick() {
    if (m_total == 0) return;
    TFrmAxExped d(m_ctx, this);
    d.setWindowTitle(QStringLiteral("Etiquetas"));
    d.LblEntidade->setText(QStringLiteral("Impressão de Etiquetas"));
    d.Impressora->addItems(report::installedPrinters());
    d.Impressora->setCurrentText(m_ctx.session().vImpEtiq);
    d.ModEtiqueta->show();
    d.ModEtiqueta->setCurrentText(m_ctx.session().vModEtiq);
    d.Total->setText(QString::number(m_total));
    if (d.exec() == QDialog::Accepted) ImpEtiquetas(d.ModEtiqueta->currentText());
}

void TFrmExped::previsualizar(const report::ReportDocument& doc) {
    core::TFrmPreview p(doc, this);
    p.TituloRelatorio = doc.title;
    p.exec();
}

// Maps the model's position in ModelosEtiqueta to an output: matrix text, previews of laid-out
// sheets, a printer dialog for box labels, direct printing of destination labels, or thermal
// printing. The Cursor guard restores the wait cursor on every return and on exceptions.
void TFrmExped::ImpEtiquetas(const QString& modelo) {
    if (m_total == 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    const ContextoMalaDir ctx = contexto();
    const QList<LinhaMalaDir> linhas = GeraMalaDir(m_ctx.db(), m_pedidos, modelo, ctx);
    // An unknown name gives -1, which falls to default.
    const int n = int(ModelosEtiqueta().indexOf(modelo));
    const QString titulo = windowTitle();
    switch (n) {
    case 0: case 1: case 3:
        // Matrix labels go to the order printer vImpPed, not the label printer.
        if (!ImprimirMatricial(linhas, n, m_ctx.session().vImpPed))
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                              QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
        return;
    case 2: previsualizar(GerarEtiquetas(LayoutEtiqueta::RExped2, linhas, titulo)); return;
    case 5: previsualizar(GerarEtiquetas(LayoutEtiqueta::Garvesto, linhas, titulo)); return;
    case 9: previsualizar(GerarEtiquetas(LayoutEtiqueta::Pellinor, linhas, titulo)); return;
    case 14: previsualizar(GerarEtiquetas(LayoutEtiqueta::Pimaco6183, linhas, titulo)); return;
    // The wait cursor is lifted while the printer dialog is open and set again after it, so the
    // guard's single restore still balances. A cancel prints nothing.
    case 4: case 6: {
        QPrinter printer;
        QApplication::restoreOverrideCursor();
        const bool ok = askPrinter(printer);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!ok) return;
        if (n == 6) {
            previsualizar(GerarEtiquetas(LayoutEtiqueta::EtiqCx2, linhas, titulo));
            return;
        }
        LegendasCaixa l;
        l.nome = ctx.empresa.nome;
        l.endereco = ctx.empresa.linhaEndereco();
        l.cepCidUf = ctx.empresa.linhaCidade();
        printDocument(GerarEtiquetas(LayoutEtiqueta::EtiqCx, linhas, titulo, l), printer);
        return;
    }
    // Destination labels print directly, without a dialog, to the installed printer that selImp
    // picks for vImpEtiq.
    case 15: case 16: {
        const QStringList impressoras = report::installedPrinters();
        QPrinter printer;
        if (!impressoras.isEmpty()) printer.setPrinterName(impressoras.value(report::selImp(impressoras, m_ctx.session().vImpEtiq)));
        printDocument(GerarEtiquetas(n == 15 ? LayoutEtiqueta::EtiqDest : LayoutEtiqueta::EtiqDest2, linhas, titulo), printer);
        return;
    }
    case 7: case 8: case 10: case 11: case 12: case 13: {
        const bool alunos = m_escolaDisponivel;
        // Student texts are filled only when school features are on. The first order with that
        // number is used, and an order without a student gives empty texts. The student is looked
        // up by the order's cliforn and the school name by its instituicao column.
        auto alunoDe = [this, alunos](int nped) {
            TextosAluno t;
            if (!alunos) return t;
            for (const PedidoExped& o : m_pedidos) {
                if (o.nped() != nped) continue;
                const int aluno = o.v.value(QStringLiteral("aluno")).toInt();
                if (aluno <= 0) break;
                if (auto s = core::OpenStudent(m_ctx.db(), o.str("cliforn"), aluno)) {
                    t.aluno = QStringLiteral("Aluno: ") + s->nome;
                    t.serie = QStringLiteral("Série: ") + s->serie;
                    t.texto = s->nome + QStringLiteral(" / ") + core::CustomerName(m_ctx.db(), o.str("instituicao")) +
                              QStringLiteral(" / ") + s->serie;
                }
                break;
            }
            return t;
        };
        ImprimirTermicas(linhas, modelo, m_ctx.session().vImpEtiq, m_ctx.session().Dirdados, ctx.empresa, alunoDe);
        return;
    }
    default: return;  // a model outside the list prints nothing
    }
}

// A name without .xlsx gets it appended, so "saida" becomes "saida.xlsx".
void TFrmExped::BtnExcelClick() {
    if (m_total == 0) return;
    QString arquivo = askFileName();
    if (arquivo.isEmpty()) return;
    if (!arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".xlsx");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The carrier code is compared trimmed and upper-cased, so "loggi " also matches.
    if (Transp->text().trimmed().toUpper() == QLatin1String("LOGGI")) {
        // The courier picks up notes whose upload failed at the counter: they go up first.
        net::FtpClient ftp;
        ResendPendingCarrierXml(m_ctx, ftp);
    }
    // The layout follows the carrier's displayed name. The carrier CNPJ comes from the last marked
    // order that names a carrier, through ultimaTransp, and not from the screen field.
    const QString modelo = ModeloPlanilha(LblTransp->text(), transpEscolhida());
    QString ultimaTransp;
    const QList<LinhaMalaDir> linhas = GeraMalaDir(m_ctx.db(), m_pedidos, modelo, contexto(), &ultimaTransp);
    // On a write failure the cursor is restored and the error is shown instead of the success
    // message.
    try {
        GravarPlanilha(m_ctx.db(), modelo, linhas, m_pedidos, contexto().empresa.cgc, CarrierCnpj(m_ctx.db(), ultimaTransp),
                       arquivo);
    } catch (const report::ReportError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Não foi possível gravar o arquivo.\n") + e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
}

// The dialog preselects from the screen. A chosen carrier gives the school or carrier report,
// depending on whether its name contains ESCOLA; otherwise the labels report is chosen. The choice
// is checked after the dialog: the carrier report needs a carrier and the school report a party
// code.
void TFrmExped::BtnRelClick() {
    if (m_total == 0) return;
    TFrmAxExped d(m_ctx, this);
    d.setWindowTitle(QStringLiteral("Relatório"));
    d.Impressora->addItems(report::installedPrinters());
    d.Impressora->setCurrentText(m_ctx.session().vImpPed);
    d.ModRel->show();
    d.Total->setText(QString::number(m_total));
    if (transpEscolhida()) {
        d.LblEntidade->setText(QStringLiteral("Transportadora: ") + LblTransp->text());
        d.ModRel->setCurrentText(LblTransp->text().contains(QLatin1String("ESCOLA")) ? QStringLiteral("Relatório Escolar")
                                                                                    : QStringLiteral("Relatório Transportadora"));
    } else {
        d.LblEntidade->setText(!DBCF->text().trimmed().isEmpty() && tipo() == TipoParte::Escola
                                   ? QStringLiteral("Escola: ") + LblCF->text()
                                   : QStringLiteral("Relatório de Etiquetas"));
        d.ModRel->setCurrentText(QStringLiteral("Relatório de Etiquetas"));
    }
    if (d.exec() != QDialog::Accepted) return;
    const QString rel = d.ModRel->currentText();
    if (rel == QStringLiteral("Relatório Transportadora") && !transpEscolhida()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione a Transportadora para continuar"));
        return;
    }
    if (rel == QStringLiteral("Relatório Escolar") && DBCF->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione a Escola para continuar"));
        return;
    }
    GeraRelatorio(rel);
}

// The list is rebuilt for the report name, because whether it has one row per label or per order
// depends on that name (UmaLinhaPorPedido).
void TFrmExped::GeraRelatorio(const QString& rel) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ContextoMalaDir ctx = contexto();
    const QList<LinhaMalaDir> linhas = GeraMalaDir(m_ctx.db(), m_pedidos, rel, ctx);
    QApplication::restoreOverrideCursor();
    if (rel == QLatin1String("Minuta de Entrega")) {
        // The letterhead image is loaded from the path in vTimbre.
        previsualizar(GerarMinuta(linhas, ctx.empresa, QImage(m_ctx.session().vTimbre)));
    } else if (rel == QStringLiteral("Relatório Transportadora")) {
        previsualizar(GerarRelTransp(linhas, windowTitle(), LblTransp->text()));
    } else if (rel == QStringLiteral("Relatório Escolar")) {
        previsualizar(GerarRelEscola(linhas, windowTitle()));
    }
}

// Modal: returns when the screen is closed.
void OpenExpedition(core::AppContext& ctx, QWidget* parent) {
    TFrmExped f(ctx, parent);
    f.exec();
}

}  // namespace zc::shipping
