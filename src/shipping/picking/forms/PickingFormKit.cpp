/*
 * Shared helpers for the picking screens: message boxes, row filtering, the headings and printing
 * of text listings, switching off default buttons, and invoicing a quote through a hook.
 * ProductBoxes and PartyBox are QObjects parented to the form, so they are destroyed with it; each
 * builds its edits and buttons on that form and connects Enter, clicks or text changes to its own
 * search or lookup. ProductBoxes keeps the last picked product in m_product, and code() reads that
 * rather than the box. PartyBox looks up the name on every text change before it emits changed, so
 * listeners see the label already updated.
 */
#include "shipping/picking/forms/PickingFormKit.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"
#include "orders/forms/FrmPickParty.h"
#include "parties/forms/CustomerPicker.h"
#include "shipping/picking/MatrixListings.h"
#include "shipping/picking/OrderService.h"
#include "core/forms/FrmStatus.h"
#include "orders/TextReceipt.h"
#include "stock/forms/ProductPick.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::shipping {

void Refuse(QWidget* parent, const QString& text) {
    core::showMessage(parent, core::MsgIcon::Critical, QStringLiteral("Atenção!"), text);
}

void Warn(QWidget* parent, const QString& text) {
    core::showMessage(parent, core::MsgIcon::Warning, QStringLiteral("Atenção"), text);
}

report::RowSet FilterRows(const report::RowSet& rows, const QString& column, const QString& value) {
    // An empty value returns a copy of all rows, so a blank filter box means no filter at all.
    if (value.isEmpty()) return rows;
    report::RowSet out(rows.columns());
    // Only the cell is trimmed, not the value: a cell " 123 " matches "123", but the value " 123"
    // matches nothing.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, column).toString().trimmed() == value) out.addRow(rows.row(r));
    return out;
}

bool UsesTextListings(core::AppContext& ctx) { return ctx.session().vModImp == kModeloMatricial; }

MatrixHeading ListingHeading(core::AppContext& ctx, const QString& listTime) {
    MatrixHeading h;
    // The listing width is the one the text receipt of this context uses.
    h.width = orders::TextReceipt(ctx).Largura;
    // The company name is looked up for the session's branch.
    h.company = ctx.db().scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"), {{":f", ctx.session().vFilial}}).toString();
    h.date = ctx.clock().pegaData();
    h.listTime = listTime;
    return h;
}

void PrintListing(core::AppContext& ctx, QWidget* parent, const MatrixListing& listing) {
    // The parent is wrapped so the printing routine can ask or tell the person through this
    // widget.
    core::WidgetInteraction ui(parent);
    PrintMatrixListing(ctx, ui, listing);
}

void NoDefaultButtons(QWidget* form) {
    // Both flags are cleared on each button: an auto-default button becomes the default when it
    // has focus, and the default button is the one Enter presses in a dialog.
    for (QPushButton* b : form->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

bool InvoiceQuote(core::AppContext& ctx, const InvoiceHook& hook, const QString& origem, const QString& cliforn,
                  long long tqtBaixa, int nped, int nsite) {
    // Without a hook nothing is invoiced and the order stays in the queue.
    if (!hook) return false;
    // The quantity only becomes a flag: 0 gives false, and 1 or more gives true.
    const InvoiceOutcome out = hook(origem, cliforn, tqtBaixa > 0, nped);
    if (!out.saved) return false;
    // The queue is updated only after a recorded sale, using the invoice number, series and type
    // the hook returned.
    OrderService(ctx).AfterInvoiced(nped, nsite, out.nf, out.serie, out.tpnf);
    return true;
}

ProductBoxes::ProductBoxes(core::AppContext& ctx, QWidget* form, QFormLayout* layout) : QObject(form), m_ctx(ctx), m_form(form) {
    EdtCod = stock::UpperCaseEdit(form, "EdtCod");
    EdtCod->setToolTip(QStringLiteral("Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras"));
    EdtTit = stock::UpperCaseEdit(form, "EdtTit");
    EdtAutor = stock::UpperCaseEdit(form, "EdtAutor");
    BtnPesq = new QPushButton(QStringLiteral("&Pesquisar"), form);
    BtnPesq->setObjectName(QStringLiteral("BtnPesq"));
    auto* row = new QHBoxLayout;
    row->addWidget(EdtCod);
    row->addWidget(BtnPesq);
    layout->addRow(QStringLiteral("Código/ISBN:"), row);
    layout->addRow(QStringLiteral("Título:"), EdtTit);
    layout->addRow(QStringLiteral("Autor:"), EdtAutor);
    // Enter in any of the three boxes runs the same search, so the person can search by code,
    // title or author alone.
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor}) connect(e, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { search(); });
}

bool ProductBoxes::search() {
    // The result replaces m_product even when nothing is picked, so a failed search also drops the
    // previous product.
    m_product = stock::SearchAndPickProduct(m_ctx, m_form, EdtCod->text(), EdtAutor->text(), EdtTit->text());
    if (!m_product) {
        EdtCod->setFocus();
        return false;
    }
    // The boxes are filled before found is emitted, so slots connected to it read the picked
    // values.
    EdtCod->setText(m_product->nbook);
    EdtTit->setText(m_product->title);
    EdtAutor->setText(m_product->author);
    emit found();
    return true;
}

void ProductBoxes::clear() {
    m_product.reset();
    EdtCod->clear();
    EdtTit->clear();
    EdtAutor->clear();
}

// The code comes from the picked product, not from the box: text typed but never searched gives an
// empty code.
QString ProductBoxes::code() const { return m_product ? m_product->nbook : QString(); }
// The title is read from the box, so it can differ from the picked product if the person edited
// it.
QString ProductBoxes::title() const { return EdtTit->text().trimmed(); }

PartyBox::PartyBox(core::AppContext& ctx, QWidget* form, const QString& type, const QString& pickCaption,
                   const QString& emptyName, int minLength)
    : QObject(form), m_ctx(ctx), m_type(type), m_emptyName(emptyName), m_minLength(minLength) {
    Edt = stock::UpperCaseEdit(form, "EdtCF");
    BtnPick = new QPushButton(pickCaption, form);
    BtnPick->setObjectName(QStringLiteral("BtnCF"));
    LblNome = new QLabel(emptyName, form);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    // This also fires on setText from the picker and on clear, so both refresh the name label.
    connect(Edt, &QLineEdit::textChanged, this, [this] {
        lookUp();
        emit changed();
    });
    connect(BtnPick, &QPushButton::clicked, this, [this, form] {
        std::optional<QString> code;
        // Customers ("C") use the customer picker; any other type opens the party picker with that
        // type.
        if (m_type == QLatin1String("C")) {
            code = parties::PickCustomer(m_ctx, form, false, Edt->text());
        } else {
            orders::TFrmPickParty pick(m_ctx, m_type, QString(), Edt->text(), form);
            if (pick.exec() == QDialog::Accepted) code = pick.selected();
        }
        // Setting the text triggers the textChanged lookup above, so the name follows the pick.
        if (code) Edt->setText(*code);
    });
}

QString PartyBox::code() const { return Edt->text().trimmed(); }

void PartyBox::clear() {
    Edt->clear();
    LblNome->setText(m_emptyName);
}

void PartyBox::lookUp() {
    const QString code = Edt->text().trimmed();
    if (code.isEmpty()) {
        LblNome->setText(m_emptyName);
        return;
    }
    // With minLength 3, "12" leaves the label blank and "123" already runs the lookup.
    if (code.size() < m_minLength) {
        LblNome->clear();
        return;
    }
    const auto p = core::OpenPartyByCode(m_ctx.db(), m_type, code);
    // An unknown code leaves the label empty rather than showing the empty-name text.
    LblNome->setText(p ? p->nome : QString());
}

}  // namespace zc::shipping
