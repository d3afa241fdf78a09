/*
 * Checks a typed search text; CheckSearchText turns the first problem found into a SearchTextError
 * carrying the user's message.
 */
#include "core/SearchTextCheck.h"

namespace zc::core {

QString SearchTextProblem(const QString& text) {
    // Control characters are checked before the length, so an over-long text holding a NUL gets
    // the control-character message. Tab, LF and CR pass.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return QStringLiteral("O texto da pesquisa contém caracteres de controle (por exemplo o caractere nulo), "
                                  "que não podem ser pesquisados. Apague o texto, digite-o de novo e pesquise.");
    }
    // The length counts UTF-16 units: a text of 251 gets the message, one of 250 passes.
    if (text.size() > kMaxSearchTextLength)
        return QStringLiteral("O texto da pesquisa tem %1 caracteres e o máximo é %2. Digite um texto menor e pesquise de novo.")
            .arg(text.size())
            .arg(kMaxSearchTextLength);
    return {};
}

void CheckSearchText(const QString& text) {
    if (const QString why = SearchTextProblem(text); !why.isEmpty()) throw SearchTextError(why);
}

}  // namespace zc::core
