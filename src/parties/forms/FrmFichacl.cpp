/*
 * Shows a customer's card: a code typed or picked fills the customer's name, and "&Filtrar" loads
 * a CustomerCard (LoadCustomerCard) from the start date, whose parts each fill one tab: finance
 * lines with a balance, product movements, open receivables, reservations, notes and messages,
 * contacts, students and credits. Tabs with no data stay hidden, and the first character of m_obs
 * adds the collection column and notes tab ('6') or the students tab ('5'). The product tab
 * narrows its lines in memory, by one product or to open exam or congress lines. lookUp clears
 * through Limpar, BtnFiltrarClick sets m_card and m_filled, and the product filters, note writing
 * and makeReport act only once m_filled is set.
 */
#include "parties/forms/FrmFichacl.h"

#include "core/AppContext.h"
#include "core/Edition.h"
#include "core/GridTexts.h"
#include "core/NameTextRoutines.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/RowSetModel.h"
#include "parties/forms/CustomerPicker.h"
#include "parties/forms/FichaclReports.h"
#include "parties/forms/ProductChooser.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::parties {

namespace {

using report::col;

// Quantities use the Brazilian locale, so 1234 shows as "1.234".
QString cardQty(int v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v); }
// Money is shown with two decimals, the same form as the "0,00" defaults the labels start with.
QString cardMoney(Money v) { return v.toDisplay(2); }

// A row-set model whose cells may take a colour and a text of their own.
class CardModel : public core::RowSetModel {
public:
    using Hook = std::function<QVariant(const report::RowSet&, int row, const QString& field, int role)>;
    // The hook is asked first for every cell; it returns an invalid QVariant to mean "no override"
    // for that field and role.
    CardModel(QObject* parent, Hook hook) : core::RowSetModel(parent), m_hook(std::move(hook)) {}
    // The column guard keeps the hook from indexing past the configured columns; any cell the hook
    // does not answer falls back to the plain row-set text and formatting.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.column() < int(columns().size())) {
            const QVariant v = m_hook(rows(), index.row(), columns()[size_t(index.column())].field, role);
            if (v.isValid()) return v;
        }
        return core::RowSetModel::data(index, role);
    }

private:
    Hook m_hook;
};

// The message log drawn as the card shows it: four lines per row, messages sent by the firm in green.
class MessageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only column 0 is custom-drawn; other columns use the default painting.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() != 0) return QStyledItemDelegate::paint(p, option, index);
        // The item background and selection are drawn by the style with the text cleared, so the
        // default single-line text does not overlap the four lines drawn below.
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        o.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p);
        // The lines come from the model's Qt::UserRole + 1 data, which the message hook fills with
        // MessageLines; the pen takes the row's foreground colour, so sent messages draw green.
        const QStringList lines = index.data(Qt::UserRole + 1).toStringList();
        p->save();
        p->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        // Fixed pixel offsets from the row top for each of up to four lines; the font ascent is
        // added because drawText places text on its baseline.
        const int tops[4] = {2, 15, 30, 45};
        for (int i = 0; i < lines.size() && i < 4; ++i)
            p->drawText(option.rect.left() + 3, option.rect.top() + tops[i] + p->fontMetrics().ascent(), lines[i]);
        p->restore();
    }
    // Every row is 62 pixels high so the four lines fit; the grid's ResizeToContents header uses
    // this hint.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        return QSize(QStyledItemDelegate::sizeHint(o, i).width(), 62);
    }
};

// Every grid on the card is read-only with whole-row single selection, no row numbers, and the
// last column taking the spare width.
QTableView* cardGrid(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setStretchLastSection(true);
    return v;
}

// autoDefault is off so, in a dialog, a focused button does not become the default one that Enter
// presses; Enter in the edits is routed by eventFilter instead.
QPushButton* cardButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The object name set here is what tests use to find the label.
QLabel* cardLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Returns -1 when the grid has no current index, which every caller checks before reading a row.
int cardCurrentRow(QTableView* v) { return v->currentIndex().isValid() ? v->currentIndex().row() : -1; }

}  // namespace

// Builds the four lines a message row shows: a header and a contact line from MessageLogHeader and
// MessageLogContact, then the message split in two by SplitMemoTwoLines with 80 as its argument.
// Text fields are trimmed first.
QStringList TFrmFichacl::MessageLines(const report::RowSet& rows, int row) {
    core::MessageLogRow m;
    // The date goes through db::Query::toDateTime, the same conversion the notes use for their
    // dates.
    m.dt_msg = db::Query::toDateTime(rows.value(row, QStringLiteral("dt_msg")));
    m.id_local = rows.value(row, QStringLiteral("id_local")).toString().trimmed();
    m.id_contato = rows.value(row, QStringLiteral("id_contato")).toString().trimmed();
    m.contato = rows.value(row, QStringLiteral("contato")).toString().trimmed();
    m.atendente = rows.value(row, QStringLiteral("atendente")).toString().trimmed();
    const auto [first, second] = core::SplitMemoTwoLines(rows.value(row, QStringLiteral("msg")).toString(), 80);
    return {core::MessageLogHeader(m), core::MessageLogContact(m), first, second};
}

// Builds every tab up front, then hides all but the product tab until a customer is filtered; the
// wait cursor set here is restored at the end of the constructor.
TFrmFichacl::TFrmFichacl(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmFichacl"));
    setWindowTitle(QStringLiteral("Histórico/Ficha de Cliente"));
    // m_obs is read once; its first character gates the collection column, the students tab, the
    // notes tab and the separated column below.
    m_obs = core::ReadBaseObs(ctx.db());
    // m_separated comes from the running edition and decides whether reservations show separated
    // quantities and which reservation report prints.
    m_separated = core::Edition(ctx.session().vSfw).is(core::EditionId::Tamblor);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    auto* host = new QWidget(this);
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    // The whole card is placed as one row in the criteria area the base filter form provides.
    criteria()->addRow(host);

    // Customer and start date.
    auto* top = new QHBoxLayout;
    DBCF = new QLineEdit(host);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    // Codes are at most eight characters; DBCFChange looks up as soon as the text passes five.
    DBCF->setMaxLength(8);
    DBCF->setMaximumWidth(90);
    BtnCF = cardButton(host, "BtnCF", QStringLiteral("&C"));
    LblCF = cardLabel(host, "LblCF");
    LbSPC = cardLabel(host, "LbSPC", QStringLiteral("SPC/SERASA"));
    LbSPC->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LbSPC->hide();
    LblAtendente = cardLabel(host, "LblAtendente");
    LblAtendente->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    EdtInicio = new core::DateEdit(host);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    BtnFiltrar = cardButton(host, "BtnFiltrar", QStringLiteral("&Filtrar"));
    top->addWidget(new QLabel(QStringLiteral("Cliente:"), host));
    top->addWidget(DBCF);
    top->addWidget(BtnCF);
    top->addWidget(LblCF, 1);
    top->addWidget(LbSPC);
    top->addWidget(LblAtendente);
    top->addWidget(new QLabel(QStringLiteral("Dt Inicial:"), host));
    top->addWidget(EdtInicio);
    top->addWidget(BtnFiltrar);
    lay->addLayout(top);

    PG = new QTabWidget(host);
    PG->setObjectName(QStringLiteral("PG"));
    lay->addWidget(PG, 1);

    // Finance lines.
    TabFin = new QWidget(PG);
    auto* fl = new QVBoxLayout(TabFin);
    m_fin = new core::RowSetModel(this);
    m_fin->setColumns({col("data", "Data", 70).date(), col("filial", "Fi", 30), col("descricao", "Descrição"),
                       col("ndocto", "Nr. Docto", 90), col("dtvencto", "Dt Vencto", 70).date(), col("deb", "Débitos", 80).money(),
                       col("cred", "Créditos", 80).money(), col("saldo", "Saldo", 80).money()});
    GridFin = cardGrid(TabFin, "GridFin", m_fin);
    fl->addWidget(GridFin);
    auto* fr = new QHBoxLayout;
    fr->addStretch();
    fr->addWidget(new QLabel(QStringLiteral("Saldo:"), TabFin));
    LblSaldo = cardLabel(TabFin, "LblSaldo", QStringLiteral("0,00"));
    fr->addWidget(LblSaldo);
    fl->addLayout(fr);
    PG->addTab(TabFin, QStringLiteral("&Financeiro"));

    // Product lines.
    TabLv = new QWidget(PG);
    auto* ll = new QVBoxLayout(TabLv);
    auto* search = new QHBoxLayout;
    auto edit = [&](const char* name, const QString& caption) {
        auto* e = new QLineEdit(TabLv);
        e->setObjectName(QLatin1String(name));
        search->addWidget(new QLabel(caption, TabLv));
        search->addWidget(e);
        e->installEventFilter(this);
        return e;
    };
    EdtCod = edit("EdtCod", QStringLiteral("Código/ISBN"));
    EdtCod->setToolTip(QStringLiteral("DIgite o código e tecle ENTER ou utilize o scanner"));
    // textEdited fires only on user edits, so the setText here does not re-enter; the cursor
    // position is saved and restored because setText moves it to the end.
    connect(EdtCod, &QLineEdit::textEdited, EdtCod, [this](const QString& t) {
        const int pos = EdtCod->cursorPosition();
        EdtCod->setText(t.toUpper());
        EdtCod->setCursorPosition(pos);
    });
    EdtAutor = edit("EdtAutor", QStringLiteral("Autor"));
    EdtTit = edit("EdtTit", QStringLiteral("Título"));
    BtnPesq = cardButton(TabLv, "BtnPesq", QStringLiteral("Pesquisar"));
    BtnFiltrarLv = cardButton(TabLv, "BtnFiltrarLv", QStringLiteral("Fil&trar"));
    search->addWidget(BtnPesq);
    search->addWidget(BtnFiltrarLv);
    ll->addLayout(search);
    m_lv = new core::RowSetModel(this);
    GridLv = cardGrid(TabLv, "GridLv", m_lv);
    ll->addWidget(GridLv, 1);
    auto* tot = new QHBoxLayout;
    // The exam and congress filter buttons start disabled and flat; showTotals enables each only
    // when its count is above zero, and filterClicked raises one while it is checked.
    auto filterButton = [&](const char* name, const QString& hint) {
        QPushButton* b = cardButton(TabLv, name, QStringLiteral("..."));
        b->setToolTip(hint);
        b->setCheckable(true);
        b->setFlat(true);
        b->setEnabled(false);
        return b;
    };
    LblQtExame = cardLabel(TabLv, "LblQtExame", QStringLiteral("0"));
    FiltraExa = filterButton("FiltraExa", QStringLiteral("Filtra Livros em exame"));
    LblVlExame = cardLabel(TabLv, "LblVlExame", QStringLiteral("0,00"));
    LblQtCongr = cardLabel(TabLv, "LblQtCongr", QStringLiteral("0"));
    FiltraEv = filterButton("FiltraEv", QStringLiteral("Filtra Livros em congresso"));
    LblVlCongr = cardLabel(TabLv, "LblVlCongr", QStringLiteral("0,00"));
    LblQtVendas = cardLabel(TabLv, "LblQtVendas", QStringLiteral("0"));
    LblVlVendas = cardLabel(TabLv, "LblVlVendas", QStringLiteral("0,00"));
    tot->addWidget(new QLabel(QStringLiteral("Exame:"), TabLv));
    tot->addWidget(LblQtExame);
    tot->addWidget(FiltraExa);
    tot->addWidget(LblVlExame);
    tot->addSpacing(20);
    tot->addWidget(new QLabel(QStringLiteral("Congresso:"), TabLv));
    tot->addWidget(LblQtCongr);
    tot->addWidget(FiltraEv);
    tot->addWidget(LblVlCongr);
    tot->addSpacing(20);
    tot->addWidget(new QLabel(QStringLiteral("Vendas:"), TabLv));
    tot->addWidget(LblQtVendas);
    tot->addWidget(LblVlVendas);
    tot->addStretch();
    ll->addLayout(tot);
    PG->addTab(TabLv, QStringLiteral("&Produtos"));

    // Open receivables.
    TabRec = new QWidget(PG);
    auto* rl = new QVBoxLayout(TabRec);
    // A base setting starting with '6' adds the collection column here and opens the notes tab
    // after a filter.
    const bool cobr = m_obs.startsWith(QLatin1Char('6'));
    // The collection flag shows as a centred "S" in red when set and "N" in blue when not; other
    // fields fall through to the model's own formatting.
    m_rec = new CardModel(this, [](const report::RowSet& rs, int r, const QString& field, int role) -> QVariant {
        if (field != QLatin1String("cobranca")) return {};
        const bool on = db::Query::toFlag(rs.value(r, QStringLiteral("cobranca")));
        if (role == Qt::DisplayRole) return on ? QStringLiteral("S") : QStringLiteral("N");
        if (role == Qt::ForegroundRole) return on ? QColor(Qt::red) : QColor(Qt::blue);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    });
    std::vector<report::ReportColumn> recCols{
        col("dtpgto", "Data Vencto", 70).date(), col("filial", "Fi", 30), col("nped", "Nr. Pedido", 70).integer(),
        col("nf", "Nfiscal", 60).integer(), col("serie", "S", 25), col("fpg", "Pgt", 30), col("banco", "Bco/Cart", 60),
        col("nrobanco", "Boleto", 90), col("vlvencto", "Vl Vencto", 80).money(), col("vlacresc", "Multa+Juros", 80).money(),
        col("vldesc", "Desconto", 70).money(), col("vlpgto", "Valor Pgto", 80).money()};
    // Appended last, so the column order differs between the two settings; the report columns are
    // not affected because receivables print from m_card.receivables.
    if (cobr) recCols.push_back(col("cobranca", "Cobr", 28).center());
    m_rec->setColumns(recCols);
    GridRec = cardGrid(TabRec, "GridRec", m_rec);
    rl->addWidget(GridRec);
    auto* rt = new QHBoxLayout;
    rt->addStretch();
    rt->addWidget(new QLabel(QStringLiteral("Saldo:"), TabRec));
    LblTBruto = cardLabel(TabRec, "LblTBruto", QStringLiteral("0,00"));
    LblAcresc = cardLabel(TabRec, "LblAcresc", QStringLiteral("0,00"));
    LblDesconto = cardLabel(TabRec, "LblDesconto", QStringLiteral("0,00"));
    LblTotal = cardLabel(TabRec, "LblTotal", QStringLiteral("0,00"));
    for (QLabel* l : {LblTBruto, LblAcresc, LblDesconto, LblTotal}) rt->addWidget(l);
    rl->addLayout(rt);
    PG->addTab(TabRec, QStringLiteral("&A Receber"));

    // Reservations.
    TabRes = new QWidget(PG);
    auto* sl = new QVBoxLayout(TabRes);
    m_res = new core::RowSetModel(this);
    std::vector<report::ReportColumn> resCols{col("dtped", "Data", 70).date(), col("filial", "Fi", 30),
                                              col("nped", "Reserva", 60).integer(), col("nbook", "#Livro", 60),
                                              col("title", "Título", m_separated && !m_obs.startsWith(QLatin1Char('7')) ? 270 : 0), col("qtde", "Qtde", 50).quantity()};
    // Separated quantities show only on editions with separation and when the base setting does
    // not start with '7'.
    const bool sepColumn = m_separated && !m_obs.startsWith(QLatin1Char('7'));
    if (sepColumn) resCols.push_back(col("qtsep", "Sep", 30).quantity());
    resCols.insert(resCols.end(), {col("dtpedff", "DtPedFF", 70).date(), col("fornec", "Fornec", 60), col("usuario", "usuario", 70)});
    m_res->setColumns(resCols);
    GridRes = cardGrid(TabRes, "GridRes", m_res);
    sl->addWidget(GridRes);
    auto* st = new QHBoxLayout;
    st->addStretch();
    LblSeparado = cardLabel(TabRes, "LblSeparado", QStringLiteral("0"));
    LblVlSeparado = cardLabel(TabRes, "LblVlSeparado", QStringLiteral("0,00"));
    auto* sepCaption = new QLabel(QStringLiteral("Separado:"), TabRes);
    // The separated caption and totals follow m_separated alone, without the '7' check used for
    // the column.
    for (QWidget* w : {static_cast<QWidget*>(sepCaption), static_cast<QWidget*>(LblSeparado), static_cast<QWidget*>(LblVlSeparado)}) {
        st->addWidget(w);
        w->setVisible(m_separated);
    }
    st->addWidget(new QLabel(QStringLiteral("Reservado:"), TabRes));
    LblReservado = cardLabel(TabRes, "LblReservado", QStringLiteral("0"));
    LblVlReservado = cardLabel(TabRes, "LblVlReservado", QStringLiteral("0,00"));
    st->addWidget(LblReservado);
    st->addWidget(LblVlReservado);
    sl->addLayout(st);
    PG->addTab(TabRes, QStringLiteral("&Reservas"));

    // Service notes and the message log.
    TabObs = new QWidget(PG);
    auto* ol = new QVBoxLayout(TabObs);
    PGObs = new QTabWidget(TabObs);
    PGObs->setObjectName(QStringLiteral("PGObs"));
    ol->addWidget(PGObs);
    TabHist = new QWidget(PGObs);
    auto* hl = new QHBoxLayout(TabHist);
    // Notes marked with the flag show their date in red with seconds; unflagged notes fall back to
    // the column's date-time format.
    m_obsDates = new CardModel(this, [](const report::RowSet& rs, int r, const QString& field, int role) -> QVariant {
        if (field != QLatin1String("dtcad") || !db::Query::toFlag(rs.value(r, QStringLiteral("flag")))) return {};
        if (role == Qt::ForegroundRole) return QColor(Qt::red);
        if (role == Qt::DisplayRole)
            return db::Query::toDateTime(rs.value(r, QStringLiteral("dtcad"))).toString(QStringLiteral("dd/MM/yy hh:mm:ss"));
        return {};
    });
    m_obsDates->setColumns({col("dtcad", "Data", 120).dateTime()});
    GridObs = cardGrid(TabHist, "GridObs", m_obsDates);
    GridObs->setMaximumWidth(160);
    hl->addWidget(GridObs);
    auto* nd = new QVBoxLayout;
    auto* nf = new QFormLayout;
    LblNotaData = cardLabel(TabHist, "LblNotaData");
    LblNotaUsuario = cardLabel(TabHist, "LblNotaUsuario");
    LblNotaAssunto = cardLabel(TabHist, "LblNotaAssunto");
    LblAtencao = cardLabel(TabHist, "LblAtencao");
    LblAtencao->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    nf->addRow(QStringLiteral("Data/hora:"), LblNotaData);
    nf->addRow(QStringLiteral("Operador:"), LblNotaUsuario);
    nf->addRow(QStringLiteral("Assunto:"), LblNotaAssunto);
    nd->addLayout(nf);
    nd->addWidget(LblAtencao);
    MemoNota = new QPlainTextEdit(TabHist);
    MemoNota->setObjectName(QStringLiteral("MemoNota"));
    MemoNota->setReadOnly(true);
    nd->addWidget(MemoNota, 1);
    hl->addLayout(nd, 1);
    PGObs->addTab(TabHist, QStringLiteral("Histórico"));
    TabNovo = new QWidget(PGObs);
    auto* nl = new QVBoxLayout(TabNovo);
    CbAssunto = new QComboBox(TabNovo);
    CbAssunto->setObjectName(QStringLiteral("CbAssunto"));
    // The first entry has empty data, which BtnGravarClick reads as "no subject chosen".
    CbAssunto->addItem(QString(), QString());
    {
        // Subjects are loaded once when the form is built, sorted by name, with the code kept as
        // item data.
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM obs_assunto ORDER BY nome"));
        q.exec();
        while (q.next()) CbAssunto->addItem(q.str(QStringLiteral("nome")).trimmed(), q.str(QStringLiteral("codigo")).trimmed());
    }
    auto* na = new QHBoxLayout;
    na->addWidget(new QLabel(QStringLiteral("Assunto:"), TabNovo));
    na->addWidget(CbAssunto, 1);
    nl->addLayout(na);
    MemoNova = new QPlainTextEdit(TabNovo);
    MemoNova->setObjectName(QStringLiteral("MemoNova"));
    nl->addWidget(MemoNova, 1);
    auto* nb = new QHBoxLayout;
    ChkDestaque = new QCheckBox(QStringLiteral("Marcar como Destaque"), TabNovo);
    ChkDestaque->setObjectName(QStringLiteral("ChkDestaque"));
    BtnLimpar = cardButton(TabNovo, "BtnLimpar", QStringLiteral("&Limpar"));
    BtnGravar = cardButton(TabNovo, "BtnGravar", QStringLiteral("&Gravar"));
    nb->addWidget(ChkDestaque);
    nb->addStretch();
    nb->addWidget(BtnLimpar);
    nb->addWidget(BtnGravar);
    nl->addLayout(nb);
    PGObs->addTab(TabNovo, QStringLiteral("Novo Registro"));
    TabObsCli = new QWidget(PGObs);
    auto* cl = new QVBoxLayout(TabObsCli);
    MemoCliObs = new QPlainTextEdit(TabObsCli);
    MemoCliObs->setObjectName(QStringLiteral("MemoCliObs"));
    MemoCliObs->setReadOnly(true);
    cl->addWidget(MemoCliObs);
    PGObs->addTab(TabObsCli, QStringLiteral("Observações"));
    TabWhats = new QWidget(PGObs);
    auto* wl = new QVBoxLayout(TabWhats);
    // The foreground check comes before the field check, so every cell of a sent ("Env") row is
    // green, not just the message cell.
    m_wa = new CardModel(this, [](const report::RowSet& rs, int r, const QString& field, int role) -> QVariant {
        if (role == Qt::ForegroundRole)
            return rs.value(r, QStringLiteral("tipo")).toString().trimmed() == QLatin1String("Env") ? QColor(Qt::darkGreen) : QColor(Qt::black);
        if (field != QLatin1String("msg")) return {};
        // The delegate reads the four lines from this role; the plain display role joins them with
        // newlines, for copying or any view without the delegate.
        if (role == Qt::UserRole + 1) return MessageLines(rs, r);
        if (role == Qt::DisplayRole) return MessageLines(rs, r).join(QLatin1Char('\n'));
        return {};
    });
    m_wa->setColumns({col("msg", "Mensagem"), col("st", "St", 30).integer()});
    GridWA = cardGrid(TabWhats, "GridWA", m_wa);
    // The delegate is owned by the grid and only draws column 0.
    GridWA->setItemDelegateForColumn(0, new MessageDelegate(GridWA));
    // Rows take the delegate's 62-pixel height hint through ResizeToContents.
    GridWA->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    wl->addWidget(GridWA);
    PGObs->addTab(TabWhats, QStringLiteral("WhatsApp"));
    PG->addTab(TabObs, QStringLiteral("&Observações"));

    // Contacts: the list and the detail of one.
    TabContatos = new QWidget(PG);
    auto* kl = new QVBoxLayout(TabContatos);
    // Page 0 is the contact list, page 1 the detail of one contact; showContact switches to 1 and
    // "Voltar" back to 0.
    Contatos = new QStackedWidget(TabContatos);
    Contatos->setObjectName(QStringLiteral("Contatos"));
    auto* list = new QWidget(Contatos);
    auto* kll = new QVBoxLayout(list);
    m_contatos = new core::RowSetModel(this);
    m_contatos->setColumns({col("nome", "Nome"), col("depto", "Departamento", 120), col("cargo", "Cargo", 100),
                            col("telefone", "Telefone", 90), col("celular", "Celular", 90)});
    GridContatos = cardGrid(list, "GridContatos", m_contatos);
    kll->addWidget(GridContatos);
    BtnAltContatos = cardButton(list, "BtnAltContatos", QStringLiteral("&Ver dados completos"));
    kll->addWidget(BtnAltContatos);
    Contatos->addWidget(list);
    auto* detail = new QWidget(Contatos);
    auto* kd = new QVBoxLayout(detail);
    LblContato = cardLabel(detail, "LblContato");
    LblContato->setTextInteractionFlags(Qt::TextSelectableByMouse);
    kd->addWidget(LblContato, 1);
    BtnOKContatos = cardButton(detail, "BtnOKContatos", QStringLiteral("Voltar"));
    kd->addWidget(BtnOKContatos);
    Contatos->addWidget(detail);
    kl->addWidget(Contatos);
    PG->addTab(TabContatos, QStringLiteral("&Contatos"));

    TabAlunos = new QWidget(PG);
    auto* al = new QVBoxLayout(TabAlunos);
    LblEscola = cardLabel(TabAlunos, "LblEscola", QStringLiteral("Escola:"));
    al->addWidget(LblEscola);
    m_alunos = new core::RowSetModel(this);
    m_alunos->setColumns({col("nome", "Nome do Aluno"), col("serie", "Série", 80), col("celular", "Celular", 90)});
    GridAlunos = cardGrid(TabAlunos, "GridAlunos", m_alunos);
    al->addWidget(GridAlunos);
    PG->addTab(TabAlunos, QStringLiteral("&Escola/Alunos"));

    TabCred = new QWidget(PG);
    auto* crl = new QVBoxLayout(TabCred);
    m_cred = new core::RowSetModel(this);
    m_cred->setColumns({col("dtped", "Data", 70).date(), col("filial", "Fil", 30), col("nped", "Pedido", 60).integer(),
                        col("nf", "N.Fiscal", 60).integer(), col("vlnf", "Valor NF", 80).money(), col("descricao", "Descrição"),
                        col("usuario", "Usuário", 70), col("credito", "Crédito", 80).money(), col("vlbaixa", "Empenhado", 80).money()});
    GridCred = cardGrid(TabCred, "GridCred", m_cred);
    crl->addWidget(GridCred);
    auto* ct = new QHBoxLayout;
    ct->addStretch();
    LblCredito = cardLabel(TabCred, "LblCredito", QStringLiteral("0,00"));
    LblEmpenhado = cardLabel(TabCred, "LblEmpenhado", QStringLiteral("0,00"));
    LblDisponivel = cardLabel(TabCred, "LblDisponivel", QStringLiteral("0,00"));
    ct->addWidget(new QLabel(QStringLiteral("Crédito Cliente"), TabCred));
    ct->addWidget(LblCredito);
    ct->addWidget(new QLabel(QStringLiteral("Empenhado"), TabCred));
    ct->addWidget(LblEmpenhado);
    ct->addWidget(new QLabel(QStringLiteral("Disponível:"), TabCred));
    ct->addWidget(LblDisponivel);
    crl->addLayout(ct);
    PG->addTab(TabCred, QStringLiteral("C&red Cliente"));

    // Panel1 comes from the base form; the button goes first in its layout only when that layout
    // is a box layout, otherwise it has no layout place.
    BtnCadCli = cardButton(Panel1, "BtnCadCli", QStringLiteral("&Cadastro"));
    BtnCadCli->setToolTip(QStringLiteral("Alterar Cadastro do Cliente"));
    if (auto* pl = qobject_cast<QBoxLayout*>(Panel1->layout())) pl->insertWidget(0, BtnCadCli);

    // Tabs stay hidden until BtnFiltrarClick finds data for them, so only the product tab shows on
    // opening.
    for (QWidget* w : {TabObs, TabContatos, TabAlunos}) PG->setTabVisible(PG->indexOf(w), false);
    for (QWidget* w : {TabFin, TabRec, TabRes, TabCred}) PG->setTabVisible(PG->indexOf(w), false);
    PG->setCurrentWidget(TabLv);
    // The default start date is one year before today.
    EdtInicio->setDate(QDate::currentDate().addDays(-365));
    // With m_filled still false this only sets the product columns and leaves the grid empty.
    showProducts();

    // Every text change is checked; DBCFChange looks up only once the code is longer than five
    // characters.
    connect(DBCF, &QLineEdit::textChanged, this, [this] { DBCFChange(); });
    DBCF->installEventFilter(this);
    connect(BtnCF, &QPushButton::clicked, this, [this] { BtnCFClick(); });
    connect(BtnCadCli, &QPushButton::clicked, this, [this] { BtnCadCliClick(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnFiltrarLv, &QPushButton::clicked, this, [this] { BtnFiltrarLvClick(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(FiltraExa, &QPushButton::clicked, this, [this] { filterClicked(FiltraExa); });
    connect(FiltraEv, &QPushButton::clicked, this, [this] { filterClicked(FiltraEv); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    // "Limpar" on the new-note page clears only the note text, not the subject or the highlight
    // box.
    connect(BtnLimpar, &QPushButton::clicked, MemoNova, &QPlainTextEdit::clear);
    connect(GridWA, &QTableView::doubleClicked, this, [this] { GrdDblClick(); });
    // Moving through the note dates shows the chosen note in the detail labels and memo.
    connect(GridObs->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showNote(); });
    connect(BtnAltContatos, &QPushButton::clicked, this, [this] { showContact(); });
    connect(GridContatos, &QTableView::doubleClicked, this, [this] { showContact(); });
    // A double click on the students grid also opens the contact detail, which reads the current
    // row of GridContatos.
    connect(GridAlunos, &QTableView::doubleClicked, this, [this] { showContact(); });
    connect(BtnOKContatos, &QPushButton::clicked, this, [this] { Contatos->setCurrentIndex(0); });
    resize(1000, 640);
    QApplication::restoreOverrideCursor();
}

// Enter in the customer code looks the customer up, and Enter in any of the three search boxes
// runs the product search; both are consumed so they do not reach the dialog's default button.
bool TFrmFichacl::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (obj == DBCF) {
                lookUp();
                return true;
            }
            if (obj == EdtCod || obj == EdtAutor || obj == EdtTit) {
                BtnPesqClick();
                return true;
            }
        }
    }
    // All other events, and keys other than Enter, go to the base form's filter.
    return core::TFrmModFiltro::eventFilter(obj, e);
}

// The loaded card is dropped on close so its row sets are not kept after the form goes away.
void TFrmFichacl::closeEvent(QCloseEvent* e) {
    m_card = CustomerCard{};
    core::TFrmModFiltro::closeEvent(e);
}

void TFrmFichacl::DBCFChange() {
    // For example, typing "1234567" looks up at the sixth and again at the seventh character, each
    // time clearing the loaded card.
    if (DBCF->text().trimmed().size() > 5) lookUp();
}

// Looks up a party of kind "C" by the typed code; an unknown code leaves the labels and the loaded
// card as they were.
void TFrmFichacl::lookUp() {
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), DBCF->text().trimmed());
    if (!party) return;
    LblCF->setText(party->nome);
    LbSPC->setVisible(party->spc);
    LblAtendente->setText(party->at_cobranca);
    // A newly found customer discards the previous customer's card through Limpar, so the tabs
    // show nothing until the next filter.
    Limpar();
}

// Resets the card and every filter to the unfiltered, empty state; m_filled goes false, so
// filters, note writing and printing wait for the next filter.
void TFrmFichacl::Limpar() {
    m_filled = false;
    m_productFilter.clear();
    m_lineProduct.clear();
    const report::RowSet reservations = m_card.reservations;
    m_card = CustomerCard{};
    m_card.reservations = reservations;   // the reservation lines stay until the next filter
    // The reservation model is not in this list, so its grid keeps its rows as well.
    for (core::RowSetModel* m : {m_fin, m_rec, m_alunos, m_contatos, m_cred, m_obsDates, m_wa}) m->setRows(report::RowSet());
    FiltraExa->setChecked(false);
    FiltraEv->setChecked(false);
    BtnFiltrarLv->setText(QStringLiteral("Fil&trar"));
    // Product lines and totals are redrawn from the now empty card, which also disables the two
    // filter buttons.
    showProducts();
    showTotals();
    LblSaldo->setText(QStringLiteral("0,00"));
    for (QLabel* l : {LblTBruto, LblAcresc, LblDesconto, LblTotal, LblCredito, LblEmpenhado, LblDisponivel})
        l->setText(QStringLiteral("0,00"));
    BtnFiltrar->setFocus();
}

// Setting the text already triggers DBCFChange, which looks up codes longer than five characters;
// the explicit lookUp covers shorter codes.
void TFrmFichacl::BtnCFClick() {
    const std::optional<QString> code = PickExistingCustomer(m_ctx, this);
    if (!code) return;
    DBCF->setText(*code);
    lookUp();
}

// Opens the customer record for the typed code; nothing happens when the box is empty.
void TFrmFichacl::BtnCadCliClick() {
    const QString code = DBCF->text().trimmed();
    if (code.isEmpty()) return;
    PickCustomer(m_ctx, this, false, code);
}

// Loads the whole card for the typed code and fills every tab from it; a customer code is
// required, and an invalid start date means everything since 1900-01-01.
void TFrmFichacl::BtnFiltrarClick() {
    const QString code = DBCF->text().trimmed();
    if (code.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione um cliente antes de continuar"));
        DBCF->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CustomerCard card;
    // The card is loaded into a local first so a failing load leaves m_card untouched; the catch
    // only restores the wait cursor before passing the exception on.
    try {
        card = LoadCustomerCard(m_ctx, code, EdtInicio->date().isValid() ? EdtInicio->date() : QDate(1900, 1, 1), m_separated);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    m_card = std::move(card);
    m_filled = true;
    // m_filledCode keeps the code the card was loaded for, so note writing and the report header
    // use it even if the box is edited later.
    m_filledCode = code;
    // A new load drops any product filter and exam or congress filter, so the product lines and
    // totals start unfiltered.
    m_productFilter.clear();
    m_lineProduct.clear();
    BtnFiltrarLv->setText(QStringLiteral("Fil&trar"));
    FiltraExa->setChecked(false);
    FiltraEv->setChecked(false);
    // The party is read again only for the name and observations shown under setting '6'.
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), code);

    m_rec->setRows(m_card.receivables);
    LblTBruto->setText(cardMoney(m_card.tBruto));
    LblAcresc->setText(cardMoney(m_card.acresc));
    LblDesconto->setText(cardMoney(m_card.desconto));
    LblTotal->setText(cardMoney(m_card.total));
    m_res->setRows(m_card.reservations);
    LblReservado->setText(cardQty(m_card.qtReservado));
    LblVlReservado->setText(cardMoney(m_card.vlReservado));
    LblSeparado->setText(cardQty(m_card.qtSeparado));
    LblVlSeparado->setText(cardMoney(m_card.vlSeparado));
    showProducts();
    // The last product line is selected, which with date-ordered lines is the most recent.
    if (m_lv->rowCount() > 0) GridLv->selectRow(m_lv->rowCount() - 1);

    // The finance rows carry nreg and nped besides the displayed columns, so the report built from
    // m_fin's rows gets them too.
    report::RowSet fin({QStringLiteral("data"), QStringLiteral("filial"), QStringLiteral("descricao"), QStringLiteral("ndocto"),
                        QStringLiteral("dtvencto"), QStringLiteral("deb"), QStringLiteral("cred"), QStringLiteral("saldo"),
                        QStringLiteral("nreg"), QStringLiteral("nped")});
    for (const CardFinanceLine& l : m_card.finance)
        fin.addRow({l.data, l.filial, l.descricao, l.ndocto, l.dtvencto, QVariant::fromValue(l.deb), QVariant::fromValue(l.cred),
                    QVariant::fromValue(l.saldo), l.nreg, l.nped});
    m_fin->setRows(std::move(fin));
    LblSaldo->setText(cardMoney(m_card.vSaldo));

    m_alunos->setRows(m_card.students);
    // With setting '5' the students tab shows only when the customer has students, under the
    // loaded school heading if there is one.
    if (m_obs.startsWith(QLatin1Char('5'))) {
        if (!m_card.schoolHeading.isEmpty()) LblEscola->setText(m_card.schoolHeading);
        PG->setTabVisible(PG->indexOf(TabAlunos), !m_card.students.isEmpty());
    }
    // With setting '6' the notes tab is always shown after a filter, and the name label gains the
    // first student's name, for example "CUSTOMER / STUDENT".
    if (m_obs.startsWith(QLatin1Char('6'))) {
        fillNotes();
        if (party) {
            QString name = party->nome;
            if (!m_card.students.isEmpty())
                name += QStringLiteral(" / ") + m_card.students.value(0, QStringLiteral("nome")).toString().trimmed();
            LblCF->setText(name);
            MemoCliObs->setPlainText(party->obs);
        }
        PG->setTabVisible(PG->indexOf(TabObs), true);
    }
    m_wa->setRows(m_card.messages);
    // The message sub-tab shows only when messages exist, with the latest (last) one selected.
    PGObs->setTabVisible(PGObs->indexOf(TabWhats), !m_card.messages.isEmpty());
    if (!m_card.messages.isEmpty()) GridWA->selectRow(m_card.messages.rowCount() - 1);
    m_contatos->setRows(m_card.contacts);
    Contatos->setCurrentIndex(0);
    // The contacts tab is shown after every filter, even when the customer has no contacts.
    PG->setTabVisible(PG->indexOf(TabContatos), true);
    m_cred->setRows(m_card.credits);
    LblCredito->setText(cardMoney(m_card.credito));
    LblEmpenhado->setText(cardMoney(m_card.empenhado));
    LblDisponivel->setText(cardMoney(m_card.disponivel));

    // Each data tab is visible only when its part of the card has rows.
    PG->setTabVisible(PG->indexOf(TabFin), !m_card.finance.empty());
    PG->setTabVisible(PG->indexOf(TabRec), !m_card.receivables.isEmpty());
    PG->setTabVisible(PG->indexOf(TabRes), !m_card.reservations.isEmpty());
    PG->setTabVisible(PG->indexOf(TabCred), !m_card.credits.isEmpty());
    showTotals();
    QApplication::restoreOverrideCursor();
}

// Selecting the last row changes the current row and triggers showNote through the selection
// connection; the explicit call also clears the detail when there are no notes.
void TFrmFichacl::fillNotes() {
    m_obsDates->setRows(m_card.notes);
    if (!m_card.notes.isEmpty()) GridObs->selectRow(m_card.notes.rowCount() - 1);
    showNote();
}

// Fills the note detail from the current row of GridObs, or blanks every field when no valid row
// is current.
void TFrmFichacl::showNote() {
    const int r = cardCurrentRow(GridObs);
    const report::RowSet& n = m_card.notes;
    const bool any = r >= 0 && r < n.rowCount();
    LblNotaData->setText(any ? db::Query::toDateTime(n.value(r, QStringLiteral("dtcad"))).toString(QStringLiteral("dd/MM/yy hh:mm:ss")) : QString());
    LblNotaUsuario->setText(any ? n.value(r, QStringLiteral("usuario")).toString().trimmed() : QString());
    LblNotaAssunto->setText(any ? n.value(r, QStringLiteral("nome")).toString().trimmed() : QString());
    // "Atenção!" appears only for notes saved with the highlight flag.
    LblAtencao->setText(any && db::Query::toFlag(n.value(r, QStringLiteral("flag"))) ? QStringLiteral("Atenção!") : QString());
    MemoNota->setPlainText(any ? n.value(r, QStringLiteral("obs")).toString() : QString());
}

// Rebuilds the product grid from m_card.products on every call, applying the product and exam or
// congress filters in memory; nothing is listed until the card is filled.
void TFrmFichacl::showProducts() {
    const bool exam = FiltraExa->isChecked(), event = FiltraEv->isChecked();
    // With FiltraEv checked, only lines whose op is "EnvCongr" pass; with FiltraExa, only "Exame"
    // lines.
    const QString wanted = exam ? QStringLiteral("Exame") : QStringLiteral("EnvCongr");
    const QString& product = m_lineProduct;
    report::RowSet rows({QStringLiteral("data"), QStringLiteral("filial"), QStringLiteral("nbook"), QStringLiteral("nome"),
                         QStringLiteral("nf"), QStringLiteral("op"), QStringLiteral("qtde"), QStringLiteral("qtbaixa"),
                         QStringLiteral("usuario"), QStringLiteral("nped")});
    if (m_filled) {
        for (const CardProductLine& l : m_card.products) {
            if (!product.isEmpty() && l.nbook != product) continue;
            // The exam or congress filter also drops lines with baixa set, so only open items
            // remain.
            if ((exam || event) && (l.op != wanted || l.baixa)) continue;
            // A note number of 0 or below becomes a null value, so the cell shows blank instead of
            // 0.
            rows.addRow({l.data, l.filial, l.nbook, l.nome, l.nf > 0 ? QVariant(l.nf) : QVariant(), l.op, l.qtde, l.qtbaixa,
                         l.usuario, l.nped});
        }
    }
    std::vector<report::ReportColumn> cols{col("data", "Data", 70).date(), col("filial", "Fi", 30), col("nbook", "#Livro", 60),
                                           col("nome", "Descrição"), col("nf", "NFiscal", 60).integer(), col("op", "Operação", 80),
                                           col("qtde", "Qtde", 50).quantity()};
    // The Baixa column appears only while an exam or congress filter is on.
    if (exam || event) cols.push_back(col("qtbaixa", "Baixa", 50).quantity());
    cols.push_back(col("usuario", "Operador", 80));
    m_lv->setColumns(cols);
    m_lv->setRows(std::move(rows));
}

// Copies the card totals to the labels; the value labels hide while a product filter is on, and
// each filter button is enabled only when its count is above zero.
void TFrmFichacl::showTotals() {
    const CardTotals& t = m_card.totals;
    LblQtExame->setText(cardQty(t.qtExame));
    LblQtCongr->setText(cardQty(t.qtCongr));
    LblQtVendas->setText(cardQty(t.qtVendas));
    LblVlExame->setText(cardMoney(t.vExame));
    LblVlCongr->setText(cardMoney(t.vCongr));
    LblVlVendas->setText(cardMoney(t.vVendas));
    const bool values = m_productFilter.isEmpty();
    for (QLabel* l : {LblVlExame, LblVlCongr, LblVlVendas}) l->setVisible(values);
    FiltraExa->setEnabled(t.qtExame > 0);
    FiltraEv->setEnabled(t.qtCongr > 0);
}

// Toggles the single-product filter: the first press narrows to the product in the code box and
// swaps the totals for its counts; the next press restores the saved totals and clears the search
// boxes.
void TFrmFichacl::BtnFiltrarLvClick() {
    if (DBCF->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Selecione e filtre o cliente antes de continuar"));
        DBCF->setFocus();
        return;
    }
    if (!m_filled) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Filtre o cliente antes de continuar"));
        BtnFiltrar->setFocus();
        return;
    }
    if (m_productFilter.isEmpty()) {
        const QString product = EdtCod->text().trimmed();
        // An empty code box leaves the filter off without any message.
        if (product.isEmpty()) return;
        // The card totals are saved so the second press can restore them exactly without
        // reloading.
        m_saved = m_card.totals;
        m_productFilter = product;
        m_lineProduct = product;
        FiltraExa->setChecked(false);
        FiltraEv->setChecked(false);
        BtnFiltrarLv->setText(QStringLiteral("&Limpar"));
        // The totals are recounted only over the in-memory product lines for that product.
        m_card.totals = CountProductLines(m_card.products, product);
    } else {
        m_productFilter.clear();
        m_lineProduct.clear();
        FiltraExa->setChecked(false);
        FiltraEv->setChecked(false);
        BtnFiltrarLv->setText(QStringLiteral("Fil&trar"));
        EdtCod->clear();
        EdtAutor->clear();
        EdtTit->clear();
        m_card.totals = m_saved;
    }
    showProducts();
    showTotals();
}

// Finds a product by code, author or title; on success its code, author and title fill the boxes
// and focus moves to the product filter button.
void TFrmFichacl::BtnPesqClick() {
    const auto found = SearchAnyProduct(m_ctx, this, EdtCod->text(), EdtAutor->text(), EdtTit->text());
    if (!found) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(found->nbook.trimmed());
    EdtAutor->setText(found->author.trimmed());
    EdtTit->setText(found->title.trimmed());
    BtnFiltrarLv->setFocus();
}

// Keeps the two filter buttons mutually exclusive and redraws the lines; before a filter the press
// is undone.
void TFrmFichacl::filterClicked(QPushButton* pressed) {
    if (!m_filled) {
        pressed->setChecked(false);
        return;
    }
    // The filter also narrows to the product in the code box, even when the product filter button
    // was not pressed.
    m_lineProduct = EdtCod->text().trimmed();
    QPushButton* other = pressed == FiltraExa ? FiltraEv : FiltraExa;
    if (pressed->isChecked()) other->setChecked(false);
    // The "on" state shows as a raised button.
    FiltraExa->setFlat(!FiltraExa->isChecked());
    FiltraEv->setFlat(!FiltraEv->isChecked());
    showProducts();
}

// Saves a new note for the filtered customer, then reloads all of that customer's notes and shows
// the history page with the newest selected.
void TFrmFichacl::BtnGravarClick() {
    const QString subject = CbAssunto->currentData().toString();
    if (subject.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("selecione o assunto"));
        CbAssunto->setFocus();
        return;
    }
    const QString text = MemoNova->toPlainText();
    // An empty note or an unfiltered card returns silently, after the subject check has passed.
    if (text.trimmed().isEmpty() || !m_filled) return;
    AddCustomerNote(m_ctx, m_filledCode, subject, text, ChkDestaque->isChecked());
    MemoNova->clear();
    // Notes are re-read from the database rather than appended, so dates and subject names come
    // back as stored, ordered by date.
    m_card.notes = report::RowSet::fromSql(
        m_ctx.db(), QStringLiteral("SELECT o.dtcad, o.cliente, o.usuario, o.assunto, o.obs, o.flag, a.nome FROM obs_cli o "
                                   "LEFT JOIN obs_assunto a ON a.codigo = o.assunto WHERE o.cliente = :c ORDER BY o.dtcad"),
        {{QStringLiteral(":c"), m_filledCode}});
    fillNotes();
    PGObs->setCurrentWidget(TabHist);
}

// Shows the header and contact lines followed by the full message text, not the two short lines
// the grid shows.
void TFrmFichacl::GrdDblClick() {
    const int r = cardCurrentRow(GridWA);
    if (r < 0 || r >= m_card.messages.rowCount()) return;
    const QStringList lines = MessageLines(m_card.messages, r);
    core::showMessage(this, core::MsgIcon::Information, QString(),
                      lines[0] + QLatin1Char('\n') + lines[1] + QLatin1Char('\n') + m_card.messages.value(r, QStringLiteral("msg")).toString());
}

// Switches to the contact detail page and fills it from the current row of GridContatos; with no
// valid row the detail is left empty.
void TFrmFichacl::showContact() {
    Contatos->setCurrentIndex(1);
    PG->setCurrentWidget(TabContatos);
    const int r = cardCurrentRow(GridContatos);
    const report::RowSet& c = m_card.contacts;
    if (r < 0 || r >= c.rowCount()) {
        LblContato->clear();
        return;
    }
    auto v = [&](const char* f) { return c.value(r, QLatin1String(f)).toString().trimmed(); };
    // A missing or invalid birth date leaves the last line blank.
    const QDate nasc = db::Query::toDate(c.value(r, QStringLiteral("dtnasc")));
    LblContato->setText(QStringLiteral("Nome: %1\nDepartamento: %2\nE-mail: %3\nCargo: %4\nTelefone: %5\nCelular: %6\nDt Nascimento: %7")
                            .arg(v("nome"), v("depto"), v("email"), v("cargo"), v("telefone"), v("celular"),
                                 nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
    BtnOKContatos->setFocus();
}

// Builds the report for the current page from data already loaded; returns nullptr when the card
// is not filled, or when products, finance and reservations are all empty even if other parts have
// rows.
std::unique_ptr<core::TFrmModRel> TFrmFichacl::makeReport() {
    if (!m_filled) return nullptr;
    if (m_card.products.empty() && m_card.finance.empty() && m_card.reservations.isEmpty()) return nullptr;
    // Notes, contacts, students and credits have no report and only show an explanation.
    QWidget* page = PG->currentWidget();
    const char* refusal = page == TabObs        ? "As observações não podem ser impressas."
                          : page == TabContatos ? "Os contatos não podem ser impressos."
                          : page == TabAlunos   ? "Os alunos não podem ser impressos."
                          : page == TabCred     ? "Os Créditos do cliente não podem ser impressos."
                                                : nullptr;
    if (refusal) {
        core::showMessage(this, core::MsgIcon::Information, QString(), QString::fromUtf8(refusal));
        return nullptr;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The customer block for the report header is read for the code the card was loaded for.
    const CardCustomerBlock block = ReadCardCustomerBlock(m_ctx, m_filledCode);
    std::unique_ptr<core::TFrmModRel> rel;
    if (page == TabLv) {
        QString title = QStringLiteral("Ficha de Cliente - Livros");
        if (FiltraExa->isChecked()) title = QStringLiteral("Ficha de Clientes - Produtos em Exame");
        else if (FiltraEv->isChecked()) title = QStringLiteral("Ficha de Clientes - Produtos em Congresso");
        const CardTotals& t = m_card.totals;
        // The product report takes the rows as filtered on screen, and the last argument says
        // whether no product filter is on.
        rel = std::make_unique<TFrmRFichacl>(m_ctx, title, block, t, m_productFilter.isEmpty());
        rel->setRows(m_lv->rows());
    } else if (page == TabRec) {
        rel = std::make_unique<TFrmRFicharec>(m_ctx, block, m_card.total);
        rel->setRows(m_card.receivables);
    } else if (page == TabRes) {
        // Editions with separation use the reservation report with separated quantities.
        if (m_separated) rel = std::make_unique<TFrmRFichaRe1>(m_ctx, block, m_card);
        else rel = std::make_unique<TFrmRFichaRe>(m_ctx, block, m_card);
        rel->setRows(m_card.reservations);
    } else if (page == TabFin) {
        rel = std::make_unique<TFrmRFichacf>(m_ctx, block, m_card.vSaldo);
        // Finance prints from m_fin's rows, which include nreg and nped.
        rel->setRows(m_fin->rows());
    }
    QApplication::restoreOverrideCursor();
    return rel;
}

// Runs the card as a modal dialog on the stack; it is destroyed when exec returns.
void OpenCustomerCard(core::AppContext& ctx, QWidget* parent) {
    TFrmFichacl card(ctx, parent);
    card.exec();
}

}  // namespace zc::parties
