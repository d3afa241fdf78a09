/*
 * Builds the price-list criteria dialog, turns its choices into a PriceListFilter and sends the
 * matching rows either to a printed report or to an .xlsx spreadsheet. The constructor lays out
 * the publisher and speciality rows, whose labels follow the typed codes, and adds Limpar and
 * Planilha to the button bar. GeraSQL is the one path both outputs take: it fetches the rows under
 * a wait cursor, warns and returns an empty set when nothing matches, and builds the title.
 * makeReport picks columns by mode and grouping, while BtnExcelClick refuses the Geral grouping;
 * setEvent narrows the list to one event party.
 */
#include "stock/forms/FrmCLpEst.h"

#include "stock/forms/ProductPick.h"
#include "stock/forms/StockMessages.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/LookupSearchDialog.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace zc::stock {

namespace {

using report::col;

// Label text while the speciality code is empty; the textChanged handler puts it back whenever the
// field is cleared.
const QString kTodasEspec = QStringLiteral("Todas as especialidades");

// Adds the items in the given order, and filter() casts currentIndex straight to the enums, so the
// item order must follow the enum order.
QComboBox* choices(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

// Opens the search dialog of the lookup kind; the code chosen, or empty.
QString searchCode(core::AppContext& ctx, QWidget* parent, const core::LookupField& kind) {
    // The dialog is modal and lives only for this call; a cancelled search yields an empty string,
    // which the button handlers take as "leave the field as it is".
    core::LookupSearchDialog dlg(ctx.db(), kind, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.chosenCode() : QString();
}

}  // namespace

// The mode is fixed for the form's lifetime and decides both the window title and the extra report
// columns.
TFrmCLpEst::TFrmCLpEst(core::AppContext& ctx, PriceListMode mode, QWidget* parent) : core::TFrmModFiltro(ctx, parent), m_mode(mode) {
    setObjectName(QStringLiteral("TFrmCLpEst"));
    setWindowTitle(PriceListCaption(mode));
    EdtEdit = UpperCaseEdit(this, "EdtEdit");
    // Six characters is the length at which the textChanged handler starts looking the publisher
    // up.
    EdtEdit->setMaxLength(6);
    EdtEdit->setToolTip(QStringLiteral("Digite o código da Editora"));
    auto* btnEditora = new QToolButton(this);
    btnEditora->setObjectName(QStringLiteral("BtnEditora"));
    btnEditora->setText(QStringLiteral("&E"));
    LblEditora = new QLabel(kTodasEditoras, this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    auto* edRow = new QHBoxLayout;
    edRow->addWidget(EdtEdit);
    edRow->addWidget(btnEditora);
    // Stretch factor 1 gives the name label all the width left after the code field and the
    // button.
    edRow->addWidget(LblEditora, 1);
    EdtEspec = UpperCaseEdit(this, "EdtEspec");
    EdtEspec->setMaxLength(3);
    auto* btnEspec = new QToolButton(this);
    btnEspec->setObjectName(QStringLiteral("BtnEspec"));
    btnEspec->setText(QStringLiteral("&S"));
    LblEspec = new QLabel(kTodasEspec, this);
    LblEspec->setObjectName(QStringLiteral("LblEspec"));
    auto* esRow = new QHBoxLayout;
    esRow->addWidget(EdtEspec);
    esRow->addWidget(btnEspec);
    esRow->addWidget(LblEspec, 1);
    EdtOrdem = choices(this, "EdtOrdem", {QStringLiteral("Código"), QStringLiteral("Autor"), QStringLiteral("Título")});
    EdtGrupo = choices(this, "EdtGrupo", {QStringLiteral("Geral"), QStringLiteral("Editora"), QStringLiteral("Especialidade")});
    RGValor = choices(this, "RGValor", {QStringLiteral("Preço de Venda Atual"), QStringLiteral("Preço de Custo Médio")});
    // Index 1 ("Estoque Próprio") becomes ownStock in filter(); index 0 means physical stock.
    RGTpEstoque = choices(this, "RGTpEstoque", {QStringLiteral("Estoque Físico"), QStringLiteral("Estoque Próprio")});
    criteria()->addRow(QStringLiteral("Editora:"), edRow);
    criteria()->addRow(QStringLiteral("Especialidade:"), esRow);
    criteria()->addRow(QStringLiteral("Classificação:"), EdtOrdem);
    criteria()->addRow(QStringLiteral("Agrupar:"), EdtGrupo);
    criteria()->addRow(QStringLiteral("Valor do Produto"), RGValor);
    criteria()->addRow(QStringLiteral("Visualizar"), RGTpEstoque);

    auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout());
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), Panel1);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    BtnExcel = new QPushButton(QStringLiteral("&Planilha"), Panel1);
    BtnExcel->setObjectName(QStringLiteral("BtnExcel"));
    for (QPushButton* b : {BtnLimpar, BtnExcel}) {
        b->setAutoDefault(false);
        // Inserts each button ahead of the bar's last two items; with four items, Limpar goes to
        // position 2 and Planilha to 3, so they keep their order and stay before the closing pair.
        bar->insertWidget(bar->count() - 2, b);
    }

    // The label shows the supplier name only once six characters are typed and a supplier is
    // found; an empty code shows "all publishers", and a partial or unknown code such as "ABC"
    // blanks it.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed();
        const auto p = code.size() >= 6 ? core::OpenSupplierByCode(m_ctx.db(), code) : std::nullopt;
        LblEditora->setText(p ? p->nome : (code.isEmpty() ? kTodasEditoras : QString()));
    });
    // Queries the espec table on every non-empty change, so the label holds whatever name the
    // current code finds.
    connect(EdtEspec, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed();
        LblEspec->setText(code.isEmpty() ? kTodasEspec
                                         : m_ctx.db().scalar(QStringLiteral("SELECT nome FROM espec WHERE codigo = :c"),
                                                             {{QStringLiteral(":c"), code}}).toString());
    });
    // Setting the chosen code fires textChanged, which fills LblEditora, so the label needs no
    // separate update here.
    connect(btnEditora, &QToolButton::clicked, this, [this] {
        core::PartyLookup kind(m_ctx.db(), QStringLiteral("F"));
        const QString code = searchCode(m_ctx, this, kind);
        if (code.isEmpty()) return;
        EdtEdit->setText(code);
        EdtEdit->setFocus();
    });
    connect(btnEspec, &QToolButton::clicked, this, [this] {
        core::CodeTableLookup kind(m_ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"));
        const QString code = searchCode(m_ctx, this, kind);
        if (code.isEmpty()) return;
        EdtEspec->setText(code);
        EdtEspec->setFocus();
    });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnExcel, &QPushButton::clicked, this, [this] { BtnExcelClick(); });
    // Default file prompt; a test can assign its own function before calling BtnExcelClick.
    askFileName = [this] { return QFileDialog::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("Planilha Excel (*.xlsx)")); };
}

// The trimmed party goes into the filter, and the label pads the untrimmed party to eight
// characters; "C1" and "Feira" give "C1       Feira". A non-empty party also switches the title to
// the event name and drops the Dep column.
void TFrmCLpEst::setEvent(const QString& party, const QString& name) {
    m_eventParty = party.trimmed();
    m_eventName = name;
    LblProcesso->setText(party.leftJustified(8, QLatin1Char(' ')) + QStringLiteral(" ") + name);
}

// Only publisher, speciality, order and grouping are reset; the value and stock-type choices keep
// their state. Clearing the edits resets their labels through textChanged.
void TFrmCLpEst::BtnLimparClick() {
    EdtEdit->clear();
    EdtEspec->clear();
    EdtOrdem->setCurrentIndex(0);
    EdtGrupo->setCurrentIndex(0);
    EdtEdit->setFocus();
}

// Each index becomes an enum value by position, so "Especialidade" at index 2 gives PriceListGroup
// value 2; the two-choice combos become booleans true at index 1.
PriceListFilter TFrmCLpEst::filter() const {
    PriceListFilter f;
    f.mode = m_mode;
    f.eventParty = m_eventParty;
    f.publisher = EdtEdit->text().trimmed();
    f.espec = EdtEspec->text().trimmed();
    f.order = PriceListOrder(EdtOrdem->currentIndex());
    f.group = PriceListGroup(EdtGrupo->currentIndex());
    f.atCost = RGValor->currentIndex() == 1;
    f.ownStock = RGTpEstoque->currentIndex() == 1;
    return f;
}

report::RowSet TFrmCLpEst::GeraSQL(QString* title) {
    // The cursor is restored on both exits; an exception from PriceListRows is rethrown so the
    // caller still sees it, but without a stuck wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    try {
        rows = PriceListRows(m_ctx, filter());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The title is left untouched on this path, so callers must test the row set before using it.
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Não existe estoque com estes critérios"));
        EdtEdit->setFocus();
        return rows;
    }
    // Without an event the base is the mode caption, otherwise the event name cut to 50
    // characters; a publisher code then appends " - Editora: " and the name shown in LblEditora.
    QString t = m_eventParty.isEmpty() ? PriceListCaption(m_mode) : m_eventName.left(50);
    if (!EdtEdit->text().trimmed().isEmpty()) t += QStringLiteral(" - Editora: ") + LblEditora->text();
    if (!EdtEspec->text().trimmed().isEmpty()) t += QStringLiteral(" - Espec: ") + LblEspec->text();
    *title = t;
    return rows;
}

std::unique_ptr<core::TFrmModRel> TFrmCLpEst::makeReport() {
    QString title;
    report::RowSet rows = GeraSQL(&title);
    // Null tells the base form there is nothing to show; the warning has already been given by
    // GeraSQL.
    if (rows.isEmpty()) return nullptr;
    const PriceListGroup group = PriceListGroup(EdtGrupo->currentIndex());
    const bool event = !m_eventParty.isEmpty();
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    r.title = title;
    // Description has no width, so it takes the space left by the fixed columns.
    r.columns = {col("nbook", "#Código", 50), col("isbn1", group == PriceListGroup::Geral ? "ISBN/C.Barras" : "ISBN/CBarras", 90),
                 col("descricao", "Descrição")};
    // Geral prints the quantity as "Disp", grouped lists as "Qtde".
    const char* qtyHead = group == PriceListGroup::Geral ? "Disp" : "Qtde";
    switch (m_mode) {
    case PriceListMode::EstoqueMinimo:
        r.columns.push_back(col("estmin", "Est Min", 45).quantity());
        r.columns.push_back(col("qtde", qtyHead, 45).quantity().sum());
        r.columns.push_back(col("valor", "Preço R$", 65).money());
        break;
    case PriceListMode::Promocao:
        r.columns.push_back(col("disp", "Disp", 45).quantity().sum());
        r.columns.push_back(col("list", "De:", 65).money());
        r.columns.push_back(col("valor", "Por:", 65).money());
        break;
    case PriceListMode::ListaPrecos:
        // Dep appears only outside event mode, since an event list comes from the party's goods.
        if (!event) r.columns.push_back(col("dp", "Dep", 45).quantity().sum());
        r.columns.push_back(col("qtde", qtyHead, 45).quantity().sum());
        r.columns.push_back(col("valor", "Preço R$", 65).money());
        break;
    case PriceListMode::Disponivel:
        r.columns.push_back(col("qtde", qtyHead, 45).quantity().sum());
        r.columns.push_back(col("valor", "Preço R$", 65).money());
        break;
    }
    // Every mode ends with the summed Valor column, which feeds the group footers and the summary.
    r.columns.push_back(col("total", "Valor", 75).money().sum());
    // Editora and Especialidade each add one group band keyed on that field, headed by its value
    // and closed by a subtotal; Geral has no groups.
    if (group == PriceListGroup::Editora) r.groups = {report::group("editora").header("{editora}").footer("Total:")};
    if (group == PriceListGroup::Especialidade) r.groups = {report::group("especialidade").header("{especialidade}").footer("Total:")};
    r.summary = group == PriceListGroup::Geral ? QStringLiteral("Total:") : QStringLiteral("Total Geral:");
    rel->setRows(std::move(rows));
    return rel;
}

void TFrmCLpEst::BtnExcelClick() {
    const PriceListGroup group = PriceListGroup(EdtGrupo->currentIndex());
    // Checked before any query runs, so a Geral request costs no database work.
    if (group == PriceListGroup::Geral) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                          QStringLiteral("Para criar uma planilha defina um grupo: Editora ou Especialidade"));
        return;
    }
    QString title;
    const report::RowSet rows = GeraSQL(&title);
    if (rows.isEmpty()) return;
    // An unset askFileName counts as a cancelled prompt.
    QString path = askFileName ? askFileName() : QString();
    if (path.isEmpty()) return;
    // The case-insensitive check leaves "Lista.XLSX" alone and turns "lista" into "lista.xlsx".
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // On failure the writer fills error, which is shown in the message below.
    const bool ok = WritePriceListSheet(rows, group, title, path, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Não foi possível gravar o arquivo.\nErro: ") + error);
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Arquivo gerado com sucesso."));
}

// The form lives on the stack and exec blocks until it closes.
void OpenPriceList(core::AppContext& ctx, QWidget* parent, PriceListMode mode) {
    TFrmCLpEst form(ctx, mode, parent);
    form.exec();
}

}  // namespace zc::stock
