/*
 * Drives a spreadsheet import dialog in stages. Picking a publisher code opens the shared auxplan
 * buffer table, and choosing a file lets m_import check it. Importing then fills auxplan through
 * m_import with a progress callback, and the grid shows each buffered row, coloured by whether its
 * nbook is empty, equals kDuplic or holds a product code. From the grid the user resolves rows one
 * by one, deletes rows, runs the review form or the bulk registration, and finally calls
 * GravarPlanilha. m_bufferOpen records whether the grid shows auxplan, m_closing suppresses the
 * abandon question, and every long database step runs through guarded.
 */
#include "catalog/forms/FrmImpXLSlv.h"

#include "catalog/CatalogImportWriter.h"
#include "catalog/ProductRegister.h"
#include "catalog/forms/FormHelpers.h"
#include "catalog/forms/FrmCadLv.h"
#include "catalog/forms/FrmRevBdExt.h"
#include "catalog/forms/FrmXMLDupl.h"
#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/UserMessageError.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "parties/SheetExport.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace zc::catalog {

namespace {

// Used only for the warning logged when EnsureImportTables fails in the constructor.
Q_LOGGING_CATEGORY(lcImport, "zc.catalog.import")

const QString kAtencaoImp = QStringLiteral("Atenção!");
// Title of both questions asked by the bulk registration in BtnVisClick.
const QString kCadGeral = QStringLiteral("Cadastro Geral Automático!");
// Appended to the end of both help texts, in BtnLayoutClick and BtnMetabooksClick.
const QString kDuvida = QStringLiteral("Em caso de dúvida, acessar nosso chat ou ligar para nosso suporte");

// Creates a push button owned by parent and sets its object name, so findChild can reach it by
// that name.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter in the publisher code confirms the code; it presses no button.
    b->setAutoDefault(false);
    return b;
}

// Builds a named combo box and selects its first item, so each import criterion starts at Normal,
// Nacional, R$ and dd/mm/aa.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setCurrentIndex(0);
    return c;
}

// Runs a long step with the wait cursor, turning a refusal or a database error into a message.
template <class Fn>
bool guarded(QWidget* parent, Fn&& fn) {
    // The cursor is restored before each message box, so the box is not shown under the wait
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        fn();
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(parent, core::MsgIcon::Warning, kAtencaoImp, e.message());
        return false;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(parent, core::MsgIcon::Critical, kAtencaoImp, QString::fromUtf8(e.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

}  // namespace

TFrmImpXLSlv::TFrmImpXLSlv(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_import(ctx) {
    setObjectName(QStringLiteral("TFrmImpXLSlv"));
    setWindowTitle(QStringLiteral("Cadastro"));
    resize(980, 620);
    // A failure here only logs a warning: the dialog still opens, and later database steps report
    // their own errors through guarded.
    try {
        EnsureImportTables(ctx.db());
    } catch (const std::exception& e) {
        qCWarning(lcImport).noquote() << "mapping tables not ready:" << e.what();
    }

    auto* heading = new QLabel(QStringLiteral("Alteração/Inclusão de dados via Planilha"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);

    // Publisher or supplier code field; its changed signal and its search button both lead to
    // AbreAuxPlan.
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->codeEdit()->setToolTip(QStringLiteral("Digite o código da Editora"));
    EdtEdit->searchButton()->setText(QStringLiteral("&F"));
    EdtEdit->searchButton()->setObjectName(QStringLiteral("BtnEditora"));
    EdtEdit->nameLabel()->setObjectName(QStringLiteral("LblEditora"));
    Autor = combo(this, "Autor", {QStringLiteral("Normal"), QStringLiteral("ABNT")});
    Origem = combo(this, "Origem", {QStringLiteral("Nacional"), QStringLiteral("Importado")});
    Moeda = combo(this, "Moeda", {QStringLiteral("R$"), QStringLiteral("US$"), QStringLiteral("EU$"), QStringLiteral("ARS")});
    FormatoDt = combo(this, "FormatoDt", {QStringLiteral("dd/mm/aa"), QStringLiteral("mm/dd/aa")});
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    NomeArq->setReadOnly(true);
    BtnSelArq = button(this, "BtnSelArq", QStringLiteral("..."));
    BtnImpXLS = button(this, "BtnImpXLS", QStringLiteral("&Importar"));
    // Stays disabled until BtnSelArqClick gets a successful ChecaXLS result, and is disabled again
    // as soon as an import starts.
    BtnImpXLS->setEnabled(false);
    BtnZerar = button(this, "BtnZerar", QStringLiteral("&Zerar"));
    // Enabled only by AbreAuxPlan for kOutsideSupplierCode, and disabled again on every code
    // change.
    BtnZerar->setEnabled(false);
    NaoCad = new QCheckBox(this);
    NaoCad->setObjectName(QStringLiteral("NaoCad"));
    NaoCad->setStyleSheet(QStringLiteral("color: red"));
    // Hidden until showNaoCad receives a positive count; when checked, loadBuffer shows only
    // unmatched and duplicated rows.
    NaoCad->hide();
    Total = new QLabel(this);
    Total->setObjectName(QStringLiteral("Total"));
    LblProcesso = new QLabel(QStringLiteral("Importando planilha"), this);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    // Shown only while importSheet runs in BtnImpXLSClick.
    LblProcesso->hide();
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    // Shared by the import, the bulk registration and the final write; each sets its own range
    // before showing it.
    Progresso->hide();
    LblMetabooks = new QLabel(QStringLiteral("Metabooks"), this);
    LblMetabooks->setObjectName(QStringLiteral("LblMetabooks"));
    LblMetabooks->setStyleSheet(QStringLiteral("color: grey"));
    // Made visible by BtnSelArqClick only when the file checks out and m_import.isMetabooks() is
    // true.
    LblMetabooks->hide();

    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The keys must match auxplan column names, since loadBuffer fills the grid with SELECT *.
    Grid->setColumns({forms::gridColumn("nbook", "Código", 60), forms::gridColumn("isbn", "ISBN", 110),
                      forms::gridColumn("titulo", "Título", 280), forms::gridColumn("author", "Autor/Modelo", 110),
                      forms::gridColumn("ano", "Ano", 45), forms::gridColumn("edicao", "Ed", 35), forms::gridColumn("statcd", "St", 30),
                      forms::gridColumn("preco", "Preço", 75).money(), forms::gridColumn("pr_venda", "Pr Venda", 75).money(),
                      forms::gridColumn("autor", "Autor", 200)});
    // Rows without a product in red, rows of several products in fuchsia.
    Grid->model()->rowForeground = [this](int row) {
        // nbook is read from the rows currently loaded, so the colour follows every reload of the
        // buffer.
        const QString nbook = Grid->rows().value(row, QStringLiteral("nbook")).toString().trimmed();
        if (nbook.isEmpty()) return QColor(Qt::red);
        if (nbook == kDuplic) return QColor(Qt::magenta);
        // An invalid QColor leaves the grid's default text colour for rows matched to a single
        // product.
        return QColor();
    };

    BtnModelo = button(this, "BtnModelo", QStringLiteral("&Modelo"));
    BtnMetabooks = button(this, "BtnMetabooks", QStringLiteral("&Metabooks"));
    BtnLayout = button(this, "BtnLayout", QStringLiteral("&Layout"));
    BtnRevisao = button(this, "BtnRevisao", QStringLiteral("&Revisão"));
    BtnCadastro = button(this, "BtnCadastro", QStringLiteral("&Cadastro"));
    BtnVis = button(this, "BtnVis", QStringLiteral("&Cad Geral"));
    BtnExcluir = button(this, "BtnExcluir", QStringLiteral("&Excluir"));
    BtnImp = button(this, "BtnImp", QStringLiteral("&Gravar"));
    BtnSair = button(this, "BtnSair", QStringLiteral("Sair"));

    auto* criteria = new QGridLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Editora:"), this), 0, 0);
    criteria->addWidget(EdtEdit, 0, 1, 1, 3);
    criteria->addWidget(new QLabel(QStringLiteral("Autor:"), this), 1, 0);
    criteria->addWidget(Autor, 1, 1);
    criteria->addWidget(new QLabel(QStringLiteral("Origem:"), this), 1, 2);
    criteria->addWidget(Origem, 1, 3);
    criteria->addWidget(new QLabel(QStringLiteral("Moeda:"), this), 2, 0);
    criteria->addWidget(Moeda, 2, 1);
    criteria->addWidget(new QLabel(QStringLiteral("Data:"), this), 2, 2);
    criteria->addWidget(FormatoDt, 2, 3);
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Arquivo:"), this));
    file->addWidget(NomeArq, 1);
    file->addWidget(BtnSelArq);
    file->addWidget(BtnImpXLS);
    file->addWidget(BtnZerar);
    file->addWidget(LblMetabooks);
    auto* status = new QHBoxLayout;
    status->addWidget(NaoCad);
    status->addStretch();
    status->addWidget(LblProcesso);
    status->addWidget(Progresso, 1);
    status->addWidget(Total);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnModelo, BtnMetabooks, BtnLayout, BtnRevisao, BtnCadastro, BtnVis, BtnExcluir, BtnImp}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnSair);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(criteria);
    lay->addLayout(file);
    lay->addLayout(status);
    lay->addWidget(Grid, 1);
    lay->addLayout(buttons);

    // Default file questions; the header lets tests replace them before the buttons are clicked.
    askSheetFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Planilha Excel 2007-2010 (*.xlsx);;Planilha Excel 97-2003 (*.xls)"));
    };
    askModelFile = [this] {
        QString f = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Planilha Excel (*.xlsx)"));
        // Appends the extension when it is missing: "modelo" becomes "modelo.xlsx", while
        // "modelo.XLSX" is kept as typed because the test ignores case.
        if (!f.isEmpty() && !f.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) f += QStringLiteral(".xlsx");
        return f;
    };

    // Every code change disables Zerar; the buffer opens only once the code has six characters and
    // the lookup accepts it, so partial typing does not query auxplan.
    connect(EdtEdit, &core::LookupField::changed, this, [this](const QString& code) {
        BtnZerar->setEnabled(false);
        if (code.size() == 6 && EdtEdit->isValid()) AbreAuxPlan();
    });
    connect(EdtEdit->searchButton(), &QToolButton::clicked, this, [this] {
        if (EdtEdit->isValid()) AbreAuxPlan();
    });
    connect(BtnSelArq, &QPushButton::clicked, this, &TFrmImpXLSlv::BtnSelArqClick);
    connect(BtnImpXLS, &QPushButton::clicked, this, &TFrmImpXLSlv::BtnImpXLSClick);
    connect(BtnZerar, &QPushButton::clicked, this, &TFrmImpXLSlv::BtnExcluirFFClick);
    // Switching the filter reloads only when a buffer is shown, so toggling it on an empty dialog
    // does not open auxplan.
    connect(NaoCad, &QCheckBox::toggled, this, [this](bool) {
        if (m_bufferOpen) loadBuffer();
    });
    // Activating a row and the Cadastro button both lead to GridDblClick.
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { GridDblClick(); });
    connect(BtnModelo, &QPushButton::clicked, this, &TFrmImpXLSlv::BtnModeloClick);
    connect(BtnMetabooks, &QPushButton::clicked, this, &TFrmImpXLSlv::BtnMetabooksClick);
    connect(BtnLayout, &QPushButton::clicked, this, &TFrmImpXLSlv::BtnLayoutClick);
    connect(BtnRevisao, &QPushButton::clicked, this, &TFrmImpXLSlv::BtnRevisaoClick);
    connect(BtnCadastro, &QPushButton::clicked, this, &TFrmImpXLSlv::GridDblClick);
    connect(BtnVis, &QPushButton::clicked, this, &TFrmImpXLSlv::BtnVisClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmImpXLSlv::BtnExcluirClick);
    connect(BtnImp, &QPushButton::clicked, this, &TFrmImpXLSlv::BtnImpClick);
    // Sair goes through close(), so closeEvent asks before rows in the buffer are abandoned.
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

QString TFrmImpXLSlv::publisherCode() const { return EdtEdit->code().trimmed(); }

// For 3 the box reads "Não Cadastrados: 3" and is shown; 0 hides it, but a checked filter stays
// checked.
void TFrmImpXLSlv::showNaoCad(int count) {
    NaoCad->setText(QStringLiteral("Não Cadastrados: ") + QString::number(count));
    NaoCad->setVisible(count > 0);
}

// Reloads the grid from auxplan, ordered by nreg: all rows, or, when NaoCad is checked, only rows
// whose nbook is empty, null or kDuplic. keepNreg restores the current row after a reload, so
// after editing nreg 17 the row with nreg 17 is current again.
void TFrmImpXLSlv::loadBuffer(int keepNreg) {
    if (NaoCad->isChecked())
        Grid->load(m_ctx.db(), QStringLiteral("SELECT * FROM auxplan WHERE COALESCE(nbook, '') = '' OR nbook = :d ORDER BY nreg"),
                   {{QStringLiteral(":d"), kDuplic}});
    else
        Grid->load(m_ctx.db(), QStringLiteral("SELECT * FROM auxplan ORDER BY nreg"));
    m_bufferOpen = true;
    int current = 0;
    // A keepNreg of -1 skips the search; when no row matches, for instance because the filter hid
    // it, the first row becomes current.
    for (int r = 0; keepNreg >= 0 && r < Grid->rows().rowCount(); ++r)
        if (Grid->rows().value(r, QStringLiteral("nreg")).toInt() == keepNreg) current = r;
    if (Grid->rows().rowCount() > 0) Grid->setCurrentRow(current);
}

// Swaps in an empty row set with only an nreg column, so the grid goes blank without touching
// auxplan, and marks the buffer closed so row actions and the close question are skipped.
void TFrmImpXLSlv::closeBuffer() {
    Grid->setRows(report::RowSet(QStringList{QStringLiteral("nreg")}));
    m_bufferOpen = false;
}

// For kOutsideSupplierCode no buffer is opened; only Zerar is enabled. For any other valid code,
// the grid, the unregistered count and the total all come from whatever auxplan holds now.
void TFrmImpXLSlv::AbreAuxPlan() {
    if (publisherCode() == kOutsideSupplierCode) {
        BtnZerar->setEnabled(true);
        return;
    }
    loadBuffer();
    showNaoCad(UnregisteredRowCount(m_ctx));
    Total->setText(QStringLiteral("Total: ") + QString::number(m_ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM auxplan")).toInt()));
    BtnZerar->setEnabled(false);
}

// The path is shown before the check, so the user sees which file was refused. A failed check
// disables import and leaves the previous total in place.
void TFrmImpXLSlv::BtnSelArqClick() {
    const QString path = askSheetFile ? askSheetFile() : QString();
    if (path.isEmpty()) return;
    NomeArq->setText(path);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString message;
    // On failure, ChecaXLS fills message with the text shown to the user below.
    const bool ok = m_import.ChecaXLS(path, &message);
    QApplication::restoreOverrideCursor();
    LblMetabooks->setVisible(ok && m_import.isMetabooks());
    BtnImpXLS->setEnabled(ok);
    if (!ok) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoImp, message);
        return;
    }
    Total->setText(QStringLiteral("Total: ") + QString::number(m_import.sheetRows()));
}

// The publisher is stored before importRefusal is asked; the other criteria are copied into the
// settings only once no refusal is returned.
void TFrmImpXLSlv::BtnImpXLSClick() {
    m_import.settings.publisher = publisherCode();
    const QString refusal = m_import.importRefusal();
    if (!refusal.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoImp, refusal);
        return;
    }
    m_import.settings.authorStyle = Autor->currentIndex() == 1 ? AuthorStyle::Abnt : AuthorStyle::Normal;
    m_import.settings.origem = Origem->currentText() == QLatin1String("Importado") ? QStringLiteral("I") : QStringLiteral("D");
    m_import.settings.moeda = Moeda->currentText();
    m_import.settings.dateOrder = FormatoDt->currentText() == QLatin1String("mm/dd/aa") ? DateOrder::MonthDay : DateOrder::DayMonth;
    // The import date comes from the context clock rather than the local machine.
    m_import.settings.today = m_ctx.clock().pegaData();

    // By default importSheet is told to empty the buffer; only for kOutsideSupplierCode with rows
    // already in auxplan is the user asked, and answering No passes false.
    bool emptyBuffer = true;
    if (m_ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM auxplan")).toInt() > 0 && publisherCode() == kOutsideSupplierCode)
        emptyBuffer = core::askYesNo(this, kAtencaoImp, QStringLiteral("Zerar planilha atual para nova importação?"));

    BtnImpXLS->setEnabled(false);
    LblProcesso->show();
    Progresso->setRange(0, m_import.sheetRows());
    Progresso->setValue(0);
    Progresso->show();
    int done = 0;
    const bool ok = guarded(this, [&] {
        // processEvents excludes user input, so the bar and the count repaint while clicks and
        // keys cannot start another action mid-import.
        done = m_import.importSheet(emptyBuffer, [this](int n) {
            Total->setText(QStringLiteral("Qtde: ") + QString::number(n));
            Progresso->setValue(n);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    Progresso->hide();
    LblProcesso->hide();
    // On failure, Total is cleared and the import button stays disabled until a file is selected
    // again.
    if (!ok) {
        Total->clear();
        return;
    }
    // The unmatched count comes from the import session; Total shows the number of rows
    // importSheet returned.
    showNaoCad(m_import.naoCad);
    Total->setText(QStringLiteral("Total: ") + QString::number(done));
    loadBuffer();
}

// Resolves the current row to a product code and stores it with refreshRow. A kDuplic row lets the
// user choose among the matching products. Any other row needs permission, then opens the product
// form, either to alter the matched product or to include a new one prefilled from the row.
// Nothing is stored if the choice or form is cancelled.
void TFrmImpXLSlv::GridDblClick() {
    if (!m_bufferOpen) return;
    const QVariantMap row = Grid->currentRecord();
    if (row.isEmpty()) return;
    const int nreg = row.value(QStringLiteral("nreg")).toInt();
    const QString nbook = row.value(QStringLiteral("nbook")).toString().trimmed();
    QString code;
    if (nbook == kDuplic) {
        const auto chosen = ChooseAmongDuplicates(m_ctx, row.value(QStringLiteral("isbn")).toString(),
                                                  row.value(QStringLiteral("titulo")).toString(), QString(), this);
        if (!chosen) return;
        code = chosen->nbook;
    } else {
        if (!UserMayRegisterProducts(m_ctx)) {
            core::showMessage(this, core::MsgIcon::Warning, kAtencaoImp, QStringLiteral("Usuário sem permissão para cadastrar produtos."));
            return;
        }
        // makeProductForm lets the shell supply another form; the unique_ptr destroys whichever
        // form is used when this method returns.
        std::unique_ptr<TFrmCadLv> made = makeProductForm ? makeProductForm(this) : std::make_unique<TFrmCadLv>(m_ctx, this);
        TFrmCadLv& form = *made;
        if (!nbook.isEmpty()) {
            form.SoAlterar = true;
            form.vNbook = nbook;
        } else {
            form.SoIncluir = true;
            ProductPrefill p;
            p.title = row.value(QStringLiteral("titulo")).toString().trimmed();
            const QString isbn = row.value(QStringLiteral("isbn")).toString().trimmed();
            // An ISBN equal to kIsbnInvalido is not carried into the new product; the title, NCM
            // and both prices always are.
            if (isbn != kIsbnInvalido) p.isbn = isbn;
            const QString pub = row.value(QStringLiteral("publisher")).toString().trimmed();
            // The supplier is the row's publisher when present. If it is empty, the typed code is
            // used, unless that code is kOutsideSupplierCode, in which case the supplier stays
            // empty.
            p.supplier = pub.isEmpty() && publisherCode() != kOutsideSupplierCode ? publisherCode() : pub;
            p.ncm = row.value(QStringLiteral("ncm")).toString().trimmed();
            p.list = Money::fromDouble(row.value(QStringLiteral("preco")).toDouble());
            p.cost = Money::fromDouble(row.value(QStringLiteral("prcusto")).toDouble());
            form.Importacao = p;
        }
        form.exec();
        // A form closed without selection, or returning an empty vNbook, leaves the row unchanged.
        if (!form.Selecionado || form.vNbook.trimmed().isEmpty()) return;
        code = form.vNbook.trimmed();
    }
    bool refreshed = false;
    if (!guarded(this, [&] { refreshed = m_import.refreshRow(nreg, code); })) return;
    // Lowers the count only for a row that was unmatched or duplicated and only when refreshRow
    // reports success, never below zero. Registering a red row turns 4 into 3; editing an already
    // matched row leaves 4.
    if (refreshed && (nbook.isEmpty() || nbook == kDuplic) && m_import.naoCad > 0) --m_import.naoCad;
    showNaoCad(m_import.naoCad);
    loadBuffer(nreg);
}

// Deletes only the buffered row with that nreg; the reload then makes the first row current, and
// Total keeps its earlier value.
void TFrmImpXLSlv::BtnExcluirClick() {
    if (!m_bufferOpen) return;
    const QVariantMap row = Grid->currentRecord();
    if (row.isEmpty()) return;
    if (!core::askYesNo(this, kAtencaoImp,
                        row.value(QStringLiteral("isbn")).toString().trimmed() + QStringLiteral(" - ") +
                            row.value(QStringLiteral("titulo")).toString().trimmed() + QStringLiteral("\nDeseja excluir este item da planilha?")))
        return;
    const int nreg = row.value(QStringLiteral("nreg")).toInt();
    if (!guarded(this, [&] { m_ctx.db().execute(QStringLiteral("DELETE FROM auxplan WHERE nreg = :n"), {{QStringLiteral(":n"), nreg}}); }))
        return;
    loadBuffer();
}

// The review form opens only while some buffered row lacks a publisher or a subj1. The braces
// destroy the form before the reload, which also marks the buffer open even if it was closed
// before.
void TFrmImpXLSlv::BtnRevisaoClick() {
    if (!m_ctx.db().exists(QStringLiteral("SELECT 1 FROM auxplan WHERE COALESCE(publisher, '') = '' OR COALESCE(subj1, '') = ''"))) {
        core::showMessage(this, core::MsgIcon::Information, kAtencaoImp, QStringLiteral("Todos os registros foram revisados"));
        return;
    }
    {
        TFrmRevBdExt review(m_ctx, this);
        review.NomeFFExt->setText(EdtEdit->name());
        review.exec();
    }
    loadBuffer();
}

void TFrmImpXLSlv::BtnVisClick() {
    if (!m_bufferOpen) return;
    if (!core::askYesNo(this, kCadGeral,
                        QStringLiteral("Você irá incluir automaticamente os produtos não cadastrados,\nque possuam isbn válido (ou sem isbn "
                                       "quando for usado), editora e especialidade. Continuar?")))
        return;
    // usedCopies is set when the loaded sheet had a CONSERVACAO column.
    AutoRegistration options;
    options.publisher = publisherCode();
    options.usedCopies = m_import.hasColumn(QStringLiteral("CONSERVACAO"));
    // The barcode question is asked only when RowsWithoutBarcode counts rows. No is preselected,
    // so pressing Enter keeps internal barcodes off.
    if (RowsWithoutBarcode(m_ctx) > 0) {
        core::MsgButtons no;
        no.preselected = core::MsgButton::No;
        options.internalBarcodes = core::ask(this, kCadGeral, QStringLiteral("Gerar ISBN interno para produtos com ISBN Inválido ou Nulo?"), no) ==
                                   core::MsgButton::Yes;
    }
    // The maximum is the number of rows the grid shows, which is smaller while the NaoCad filter
    // is on.
    Progresso->setRange(0, Grid->rows().rowCount());
    Progresso->setValue(0);
    Progresso->show();
    const bool ok = guarded(this, [&] {
        CadGeral(m_ctx, options, [this](int n) {
            Total->setText(QStringLiteral("Qtde: ") + QString::number(n));
            Progresso->setValue(n);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    Progresso->hide();
    // The session count is reset on success, but the label is rebuilt from UnregisteredRowCount,
    // so rows CadGeral left unregistered still show.
    if (ok) m_import.naoCad = 0;
    showNaoCad(UnregisteredRowCount(m_ctx));
    loadBuffer();
}

void TFrmImpXLSlv::BtnImpClick() {
    // The question counts what the buffer holds now, whichever session imported it.
    if (UnregisteredRowCount(m_ctx) > 0 &&
        !core::askYesNo(this, kAtencaoImp, QStringLiteral("Existem produtos não cadastrados/duplicados, que não serão atualizados. Continuar?")))
        return;
    // This maximum counts every buffered row, regardless of the grid filter.
    Progresso->setRange(0, m_ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM auxplan")).toInt());
    Progresso->setValue(0);
    Progresso->show();
    const bool ok = guarded(this, [&] {
        GravarPlanilha(m_ctx, [this](int n) {
            Total->setText(QStringLiteral("Qtde: ") + QString::number(n));
            Progresso->setValue(n);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    Progresso->hide();
    if (!ok) return;
    // The grid is emptied and m_closing is set, so any later close or reject skips the abandon
    // question; on failure the dialog stays open with its rows.
    closeBuffer();
    m_closing = true;
    accept();
}

// Clears the outside stock of the typed supplier through ZerarEstoqueExterno after confirmation;
// an empty code does nothing. Afterwards the grid is emptied without this method touching auxplan.
void TFrmImpXLSlv::BtnExcluirFFClick() {
    const QString code = publisherCode();
    if (code.isEmpty()) return;
    if (!core::askYesNo(this, kAtencaoImp, QStringLiteral("Deseja excluir o estoque virtual dessa Editora/Fornecedor?"))) return;
    if (!guarded(this, [&] { ZerarEstoqueExterno(m_ctx, code); })) return;
    closeBuffer();
    core::showMessage(this, core::MsgIcon::Information, kAtencaoImp, QStringLiteral("Estoque externo da Editora/Fornecedor zerado!"));
}

// Writes a template sheet: row 1 holds each column name in bold, row 2 the hint for columns that
// have one. TITULO lands in row 1, column 2, with its hint in row 2, column 2; ISBN, in column 1,
// is the only text column.
void TFrmImpXLSlv::BtnModeloClick() {
    const QString path = askModelFile ? askModelFile() : QString();
    if (path.isEmpty()) return;
    static const char* const kModel[][2] = {
        {"ISBN", ""},
        {"TITULO", "Padrão: Título, Artigo - Ex: Testemunha, A"},
        {"AUTOR_COMPLETO", "Padrão: Sobrenome, Nome - Ex: Andrade, Mário de"},
        {"ANO", "AAAA"},
        {"EDICAO", ""},
        {"PRECO_CAPA", ""},
        {"PRECO_VENDA", ""},
        {"PESO", "(g)"},
        {"QTPAG", ""},
        {"ALTURA", "(cm)"},
        {"LARGURA", "(cm)"},
        {"LOMBADA", "(cm)"},
        {"ASSUNTO", "Nome igual cadastrado no sistema"},
        {"ENCADERNACAO", "Brochura/Capa Dura/Espiral"},
        {"IDIOMA", ""},
        {"STATUS", "Vazio: Normal/ A: Pré-Venda/ X: Esgotado"},
        {"DT_LCTO", ""},
        {"SINOPSE", "Retirar carateres estranhos e aspas"},
        {"LINK_IMG", "Endereço local da imagem ou endereço público na Web"},
    };
    parties::SheetContent sheet;
    sheet.defaultColumnWidth = 23;
    sheet.boldRows = {1};
    sheet.textColumns = {1};
    int col = 0;
    for (const auto& c : kModel) {
        ++col;
        sheet.cells << parties::SheetCell{1, col, QString::fromUtf8(c[0]), std::nullopt};
        // An empty hint gives a false first character, so no blank cell is written for that
        // column.
        if (*c[1]) sheet.cells << parties::SheetCell{2, col, QString::fromUtf8(c[1]), std::nullopt};
    }
    QString error;
    if (parties::WriteSheet(sheet, path, &error))
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Tessaru"), QStringLiteral("Planilha gerada com sucesso."));
    else
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."));
}

// Only shows instructions; nothing is read or changed.
void TFrmImpXLSlv::BtnLayoutClick() {
    core::showMessage(this, core::MsgIcon::Question, QStringLiteral("Layout - Como preparar a planilha para importação"),
                      QStringLiteral("Antes de importar, efetuar os seguintes passos:\n\n"
                                     "1 - A planilha deve possuir a extensão .XLS (Padrão Excel 97-2003).\n"
                                     "2 - Deve conter OBRIGATORIAMENTE os campos ISBN, TITULO e PRECO_VENDA (sem acento).\n"
                                     "3 - Os campos ISBN e TITULO devem ser no formato texto, e o PRECO_VENDA numérico.\n"
                                     "4 - Para alterar outros campos, preparar a planilha conforme Modelo, ou utilizar arquivo gerado a partir "
                                     "de INTEGRAÇÃO > PLANILHAS, utilizando o layout PADRÃO\n"
                                     "5 - Selecionar a tabela inteira (CTRL T) e, na Caixa de Nome (canto superior esquerdo, embaixo do menu), "
                                     "nomeá-la como DADOS.\n\n") +
                          kDuvida);
}

// Only shows instructions for the alternative sheet layout; nothing is read or changed.
void TFrmImpXLSlv::BtnMetabooksClick() {
    core::showMessage(this, core::MsgIcon::Question, QStringLiteral("Como preparar planilha METABOOKS para importação"),
                      QStringLiteral("Antes de importar, efetuar os seguintes passos:\n\n"
                                     "1 - Abrir a planilha gerada pela Metabooks.\n\n"
                                     "2 - Selecionar a tabela inteira (CTRL T) e, na Caixa de Nome (canto superior esquerdo, embaixo do menu), "
                                     "nomeá-la como DADOS e teclar ENTER.\n\n"
                                     "3 - Salvar a planilha com a extensão .XLS (Padrão Excel 97-2003)\n\n") +
                          kDuvida);
}

// Closing needs no question once m_closing is set, when no buffer is open or when the grid is
// empty; otherwise the user confirms abandoning the rows.
bool TFrmImpXLSlv::mayClose() {
    if (m_closing || !m_bufferOpen || Grid->rows().rowCount() == 0) return true;
    return core::askYesNo(this, kAtencaoImp, QStringLiteral("Deseja abandonar os dados e sair?"));
}

// An ignored event keeps the dialog open. On Yes, m_closing is set first, so the reject that
// QDialog::closeEvent can trigger does not ask a second time.
void TFrmImpXLSlv::closeEvent(QCloseEvent* e) {
    if (!mayClose()) {
        e->ignore();
        return;
    }
    m_closing = true;
    QDialog::closeEvent(e);
}

// Escape and other rejects ask the same question as closing the window, and set m_closing so the
// question is not repeated.
void TFrmImpXLSlv::reject() {
    if (!mayClose()) return;
    m_closing = true;
    QDialog::reject();
}

}  // namespace zc::catalog
