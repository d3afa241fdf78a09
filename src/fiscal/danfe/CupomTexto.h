#pragma once
// Text fitting of receipt lines: word wrap, justification on "|" marks, padding and the state
// registration in its state's picture.

#include <QString>

namespace zc::fiscal::danfe {

// Word-wrapped to n columns: a line breaks at the last blank that fits, a word longer than n is split,
// line breaks already in the text stay; the lines are joined by CR LF.
QString CupomWrap(const QString& texto, int n);
// Exactly n columns: the trimmed text with every "|" widened into blanks, the runs equal and the
// blanks left over going one each to the rightmost runs; a text without "|" is padded on the right.
// When the pieces do not fit, the first piece is shortened so the values at the right stay whole.
QString CupomJust(const QString& texto, int n);
// Cut or padded with blanks to n characters, on the right or on the left.
QString CupomPadR(const QString& texto, int n);
QString CupomPadL(const QString& texto, int n);
// Centred in n characters with the fill character, the odd one going to the right.
QString CupomPadC(const QString& texto, int n, QChar fill);
// Decimal digits of n with leading zeros up to k digits.
QString CupomZero(qint64 n, int k);

// The state registration in the picture of its state (SP 999.999.999.999 and so on) when it has the
// digits that picture takes; "ISENTO" and any other text as written.
QString FormatarIE(const QString& ie, const QString& uf);

}  // namespace zc::fiscal::danfe
