#pragma once
// Text routines of the registers, the imports and the outside-API synchronisation: number and date
// tests, author keys, proper-cased names with Portuguese particles kept small, accented capitals made
// small, the character filter of imported spreadsheets, line breaks and escapes, the accent escapes of
// JSON texts, the HTML entities of synopses, and a memo split over two display lines. Pure functions;
// none raises. Positions in comments count from 1.

#include <QPair>
#include <QString>

namespace zc::core {

// True when the text converts to a 32-bit whole number.
bool IsInteger(const QString& text);
bool IsIntegerText(const QString& text);
// The same, and the text is not blank.
bool IsIntegerNotEmpty(const QString& text);
// "Data" for a day/month/year date, "Inteiro" for a whole number, "Duplo" for anything else.
QString DetectValueKind(const QString& text);

// The surname part of an author text that products are filed by (at most 20 characters): the last
// tail after a blank, comma, slash or semicolon that IsAuthorNameWord accepts; JOSE DA SILVA E OUTROS
// gives SILVA E OUTROS.
QString AuthorSurnameKey(const QString& author);
// False for tails that begin with OUTROS, "E ", AUTOR, ORG, DOS, JUNIOR, NETO, FILHO, COO, (, &, -,
// PRESS, BOOKS, EDUCATION, FOUNDATION, DIGEST or LTDA; otherwise true when longer than one character.
bool IsAuthorNameWord(const QString& tail);
// The text before the first comma (the whole text without one), at most 20 characters.
QString FirstAuthorName(const QString& author);
// The last word, or the last two when the last begins with FILHO, JR, JUNIOR or NETO.
QString AuthorLastWords(const QString& name);

// Trimmed, small letters, each word's initial a capital (only a to z) except the particles; the first
// word always gets its capital: MARIA DA SILVA gives Maria da Silva.
QString ProperCaseName(const QString& text);
bool IsLowerParticle(const QString& word);
// Trimmed; A to Z and the accented capitals made small.
QString LowerCaseAccents(const QString& text);

// Every character whose capital is not allowed in imported texts becomes a blank; same length.
QString ReplaceDisallowedChars(const QString& text);
// CR LF pairs and then lone LFs removed (a lone CR stays).
QString RemoveLineBreaks(const QString& text);
QString RemoveBackslashes(const QString& text);
// The escape texts \" \r \n (backslash and a character) removed.
QString StripJsonEscapes(const QString& text);
// The \u00xx escapes of the Portuguese accented letters and of "&" decoded, \u0027 removed.
QString DecodeJsonAccents(const QString& text);
// HTML entities of synopses (doubly and singly escaped) decoded or removed.
QString DecodeHtmlEntities(const QString& text);

// The first two display lines of a memo at most width characters wide, with "..." where text is left
// out.
QPair<QString, QString> SplitMemoTwoLines(const QString& memo, int width);

}  // namespace zc::core
