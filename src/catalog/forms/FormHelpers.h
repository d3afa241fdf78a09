#pragma once
// Small builders shared by the catalogue screens: grid columns, code combos (the stored code as the
// item's data) and plain edits.

#include "platform/report/ReportSpec.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QList>
#include <QPair>

namespace zc::catalog::forms {

inline const QString kAtencao = QStringLiteral("Atenção:");

inline report::ReportColumn gridColumn(const char* field, const char* caption, double width) {
    report::ReportColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    return c;
}

inline QLineEdit* lineEdit(QWidget* parent, const char* name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(width);
    return e;
}

// Items "code - text" (the code alone when there is no text), no choice made.
inline QComboBox* codeCombo(QWidget* parent, const char* name, const QList<QPair<QString, QString>>& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    for (const auto& [code, text] : items) c->addItem(text.isEmpty() ? code : code + QStringLiteral(" - ") + text, code);
    c->setCurrentIndex(-1);
    return c;
}

// The entry of the stored code, or no choice.
inline void showCode(QComboBox* c, const QVariant& stored) {
    const QString raw = stored.toString();
    int i = c->findData(raw.trimmed());
    if (i < 0 && !raw.isEmpty()) i = c->findData(raw);   // a code that is a blank
    c->setCurrentIndex(i);
}

// One row of a record page: the caption, then the widgets side by side.
inline void addFieldRow(QGridLayout* grid, int& row, const QString& caption, std::initializer_list<QWidget*> widgets) {
    grid->addWidget(new QLabel(caption, grid->parentWidget()), row, 0);
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets) h->addWidget(w);
    h->addStretch();
    grid->addLayout(h, row++, 1);
}

// The narrow button beside a code field ("..." opens its picker).
inline QPushButton* fieldButton(QWidget* parent, const char* name, const QString& caption = QStringLiteral("...")) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMaximumWidth(40);
    return b;
}

inline QVariant chosen(const QComboBox* c) { return c->currentIndex() < 0 ? QVariant() : c->currentData(); }

}  // namespace zc::catalog::forms
