/*
 * Builds the widgets the sales screens share and two factory helpers. PartyBox and ProductBoxes
 * create their widgets on the given parent and hand back an unplaced QHBoxLayout row for the
 * caller to insert; both are QObjects parented to that widget and react to their own boxes through
 * connections made in their constructors. RowMarks keeps one flag per list row and drives the
 * enabled state and text of the two buttons it is given. SellerCombo fills a combo from the
 * sellers, and DescriptionColumn builds a report column whose text is computed per row.
 */
#include "sales/forms/SalesFormParts.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/ProductLookups.h"
#include "platform/report/ReportSpec.h"
#include "core/PartyLookups.h"
#include "orders/forms/FrmPickParty.h"
#include "parties/forms/CustomerPicker.h"
#include "stock/forms/ProductPick.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::sales {

PartyBox::PartyBox(core::AppContext& ctx, QWidget* parent, const QString& kind, const QString& allText, bool clearWhenMissing,
                   const char* editName)
    : QObject(parent), m_ctx(ctx), m_kind(kind), m_allText(allText), m_clearWhenMissing(clearWhenMissing) {
    edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(editName));
    edit->setMaxLength(8);
    // Kind "F" gets the mnemonic "&F", any other kind "&C".
    button = new QPushButton(kind == QLatin1String("F") ? QStringLiteral("&F") : QStringLiteral("&C"), parent);
    button->setObjectName(QStringLiteral("BtnCF"));
    button->setAutoDefault(false);
    label = new QLabel(allText, parent);
    label->setObjectName(QStringLiteral("LblCF"));
    row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(button);
    row->addWidget(label, 1);
    // textChanged fires on typing and on setText, so a code set by pick() also passes through
    // lookUp.
    connect(edit, &QLineEdit::textChanged, this, [this] { lookUp(); });
    connect(button, &QPushButton::clicked, this, [this] { pick(); });
}

QString PartyBox::code() const { return edit->text().trimmed(); }

void PartyBox::reset() {
    // Signals are blocked so that clearing emits no textChanged; the label is then set to the
    // "all" text directly.
    edit->blockSignals(true);
    edit->clear();
    edit->blockSignals(false);
    label->setText(m_allText);
}

void PartyBox::lookUp() {
    const QString c = code();
    // Codes of five characters or fewer count as incomplete: "12345" queries nothing and the label
    // keeps its text, "123456" is looked up.
    if (c.size() <= 5) return;
    if (const auto p = core::OpenPartyByCode(m_ctx.db(), m_kind, c)) label->setText(p->nome);
    else if (m_clearWhenMissing) label->clear();
}

void PartyBox::pick() {
    QWidget* owner = edit->window();
    // Suppliers ("F") go through orders::PickParty and every other kind through
    // parties::PickCustomer, each started from the current code.
    const std::optional<QString> chosen = m_kind == QLatin1String("F")
                                              ? orders::PickParty(m_ctx, m_kind, QString(), code(), owner)
                                              : parties::PickCustomer(m_ctx, owner, false, code());
    // A cancelled or empty choice leaves the code and the label as they were.
    if (!chosen || chosen->isEmpty()) return;
    edit->setText(*chosen);
    // The name is set explicitly after setText, so it shows even when the chosen code is too short
    // for lookUp.
    label->setText(core::PartyName(m_ctx.db(), *chosen, m_kind));
    edit->setFocus();
}

ProductBoxes::ProductBoxes(core::AppContext& ctx, QWidget* parent, const QString& mode)
    : QObject(parent), m_ctx(ctx), m_parent(parent), m_mode(mode) {
    EdtCod = stock::UpperCaseEdit(parent, "EdtCod");
    EdtAutor = stock::UpperCaseEdit(parent, "EdtAutor");
    EdtTit = stock::UpperCaseEdit(parent, "EdtTit");
    EdtCod->setMaxLength(13);
    BtnPesq = new QPushButton(QStringLiteral("..."), parent);
    BtnPesq->setObjectName(QStringLiteral("BtnPesq"));
    BtnPesq->setAutoDefault(false);
    BtnPesq->setToolTip(QStringLiteral("Pesquisa de produtos"));
    row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Código:"), parent));
    row->addWidget(EdtCod);
    row->addWidget(new QLabel(QStringLiteral("Autor:"), parent));
    row->addWidget(EdtAutor);
    row->addWidget(new QLabel(QStringLiteral("Título:"), parent));
    row->addWidget(EdtTit, 1);
    row->addWidget(BtnPesq);
    // Enter in any of the three boxes runs the same search as the button, with the texts currently
    // typed.
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit}) connect(e, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { search(); });
}

void ProductBoxes::search() {
    const std::optional<core::ProductSearchRow> p =
        stock::SearchAndPickProduct(m_ctx, m_parent, EdtCod->text(), EdtAutor->text(), EdtTit->text(), m_mode);
    // Nothing chosen: the boxes keep their text, focus returns to the code and found is not
    // emitted.
    if (!p) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(p->nbook);
    EdtAutor->setText(p->author);
    EdtTit->setText(p->title);
    // Emitted only after all three boxes are overwritten, so a listener can read the chosen
    // product from them.
    emit found();
}

void ProductBoxes::clear() {
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
}

void RowMarks::reset(int rows) {
    // One false flag per row; the all-button goes back to its marking text.
    m_marks = QList<bool>(rows, false);
    m_all->setText(QStringLiteral("&Marca todos"));
    m_all->setEnabled(rows > 0);
}

void RowMarks::toggle(int row) {
    // Rows outside the list are ignored.
    if (row < 0 || row >= m_marks.size()) return;
    m_marks[row] = !m_marks[row];
    // Marking enables the save button, but unmarking never disables it, even when the last mark is
    // removed.
    if (m_marks[row]) m_save->setEnabled(true);
}

void RowMarks::toggleAll() {
    const bool marking = m_all->text() == QLatin1String("&Marca todos");
    // An empty list has nothing to mark; the text is reset and the save button left as it is.
    if (m_marks.isEmpty()) {
        m_all->setText(QStringLiteral("&Marca todos"));
        return;
    }
    m_marks.fill(marking);
    m_save->setEnabled(marking);
    m_all->setText(marking ? QStringLiteral("&Desmarcar") : QStringLiteral("&Marca todos"));
}

QComboBox* SellerCombo(core::AppContext& ctx, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("DBVend"));
    // The empty first item has empty data, so reading the current data gives an empty code for "no
    // seller".
    c->addItem(QString(), QString());
    core::TDM dm(ctx);
    for (const core::Vendedor& v : dm.AbreVendedor(false)) c->addItem(v.codigo + QStringLiteral(" - ") + v.nome, v.codigo);
    return c;
}

report::ReportColumn DescriptionColumn(core::AppContext& ctx, const QString& caption, double width) {
    // The settings are read once, when the column is built, and captured by value; rows are
    // formatted with that copy.
    const core::DescriptionSettings settings = core::ReadDescriptionSettings(ctx);
    return report::col(QStringLiteral("title"), caption, width).text([settings](const report::RowRef& r) {
        return core::ProductDisplayLine(settings, r.text(QStringLiteral("author")), r.text(QStringLiteral("title")),
                                        r.text(QStringLiteral("edition")), QString());
    });
}

}  // namespace zc::sales
