/*
 * Builds and runs the invoice dialog: customer lookup, a product entry row, the line grid, the
 * currency, rate, due-date, via and type controls, and the action bar. Lines live in m_lines as a
 * working copy. Removed lines stay in that list, and m_shown maps each visible grid row back to
 * its index there. m_totals is adjusted step by step on each include, change or removal rather
 * than summed again, and showLines and showTotals repaint from it. Every edit calls changed(),
 * which enables "&Gravar"; Gravar reads the header controls and passes header, lines and total to
 * SaveInvoice, and closing asks to save while that button is enabled.
 */
#include "commercial/forms/FrmVInvoic.h"

#include "catalog/forms/FrmPesqTit.h"
#include "commercial/forms/InvoiceDialogs.h"
#include "commercial/forms/InvoicePrint.h"
#include "core/AppContext.h"
#include "core/ProductSearch.h"
#include "core/ServerClock.h"
#include "core/forms/FrmStatus.h"
#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zc::commercial {

namespace {
// Auto-default is switched off so that pressing Return in an editor does not click a focused
// button; Return is handled by the returnPressed connections made in build instead.
QPushButton* entryButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
// A maxLength of 0 leaves the editor's own limit in place.
QLineEdit* entryEdit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}
// Combos start editable; CbVia and CbTipo are switched to non-editable by the caller so that only
// the listed values can be chosen.
QComboBox* entryCombo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->addItems(items);
    return c;
}
// Uses Brazilian grouping, so 1234 shows as "1.234".
QString quantityText(int q) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(q); }
// The typed rate ("6,2", "1.234,56789" or "6.2"); 0 when it is not a positive number.
double rateOf(const QString& text) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    bool ok = false;
    double v = br.toDouble(text.trimmed(), &ok);
    // When the Brazilian reading fails, the text is read again in the C locale, which takes a dot
    // as the decimal point.
    if (!ok) v = QLocale::c().toDouble(text.trimmed(), &ok);
    // Rounds to five decimals, e.g. 6.123456 gives 6.12346; unreadable, zero or negative input
    // gives 0, which Imprimir treats as a missing rate.
    return ok && v > 0 ? std::round(v * 100000.0) / 100000.0 : 0.0;
}
// Always five decimals in Brazilian form, e.g. 6.2 is shown as "6,20000".
QString rateText(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 5); }
}  // namespace

TFrmVInvoic::TFrmVInvoic(core::AppContext& ctx, Mode mode, int nped, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_mode(mode) {
    setObjectName(QStringLiteral("FrmVInvoic"));
    setWindowTitle(QStringLiteral("Inclusão/Alteração de Invoice"));
    resize(820, 560);
    build();
    // m_loading suppresses changed() while controls are filled, so the signals fired by
    // setCurrentText, setDate and setText during loading do not enable "&Gravar".
    m_loading = true;
    LblOperacao->setText(ctx.session().Op);
    LblData->setText(ctx.clock().pegaData().toString(QStringLiteral("dd/MM/yy")));
    // A positive number loads the stored invoice; otherwise the due date defaults to the server
    // date and the number label shows "Gerar" until the invoice is saved.
    if (nped > 0) {
        load(nped);
    } else {
        EdtVencto->setDate(ctx.clock().pegaData());
        LblNPed->setText(QStringLiteral("Gerar"));
    }
    // Totals are built once from the loaded lines plus the header's freight and other costs; later
    // edits only adjust them.
    m_totals = TotalsOf(m_lines, m_header.VLFRETE, m_header.VLOUTROS);
    showLines();
    clearEntry();
    m_loading = false;
    // Disabled last, so the screen always opens in an unchanged state.
    BtnGravar->setEnabled(false);
    // In View mode BtnInvoice and BtnSair are not in this list, so printing and closing stay
    // available.
    if (mode == Mode::View) {
        for (QWidget* w : std::initializer_list<QWidget*>{EdtCod, EdtAutor, EdtTitulo, EdtQtde, EdtDesc, EdtPrUnit, BtnPesquisa, BtnIncluir,
                                                          BtnAlterar, BtnExcluir, BtnDesconto, BtnCompl, DBCliente, CbMoeda, EdtTxCambio,
                                                          EdtVencto, CbVia, CbTipo})
            w->setEnabled(false);
    }
}

void TFrmVInvoic::build() {
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    DBCliente = new core::PartyLookup(m_ctx.db(), QStringLiteral("C"), this);
    DBCliente->setObjectName(QStringLiteral("DBCliente"));
    DBCliente->searchButton()->setText(QStringLiteral("&Cliente"));
    LblNome = new QLabel(this);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    LblEndereco = new QLabel(this);
    LblEndereco->setObjectName(QStringLiteral("LblEndereco"));
    LblContato = new QLabel(this);
    LblContato->setObjectName(QStringLiteral("LblContato"));
    LblOperacao = new QLabel(this);
    LblOperacao->setObjectName(QStringLiteral("LblOperacao"));
    LblNPed = new QLabel(this);
    LblNPed->setObjectName(QStringLiteral("LblNPed"));
    LblData = new QLabel(this);
    LblData->setObjectName(QStringLiteral("LblData"));
    top->addWidget(DBCliente, 0, 0, 1, 2);
    top->addWidget(LblOperacao, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Nº:"), this), 0, 3);
    top->addWidget(LblNPed, 0, 4);
    top->addWidget(LblData, 0, 5);
    top->addWidget(LblNome, 1, 0, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Endereço:"), this), 2, 0);
    top->addWidget(LblEndereco, 2, 1, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("Contato:"), this), 3, 0);
    top->addWidget(LblContato, 3, 1, 1, 5);
    root->addLayout(top);

    auto* entry = new QGridLayout;
    EdtCod = entryEdit(this, "EdtCod", 13);
    EdtAutor = entryEdit(this, "EdtAutor");
    EdtTitulo = entryEdit(this, "EdtTitulo");
    BtnPesquisa = entryButton(this, "BtnPesquisa", QStringLiteral("..."));
    EdtQtde = entryEdit(this, "EdtQtde", 6);
    EdtQtde->setValidator(new QIntValidator(-999999, 999999, EdtQtde));
    EdtDesc = new core::MoneyEdit(this);
    EdtDesc->setObjectName(QStringLiteral("EdtDesc"));
    EdtPrUnit = new core::MoneyEdit(this);
    EdtPrUnit->setObjectName(QStringLiteral("EdtPrUnit"));
    BtnIncluir = entryButton(this, "BtnIncluir", QStringLiteral("&Incluir"));
    // The empty heading sits over the search button's column, so no label is placed in column 3.
    const QStringList heads{QStringLiteral("Código/ISBN"), QStringLiteral("Autor"), QStringLiteral("Título"), QString(),
                            QStringLiteral("Qtde"), QStringLiteral("Desc%"), QStringLiteral("Pr Unitário")};
    for (int i = 0; i < heads.size(); ++i)
        if (!heads[i].isEmpty()) entry->addWidget(new QLabel(heads[i], this), 0, i);
    int c = 0;
    // The widgets go into row 1 in the same column order as the headings above them.
    for (QWidget* w : std::initializer_list<QWidget*>{EdtCod, EdtAutor, EdtTitulo, BtnPesquisa, EdtQtde, EdtDesc, EdtPrUnit, BtnIncluir})
        entry->addWidget(w, 1, c++);
    root->addLayout(entry);

    GrdItens = new core::QueryGrid(this);
    GrdItens->setObjectName(QStringLiteral("GrdItens"));
    GrdItens->setSearchVisible(false);
    // The column keys must match the names of the RowSet that showLines builds.
    GrdItens->setColumns({report::col(QStringLiteral("nbook"), QStringLiteral("Código"), 60),
                          report::col(QStringLiteral("titulo"), QStringLiteral("Título")),
                          report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer(),
                          report::col(QStringLiteral("prlista"), QStringLiteral("Pr Lista"), 80).money(),
                          report::col(QStringLiteral("desconto"), QStringLiteral("Desc"), 60).number(2),
                          report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 80).money()});
    root->addWidget(GrdItens, 1);

    auto* bottom = new QGridLayout;
    CbMoeda = entryCombo(this, "CbMoeda", {QStringLiteral("EURO"), QStringLiteral("DOLAR"), QStringLiteral("PESO")});
    CbMoeda->lineEdit()->setMaxLength(6);
    EdtTxCambio = entryEdit(this, "EdtTxCambio", 14);
    EdtTxCambio->setAlignment(Qt::AlignRight);
    // The rate starts as "0,00000", which blocks printing until a rate is typed.
    EdtTxCambio->setText(rateText(0));
    EdtVencto = new core::DateEdit(this);
    EdtVencto->setObjectName(QStringLiteral("EdtVencto"));
    EdtVencto->setAllowEmpty(true);
    CbVia = entryCombo(this, "CbVia", {QStringLiteral("AIR"), QStringLiteral("MAR")});
    CbVia->setEditable(false);
    CbTipo = entryCombo(this, "CbTipo", {QStringLiteral("CIF"), QStringLiteral("FOB"), QStringLiteral("FCA")});
    CbTipo->setEditable(false);
    LblSubtotal = new QLabel(this);
    LblSubtotal->setObjectName(QStringLiteral("LblSubtotal"));
    LblOutros = new QLabel(this);
    LblOutros->setObjectName(QStringLiteral("LblOutros"));
    LblTotalNF = new QLabel(this);
    LblTotalNF->setObjectName(QStringLiteral("LblTotalNF"));
    LblQtde = new QLabel(this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    bottom->addWidget(new QLabel(QStringLiteral("Moeda"), this), 0, 0);
    bottom->addWidget(CbMoeda, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Tx Câmbio"), this), 0, 2);
    bottom->addWidget(EdtTxCambio, 0, 3);
    bottom->addWidget(new QLabel(QStringLiteral("Vencimento"), this), 0, 4);
    bottom->addWidget(EdtVencto, 0, 5);
    bottom->addWidget(new QLabel(QStringLiteral("Via:"), this), 1, 0);
    bottom->addWidget(CbVia, 1, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Tipo:"), this), 1, 2);
    bottom->addWidget(CbTipo, 1, 3);
    bottom->addWidget(new QLabel(QStringLiteral("Subtotal:"), this), 0, 6);
    bottom->addWidget(LblSubtotal, 0, 7);
    bottom->addWidget(new QLabel(QStringLiteral("Frete/Acess:"), this), 1, 6);
    bottom->addWidget(LblOutros, 1, 7);
    bottom->addWidget(new QLabel(QStringLiteral("Total Nota:"), this), 2, 6);
    bottom->addWidget(LblTotalNF, 2, 7);
    bottom->addWidget(new QLabel(QStringLiteral("Qtde Itens:"), this), 2, 0);
    bottom->addWidget(LblQtde, 2, 1);
    root->addLayout(bottom);

    auto* bar = new QHBoxLayout;
    BtnAlterar = entryButton(this, "BtnAlterar", QStringLiteral("&Alterar"));
    BtnExcluir = entryButton(this, "BtnExcluir", QStringLiteral("E&xcluir"));
    BtnDesconto = entryButton(this, "BtnDesconto", QStringLiteral("&Desconto"));
    BtnCompl = entryButton(this, "BtnCompl", QStringLiteral("C&ompl"));
    BtnInvoice = entryButton(this, "BtnInvoice", QStringLiteral("&Invoice"));
    BtnGravar = entryButton(this, "BtnGravar", QStringLiteral("&Gravar"));
    BtnSair = entryButton(this, "BtnSair", QStringLiteral("&Sair"));
    for (QPushButton* b : {BtnAlterar, BtnExcluir, BtnDesconto, BtnCompl, BtnInvoice}) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(BtnGravar);
    bar->addWidget(BtnSair);
    root->addLayout(bar);

    connect(DBCliente, &core::LookupField::changed, this, &TFrmVInvoic::ClienteChanged);
    // Return in the code, author or title editor starts a search; Return in the quantity editor
    // adds the line.
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTitulo}) connect(e, &QLineEdit::returnPressed, this, &TFrmVInvoic::PesquisaProduto);
    connect(BtnPesquisa, &QPushButton::clicked, this, &TFrmVInvoic::PesquisaProduto);
    connect(EdtQtde, &QLineEdit::returnPressed, this, &TFrmVInvoic::IncluirItem);
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmVInvoic::IncluirItem);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmVInvoic::AlterarItem);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmVInvoic::ExcluirItem);
    connect(BtnDesconto, &QPushButton::clicked, this, &TFrmVInvoic::Desconto);
    connect(BtnCompl, &QPushButton::clicked, this, &TFrmVInvoic::Complemento);
    connect(BtnInvoice, &QPushButton::clicked, this, &TFrmVInvoic::Imprimir);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmVInvoic::Gravar);
    connect(BtnSair, &QPushButton::clicked, this, &TFrmVInvoic::reject);
    // Activating a grid row opens the line change dialog, except in View mode, where no connection
    // is made.
    if (m_mode != Mode::View) connect(GrdItens, &core::QueryGrid::activated, this, [this] { AlterarItem(); });
    connect(CbMoeda, &QComboBox::currentTextChanged, this, &TFrmVInvoic::changed);
    connect(CbVia, &QComboBox::currentTextChanged, this, &TFrmVInvoic::changed);
    connect(CbTipo, &QComboBox::currentTextChanged, this, &TFrmVInvoic::changed);
    // textEdited fires only for user typing, so the programmatic setText in the next connection
    // does not mark the form as changed.
    connect(EdtTxCambio, &QLineEdit::textEdited, this, &TFrmVInvoic::changed);
    // Leaving the rate field rewrites it in normal form, e.g. "6.2" becomes "6,20000" and
    // unreadable text becomes "0,00000".
    connect(EdtTxCambio, &QLineEdit::editingFinished, this, [this] { EdtTxCambio->setText(rateText(rateOf(EdtTxCambio->text()))); });
    connect(EdtVencto, &core::DateEdit::dateChanged, this, &TFrmVInvoic::changed);
}

void TFrmVInvoic::load(int nped) {
    // Header and lines are copied from LoadInvoice; customer name, address and contact are shown
    // only when ReadInvoiceCustomer finds the stored code.
    const LoadedInvoice inv = LoadInvoice(m_ctx, nped);
    m_header = inv.header;
    m_lines = inv.lines;
    LblNPed->setText(QString::number(nped));
    LblData->setText(m_header.DTPED.toString(QStringLiteral("dd/MM/yy")));
    CbMoeda->setCurrentText(m_header.MOEDA);
    CbVia->setCurrentText(m_header.VIA);
    CbTipo->setCurrentText(m_header.TIPO);
    EdtTxCambio->setText(rateText(m_header.TXCAMBIO));
    EdtVencto->setDate(m_header.DTVENCTO);
    if (const auto c = ReadInvoiceCustomer(m_ctx.db(), m_header.CLIFORN)) showCustomer(*c);
    // m_vCF is set before the lookup gets its code, and the lookup's signals are blocked so that
    // ClienteChanged does not run for this programmatic change.
    m_vCF = m_header.CLIFORN;
    const QSignalBlocker b(DBCliente);
    DBCliente->setCode(m_header.CLIFORN);
}

void TFrmVInvoic::showCustomer(const InvoiceCustomer& c) {
    LblNome->setText(c.nome);
    LblEndereco->setText(c.endereco);
    LblContato->setText(c.contato);
}

// Accepts a customer picked in the lookup or puts the previous one back; every refusal path
// restores m_vCF into the lookup with its signals blocked, to avoid running this method again.
void TFrmVInvoic::ClienteChanged() {
    const QString code = DBCliente->code();
    // Choosing the same customer again does nothing.
    if (code == m_vCF) return;
    const auto restore = [this] {
        const QSignalBlocker b(DBCliente);
        DBCliente->setCode(m_vCF);
    };
    // A stored invoice keeps its customer.
    if (m_header.NPED > 0 || code.isEmpty()) {
        restore();
        return;
    }
    const auto c = ReadInvoiceCustomer(m_ctx.db(), code);
    if (!c) {
        restore();
        return;
    }
    const QString refusal = InvoiceCustomerRefusal(*c);
    // A non-empty refusal text from InvoiceCustomerRefusal is shown as a warning and the choice is
    // undone.
    if (!refusal.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, refusal);
        restore();
        return;
    }
    // The code is accepted before the details are shown, so that ProposePrice in later product
    // lookups prices for this customer.
    m_vCF = code;
    showCustomer(*c);
    changed();
}

void TFrmVInvoic::clearEntry() {
    // Resetting the remembered product makes the next IncluirItem read the code again.
    m_product.reset();
    EdtCod->clear();
    EdtAutor->clear();
    EdtTitulo->clear();
    EdtQtde->setText(QStringLiteral("1"));
    EdtDesc->setValue(Money());
    EdtPrUnit->setValue(Money());
    EdtCod->setFocus();
}

void TFrmVInvoic::showProduct(const InvoiceProduct& p) {
    // The product is remembered so that IncluirItem can skip a second read while the code field
    // still matches it.
    m_product = p;
    EdtCod->setText(p.nbook);
    EdtAutor->setText(p.author);
    EdtTitulo->setText(p.title);
    // Price and discount are proposed for the current customer; with no customer yet, m_vCF is
    // empty.
    const PriceProposal pr = ProposePrice(m_ctx, p, m_vCF);
    EdtPrUnit->setValue(pr.price);
    EdtDesc->setValue(Money::fromDouble(pr.desconto));
    // Focus moves to the quantity with its text selected, so typing replaces the default "1".
    EdtQtde->setFocus();
    EdtQtde->selectAll();
}

void TFrmVInvoic::PesquisaProduto() {
    core::WidgetInteraction ui(this);
    core::ProductSearchRequest req;
    req.code = EdtCod->text().trimmed();
    req.author = EdtAutor->text().trimmed();
    req.title = EdtTitulo->text().trimmed();
    const core::ProductSearchResult r = core::SearchProducts(m_ctx, ui, req);
    // When the search does not open or finds nothing, focus returns to the code field.
    if (!r.opened || r.rows.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    QString nbook;
    // One hit is taken directly; several open the title picker, and cancelling it or leaving no
    // row selected changes nothing.
    if (r.rows.size() == 1) {
        nbook = r.rows.first().nbook;
    } else {
        catalog::TfrmPesqTit pesq(m_ctx, r.rows, this);
        if (pesq.exec() != QDialog::Accepted || pesq.currentIndex() < 0) return;
        nbook = pesq.rows().at(pesq.currentIndex()).nbook;
    }
    // The fields are filled only when ReadInvoiceProduct finds the chosen code.
    if (const auto p = ReadInvoiceProduct(m_ctx.db(), nbook)) showProduct(*p);
}

void TFrmVInvoic::IncluirItem() {
    const QString code = EdtCod->text().trimmed();
    // Nothing happens while the code field is empty.
    if (code.isEmpty()) return;
    // A code typed after the last search is looked up now.
    if (!m_product || m_product->nbook != code) {
        const auto p = ReadInvoiceProduct(m_ctx.db(), code);
        if (!p) {
            // An unknown code falls back to a search, which only fills the entry fields, so the
            // user must include again.
            PesquisaProduto();
            return;
        }
        showProduct(*p);
    }
    bool ok = false;
    const int qtde = EdtQtde->text().trimmed().toInt(&ok);
    // Zero or unreadable quantities are refused; the validator allows negative values, and they
    // pass here.
    if (!ok || qtde == 0) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Digite uma quantidade válida"));
        EdtQtde->setFocus();
        return;
    }
    // When stock is lacking, BlockUnavailable decides between refusing outright and asking whether
    // to include anyway.
    if (!InvoiceStockAvailable(m_ctx, m_product->nbook)) {
        if (BlockUnavailable(m_ctx)) {
            core::showMessage(this, core::MsgIcon::Critical, kAtencao, kMsgSemEstoque);
            return;
        }
        if (!core::askYesNo(this, kAtencao, kMsgSemEstoqueIncluir)) return;
    }
    const InvoiceLine l = NewInvoiceLine(m_ctx, *m_product, qtde, EdtDesc->value().toDouble(), EdtPrUnit->value());
    // The new line is appended and added into the running totals.
    m_lines << l;
    m_totals.add(l);
    showLines();
    // The new line is last in m_lines and not removed, so it is the last shown row.
    GrdItens->setCurrentRow(int(m_shown.size()) - 1);
    changed();
    clearEntry();
}

int TFrmVInvoic::currentLineIndex() const {
    const int r = GrdItens->currentRow();
    return r < 0 || r >= m_shown.size() ? -1 : m_shown.at(r);
}

void TFrmVInvoic::AlterarItem() {
    if (m_mode == Mode::View) return;
    const int i = currentLineIndex();
    if (i < 0) return;
    const InvoiceLine old = m_lines.at(i);
    TFrmAltPInv dlg(m_ctx, old, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // Totals are updated by taking out the old line and adding the edited one, so the other lines
    // are not summed again.
    m_totals.add(old, -1);
    m_lines[i] = dlg.line();
    m_totals.add(m_lines.at(i));
    // The row is remembered because showLines rebuilds the grid and loses the selection.
    const int row = GrdItens->currentRow();
    showLines();
    GrdItens->setCurrentRow(row);
    changed();
}

void TFrmVInvoic::ExcluirItem() {
    const int i = currentLineIndex();
    if (i < 0) return;
    if (!core::askYesNo(this, kAtencao, kMsgExcluirLinha)) return;
    // The line stays in m_lines with ST set to "E", so the whole list goes to SaveInvoice, while
    // its amounts leave the totals now.
    m_totals.add(m_lines.at(i), -1);
    m_lines[i].ST = QStringLiteral("E");
    showLines();
    changed();
}

void TFrmVInvoic::Desconto() {
    // With no list total there is nothing to discount.
    if (m_totals.TotalLista == Money()) return;
    TFrmDescInv dlg(m_ctx, m_totals.TotalLista, m_totals.Total, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // A discount that leaves the shown total as it is changes no line.
    if ((m_totals.TotalLista - dlg.amount()).toDisplay(2) == m_totals.Total.toDisplay(2)) return;
    // ApplyInvoiceDiscount rewrites the lines by the percentage and returns the new subtotal; the
    // invoice total is rebuilt with freight and other costs.
    m_totals.Total = ApplyInvoiceDiscount(m_lines, dlg.percentage());
    m_totals.TotalNF = m_totals.Total + m_totals.TotalOutros;
    showLines();
    changed();
}

void TFrmVInvoic::Complemento() {
    // The dialog starts from the header's current complement; nothing changes on cancel.
    InvoiceComplement c{m_header.TRANSP, m_header.ESPECIE, m_header.PESO, m_header.PESOLIQ, m_header.VLFRETE, m_header.VLOUTROS,
                        m_header.QTCOMPL};
    TFrmCompInv dlg(m_ctx, c, this);
    if (dlg.exec() != QDialog::Accepted) return;
    c = dlg.complement();
    m_header.TRANSP = c.transp;
    m_header.ESPECIE = c.especie;
    m_header.PESO = c.peso;
    m_header.PESOLIQ = c.pesoliq;
    m_header.VLFRETE = c.frete;
    m_header.VLOUTROS = c.outros;
    m_header.QTCOMPL = c.qtcompl;
    // Freight plus other costs become the extra amount; only the total labels are repainted
    // because no line changed.
    m_totals.TotalOutros = c.frete + c.outros;
    m_totals.TotalNF = m_totals.Total + m_totals.TotalOutros;
    showTotals();
    changed();
}

void TFrmVInvoic::readHeaderControls() {
    m_header.CLIFORN = m_vCF;
    // The currency is trimmed and cut to 6 characters, the length allowed in the combo's editor.
    m_header.MOEDA = CbMoeda->currentText().trimmed().left(6);
    m_header.VIA = CbVia->currentText();
    m_header.TIPO = CbTipo->currentText();
    // An unreadable rate is stored as 0.
    m_header.TXCAMBIO = rateOf(EdtTxCambio->text());
    m_header.DTVENCTO = EdtVencto->date();
}

void TFrmVInvoic::Imprimir() {
    // Printing silently does nothing without a customer, for the kConsumidor customer, or with no
    // visible line.
    if (m_vCF.isEmpty() || m_vCF == kConsumidor || m_shown.isEmpty()) return;
    readHeaderControls();
    if (m_header.TXCAMBIO == 0) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgSemTaxaImpressao);
        return;
    }
    // The preview uses the unsaved state on screen, including header values just read from the
    // controls.
    TFrmRInvoic rel(m_ctx, windowTitle(), m_header, m_lines, m_totals);
    rel.preview(this);
}

bool TFrmVInvoic::Gravar() {
    readHeaderControls();
    try {
        SaveInvoice(m_ctx, m_header, m_lines, m_totals.TotalNF);
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        return false;
    }
    // Shows the number held in m_header after saving, and rebuilds the grid from m_lines.
    LblNPed->setText(QString::number(m_header.NPED));
    showLines();
    if (!m_shown.isEmpty()) GrdItens->setCurrentRow(0);
    BtnGravar->setEnabled(false);
    return true;
}

void TFrmVInvoic::reject() {
    // An enabled "&Gravar" means unsaved changes. Cancel keeps the dialog open, Yes saves first,
    // and No closes without saving.
    if (BtnGravar->isEnabled()) {
        core::MsgButtons b = core::yesNoCancel();
        const core::MsgButton a = core::ask(this, QStringLiteral("Atenção !!!"), kMsgGravarAlteracoes, b);
        if (a == core::MsgButton::Cancel) return;
        if (a == core::MsgButton::Yes) {
            Gravar();
            // A failed save leaves the button enabled, so the dialog stays open.
            if (BtnGravar->isEnabled()) return;
        }
    }
    QDialog::reject();
}

void TFrmVInvoic::changed() {
    // Edits made while loading, or in View mode, never enable saving.
    if (!m_loading && m_mode != Mode::View) BtnGravar->setEnabled(true);
}

void TFrmVInvoic::showLines() {
    report::RowSet rows({QStringLiteral("nbook"), QStringLiteral("titulo"), QStringLiteral("qtde"), QStringLiteral("prlista"),
                         QStringLiteral("desconto"), QStringLiteral("valor")});
    // m_shown is rebuilt in step with the rows, skipping removed lines, so currentLineIndex stays
    // valid after each repaint.
    m_shown.clear();
    for (int i = 0; i < m_lines.size(); ++i) {
        const InvoiceLine& l = m_lines.at(i);
        if (l.removed()) continue;
        m_shown << i;
        // The values follow the RowSet's column order given above.
        rows.addRow(QVector<QVariant>{l.NBOOK, l.TITULO, l.QTDE, QVariant::fromValue(l.PRLISTA), l.DESCONTO, QVariant::fromValue(l.VALOR)});
    }
    GrdItens->setRows(rows);
    showTotals();
}

void TFrmVInvoic::showTotals() {
    LblSubtotal->setText(m_totals.Total.toDisplay(2));
    LblOutros->setText(m_totals.TotalOutros.toDisplay(2));
    LblTotalNF->setText(m_totals.TotalNF.toDisplay(2));
    // Money labels show two decimals; the quantity uses Brazilian grouping.
    LblQtde->setText(quantityText(m_totals.Qtde));
}

}  // namespace zc::commercial
