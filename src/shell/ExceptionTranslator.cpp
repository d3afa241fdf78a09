/*
 * Turns raw error texts into the messages users see. TrataExcecao rewrites known English phrases
 * into Portuguese, and exceptionText picks the text a caught exception supplies.
 */
#include "shell/ExceptionTranslator.h"

#include "platform/db/DbError.h"

namespace zc::shell {

QString TrataExcecao(const QString& message) {
    QString m = message;
    if (m.isEmpty()) return {};
    if (m.contains(QLatin1String("must have"))) {
        // For "Field 'NOME' must have a value", the name between the first two quotes is kept:
        // "'NOME' é um campo de preenchimento obrigatório". A missing closing quote leaves the
        // quotes empty.
        const int q1 = m.indexOf(QLatin1Char('\''));
        if (q1 < 0) {
            m = QStringLiteral("Existem Campos de Preenchimento Obrigatório");
        } else {
            const int q2 = m.indexOf(QLatin1Char('\''), q1 + 1);
            const QString name = q2 < 0 ? QString() : m.mid(q1 + 1, q2 - q1 - 1);
            m = QLatin1Char('\'') + name + QLatin1Char('\'') + QStringLiteral(" é um campo de preenchimento obrigatório");
        }
    }
    if (m.contains(QLatin1String("Key violation"))) m = QStringLiteral("Duplicidade de Chaves");
    if (m.contains(QLatin1String("not a valid date"))) m = QStringLiteral("Data inválida !!!");
    if (m.contains(QLatin1String("not a valid time"))) m = QStringLiteral("Data/Hora inválida !!!");
    if (m.contains(QLatin1String("Invalid input")))
        m = QStringLiteral("Entrada de dados inválida\rUse <ESC> para abandonar as alterações");
    return m;
}

QString exceptionText(const std::exception& e) {
    // Database errors supply their own wording; any other exception's what() is read as UTF-8.
    if (const auto* db = dynamic_cast<const db::DbError*>(&e)) return db->translatorText();
    return QString::fromUtf8(e.what());
}

}  // namespace zc::shell
