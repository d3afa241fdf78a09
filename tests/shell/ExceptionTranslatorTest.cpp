/*
 * Checks that TrataExcecao turns known English error messages into fixed Portuguese texts and
 * leaves any other text as it is, and that exceptionText of a database error gives text that
 * TrataExcecao maps the same way.
 */
#include "platform/db/DbError.h"
#include "shell/ExceptionTranslator.h"

#include <gtest/gtest.h>

using zc::shell::TrataExcecao;

TEST(ExceptionTranslator, RewritesKnownMessages) {
    struct Case { const char* in; const char* out; };
    // The cases expect exact matching. Lower-case "key violation" passes through unchanged, while
    // "Violation: Key violation." is rewritten. A field message with an unclosed quote yields an
    // empty field name.
    const Case cases[] = {
        {"", ""},
        {"Field 'NOME' must have a value", "'NOME' é um campo de preenchimento obrigatório"},
        {"Field must have a value", "Existem Campos de Preenchimento Obrigatório"},
        {"Field 'NOME must have a value", "'' é um campo de preenchimento obrigatório"},
        {"Violation: Key violation.", "Duplicidade de Chaves"},
        {"'31/02/24' is not a valid date", "Data inválida !!!"},
        {"'25:00' is not a valid time", "Data/Hora inválida !!!"},
        {"Invalid input value", "Entrada de dados inválida\rUse <ESC> para abandonar as alterações"},
        {"key violation", "key violation"},
        {"Outra mensagem qualquer", "Outra mensagem qualquer"},
    };
    for (const Case& c : cases) {
        // Tags each failure with its input, since every case otherwise reports the same line.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TrataExcecao(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(ExceptionTranslator, DatabaseErrorsSpeakTheSameWords) {
    using zc::db::DbError;
    // A NotNull error on column "nome" must become text that TrataExcecao maps to the upper-cased
    // field message, just like the plain field error above.
    const DbError notNull(DbError::Kind::NotNull, "null value", {}, {}, "nome");
    const DbError unique(DbError::Kind::Unique, "duplicate key value violates unique constraint");
    EXPECT_EQ(TrataExcecao(zc::shell::exceptionText(notNull)), QString::fromUtf8("'NOME' é um campo de preenchimento obrigatório"));
    EXPECT_EQ(TrataExcecao(zc::shell::exceptionText(unique)), QString::fromUtf8("Duplicidade de Chaves"));
}
