// The pipe-separated TXT form of a document, built beside the XML from a TXT layout. Only the TXT
// export uses it, so it works on plain text lists and favours clarity over speed.
#include "fiscal/xml/Gerador.h"

#include <QRegularExpression>

namespace zc::fiscal::xml {

namespace {

// This character ends each "|name" field marker of a layout line. The same character is what marks
// an unfilled field in a TXT line.
const QString kFieldEnd = QStringLiteral("\u00A8");  // "¨" closes a field marker of the layout

bool containsNoCase(const QString& line, const QString& what) { return line.contains(what, Qt::CaseInsensitive); }

// Every "|name¨" marker of a layout line.
QStringList fieldMarkers(const QString& line)
{
    QStringList out;
    int at = 0;
    // The loop takes the shortest "|...¨" that has no pipe inside it. For example "|a|b¨" yields
    // only "|b¨", because the later pipe restarts the search.
    while ((at = line.indexOf(QLatin1Char('|'), at)) >= 0) {
        const int end = line.indexOf(kFieldEnd, at + 1);
        if (end < 0) break;
        const int nextPipe = line.indexOf(QLatin1Char('|'), at + 1);
        if (nextPipe >= 0 && nextPipe < end) { at = nextPipe; continue; }
        out.append(line.mid(at, end - at + 1));
        at = end + 1;
    }
    return out;
}

}  // namespace

// The lines are joined with CR LF, and no line break is added after the last one.
QString TGerador::ArquivoFormatoTXT() const { return m_txt.join(QStringLiteral("\r\n")); }

void TGerador::setArquivoFormatoTXT(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Empty text gives no lines at all rather than one empty line. CR LF, CR and LF all split
    // lines.
    m_txt = text.isEmpty() ? QStringList() : text.split(lineBreak);
}

void TGerador::gtNivel(const QString& ID)
{
    // The level ID is kept uppercased even without a layout, because gtCampo uses it to pick the
    // lines it fills.
    m_idNivel = ID.toUpper();
    if (m_layout.isEmpty() || ID.isEmpty()) return;
    const QString key = QLatin1Char('<') + m_idNivel + QLatin1Char('>');
    // Every layout line that holds "<ID>" in any case is copied. A group written again adds
    // another copy of its record.
    for (const QString& line : std::as_const(m_layout))
        if (containsNoCase(line, key)) m_txt.append(line);
}

void TGerador::gtCampo(const QString& Tag, const QString& ConteudoProcessado)
{
    if (m_layout.isEmpty()) return;
    const QString key = QLatin1Char('<') + m_idNivel + QLatin1Char('>');
    const QString marker = QLatin1Char('|') + Tag.trimmed() + kFieldEnd;
    // Only lines of the current level are filled. In each, the first marker still left for this
    // tag is replaced by the value, so lines already filled no longer match.
    for (QString& line : m_txt) {
        if (!containsNoCase(line, key)) continue;
        const int at = line.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at >= 0) line.replace(at, marker.size(), QLatin1Char('|') + ConteudoProcessado);
    }
}

void TGerador::gtAjustarRegistros(const QString& ID)
{
    if (m_layout.isEmpty()) return;
    QStringList markers;
    for (const QString& l : std::as_const(m_layout)) markers += fieldMarkers(l);

    QStringList kept;
    for (QString line : std::as_const(m_txt)) {
        // A record none of whose fields was written.
        if (line.contains(kFieldEnd) && m_layout.contains(line)) continue;
        const int idAt = line.indexOf(QLatin1String("^ID^"));
        // Only a "^ID^" found past the first character is replaced.
        if (idAt > 0) line.replace(idAt, 4, ID);
        for (const QString& m : std::as_const(markers)) {
            const int at = line.indexOf(m);
            // Markers left unfilled become a bare "|", so the record keeps its field count.
            if (at >= 0) line.replace(at, m.size(), QStringLiteral("|"));
        }
        const int gt = line.indexOf(QLatin1Char('>'));
        if (gt >= 0) {
            // The "<ID>" level key and everything before the first ">" are removed.
            line = line.mid(gt + 1).trimmed();
            const int pipe = line.indexOf(QLatin1Char('|'));
            const QString name = pipe >= 0 ? line.left(pipe) : line;
            // The record name is the text before the first pipe. When it is longer than two
            // characters, is not "NOTA FISCAL" and does not end in a digit, its last character is
            // lowered. For example "ABC|1" becomes "ABc|1".
            if (name.size() > 2 && name.compare(QLatin1String("NOTA FISCAL"), Qt::CaseInsensitive) != 0
                && !name.back().isDigit()) {
                const int at = line.indexOf(name, 0, Qt::CaseInsensitive);
                QString lowered = name;
                lowered.back() = lowered.back().toLower();
                line.replace(at, name.size(), lowered);
            }
        }
        kept.append(line);
    }
    m_txt = kept;
}

}  // namespace zc::fiscal::xml
