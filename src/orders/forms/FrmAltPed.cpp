/*
 * A dialog for editing one order line: product details, quantity and prices, the branch and, for
 * import documents, tabs of taxes and import-declaration data. The line's rules are applied by
 * OrderLineEditor, which the dialog owns. FormShow copies its product, prices and import values
 * into the widgets, and CalcTotais passes typed prices to reconcile and shows the reconciled
 * values. BtnOKClick copies the branch and import fields back before accept decides, asking its
 * questions through AltPedUi. setNeighbours optionally enables the branch-stock, supplier-stock
 * and product-card buttons, which delegate to OrderLineNeighbours.
 */
#include "orders/forms/FrmAltPed.h"

#include "core/Edition.h"
#include "core/AppContext.h"
#include "core/TextRoutines.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QuantityEdit.h"
#include "orders/OrderEngine.h"
#include "orders/forms/OrderLineNeighbours.h"
#include "orders/SystemRow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zc::orders {

namespace {
const QString kAltPedCaption = QStringLiteral("Atenção!");

// The list order is the stored code minus one: FormShow selects index tpviatransp - 1 and
// collectImport stores index + 1, so a reorder changes the saved codes.
const QStringList kViasTransporte = {
    QStringLiteral("Marítima"),    QStringLiteral("Fluvial"),    QStringLiteral("Lacustre"),
    QStringLiteral("Aérea"),       QStringLiteral("Postal"),     QStringLiteral("Ferroviária"),
    QStringLiteral("Rodoviária"),  QStringLiteral("Conduto/Rede Transmissão"),
    QStringLiteral("Meios Próprios"), QStringLiteral("Entrada/Saída ficta")};
// Same rule as kViasTransporte, for tpintermedio codes 1 to 3.
const QStringList kIntermedios = {QStringLiteral("Importação por conta própria"),
                                  QStringLiteral("Importação por conta e ordem"),
                                  QStringLiteral("Importação por encomenda")};

// Binding code to its label; an unknown or empty code shows nothing.
QString bindingName(const QString& b) {
    if (b == QLatin1String("P")) return QStringLiteral("Brochura");
    if (b == QLatin1String("S")) return QStringLiteral("Espiral");
    if (b == QLatin1String("C")) return QStringLiteral("Capa Dura");
    if (b == QLatin1String("E")) return QStringLiteral("E-BOOK");
    return {};
}

// The checks' questions as message boxes of this dialog.
class AltPedUi : public LineCheckUi {
public:
    explicit AltPedUi(TFrmAltPed* form) : m_form(form) {}
    // Shows the refusal, then focuses the field the check names; Declaration and any unlisted
    // field fall to the DI number. For Declaration, tab 4, the DI page, is made current first so
    // that edit can be visible.
    void refuse(const QString& text, Field focus) override {
        core::showMessage(m_form, core::MsgIcon::Critical, kAltPedCaption, text);
        QWidget* w = focus == Field::Quantity    ? static_cast<QWidget*>(m_form->DBQtde)
                     : focus == Field::ListPrice ? m_form->DBPrLista
                     : focus == Field::Discount  ? m_form->DBDesc
                     : focus == Field::UnitPrice ? m_form->DBPrUnit
                                                 : m_form->EdtDI;
        if (focus == Field::Declaration) m_form->PGImportacao->setCurrentIndex(4);
        // Focus moves only to a visible, enabled widget, so a refusal on a disabled price edit
        // leaves focus where it was.
        if (w->isVisible() && w->isEnabled()) w->setFocus();
    }
    // Only an explicit Yes confirms; noByDefault preselects No.
    bool confirm(const QString& text, bool noByDefault) override {
        core::MsgButtons b;
        if (noByDefault) b.preselected = core::MsgButton::No;
        return core::ask(m_form, kAltPedCaption, text, b) == core::MsgButton::Yes;
    }
    Duplicate askDuplicate(const QString& text) override {
        // Yes adds to the existing line, No makes a new line, and Cancel or any other answer
        // cancels.
        switch (core::ask(m_form, kAltPedCaption, text, core::yesNoCancel())) {
        case core::MsgButton::Yes: return Duplicate::AddToExisting;
        case core::MsgButton::No: return Duplicate::NewLine;
        default: return Duplicate::Cancel;
        }
    }

private:
    TFrmAltPed* m_form;
};

// Money edit with two decimals unless told otherwise.
core::MoneyEdit* altPedMoney(QWidget* parent, int decimals = 2) {
    auto* e = new core::MoneyEdit(parent);
    e->setDecimals(decimals);
    return e;
}

QLineEdit* altPedText(QWidget* parent, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    return e;
}
}  // namespace

// This constructor gives the editor a product code and the next one a line index; both build the
// widgets and then fill them.
TFrmAltPed::TFrmAltPed(core::AppContext& ctx, OrderEngine& engine, const LineDocument& doc, const QString& nbook,
                       QList<ImportDeclaration>* declarations, QWidget* parent)
    : TFrmPerg(ctx, parent), m_engine(engine),
      m_editor(std::make_unique<OrderLineEditor>(ctx, engine, doc, nbook, declarations)) {
    // build must run before FormShow, which fills the widgets build creates.
    build();
    FormShow();
}

TFrmAltPed::TFrmAltPed(core::AppContext& ctx, OrderEngine& engine, const LineDocument& doc, int lineIndex,
                       QList<ImportDeclaration>* declarations, QWidget* parent)
    : TFrmPerg(ctx, parent), m_engine(engine),
      m_editor(std::make_unique<OrderLineEditor>(ctx, engine, doc, lineIndex, declarations)) {
    build();
    FormShow();
}

TFrmAltPed::~TFrmAltPed() = default;

void TFrmAltPed::build() {
    setObjectName(QStringLiteral("FrmAltPed"));
    QWidget* c = content();
    auto* main = new QVBoxLayout(c);
    main->setContentsMargins(0, 0, 0, 0);

    auto* info = new QGridLayout;
    // Creates each info label with an object name matching its member.
    auto lbl = [c](const char* name) {
        auto* l = new QLabel(c);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Nbook = lbl("Nbook");
    ISBN = lbl("ISBN");
    // The ISBN can be selected with the mouse; BtnCopiaISBN copies the editor's isbn1 to the
    // clipboard.
    ISBN->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Author = lbl("Author");
    Titulo = lbl("Titulo");
    Titulo->setWordWrap(true);
    Edicao = lbl("Edicao");
    Ano = lbl("Ano");
    Estoque = lbl("Estoque");
    Editora = lbl("Editora");
    Espec = lbl("Espec");
    Status = lbl("Status");
    Encad = lbl("Encad");
    BtnCopiaISBN = new QPushButton(QStringLiteral("Copiar"), c);
    BtnCopiaISBN->setToolTip(QStringLiteral("Copia o ISBN"));
    // r advances after the last widget of each row, giving the labels rows 0 to 7.
    int r = 0;
    info->addWidget(new QLabel(QStringLiteral("Código:"), c), r, 0);
    info->addWidget(Nbook, r, 1);
    info->addWidget(new QLabel(QStringLiteral("ISBN:"), c), r, 2);
    info->addWidget(ISBN, r, 3);
    info->addWidget(BtnCopiaISBN, r++, 4);
    info->addWidget(new QLabel(QStringLiteral("Autor:"), c), r, 0);
    info->addWidget(Author, r++, 1, 1, 4);
    info->addWidget(new QLabel(QStringLiteral("Título:"), c), r, 0);
    info->addWidget(Titulo, r++, 1, 1, 4);
    info->addWidget(new QLabel(QStringLiteral("Edição:"), c), r, 0);
    info->addWidget(Edicao, r, 1);
    info->addWidget(new QLabel(QStringLiteral("Ano:"), c), r, 2);
    info->addWidget(Ano, r, 3);
    info->addWidget(Encad, r++, 4);
    info->addWidget(new QLabel(QStringLiteral("Estoque:"), c), r, 0);
    info->addWidget(Estoque, r++, 1, 1, 4);
    info->addWidget(new QLabel(QStringLiteral("Editora:"), c), r, 0);
    info->addWidget(Editora, r++, 1, 1, 4);
    info->addWidget(new QLabel(QStringLiteral("Assunto:"), c), r, 0);
    info->addWidget(Espec, r++, 1, 1, 4);
    info->addWidget(new QLabel(QStringLiteral("Status:"), c), r, 0);
    info->addWidget(Status, r++, 1, 1, 4);
    main->addLayout(info);

    auto* prices = new QGridLayout;
    DBQtde = new core::QuantityEdit(c);
    DBQtde->setObjectName(QStringLiteral("DBQtde"));
    // Quantities cannot be negative in this edit.
    DBQtde->setAllowNegative(false);
    DBPrLista = altPedMoney(c);
    DBPrLista->setObjectName(QStringLiteral("DBPrLista"));
    DBDesc = altPedMoney(c);
    DBDesc->setObjectName(QStringLiteral("DBDesc"));
    DBPrUnit = altPedMoney(c);
    DBPrUnit->setObjectName(QStringLiteral("DBPrUnit"));
    // Shows 0,00 only until showPrices writes the editor's total.
    Total = new QLabel(QStringLiteral("0,00"), c);
    Total->setObjectName(QStringLiteral("Total"));
    Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblPreco = new QLabel(QStringLiteral("Preço de Lista:"), c);
    prices->addWidget(new QLabel(QStringLiteral("Quantidade:"), c), 0, 0);
    prices->addWidget(LblPreco, 0, 1);
    prices->addWidget(new QLabel(QStringLiteral("Desconto %:"), c), 0, 2);
    prices->addWidget(new QLabel(QStringLiteral("Preço Unitário:"), c), 0, 3);
    prices->addWidget(new QLabel(QStringLiteral("Total:"), c), 0, 4);
    prices->addWidget(DBQtde, 1, 0);
    prices->addWidget(DBPrLista, 1, 1);
    prices->addWidget(DBDesc, 1, 2);
    prices->addWidget(DBPrUnit, 1, 3);
    prices->addWidget(Total, 1, 4);
    main->addLayout(prices);

    PnFilial = new QWidget(c);
    auto* fil = new QHBoxLayout(PnFilial);
    fil->setContentsMargins(0, 0, 0, 0);
    // The branch lookup reads from the session's database connection.
    DBFilial = new core::BranchLookup(m_ctx.db(), PnFilial);
    DBFilial->setObjectName(QStringLiteral("DBFilial"));
    LblFilial = new QLabel(PnFilial);
    fil->addWidget(new QLabel(QStringLiteral("Filial:"), PnFilial));
    fil->addWidget(DBFilial);
    fil->addWidget(LblFilial, 1);
    main->addWidget(PnFilial);
    // The label beside the branch lookup follows every change of the code.
    connect(DBFilial, &core::LookupField::changed, this, [this] { LblFilial->setText(DBFilial->name()); });

    PGImportacao = new QTabWidget(c);
    PGImportacao->setObjectName(QStringLiteral("PGImportacao"));
    // Each call appends a tab, so pages get indices in call order: ICMS 0, IPI 1, PIS/COFINS 2,
    // Frete/Seguro/Outros 3, DI 4, Adição 5. AltPedUi::refuse relies on DI being 4.
    auto page = [this](const QString& title) {
        auto* w = new QWidget(PGImportacao);
        PGImportacao->addTab(w, title);
        return new QFormLayout(w);
    };
    QFormLayout* icms = page(QStringLiteral("ICMS"));
    EdtCST = altPedText(c, 3);
    EdtBaseICMS = altPedMoney(c);
    EdtAliqICMS = altPedMoney(c);
    EdtICMS = altPedMoney(c);
    icms->addRow(QStringLiteral("CST:"), EdtCST);
    icms->addRow(QStringLiteral("Base:"), EdtBaseICMS);
    icms->addRow(QStringLiteral("Alíquota:"), EdtAliqICMS);
    icms->addRow(QStringLiteral("Valor:"), EdtICMS);
    QFormLayout* ipi = page(QStringLiteral("IPI"));
    EdtBaseIPI = altPedMoney(c);
    EdtAliqIPI = altPedMoney(c);
    EdtIPI = altPedMoney(c);
    EdtCSTIPI = altPedText(c, 2);
    ipi->addRow(QStringLiteral("Base:"), EdtBaseIPI);
    ipi->addRow(QStringLiteral("Alíquota:"), EdtAliqIPI);
    ipi->addRow(QStringLiteral("Valor:"), EdtIPI);
    ipi->addRow(QStringLiteral("CST:"), EdtCSTIPI);
    QFormLayout* pis = page(QStringLiteral("PIS/COFINS"));
    EdtBasePIS = altPedMoney(c);
    // The PIS and COFINS bases are read-only because showPrices sets both to the line total.
    EdtBasePIS->setReadOnly(true);
    EdtAliqPIS = altPedMoney(c);
    EdtPIS = altPedMoney(c);
    EdtCSTPIS = altPedText(c, 2);
    EdtBaseCOFINS = altPedMoney(c);
    EdtBaseCOFINS->setReadOnly(true);
    EdtAliqCOFINS = altPedMoney(c);
    EdtCOFINS = altPedMoney(c);
    EdtCSTCOFINS = altPedText(c, 2);
    pis->addRow(QStringLiteral("Base PIS:"), EdtBasePIS);
    pis->addRow(QStringLiteral("Alíquota PIS:"), EdtAliqPIS);
    pis->addRow(QStringLiteral("Valor PIS:"), EdtPIS);
    pis->addRow(QStringLiteral("CST PIS:"), EdtCSTPIS);
    pis->addRow(QStringLiteral("Base COFINS:"), EdtBaseCOFINS);
    pis->addRow(QStringLiteral("Alíquota COFINS:"), EdtAliqCOFINS);
    pis->addRow(QStringLiteral("Valor COFINS:"), EdtCOFINS);
    pis->addRow(QStringLiteral("CST COFINS:"), EdtCSTCOFINS);
    QFormLayout* fso = page(QStringLiteral("Frete/Seguro/Outros"));
    EdtFrete = altPedMoney(c);
    EdtSeg = altPedMoney(c);
    EdtOutro = altPedMoney(c);
    fso->addRow(QStringLiteral("Frete:"), EdtFrete);
    fso->addRow(QStringLiteral("Seguro:"), EdtSeg);
    fso->addRow(QStringLiteral("Outros:"), EdtOutro);
    QFormLayout* di = page(QStringLiteral("DI"));
    EdtDI = altPedText(c, 10);
    EdtDtDI = new core::DateEdit(c);
    EdtUFDesemb = altPedText(c, 2);
    EdtDtDesemb = new core::DateEdit(c);
    EdtLocDesemb = altPedText(c, 60);
    EdtCodExp = altPedText(c, 60);
    CbViaTransp = new QComboBox(c);
    CbViaTransp->addItems(kViasTransporte);
    EdtAFRMM = altPedMoney(c);
    CbIntermedio = new QComboBox(c);
    CbIntermedio->addItems(kIntermedios);
    EdtCNPJ = altPedText(c, 18);
    EdtUFTerceiro = altPedText(c, 2);
    di->addRow(QStringLiteral("Número DI:"), EdtDI);
    di->addRow(QStringLiteral("Data DI:"), EdtDtDI);
    di->addRow(QStringLiteral("UF Desembaraço:"), EdtUFDesemb);
    di->addRow(QStringLiteral("Data Desembaraço:"), EdtDtDesemb);
    di->addRow(QStringLiteral("Local Desembaraço:"), EdtLocDesemb);
    di->addRow(QStringLiteral("Código Exportador:"), EdtCodExp);
    di->addRow(QStringLiteral("Via Transporte:"), CbViaTransp);
    di->addRow(QStringLiteral("Valor AFRMM:"), EdtAFRMM);
    di->addRow(QStringLiteral("Intermediação:"), CbIntermedio);
    di->addRow(QStringLiteral("CNPJ Adquirente:"), EdtCNPJ);
    di->addRow(QStringLiteral("UF Adquirente:"), EdtUFTerceiro);
    QFormLayout* ad = page(QStringLiteral("Adição"));
    EdtAdicao = altPedText(c, 8);
    EdtAdicao->setValidator(nullptr);
    EdtSeqAdicao = altPedText(c, 8);
    EdtCodFab = altPedText(c, 60);
    EdtVlDesc = altPedMoney(c);
    EdtNDraw = altPedText(c, 8);
    ad->addRow(QStringLiteral("Número Adição:"), EdtAdicao);
    ad->addRow(QStringLiteral("Sequência:"), EdtSeqAdicao);
    ad->addRow(QStringLiteral("Código Fabricante:"), EdtCodFab);
    ad->addRow(QStringLiteral("Valor Desconto:"), EdtVlDesc);
    ad->addRow(QStringLiteral("Drawback:"), EdtNDraw);
    main->addWidget(PGImportacao);

    auto* buttons = new QHBoxLayout;
    BtnEstoque = new QPushButton(QStringLiteral("&Est Filiais"), c);
    BtnEstFFExt = new QPushButton(QStringLiteral("E&st Fornec"), c);
    BtnFicha = new QPushButton(QStringLiteral("&Ficha"), c);
    buttons->addWidget(BtnEstoque);
    buttons->addWidget(BtnEstFFExt);
    buttons->addWidget(BtnFicha);
    buttons->addStretch();
    main->addLayout(buttons);

    // The base dialog's BtnOK runs BtnOKClick, which accepts only after the editor approves.
    connect(BtnOK, &QPushButton::clicked, this, &TFrmAltPed::BtnOKClick);
    connect(BtnCopiaISBN, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_editor->product().isbn1); });
    connect(BtnEstoque, &QPushButton::clicked, this, &TFrmAltPed::BtnEstoqueClick);
    connect(BtnEstFFExt, &QPushButton::clicked, this, &TFrmAltPed::BtnEstFFExtClick);
    connect(BtnFicha, &QPushButton::clicked, this, &TFrmAltPed::BtnFichaClick);
    // Leaving any of the four edits reconciles the prices through CalcTotais.
    for (core::NumberEdit* e : std::initializer_list<core::NumberEdit*>{DBQtde, DBPrLista, DBDesc, DBPrUnit})
        connect(e, &QLineEdit::editingFinished, this, &TFrmAltPed::CalcTotais);
    // Enter in the four price edits recomputes and accepts the dialog.
    for (QWidget* w : std::initializer_list<QWidget*>{DBQtde, DBPrLista, DBDesc, DBPrUnit}) w->installEventFilter(this);
}

// Fills the widgets from the editor. The import tabs are filled only in import mode, and the three
// neighbour buttons start hidden until setNeighbours decides.
void TFrmAltPed::FormShow() {
    const OrderLineEditor& ed = *m_editor;
    const LineProduct& p = ed.product();
    const bool importing = ed.importMode();
    setWindowTitle(ed.caption());
    PGImportacao->setVisible(importing);
    PnFilial->setVisible(ed.showsBranch());
    // Height follows the visible parts: 320 plain and 550 with the import tabs, plus 40 for the
    // branch panel, e.g. 590 for an import line that shows the branch.
    int height = importing ? 550 : 320;
    if (ed.showsBranch()) height += 40;
    resize(620, height);
    // The branch lookup starts on the editor's filial, which BtnOKClick writes back.
    DBFilial->setCode(ed.filial);

    Nbook->setText(p.nbook);
    ISBN->setText(p.isbn1);
    // A second author, when present, follows after two spaces; a collection goes on a line under
    // the title.
    Author->setText(p.author + (p.autor.isEmpty() ? QString() : QStringLiteral("  ") + p.autor));
    Titulo->setText(p.colecao.isEmpty() ? p.title : p.title + QLatin1Char('\n') + p.colecao);
    Edicao->setText(p.edition);
    Ano->setText(p.ano);
    Estoque->setText(p.stockText);
    QString editora = p.publisherName;
    // The supplier's name is added only when a supplier is set and differs from the publisher.
    if (!p.supplier.isEmpty() && p.supplier != p.publisher) editora += QStringLiteral(" / ") + p.supplierName;
    Editora->setText(editora);
    Espec->setText(p.subjectNames);
    Encad->setText(bindingName(p.binding));
    // Status "P" replaces the status name with a red promotion text showing the list and promotion
    // prices.
    if (p.statcd == QLatin1String("P")) {
        Status->setStyleSheet(QStringLiteral("color: red"));
        Status->setText(QStringLiteral("PROMOÇÃO!  De: ") + p.promotionList.toDisplay() + QStringLiteral(" por ") +
                        p.promotionPrice.toDisplay());
    } else {
        Status->setText(p.statusName);
    }
    // For one software edition, the list-price heading reads just "Preço:".
    if (core::Edition(m_ctx.session().vSfw).is(core::EditionId::Tamblor)) LblPreco->setText(QStringLiteral("Preço:"));
    BtnEstoque->setVisible(false);
    BtnEstFFExt->setVisible(false);
    BtnFicha->setVisible(false);

    // Prices are shown before the import fields; in import mode showPrices also sets the PIS and
    // COFINS bases.
    showPrices();
    if (importing) {
        const LineImportValues& t = ed.import;
        EdtCST->setText(t.CST);
        EdtCSTIPI->setText(t.CSTIPI);
        EdtCSTPIS->setText(t.CSTPIS);
        EdtCSTCOFINS->setText(t.CSTCOFINS);
        EdtBaseICMS->setValue(t.BASEICMS);
        EdtAliqICMS->setValue(t.ALIQICMS);
        EdtICMS->setValue(t.VICMS);
        EdtBaseIPI->setValue(t.BASEIPI);
        EdtAliqIPI->setValue(t.ALIQIPI);
        EdtIPI->setValue(t.VIPI);
        EdtFrete->setValue(t.VFRETE);
        EdtSeg->setValue(t.VSEG);
        EdtOutro->setValue(t.VOUTRO);
        EdtAliqPIS->setValue(t.PIS);
        EdtPIS->setValue(t.VPIS);
        EdtAliqCOFINS->setValue(t.COFINS);
        EdtCOFINS->setValue(t.VCOFINS);
        const ImportDeclaration& d = ed.declaration;
        EdtDI->setText(d.di);
        EdtDtDI->setDate(d.dtdi);
        EdtUFDesemb->setText(d.uf);
        EdtDtDesemb->setDate(d.dtdesemb);
        EdtLocDesemb->setText(d.locdesemb);
        EdtCodExp->setText(d.codexp);
        // Stored codes 1 to 10 select indices 0 to 9; a code out of range, such as 0, selects the
        // first entry.
        CbViaTransp->setCurrentIndex(d.tpviatransp >= 1 && d.tpviatransp <= 10 ? d.tpviatransp - 1 : 0);
        EdtAFRMM->setValue(d.vafrmm);
        CbIntermedio->setCurrentIndex(d.tpintermedio >= 1 && d.tpintermedio <= 3 ? d.tpintermedio - 1 : 0);
        EdtCNPJ->setText(d.cnpj);
        EdtUFTerceiro->setText(d.ufterceiro);
        // Zero addition and drawback numbers show as empty fields.
        EdtAdicao->setText(d.adicao > 0 ? QString::number(d.adicao) : QString());
        EdtSeqAdicao->setText(d.seqadicao);
        EdtCodFab->setText(d.codfab);
        EdtVlDesc->setValue(d.vldesc);
        EdtNDraw->setText(d.ndraw > 0 ? QString::number(d.ndraw) : QString());
    }
    // Which price edits can be typed in is the editor's decision; the list price has its own rule.
    DBPrLista->setEnabled(ed.listPriceEditable());
    DBDesc->setEnabled(ed.pricesEditable());
    DBPrUnit->setEnabled(ed.pricesEditable());
    DBQtde->setFocus();
}

// A null n hides all three buttons. Branch stock also needs four or more BaseObs entries, and
// supplier stock needs the session's UsaEstFornecedor flag. Each click handler again does nothing
// without m_neighbours.
void TFrmAltPed::setNeighbours(OrderLineNeighbours* n) {
    m_neighbours = n;
    const bool multiBranch = BaseObs(m_ctx.db()).size() >= 4;
    BtnEstoque->setVisible(n && multiBranch);
    BtnEstFFExt->setVisible(n && m_ctx.session().UsaEstFornecedor);
    BtnFicha->setVisible(n != nullptr);
}

void TFrmAltPed::showPrices() {
    // m_showing turns CalcTotais into a no-op while the edits are being written, so no reconcile
    // runs on a half-updated set of values.
    m_showing = true;
    const LinePrices& v = m_editor->prices();
    DBQtde->setValue(v.qtde);
    DBPrLista->setValue(v.prlista);
    // The discount is a percentage held as a double and shown through a Money value.
    DBDesc->setValue(Money::fromDouble(v.desconto));
    DBPrUnit->setValue(v.prunit);
    Total->setText(m_editor->total().toDisplay());
    if (m_editor->importMode()) {
        // In import mode both bases track the line total, e.g. a total of 150,00 sets base PIS and
        // base COFINS to 150,00.
        EdtBasePIS->setValue(m_editor->total());
        EdtBaseCOFINS->setValue(m_editor->total());
    }
    m_showing = false;
}

// Hands the typed list price, discount, unit price and quantity (cut to an int) to reconcile,
// which answers with an empty string when they fit together. Otherwise its text is shown and false
// stops BtnOKClick.
bool TFrmAltPed::CalcTotais() {
    if (m_showing) return true;
    const QString message = m_editor->reconcile(DBPrLista->value(), DBDesc->value().toDouble(), DBPrUnit->value(),
                                                int(DBQtde->value()));
    if (!message.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAltPedCaption, message);
        return false;
    }
    showPrices();
    return true;
}

// Does the reverse of FormShow's import block, trimming texts and upper-casing the two state
// fields.
void TFrmAltPed::collectImport() {
    LineImportValues& t = m_editor->import;
    t.CST = EdtCST->text().trimmed();
    t.CSTIPI = EdtCSTIPI->text().trimmed();
    t.CSTPIS = EdtCSTPIS->text().trimmed();
    t.CSTCOFINS = EdtCSTCOFINS->text().trimmed();
    t.BASEICMS = EdtBaseICMS->value();
    t.ALIQICMS = EdtAliqICMS->value();
    t.VICMS = EdtICMS->value();
    t.BASEIPI = EdtBaseIPI->value();
    t.ALIQIPI = EdtAliqIPI->value();
    t.VIPI = EdtIPI->value();
    t.VFRETE = EdtFrete->value();
    t.VSEG = EdtSeg->value();
    t.VOUTRO = EdtOutro->value();
    t.PIS = EdtAliqPIS->value();
    t.VPIS = EdtPIS->value();
    t.COFINS = EdtAliqCOFINS->value();
    t.VCOFINS = EdtCOFINS->value();
    ImportDeclaration& d = m_editor->declaration;
    d.di = EdtDI->text().trimmed();
    // A date edit holding a bad text reads as no date, so the declaration counts as incomplete.
    d.dtdi = EdtDtDI->isValid() ? EdtDtDI->date() : QDate();
    d.uf = EdtUFDesemb->text().trimmed().toUpper();
    d.dtdesemb = EdtDtDesemb->isValid() ? EdtDtDesemb->date() : QDate();
    d.locdesemb = EdtLocDesemb->text().trimmed();
    d.codexp = EdtCodExp->text().trimmed();
    // Combo indices go back to 1-based codes: index 6 stores 7.
    d.tpviatransp = CbViaTransp->currentIndex() + 1;
    d.vafrmm = EdtAFRMM->value();
    d.tpintermedio = CbIntermedio->currentIndex() + 1;
    d.cnpj = EdtCNPJ->text().trimmed();
    d.ufterceiro = EdtUFTerceiro->text().trimmed().toUpper();
    d.adicao = core::DigitsOnly(EdtAdicao->text()).toInt();
    d.seqadicao = EdtSeqAdicao->text().trimmed();
    d.codfab = EdtCodFab->text().trimmed();
    d.vldesc = EdtVlDesc->value();
    // ndraw is read as a 64-bit number.
    d.ndraw = core::DigitsOnly(EdtNDraw->text()).toLongLong();
}

// Prices are reconciled first, so a bad value stops the dialog before the branch or import fields
// reach the editor. Then accept checks the line, asking through AltPedUi, and only its approval
// closes the dialog.
void TFrmAltPed::BtnOKClick() {
    if (!CalcTotais()) return;
    m_editor->filial = DBFilial->code();
    // Import fields are copied back only in import mode; otherwise the editor keeps what it had.
    if (m_editor->importMode()) collectImport();
    AltPedUi ui(this);
    if (!m_editor->accept(ui)) {
        showPrices();   // a refused "add to the existing line" shows the typed quantity again
        return;
    }
    accept();
}

// Enter or keypad Enter without Shift, Ctrl or Alt in a price edit first emits editingFinished so
// CalcTotais runs, then tries OK. Returning true consumes the key so it reaches nothing else.
bool TFrmAltPed::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                           !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (enter && (obj == DBQtde || obj == DBPrLista || obj == DBDesc || obj == DBPrUnit)) {
            emit static_cast<QLineEdit*>(obj)->editingFinished();
            BtnOKClick();
            return true;
        }
    }
    // Every other event goes to the base dialog's filter.
    return TFrmPerg::eventFilter(obj, e);
}

// Sends three header lines (code, ISBN and author; title; edition, year and promotion price) with
// the product code to the branch-stock view.
void TFrmAltPed::BtnEstoqueClick() {
    if (!m_neighbours) return;
    const LineProduct& p = m_editor->product();
    QString line3;
    // Edition and year are added only when present, each followed by two spaces.
    if (!p.edition.isEmpty()) line3 += QStringLiteral("Edição: ") + p.edition + QStringLiteral("  ");
    if (!p.ano.isEmpty()) line3 += QStringLiteral("Ano: ") + p.ano + QStringLiteral("  ");
    line3 += QStringLiteral("Preço: R$ ") + p.promotionPrice.toDisplay();
    m_neighbours->showBranchStock(this,
                                  {QStringLiteral("Código: ") + p.nbook + QStringLiteral("  ISBN: ") + p.isbn1 +
                                       QStringLiteral("   Autor: ") + p.author,
                                   p.title, line3},
                                  p.nbook);
}

void TFrmAltPed::BtnEstFFExtClick() {
    if (!m_neighbours) return;
    const LineProduct& p = m_editor->product();
    // The supplier stock is asked for by ISBN, not by the internal code.
    QString answer = m_neighbours->outsideSupplierStock(p.isbn1);
    // An empty answer shows as "Não disponível".
    if (answer.isEmpty()) answer = QStringLiteral("Não disponível");
    core::showMessage(this, core::MsgIcon::Information, kAltPedCaption,
                      QStringLiteral("Produto: ") + p.nbook + QLatin1Char(' ') + p.isbn1 + QLatin1Char(' ') + p.title +
                          QStringLiteral("\nEstoque nos fornecedores: ") + answer);
}

void TFrmAltPed::BtnFichaClick() {
    if (!m_neighbours) return;
    const LineProduct& p = m_editor->product();
    ProductCardRequest r;
    r.nbook = p.nbook;
    r.isbn = p.isbn1;
    r.statcd = p.statcd;
    // Status "U" or "S" marks the product as used for the card.
    r.used = p.statcd == QLatin1String("U") || p.statcd == QLatin1String("S");
    // Publisher, subject, status and stock are passed as the labels show them, so the card repeats
    // FormShow's texts.
    r.publisherText = Editora->text();
    r.subjectText = Espec->text();
    r.statusText = Status->text();
    r.stockText = Estoque->text();
    r.priceText = p.promotionPrice.toDisplay();
    // A false result is reported as a failure to reach the internet for the image and synopsis.
    if (!m_neighbours->showProductCard(this, r))
        core::showMessage(this, core::MsgIcon::Warning, kAltPedCaption,
                          QStringLiteral("Não foi possível acessar a internet para obter imagem/sinopse."));
}

}  // namespace zc::orders
