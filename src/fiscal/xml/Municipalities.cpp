/*
 * Loads the municipality table once from a CSV compiled into the resources and answers lookups by
 * code and by normalised name. The constructor splits each line with splitCsv, appends a
 * TMunicipio row and records that row's index in a code hash and a name multi-hash. Lookups
 * therefore return pointers into the row vector, which no member changes after construction. The
 * two free functions wrap the shared instance for callers that want a UF and name, or a code.
 */
#include "fiscal/xml/Municipalities.h"

#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeException.h"

#include <QFile>
#include <QTextStream>

namespace zc::fiscal::xml {

namespace {

// Splits one CSV line with optional double-quoted fields.
QStringList splitCsv(const QString& line)
{
    // A doubled quote inside a quoted field is a literal quote, and commas inside quotes stay in
    // the field. For example a,"b,""c""" gives the two fields a and b,"c". The last field is
    // always appended, so an empty line gives one empty field.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) { cur.append(c); ++i; }
                else quoted = false;
            } else {
                cur.append(c);
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            out.append(cur);
            cur.clear();
        } else {
            cur.append(c);
        }
    }
    out.append(cur);
    return out;
}

}  // namespace

QString TCityTable::chaveNome(const QString& nome)
{
    // Decomposition splits accented letters into base letter plus mark, and the loop drops the
    // marks. The typographic apostrophe becomes a plain one, and simplified() trims and collapses
    // blanks, so "São  Paulo " and "SAO PAULO" give the same key.
    const QString d = nome.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        out.append(c.toUpper());
    }
    out.replace(QChar(0x2019), QLatin1Char('\''));
    return out.simplified();
}

TCityTable::TCityTable()
{
    QFile f(QStringLiteral(":/fiscal/ibge-municipios.csv"));
    if (!f.open(QIODevice::ReadOnly))
        throw VEZIzURiZozuvoduv(QStringLiteral("Tabela de municípios do IBGE não encontrada"));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    bool header = true;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (header) { header = false; continue; }
        if (line.trimmed().isEmpty()) continue;
        const QStringList cols = splitCsv(line);
        if (cols.size() < 3) continue;
        bool ok = false;
        const int code = cols.at(1).trimmed().toInt(&ok);
        if (!ok) continue;
        // Indices are taken before the append, so each one equals the new row's position. A
        // repeated code replaces the earlier index, whereas the multi-hash keeps every row that
        // shares a name.
        m_byCode.insert(code, int(m_rows.size()));
        m_byName.insert(chaveNome(cols.at(2)), int(m_rows.size()));
        m_rows.append(TMunicipio{code, cols.at(0).trimmed(), cols.at(2).trimmed()});
    }
}

const TCityTable& TCityTable::instance()
{
    static const TCityTable table;
    return table;
}

const TMunicipio* TCityTable::porCodigo(int codigo) const
{
    const auto it = m_byCode.constFind(codigo);
    return it == m_byCode.constEnd() ? nullptr : &m_rows.at(*it);
}

QVector<const TMunicipio*> TCityTable::porNome(const QString& nome, const QString& UF) const
{
    QVector<const TMunicipio*> out;
    const QString uf = UF.trimmed().toUpper();
    QList<int> idx = m_byName.values(chaveNome(nome));
    // The multi-hash returns indices in no fixed order; sorting restores file order, so
    // LookupMunicipalityCodeByName's first() is the earliest matching row.
    std::sort(idx.begin(), idx.end());
    for (int i : idx)
        if (uf.isEmpty() || m_rows.at(i).UF == uf) out.append(&m_rows.at(i));
    return out;
}

bool LookupMunicipalityByCode(int codigo, QString& UF, QString& nome, bool raise)
{
    UF.clear();
    nome.clear();
    // The integer division keeps the first two of seven digits, e.g. 3550308 / 100000 = 35. A
    // rejected prefix returns false without raising, even with raise set.
    if (!IsValidUFCode(codigo / 100000)) return false;
    const TMunicipio* m = GetCityTable().porCodigo(codigo);
    if (!m) {
        if (raise)
            throw VEZIzURiZozuvoduv(QStringLiteral("Município com código %1 não encontrado na tabela do IBGE").arg(codigo));
        return false;
    }
    UF = m->UF;
    nome = m->Nome;
    return true;
}

int LookupMunicipalityCodeByName(const QString& nome, const QString& UF)
{
    const auto found = GetCityTable().porNome(nome, UF);
    return found.isEmpty() ? 0 : found.first()->Codigo;
}

}  // namespace zc::fiscal::xml
