/*
 * Lists the documents with operation '5' or '6' dated on or after a chosen date for the session's
 * branch, lets the user mark some in a grid, and prints labels for every unit of every item on the
 * marked documents. BtnFiltrarClick fills DocListModel from documents(), which subclasses may
 * override. DBGrid1DblClick toggles marks and keeps m_marcados in step. BtnImpClick asks GeraARQ
 * for the labels and sends them to one of three outputs chosen by the combo index: thermal copies
 * for models 0 to 2, a sheet report for models 3 and 5, and raw matrix text for model 4.
 */
#include "labels/forms/FrmCEtiqf.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "platform/print/RawPrint.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QStyle>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::labels {

namespace {
// Caption shared by every warning and question box of this form.
const QString kAvisoEntrada = QStringLiteral("Atenção!");
}

// The documents of the last filter with their marks; the marks live only here.
class DocListModel : public QAbstractTableModel {
public:
    // Extends the listed document with a mark that only this model stores; a new filter rebuilds
    // the rows, so every mark is dropped.
    struct Doc : LabelDocument {
        bool marcado = false;
    };
    using QAbstractTableModel::QAbstractTableModel;
    // Row order matches the grid's row numbers, so a view row index is used directly as a position
    // in this list.
    QList<Doc> rows;
    // Header of column 1, which setPartyCaption can replace before the grid is shown.
    QString partyCaption = QStringLiteral("Fornecedor");

    // The model is flat: only the invalid root index has rows, and each row has 7 columns.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 7; }
    // Column 1 returns the configurable caption; columns 0 and 2 to 6 come from the fixed table.
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        static const char* const t[] = {"Data", "Fornecedor", "Pedido", "NFiscal", "E/S", "Valor", "Imp"};
        // Tested before the fixed table so that column 1 never shows the literal "Fornecedor" once
        // the caption is changed.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s == 1) return partyCaption;
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s >= 0 && s < 7) return QString::fromUtf8(t[s]);
        return {};
    }
    // Column 6 ("Imp") has no text; it only shows an apply icon while the row is marked.
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) return {};
        const Doc& d = rows[i.row()];
        if (i.column() == 6 && role == Qt::DecorationRole && d.marcado)
            return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
        // Document number and value are right-aligned, like other numbers.
        if (role == Qt::TextAlignmentRole && (i.column() == 2 || i.column() == 5))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        switch (i.column()) {
        case 0: return d.DTPED.toString(QStringLiteral("dd/MM/yy"));
        case 1: return d.nome;
        case 2: return d.NPED;
        case 3: return d.NF;
        case 4: return d.ES;
        case 5: return d.VLPED.toDisplay();
        }
        return {};
    }
    // A full model reset, so the view drops its current index along with the old rows.
    void reset(QList<Doc> docs) {
        beginResetModel();
        rows = std::move(docs);
        endResetModel();
    }
    // Repaints the whole row, including the mark icon in column 6, after a toggle.
    void changed(int r) { emit dataChanged(index(r, 0), index(r, 6)); }
};

// The combo index of each entry selects the output in BtnImpClick and GeraARQ, so reordering the
// list changes which printer path each model uses.
QStringList TFrmCEtiqf::Modelos() {
    return {QStringLiteral("ARGOX 214 PLUS 3 Col - Cod Barras"),    QStringLiteral("ZEBRA TLP 2844  3 Col - Cod Barras"),
            QStringLiteral("ZEBRA TLP 2844  3 Col - Titulo/Preço"), QStringLiteral("DeskJet 5 Colunas - Titulo/Preço"),
            QStringLiteral("Matricial 5 Colunas - Titulo/Preço"),   QStringLiteral("DeskJet 5 Colunas - Colacril CA4251")};
}

// Builds the date row, the document grid and the model and print row; the date is filled on each
// show, not here.
TFrmCEtiqf::TFrmCEtiqf(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmCEtiqf"));
    setWindowTitle(QStringLiteral("Etiquetas para Entrada de Produtos"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    EdtData = new QDateEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    EdtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EdtData->setCalendarPopup(true);
    // Buttons are not auto-default, so Enter in the grid reaches the event filter and does not
    // trigger a button.
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    BtnFiltrar = button("BtnFiltrar", QStringLiteral("&Filtrar"));
    TopRow = top;
    LblData = new QLabel(QStringLiteral("A partir de:"), this);
    top->addWidget(LblData, 0, 0);
    top->addWidget(EdtData, 0, 1);
    top->addWidget(BtnFiltrar, 0, 2);
    top->setColumnStretch(3, 1);
    root->addLayout(top);

    m_docs = new DocListModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_docs);
    DBGrid1->setToolTip(QStringLiteral("Tecle ENTER ou clique 2 vezes para marcar/desmarcar"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Lets eventFilter turn Enter on the grid into a mark toggle.
    DBGrid1->installEventFilter(this);
    root->addWidget(DBGrid1, 1);

    auto* fim = new QGridLayout;
    ModCB = new QComboBox(this);
    ModCB->setObjectName(QStringLiteral("ModCB"));
    ModCB->addItems(Modelos());
    fim->addWidget(new QLabel(QStringLiteral("Modelo:"), this), 0, 0);
    fim->addWidget(ModCB, 0, 1);
    BtnImp = button("BtnImp", QStringLiteral("&Imprimir"));
    BtnSair = button("BtnSair", QStringLiteral("&Sair"));
    fim->addWidget(BtnImp, 0, 2);
    fim->addWidget(BtnSair, 0, 3);
    root->addLayout(fim);

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmCEtiqf::BtnFiltrarClick);
    connect(BtnImp, &QPushButton::clicked, this, &TFrmCEtiqf::BtnImpClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    // A double click toggles the current row's mark through the virtual handler, so subclasses can
    // replace the action.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    resize(760, 520);
}

TFrmCEtiqf::~TFrmCEtiqf() = default;

// Folder for the thermal label files: "etiquetas" under the session's data folder, or under the
// system temp folder when that setting is empty.
QString TFrmCEtiqf::PastaEtiquetas() const {
    QString base = m_ctx.session().Dirdados;
    if (base.isEmpty()) base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("etiquetas"));
}

// Resets the start date to the server's date each time the dialog is shown, not only on the first
// show.
void TFrmCEtiqf::showEvent(QShowEvent* e) {
    EdtData->setDate(m_ctx.clock().pegaData());
    QDialog::showEvent(e);
}

// Only Return or Enter on the grid is handled; every other key and every other object follow the
// normal dialog handling.
bool TFrmCEtiqf::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGrid1DblClick();
            // Consuming the key stops the table view from also moving the current row.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Changes only the stored caption and emits no header signal, so it must be called before the grid
// is shown.
void TFrmCEtiqf::setPartyCaption(const QString& caption) { m_docs->partyCaption = caption; }

// Copies only the LabelDocument part of the row, without its mark; an out-of-range or missing
// current row gives a default document with NPED 0.
LabelDocument TFrmCEtiqf::currentDocument() const {
    const int r = DBGrid1->currentIndex().row();
    return r < 0 || r >= m_docs->rows.size() ? LabelDocument{} : LabelDocument(m_docs->rows[r]);
}

// Runs the query through documents(), copies each result into a row with its mark cleared, and
// replaces the model's rows.
void TFrmCEtiqf::BtnFiltrarClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<DocListModel::Doc> docs;
    for (const LabelDocument& d : documents()) {
        DocListModel::Doc doc;
        // Assigns through the base reference so that every LabelDocument field is copied and
        // marcado keeps its false default.
        static_cast<LabelDocument&>(doc) = d;
        docs.append(doc);
    }
    m_docs->reset(docs);
    // The reset cleared every mark, so the counter goes back to zero with it.
    m_marcados = 0;
    QApplication::restoreOverrideCursor();
    // The warning comes after the cursor is restored, so the message box shows the normal cursor.
    if (docs.isEmpty()) core::showMessage(this, core::MsgIcon::Warning, kAvisoEntrada, emptyMessage());
}

// The result keeps the query order, date then document number, and that order becomes the grid's
// row order.
QList<LabelDocument> TFrmCEtiqf::documents() {
    QList<LabelDocument> docs;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT ctr.dtped, ctr.nped, ctr.nf, ctr.es, ctr.vlped, ff.nome FROM ctr "
                             "INNER JOIN cliforn ff ON (ctr.cliforn = ff.codigo AND ff.tipo = 'F') "
                             "WHERE ctr.dtped >= :dtped AND ctr.filial = :filial AND (ctr.op = '5' OR ctr.op = '6') "
                             "ORDER BY ctr.dtped, ctr.nped"));
    // The date edit's value is included, because the comparison is ">=".
    q.bind(QStringLiteral(":dtped"), EdtData->date());
    q.bind(QStringLiteral(":filial"), m_ctx.session().vFilial);
    q.exec();
    // Each row becomes one document; a NULL number converts to 0 and a NULL date to an invalid
    // QDate.
    while (q.next()) {
        LabelDocument d;
        d.DTPED = q.value(QStringLiteral("dtped")).toDate();
        d.NPED = q.value(QStringLiteral("nped")).toInt();
        d.NF = q.value(QStringLiteral("nf")).toString();
        d.ES = q.value(QStringLiteral("es")).toString();
        d.VLPED = Money::fromVariant(q.value(QStringLiteral("vlped")));
        d.nome = q.value(QStringLiteral("nome")).toString();
        docs.append(d);
    }
    return docs;
}

// Toggles the mark of the current row; nothing happens when there is no current row.
void TFrmCEtiqf::DBGrid1DblClick() {
    const int r = DBGrid1->currentIndex().row();
    if (r < 0 || r >= m_docs->rows.size()) return;
    auto& d = m_docs->rows[r];
    d.marcado = !d.marcado;
    // Counts the marks as they change, so BtnImpClick can return early without scanning the rows.
    m_marcados += d.marcado ? 1 : -1;
    m_docs->changed(r);
}

// Runs one item query per marked document, in grid order. Each item adds qtde identical labels to
// one of the two lists, so a quantity of zero or less adds none.
void TFrmCEtiqf::GeraARQ(QList<EtiqCopia>& auxPed, QList<EtiqLinha>& etiq) const {
    // Models 0 to 2 are the thermal ones; only auxPed is filled for them, and only etiq for the
    // others.
    const bool termica = ModCB->currentIndex() <= 2;
    // The table name goes into the statement: only the two line tables of received and sent goods.
    const QString itemTable = lineTable() == QLatin1String("movcli") ? QStringLiteral("movcli") : QStringLiteral("movfor");
    // Unmarked documents are skipped, so at least one mark is needed for any label to be produced.
    for (const auto& d : m_docs->rows) {
        if (!d.marcado) continue;
        db::Query q(m_ctx.db(), QStringLiteral("SELECT mov.nbook, mov.qtde, livros.author, livros.title, livros.isbn1, livros.sellpr, "
                                 "livros.moeda FROM ") + itemTable +
                                 QStringLiteral(" mov INNER JOIN livros ON (mov.nbook = livros.nbook) "
                                 "WHERE mov.nped = :nped ORDER BY mov.nreg"));
        q.bind(QStringLiteral(":nped"), d.NPED);
        q.exec();
        while (q.next()) {
            // Items are read in line order (nreg), so the labels follow the document's line order.
            const int qtde = q.value(QStringLiteral("qtde")).toInt();
            const QString nbook = q.value(QStringLiteral("nbook")).toString();
            const QString title = q.value(QStringLiteral("title")).toString();
            const Money preco = Money::fromVariant(q.value(QStringLiteral("sellpr")));
            if (termica) {
                // Thermal copies keep up to 75 characters of the title and the barcode made from
                // isbn1 by Ean13DoIsbn.
                const EtiqCopia c{nbook, title.left(75), Ean13DoIsbn(q.value(QStringLiteral("isbn1")).toString()), preco};
                for (int i = 0; i < qtde; ++i) auxPed.append(c);
                continue;
            }
            EtiqLinha l;
            l.CODIGO = nbook.left(8);  // ISBN stays empty on these labels
            l.TITULO = title.left(25);
            l.PRECO = preco;
            // Any currency code that starts with 'R' is printed as "R$"; every other code,
            // including an empty one, prints as "US".
            l.MOEDA = q.value(QStringLiteral("moeda")).toString().startsWith(u'R') ? QStringLiteral("R$") : QStringLiteral("US");
            l.AUTOR = q.value(QStringLiteral("author")).toString().left(50);
            // Example: an item with qtde 3 appends three copies of the same row, which print as
            // three separate labels.
            for (int i = 0; i < qtde; ++i) etiq.append(l);
        }
    }
}

// Lays the labels out five across. Each group of five gives three text lines and one blank line,
// all ending in CRLF.
QString TFrmCEtiqf::TextoMatricial(const QList<EtiqLinha>& etiq) {
    QString texto;
    // Example: 7 labels give a full group of five and a second group of two, so 8 lines in all.
    for (int g = 0; g < etiq.size(); g += 5) {
        QString a, b, c;
        for (int k = 0; k < 5 && g + k < etiq.size(); ++k) {
            const EtiqLinha& e = etiq[g + k];
            // Columns 0 and 2 are padded to 21 characters and columns 1 and 3 to 20; column 4 is
            // the last on the line and is not padded.
            const int largura = k == 4 ? 0 : (k % 2 == 0 ? 21 : 20);
            // Text is trimmed before padding; leftJustified pads but never truncates, so a longer
            // field pushes the columns after it to the right.
            auto pad = [largura](const QString& s) { return largura ? s.trimmed().leftJustified(largura, u' ') : s.trimmed(); };
            a += pad(e.CODIGO + QStringLiteral("  ") + e.PRECO.toDisplay());
            b += pad(e.TITULO.left(15));
            c += pad(e.TITULO.mid(15, 15));
        }
        // The blank line after each group moves the paper to the next row of labels.
        texto += a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n") + c + QStringLiteral("\r\n\r\n");
    }
    return texto;
}

// Sends the matrix text to the session's order printer (vImpPed) as raw data.
void TFrmCEtiqf::ImpMatricial(const QList<EtiqLinha>& etiq) {
    print::TRawPrint p;
    p.PrinterName = m_ctx.session().vImpPed;
    // The code page is set before Open, which makes it apply to the text written afterwards.
    p.CodePage = "CP860";
    if (!p.Open()) {
        core::showMessage(this, core::MsgIcon::Warning, kAvisoEntrada, QStringLiteral("Ocorreu um problema ao ativar a impressora. Verifique"));
        return;
    }
    // Printer reset, then condensed print.
    const bool ok = p.Write(QByteArray("\x1b@\x0f")) && p.Write(TextoMatricial(etiq));
    // Close is attempted even when a write failed, so the printer job is always ended once Open
    // has succeeded.
    if (!p.Close() || !ok)
        core::showMessage(this, core::MsgIcon::Warning, kAvisoEntrada,
                          QStringLiteral("A impressora não completou a impressão: %1").arg(p.lastError()));
}

// Renders the rows on a sheet through the report layer, either on printerOverride or on the
// printer the user picks in the print dialog.
void TFrmCEtiqf::ImpDeskJet(const QList<EtiqLinha>& etiq) {
    QPrinter dialogPrinter(QPrinter::HighResolution);
    // With an override the print dialog is skipped; dialogPrinter is then left unused.
    QPrinter* printer = printerOverride;
    if (!printer) {
        QPrintDialog dlg(&dialogPrinter, this);
        if (dlg.exec() != QDialog::Accepted) return;
        printer = &dialogPrinter;
    }
    // The sheet layout is chosen by the entry's exact text, so renaming that entry in Modelos
    // silently gives the A4 five-column sheet.
    const FolhaEtiquetas folha =
        ModCB->currentText() == u"DeskJet 5 Colunas - Colacril CA4251" ? FolhaEtiquetas::Colacril150 : FolhaEtiquetas::A4Cinco;
    // Report failures become a warning here, so they do not reach the caller.
    try {
        report::printDocument(GerarFolhaEtiquetas(folha, etiq, windowTitle()), *printer);
    } catch (const report::ReportError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAvisoEntrada, e.message());
    }
}

// Validates, asks for confirmation and builds every label before sending them to the output that
// the model index selects.
void TFrmCEtiqf::BtnImpClick() {
    // No marked document: returns without a message.
    if (m_marcados == 0) return;
    if (ModCB->currentText().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAvisoEntrada, QStringLiteral("Selecione o modelo antes de continuar"));
        ModCB->setFocus();
        return;
    }
    core::MsgButtons okCancel;
    okCancel.yes = okCancel.no = false;
    okCancel.ok = okCancel.cancel = true;
    okCancel.preselected = core::MsgButton::Ok;
    okCancel.icon = core::MsgIcon::Warning;
    // Anything but Ok, including closing the box, cancels before any query is run.
    if (core::ask(this, kAvisoEntrada, QStringLiteral("Verifique se a impressora\nestá pronta para impressão."), okCancel) !=
        core::MsgButton::Ok)
        return;
    // Read once, so the branches below and the thermal route table use the same index.
    const int modelo = ModCB->currentIndex();
    QList<EtiqCopia> auxPed;
    QList<EtiqLinha> etiq;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        GeraARQ(auxPed, etiq);
        // Models 3 and 5 are sheets; the cursor is restored first because ImpDeskJet may open the
        // print dialog.
        if (modelo == 3 || modelo == 5) {
            // Each branch that returns early restores the cursor itself, because the final restore
            // is skipped.
            QApplication::restoreOverrideCursor();
            ImpDeskJet(etiq);
            return;
        }
        if (modelo == 4) {
            QApplication::restoreOverrideCursor();
            ImpMatricial(etiq);
            return;
        }
        // The table is indexed by the model index, so its order must match the first three entries
        // of Modelos.
        static const RotaTermica rotas[] = {RotaTermica::ArgoxAdaptador, RotaTermica::Epl2Barras, RotaTermica::Epl2Texto};
        // Thermal output goes to the label printer (vImpEtiq) and writes its files in
        // PastaEtiquetas(); m_arquivos is passed along as well.
        if (modelo >= 0 && modelo <= 2)
            ImprimirEtiquetasTermicas(auxPed, rotas[modelo], m_ctx.session().vImpEtiq, PastaEtiquetas(),
                                      m_ctx.session().Dirdados, m_arquivos);
    } catch (const core::UserMessageError& e) {
        // A UserMessageError thrown while building or printing is shown as a warning, after the
        // cursor is restored.
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kAvisoEntrada, e.message());
        return;
    }
    // Reached after the thermal route or a model index outside 0 to 5.
    QApplication::restoreOverrideCursor();
}

// Runs the form modally; it is destroyed when the dialog closes, together with its marks.
void OpenReceivedProductLabels(core::AppContext& ctx, QWidget* parent) {
    TFrmCEtiqf f(ctx, parent);
    f.exec();
}

}  // namespace zc::labels
