/*
 * Builds a list of ad-hoc product labels and prints it. The user finds a product by code, author
 * or title, or by the publisher field, and includes it with a quantity and a price. Each included
 * entry is a grid row, and m_total keeps the sum of their quantities. Printing expands the entries
 * into one label per copy, after a number of blank labels that skips used positions. The matrix
 * model goes straight to the order printer; the two sheet models open a preview.
 */
#include "labels/forms/FrmEtiqAv.h"

#include "catalog/forms/FrmPesqTit.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmStatus.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/Messages.h"
#include "labels/ThermalLabels.h"
#include "platform/print/RawPrint.h"
#include "parties/forms/FrmForn.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::labels {

namespace {
// Caption shared by every warning and question box of this form.
const QString kAtencao = QStringLiteral("Atenção!");
}

// The entry list as the grid shows it.
class EtiqEntryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Included entries in insertion order; entries() exposes this list and GeraARQ prints it in
    // the same order.
    QList<EtiqEntry> rows;
    // Header of column 1, replaceable through TituloIsbn.
    QString isbnCaption = QStringLiteral("CodBarras");

    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 7; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        static const char* const t[] = {"#Livro", "CodBarras", "Título", "Ed", "$", "PrUnit", "Qtde"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s == 1) return isbnCaption;
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 7) return QString::fromUtf8(t[s]);
        return {};
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) return {};
        const EtiqEntry& e = rows[i.row()];
        // Unit price and quantity (columns 5 and 6) are right-aligned.
        if (role == Qt::TextAlignmentRole && i.column() >= 5) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        switch (i.column()) {
        case 0: return e.NBOOK;
        case 1: return e.ISBN1;
        case 2: return e.TITLE;
        case 3: return e.EDITION;
        case 4: return e.Cifra();
        case 5: return e.SELLPR.toDisplay();
        // Quantity uses Brazilian grouping, e.g. 1234 shows as "1.234".
        case 6: return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(e.ESTMIN);
        }
        return {};
    }
    // Announces the new last row before adding it, so an attached view inserts it without a reset.
    void append(const EtiqEntry& e) {
        beginInsertRows({}, int(rows.size()), int(rows.size()));
        rows.append(e);
        endInsertRows();
    }
    // The caller must pass a valid row; no range check is done here.
    void remove(int r) {
        beginRemoveRows({}, r, r);
        rows.removeAt(r);
        endRemoveRows();
    }
    // Repaints every column of the row after its quantity changes.
    void changed(int r) { emit dataChanged(index(r, 0), index(r, 6)); }
};

// Index 0 prints on the matrix printer; indexes 1 and 2 are the sheets chosen in BtnImpClick.
QStringList TFrmEtiqAv::Modelos() {
    return {QStringLiteral("Matricial (3 Colunas)"), QStringLiteral("Deskjet 4 Colunas - Pimaco 6087"),
            QStringLiteral("Deskjet 2 Colunas - Caixa")};
}

// Builds the search fields, the quantity and price line, the entry grid and the print panel, and
// wires the buttons.
TFrmEtiqAv::TFrmEtiqAv(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmEtiqAv"));
    setWindowTitle(QStringLiteral("Etiquetas Avulsas"));
    auto* root = new QVBoxLayout(this);
    auto* heading = Cabecalho = new QLabel(QStringLiteral("Etiquetas Matricial/DeskJet"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 4);
    heading->setFont(hf);
    root->addWidget(heading);

    // Line edit factory that sets an object name and an optional tooltip.
    auto edit = [this](const char* name, const QString& hint = {}) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setToolTip(hint);
        return e;
    };
    // Buttons are not auto-default, so only the search button set as default reacts to Enter.
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };

    auto* grid = new QGridLayout;
    DBCF = edit("DBCF", QStringLiteral("Digite o código da Editora ou Fabricante"));
    BtnForn = button("BtnForn", QStringLiteral("&F"));
    LblForn = new QLabel(this);
    LblForn->setObjectName(QStringLiteral("LblForn"));
    grid->addWidget(new QLabel(QStringLiteral("Ed/Fabr:"), this), 0, 0);
    grid->addWidget(DBCF, 0, 1);
    grid->addWidget(BtnForn, 0, 2);
    grid->addWidget(LblForn, 0, 3, 1, 3);
    RbInicio = new QRadioButton(QStringLiteral("Início"), this);
    RbInicio->setObjectName(QStringLiteral("RbInicio"));
    RbInicio->setChecked(true);
    RbPalavras = new QRadioButton(QStringLiteral("Palavra(s) chave(s)"), this);
    RbPalavras->setObjectName(QStringLiteral("RbPalavras"));
    grid->addWidget(RbInicio, 1, 4);
    grid->addWidget(RbPalavras, 1, 5);
    EdtCod = edit("EdtCod", QStringLiteral("Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras"));
    EdtAutor = edit("EdtAutor");
    EdtTit = edit("EdtTit");
    grid->addWidget(new QLabel(QStringLiteral("Código/ISBN"), this), 1, 0);
    grid->addWidget(EdtCod, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Autor"), this), 2, 0);
    grid->addWidget(EdtAutor, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Título"), this), 3, 0);
    grid->addWidget(EdtTit, 3, 1, 1, 4);
    BtnPesqtit = button("BtnPesqtit", QStringLiteral("&Pesquisar"));
    BtnFiltrar = button("BtnFiltrar", QStringLiteral("Fil&trar"));
    grid->addWidget(BtnPesqtit, 3, 5);
    grid->addWidget(BtnFiltrar, 2, 5);
    EdtQtde = edit("EdtQtde");
    // Allows whole numbers from 0 to 999999, but an empty field is accepted and later reads as 0.
    EdtQtde->setValidator(new QIntValidator(0, 999999, EdtQtde));
    EdtQtde->setText(QStringLiteral("1"));
    EdtMoeda = edit("EdtMoeda");
    // The currency is shown but not typed; it comes from the chosen product.
    EdtMoeda->setReadOnly(true);
    EdtMoeda->setText(QStringLiteral("R$"));
    EdtPrUnit = edit("EdtPrUnit", QStringLiteral("Digite o preço de lista"));
    EdtPrUnit->setText(QStringLiteral("0,00"));
    BtnIncluir = button("BtnIncluir", QStringLiteral("&Incluir"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Qtde"), this));
    linha->addWidget(EdtQtde);
    linha->addWidget(new QLabel(QStringLiteral("$"), this));
    linha->addWidget(EdtMoeda);
    linha->addWidget(new QLabel(QStringLiteral("Pr Lista"), this));
    linha->addWidget(EdtPrUnit);
    linha->addWidget(BtnIncluir);
    linha->addStretch();
    grid->addLayout(linha, 4, 0, 1, 6);
    root->addLayout(grid);

    // The model is owned by the dialog and outlives the grid's use of it.
    m_model = new EtiqEntryModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Lets eventFilter treat Enter on the grid as a request to edit the quantity.
    DBGrid1->installEventFilter(this);
    root->addWidget(DBGrid1, 1);

    auto* fim = PainelBaixo = new QGridLayout;
    Posicao = edit("Posicao");
    Posicao->setText(QStringLiteral("1"));
    Modelo = new QComboBox(this);
    Modelo->setObjectName(QStringLiteral("Modelo"));
    Modelo->addItems(Modelos());
    LblPosicao = new QLabel(QStringLiteral("Iniciar a impressão na posição:"), this);
    LblModelo = new QLabel(QStringLiteral("Modelo:"), this);
    fim->addWidget(LblPosicao, 0, 0);
    fim->addWidget(Posicao, 0, 1);
    fim->addWidget(LblModelo, 1, 0);
    fim->addWidget(Modelo, 1, 1);
    LblQtde = new QLabel(QStringLiteral("0"), this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    fim->addWidget(new QLabel(QStringLiteral("Qtde:"), this), 0, 2);
    fim->addWidget(LblQtde, 0, 3);
    BtnExcluir = button("BtnExcluir", QStringLiteral("E&xcluir"));
    BtnImp = button("BtnImp", QStringLiteral("&Imprimir"));
    BtnSair = button("BtnSair", QStringLiteral("&Sair"));
    fim->addWidget(BtnExcluir, 1, 4);
    fim->addWidget(BtnImp, 1, 5);
    fim->addWidget(BtnSair, 1, 6);
    root->addLayout(fim);

    // Enter searches (the search is the default button); Enter in the quantity includes.
    BtnPesqtit->setDefault(true);
    // Enter in the quantity field includes the entry instead of triggering the default search.
    EdtQtde->installEventFilter(this);
    connect(BtnPesqtit, &QPushButton::clicked, this, &TFrmEtiqAv::BtnPesqtitClick);
    // Filter runs the same search as Pesquisar.
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmEtiqAv::BtnPesqtitClick);
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmEtiqAv::BtnIncluirClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmEtiqAv::BtnExcluirClick);
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // Any change of the code, typed or set by the supplier picker, updates the name label.
    connect(DBCF, &QLineEdit::textChanged, this, &TFrmEtiqAv::DBCFChange);
    // Opens the supplier list in selection mode; a chosen code is written into DBCF and
    // textChanged then fills the name.
    connect(BtnForn, &QPushButton::clicked, this, [this] {
        parties::TFrmForn forn(m_ctx, this);
        forn.DefinirBotoes(true);
        forn.exec();
        // Only the trimmed "codigo" field of the selected record is used.
        if (forn.Selecionado) DBCF->setText(forn.selectedRecord().value(QStringLiteral("codigo")).toString().trimmed());
    });
    resize(820, 560);
}

TFrmEtiqAv::~TFrmEtiqAv() = default;

// Read-only view of the included entries, in grid order.
const QList<EtiqEntry>& TFrmEtiqAv::entries() const { return m_model->rows; }

// One filter serves both the quantity field and the grid; Enter is consumed for each of them.
bool TFrmEtiqAv::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == EdtQtde) {
                BtnIncluirClick();
                return true;
            }
            if (o == DBGrid1) {
                DBGrid1DblClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// Shows the supplier name ('F' parties) for the typed code.
void TFrmEtiqAv::DBCFChange() {
    const QString code = DBCF->text().trimmed();
    // Codes shorter than six characters are not looked up and only clear the name.
    if (code.size() < 6) {
        LblForn->clear();
        return;
    }
    // An unknown code clears the name instead of keeping the previous one.
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("F"), code);
    LblForn->setText(party ? party->nome : QString());
}

// Shows a found product with the given price and moves focus to the quantity, ready for Enter to
// include it.
void TFrmEtiqAv::PreencheCampos(const core::ProductSearchRow& p, Money preco) {
    // The kept product is what BtnIncluirClick compares with the code field before including.
    m_atual = p;
    EdtCod->setText(p.nbook);
    EdtAutor->setText(p.author);
    EdtTit->setText(p.title);
    EdtPrUnit->setText(preco.toDisplay());
    // The stored code "R" is shown as "R$"; any other code is shown as stored.
    EdtMoeda->setText(p.moeda != u"R" ? p.moeda : QStringLiteral("R$"));
    EdtQtde->setFocus();
    EdtQtde->selectAll();
}

// Searches with every field; no result clears the kept product, one result fills the fields, and
// more results open the list dialog.
void TFrmEtiqAv::BtnPesqtitClick() {
    core::WidgetInteraction ui(this);
    core::ProductSearchRequest req;
    req.code = EdtCod->text().trimmed();
    req.author = EdtAutor->text().trimmed();
    req.title = EdtTit->text().trimmed();
    req.titleWords = RbPalavras->isChecked();
    req.publisherOrMode = DBCF->text().trimmed();
    const core::ProductSearchResult r = core::SearchProducts(m_ctx, ui, req);
    // Clearing m_atual means the next Include searches again instead of adding a stale product.
    if (!r.opened || r.rows.isEmpty()) {
        m_atual.reset();
        EdtCod->setFocus();
        return;
    }
    // A single match is filled with its sellpr price.
    if (r.rows.size() == 1) {
        PreencheCampos(r.rows.first(), r.rows.first().sellpr);
        return;
    }
    // The list dialog shows its "all" button, which includes every row directly.
    catalog::TfrmPesqTit pesq(m_ctx, r.rows, this);
    pesq.BtnTodos->setVisible(true);
    if (pesq.exec() != QDialog::Accepted) return;
    // Including all adds one copy of each row at its sellpr price, without the ISBN check of
    // BtnIncluirClick.
    if (pesq.IncluirTodos) {
        for (const core::ProductSearchRow& p : pesq.rows()) Incluir(1, p.sellpr, p);
        return;
    }
    const int i = pesq.currentIndex();
    // A row picked from the list is filled with its list price, not sellpr as in the single-match
    // case.
    if (i >= 0) PreencheCampos(pesq.rows().at(i), pesq.rows().at(i).list);
}

// Returns the fields to their defaults after an inclusion: quantity 1, currency R$ and a zero
// price.
void TFrmEtiqAv::LimpaCampos() {
    m_atual.reset();
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    EdtQtde->setText(QStringLiteral("1"));
    EdtMoeda->setText(QStringLiteral("R$"));
    EdtPrUnit->setText(Money().toDisplay());
    EdtCod->setFocus();
}

// Includes the kept product with the typed quantity and price, or runs a search first when the
// code does not match it.
void TFrmEtiqAv::BtnIncluirClick() {
    if (EdtCod->text().trimmed().isEmpty()) return;
    // A code typed after the last search is looked up first.
    if (!m_atual || m_atual->nbook != EdtCod->text().trimmed()) {
        // Returns after the search, so a second Enter or click is needed to include.
        BtnPesqtitClick();
        return;
    }
    // A product without isbn1 has no barcode, so it is refused.
    if (m_atual->isbn1.trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                          QStringLiteral("Não é possível criar etiquetas de produtos sem ISBN/código de barras"));
        return;
    }
    Money preco;
    // An unparsable price keeps the fields and moves focus back to the price.
    if (!Money::parse(EdtPrUnit->text().trimmed(), &preco)) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Digite um preço válido."));
        EdtPrUnit->setFocus();
        return;
    }
    // An empty quantity reads as 0, which adds an entry that prints no labels.
    Incluir(EdtQtde->text().toInt(), preco, *m_atual);
    LimpaCampos();
}

// Appends one entry and adds its copies to the running total shown in LblQtde.
void TFrmEtiqAv::Incluir(int copias, Money preco, const core::ProductSearchRow& p) {
    EtiqEntry e;
    e.NBOOK = p.nbook;
    e.TITLE = p.title;
    e.SELLPR = preco;
    e.DI = p.di;
    e.ESTMIN = copias;
    // AUTOR holds the product code, then " - " and the supplier name when the publisher code is
    // found; the matrix prints this as its second line.
    e.AUTOR = p.nbook;
    if (const auto forn = core::OpenSupplierByCode(m_ctx.db(), p.publisher)) e.AUTOR += QStringLiteral(" - ") + forn->nome;
    // The grid and labels show the EAN-13 made from isbn1, not isbn1 itself.
    e.ISBN1 = Ean13DoIsbn(p.isbn1);
    e.EDITION = p.edition;
    e.ano = p.ano;
    e.MOEDA = p.moeda;
    m_model->append(e);
    // m_total must equal the sum of every ESTMIN; the edit and delete handlers adjust it by the
    // same amounts.
    m_total += copias;
    MostraTotal();
}

// Only the caption changes; no header signal is sent.
void TFrmEtiqAv::TituloIsbn(const QString& titulo) { m_model->isbnCaption = titulo; }

// Shows the total with Brazilian digit grouping.
void TFrmEtiqAv::MostraTotal() { LblQtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_total)); }

// Asks for a new quantity for the current row, with the current one as the default.
void TFrmEtiqAv::DBGrid1DblClick() {
    const int r = DBGrid1->currentIndex().row();
    if (r < 0 || r >= m_model->rows.size()) return;
    EtiqEntry& e = m_model->rows[r];
    bool ok = false;
    const QString v = QInputDialog::getText(this, QStringLiteral("Qtde de Etiquetas"), e.NBOOK + u' ' + e.TITLE,
                                            QLineEdit::Normal, QString::number(e.ESTMIN), &ok);
    if (!ok) return;
    bool inteiro = false;
    const int n = v.trimmed().toInt(&inteiro);
    // Rejects text that is not a whole number and negative numbers; zero is allowed.
    if (!inteiro || n < 0) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Valor inválido"));
        return;
    }
    // Applies the difference, e.g. 3 changed to 5 adds 2 to the total.
    m_total += n - e.ESTMIN;
    e.ESTMIN = n;
    m_model->changed(r);
    MostraTotal();
}

// Deletes the current row after confirmation, or the first row when there is no current index.
void TFrmEtiqAv::BtnExcluirClick() {
    // An empty list gives -1 and nothing is asked.
    const int r = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : (m_model->rows.isEmpty() ? -1 : 0);
    if (r < 0) return;
    // Declining leaves the entry and the total unchanged.
    if (!core::askYesNo(this, kAtencao, QStringLiteral("Excluir este registro?"))) return;
    m_total -= m_model->rows[r].ESTMIN;
    m_model->remove(r);
    MostraTotal();
}

// Expands the entries into the label list that every model prints.
QList<EtiqAvLinha> TFrmEtiqAv::GeraARQ(const QList<EtiqEntry>& entries, int posicao) {
    QList<EtiqAvLinha> etiq;
    // posicao - 1 blank labels come first, so printing starts at that position; e.g. 3 gives two
    // blanks, and 1 or less gives none.
    for (int i = 1; i < posicao; ++i) etiq.append(EtiqAvLinha{});
    for (const EtiqEntry& e : entries) {
        const EtiqAvLinha l{e.NBOOK, e.ISBN1, e.TITLE.left(25), e.Cifra(), e.AUTOR, e.SELLPR};
        // Each entry repeats ESTMIN times, so an entry with 0 copies adds nothing.
        for (int k = 0; k < e.ESTMIN; ++k) etiq.append(l);
    }
    return etiq;
}

// Prints the labels five per group; each group is three lines of fields, each padded to 24
// characters.
void TFrmEtiqAv::ImpMatricial3(print::TRawPrint& p, const QList<EtiqAvLinha>& etiq) {
    p.SetMatrixPrinter(true);
    p.InitPrinter();
    p.Write(QByteArray("\x1bM\x0f"));  // elite pitch, condensed
    // leftJustified pads but never truncates; the code and price piece is not cut, so a long one
    // shifts the next column.
    auto peca = [](const QString& s) { return s.trimmed().leftJustified(24, u' '); };
    int linha = 1;
    for (int g = 0; g < etiq.size(); g += 5) {
        QString a, b, c;
        for (int k = 0; k < 5 && g + k < etiq.size(); ++k) {
            const EtiqAvLinha& e = etiq[g + k];
            a += peca(e.CODIGO + QStringLiteral("  ") + e.MOEDA + u' ' + e.PRECO.toDisplay());
            b += peca(e.AUTOR.left(18));
            c += peca(e.TITULO.left(18));
        }
        // Each line starts at column 3 of its printer line.
        p.Print(linha, 3, a);
        p.Print(linha + 1, 3, b);
        p.Print(linha + 2, 3, c);
        // Three printed lines and one skipped line per group move to the next row of labels.
        linha += 4;
    }
}

// Checks the start position and the total, builds the labels, then previews a sheet or prints on
// the matrix printer.
void TFrmEtiqAv::BtnImpClick() {
    bool ok = false;
    const int posicao = Posicao->text().trimmed().toInt(&ok);
    if (!ok) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Digite um número válido na posição inicial"));
        Posicao->setFocus();
        return;
    }
    // Nothing to print: returns without a message.
    if (m_total == 0) return;
    const QList<EtiqAvLinha> etiq = GeraARQ(m_model->rows, posicao);
    // Sheet models are shown in a preview, and printing is done from there.
    if (Modelo->currentIndex() != 0) {
        const FolhaEtiquetas folha = Modelo->currentIndex() == 1 ? FolhaEtiquetas::Pimaco6087 : FolhaEtiquetas::Caixa2;
        // The window title is passed as the document title and set again as the preview's report
        // title.
        core::TFrmPreview pv(GerarFolhaEtiquetas(folha, etiq, windowTitle()), this);
        pv.TituloRelatorio = windowTitle();
        pv.exec();
        return;
    }
    // The matrix model prints raw on the session's order printer as a job named "Etiquetas".
    print::TRawPrint p;
    p.PrinterName = m_ctx.session().vImpPed;
    p.Document = QStringLiteral("Etiquetas");
    if (!p.Open()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
        return;
    }
    ImpMatricial3(p, etiq);
    // The result of Close is what decides whether the printing failure warning is shown.
    if (!p.Close())
        core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                          QStringLiteral("A impressora não completou a impressão: %1").arg(p.lastError()));
}

// Runs the form modally; the included entries are lost when it closes.
void OpenAdHocLabels(core::AppContext& ctx, QWidget* parent) {
    TFrmEtiqAv f(ctx, parent);
    f.exec();
}

}  // namespace zc::labels
