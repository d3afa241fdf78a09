/*
 * Builds the modal record page for one supplier delivery address or contact. fieldsOf picks the
 * columns for the kind, and the constructor creates one length-limited line edit per column,
 * prefilled from row. values merges the edited text back into a copy of that row. OK accepts the
 * dialog only when the required field for the kind is filled.
 */
#include "parties/forms/SubRecordDialog.h"

#include "core/widgets/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::parties {

QList<TFrmSubRecord::Field> TFrmSubRecord::fieldsOf(const QString& kind) {
    // Only "entrega" gets the address columns; any other kind gets the contact columns. The third
    // value of each entry becomes the edit's maximum length.
    if (kind == QLatin1String("entrega"))
        return {{"contatoe", "Contato", 50}, {"ende", "Endereço", 70}, {"nume", "Número", 10},  {"comple", "Complemento", 20},
                {"bairroe", "Bairro", 20},   {"cide", "Cidade", 50},   {"ufe", "UF", 2},        {"cepe", "CEP", 9},
                {"tele", "Telefone", 20}};
    return {{"nome", "Nome", 50},      {"depto", "Depto", 30},       {"cargo", "Cargo", 30},
            {"email", "Email", 70},    {"telefone", "Telefone", 20}, {"celular", "Celular", 20}};
}

TFrmSubRecord::TFrmSubRecord(const QString& kind, const QString& caption, const QVariantMap& row, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_row(row) {
    setWindowTitle(caption);
    auto* form = new QFormLayout;
    for (const Field& f : fieldsOf(kind)) {
        // Existing values are shown trimmed, so trailing padding in the row never reaches the
        // edit.
        auto* e = new QLineEdit(row.value(f.column).toString().trimmed(), this);
        e->setObjectName(f.column);
        e->setMaxLength(f.width);
        form->addRow(f.caption, e);
        m_edits.append({f.column, e});
    }
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnSair = new QPushButton(QStringLiteral("Sai&r"), this);
    // Turning off autoDefault keeps Enter in a field from pressing OK by itself.
    BtnOK->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnSair);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* TFrmSubRecord::edit(const QString& column) const {
    for (const auto& [c, e] : m_edits)
        if (c == column) return e;
    // Returns null for a column not in fieldsOf(m_kind). BtnOKClick only asks for columns that its
    // kind defines.
    return nullptr;
}

QVariantMap TFrmSubRecord::values() const {
    // Starting from the original row keeps the columns that have no edit, such as keys. The edited
    // columns are overwritten with trimmed text.
    QVariantMap out = m_row;
    for (const auto& [c, e] : m_edits) out.insert(c, e->text().trimmed());
    return out;
}

void TFrmSubRecord::BtnOKClick() {
    if (m_kind == QLatin1String("entrega")) {
        // An address without a street keeps the dialog open and shows no message, unlike the
        // contact branch below.
        if (edit(QStringLiteral("ende"))->text().trimmed().isEmpty()) return;  // nothing to write without a street
    } else if (edit(QStringLiteral("nome"))->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("O nome é obrigatório"));
        edit(QStringLiteral("nome"))->setFocus();
        return;
    }
    accept();
}

}  // namespace zc::parties
