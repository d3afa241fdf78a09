#pragma once
// The IBGE municipality table (5,570 municipalities with their seven-digit codes), compiled into the
// program. Nine official codes break the IBGE check-digit rule; they are kept as they are.

#include <QHash>
#include <QString>
#include <QVector>

namespace zc::fiscal::xml {

struct TMunicipio {
    int Codigo = 0;
    QString UF;
    QString Nome;
};

class TCityTable {
public:
    // The shared table, loaded once on first use.
    static const TCityTable& instance();

    const TMunicipio* porCodigo(int codigo) const;
    // Every municipality of that name (accents, letter case and repeated blanks ignored), of one state
    // when UF is given.
    QVector<const TMunicipio*> porNome(const QString& nome, const QString& UF = QString()) const;
    const QVector<TMunicipio>& municipios() const { return m_rows; }

    static QString chaveNome(const QString& nome);

private:
    TCityTable();
    QVector<TMunicipio> m_rows;
    QHash<int, int> m_byCode;
    QMultiHash<QString, int> m_byName;
};

inline const TCityTable& GetCityTable() { return TCityTable::instance(); }

// UF and name of a municipality code. A code whose first two digits are no state code, or a code not
// in the table, gives empty results; with `raise` set the latter raises VEZIzURiZozuvoduv.
bool LookupMunicipalityByCode(int codigo, QString& UF, QString& nome, bool raise = false);
// The code of a municipality by name and state; 0 when not found.
int LookupMunicipalityCodeByName(const QString& nome, const QString& UF);

}  // namespace zc::fiscal::xml
