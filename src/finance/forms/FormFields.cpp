/*
 * Provides field builders for the finance screens: a named line edit with a maximum length that
 * can turn typing into upper case, and the branch lookup on cliforn rows with tipo "X".
 */
#include "finance/forms/FormFields.h"

#include <QLineEdit>

namespace zc::finance {

QLineEdit* NewTextField(QWidget* parent, const char* name, int maxLength, bool upper) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    if (upper) TypeUpperCase(e);
    return e;
}

void TypeUpperCase(QLineEdit* e) {
    // textEdited fires only for user edits, not for setText, so the setText inside does not
    // trigger the handler again. The cursor position is saved first because setText moves the
    // cursor to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

core::LookupField* NewBranchField(db::Connection& conn, QWidget* parent) {
    return new core::LookupField(conn,
                                 core::LookupDef{QStringLiteral("cliforn"), QStringLiteral("codigo"), QStringLiteral("nome"),
                                                 QStringLiteral("Pesquisa de Filiais"), 3, false, QStringLiteral("tipo = :lk_tipo"),
                                                 {{QStringLiteral(":lk_tipo"), QStringLiteral("X")}}},
                                 parent);
}

}  // namespace zc::finance
