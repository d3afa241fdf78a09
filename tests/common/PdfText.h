#pragma once
// Text of a printed PDF for the tests that read reports back: pdftotext keeps the layout, so a line of
// the page is a line of the text.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zc::test {

// The whole text, pages separated by form feeds; empty when pdftotext fails.
inline QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The nth line of the text holding needle, with runs of blanks made single; empty when there is none.
inline QString LineWith(const QString& text, const QString& needle, int nth = 0) {
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (l.contains(needle) && nth-- == 0) return l.simplified();
    return {};
}

}  // namespace zc::test
