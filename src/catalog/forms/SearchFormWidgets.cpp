/*
 * Holds the widget helpers of the search forms: a wait cursor held for a scope, upper-casing line
 * edits, buttons that Enter does not press, and radio groups. It also fills the speciality combo.
 * PublisherSpecialityFields adds a publisher row and a speciality row to a form, reports their
 * values and keeps each name label in step with its field.
 */
#include "catalog/forms/SearchFormWidgets.h"

#include "catalog/ProductInclusion.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/Lookups.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zc::catalog {

// Override cursors stack, so each WaitCursor pushes one on construction and pops exactly one when
// destroyed.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

QLineEdit* UpperCaseEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    // textEdited fires only on user edits, so codes set by program are not upper-cased here.
    // setText emits textChanged, not textEdited, so this handler does not recurse. The cursor is
    // put back because setText moves it to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

QPushButton* AddButton(QWidget* parent, QBoxLayout* row, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, pressing Enter in a field does not press this button.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// Buttons and captions pair up by position, so captions needs at least as many entries as buttons.
// Only the button at index checked starts checked; an index out of range leaves all unchecked.
QGroupBox* RadioGroup(QWidget* parent, const QString& title, std::initializer_list<QRadioButton**> buttons,
                      std::initializer_list<const char*> captions, int checked) {
    auto* box = new QGroupBox(title, parent);
    auto* l = new QHBoxLayout(box);
    auto caption = captions.begin();
    int i = 0;
    for (QRadioButton** b : buttons) {
        *b = new QRadioButton(QString::fromUtf8(*caption++), box);
        (*b)->setChecked(i++ == checked);
        l->addWidget(*b);
    }
    return box;
}

void FillSpecialityCombo(core::AppContext& ctx, QComboBox* combo) {
    combo->clear();
    // The blank first entry, with empty data, stands for every speciality. It is index 0, which
    // clear() and the label handler treat as "all".
    combo->addItem(QString(), QString());
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM espec ORDER BY nome"));
    q.exec();
    while (q.next()) {
        combo->addItem(q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString(), q.value(0).toString());
        // The item data holds the code, read by espec(). The name goes under UserRole + 1 for the
        // label.
        combo->setItemData(combo->count() - 1, q.value(1).toString(), Qt::UserRole + 1);
    }
}

// The object is parented to parent and lives as long as it does. Its widgets also go to parent,
// since a QObject cannot own widgets.
PublisherSpecialityFields::PublisherSpecialityFields(core::AppContext& ctx, QWidget* parent, QFormLayout* form, const Texts& texts)
    : QObject(parent), m_ctx(ctx), m_parent(parent), m_texts(texts) {
    EdtEdit = UpperCaseEdit(parent, "EdtEdit", 6);
    BtnEditora = new QPushButton(QStringLiteral("&E"), parent);
    LblEditora = new QLabel(texts.allPublishers, parent);
    auto* pub = new QHBoxLayout;
    pub->addWidget(EdtEdit);
    pub->addWidget(BtnEditora);
    pub->addWidget(LblEditora, 1);
    form->addRow(texts.publisherCaption, pub);
    EdtEspec = new QComboBox(parent);
    EdtEspec->setObjectName(QStringLiteral("EdtEspec"));
    EdtEspec->setMaxVisibleItems(8);
    BtnEspec = new QPushButton(texts.especButton, parent);
    LblEspec = new QLabel(kTodasEspecialidades, parent);
    auto* esp = new QHBoxLayout;
    esp->addWidget(EdtEspec);
    esp->addWidget(BtnEspec);
    esp->addWidget(LblEspec, 1);
    form->addRow(texts.especCaption, esp);
    // The combo is filled before the connections below, so filling it does not run the label
    // handler.
    FillSpecialityCombo(ctx, EdtEspec);

    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    connect(EdtEspec, &QComboBox::currentIndexChanged, this, [this](int i) {
        LblEspec->setText(i > 0 ? EdtEspec->itemData(i, Qt::UserRole + 1).toString() : kTodasEspecialidades);
    });
    connect(BtnEditora, &QPushButton::clicked, this, [this] { BtnEditoraClick(); });
    connect(BtnEspec, &QPushButton::clicked, this, [this] { BtnEspecClick(); });
}

QString PublisherSpecialityFields::publisher() const { return EdtEdit->text().trimmed().toUpper(); }
QString PublisherSpecialityFields::espec() const { return EdtEspec->currentData().toString(); }

void PublisherSpecialityFields::clear() {
    EdtEdit->clear();
    LblEditora->setText(m_texts.allPublishers);
    EdtEspec->setCurrentIndex(0);
    LblEspec->setText(kTodasEspecialidades);
}

// In exact mode only a six-character code is looked up, and any other length blanks the label.
// Otherwise codes longer than five characters are looked up, and a miss leaves the previous name
// showing. For example, "AB" changes nothing there.
void PublisherSpecialityFields::EdtEditChange() {
    const QString code = publisher();
    if (code.isEmpty()) {
        LblEditora->setText(m_texts.allPublishers);
        return;
    }
    if (m_texts.exactCode) {
        const auto s = code.size() == 6 ? core::OpenSupplierByCode(m_ctx.db(), code) : std::nullopt;
        LblEditora->setText(s ? s->nome : QString());
    } else if (code.size() > 5) {
        if (const auto s = core::OpenSupplierByCode(m_ctx.db(), code)) LblEditora->setText(s->nome);
    }
}

void PublisherSpecialityFields::BtnEditoraClick() {
    core::PartyLookup lookup(m_ctx.db(), QStringLiteral("F"), m_parent);
    lookup.hide();
    if (!lookup.search()) return;
    // setText runs EdtEditChange through textChanged, and the name from the lookup then overwrites
    // the label.
    EdtEdit->setText(lookup.code());
    LblEditora->setText(lookup.name());
    EdtEdit->setFocus();
}

void PublisherSpecialityFields::BtnEspecClick() {
    core::CodeTableLookup lookup(m_ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"), m_parent);
    lookup.hide();
    if (!lookup.search()) return;
    // findData gives -1 for a code missing from the combo, and qMax turns that into the blank
    // entry 0. The label is still overwritten with the lookup's name.
    EdtEspec->setCurrentIndex(qMax(0, EdtEspec->findData(lookup.code())));
    LblEspec->setText(lookup.name());
    EdtEspec->setFocus();
}

}  // namespace zc::catalog
