#pragma once
// Fixed-width lines of the web shop's order files, written field by field.

#include <QString>
#include <QStringList>

namespace zc::test {

// A line with the texts placed at their 1-based positions; gaps are blanks.
class SwzLine {
public:
    SwzLine& at(int pos, const QString& text) {
        if (m_text.size() < pos - 1 + text.size()) m_text = m_text.leftJustified(pos - 1 + text.size(), QLatin1Char(' '));
        m_text.replace(pos - 1, text.size(), text);
        return *this;
    }
    operator QString() const { return m_text; }

private:
    QString m_text;
};

inline QString swzHeader(int orders, const QString& date = QStringLiteral("100526"), const QString& key = QStringLiteral("CODWZ")) {
    return SwzLine().at(10, QString::number(orders).rightJustified(6, QLatin1Char('0'))).at(16, date).at(27, key);
}

// A customer line: tax id, with a delivery address when recipient is not empty, and an optional seller.
inline QString swzCustomer(const QString& siteCode, const QString& name, const QString& taxId, const QString& recipient = {},
                           const QString& seller = {}) {
    SwzLine l;
    l.at(1, "CLI").at(4, siteCode).at(10, name).at(60, "Rua das Flores").at(130, "12").at(160, "Centro").at(180, "Niterói")
        .at(200, "24000000").at(209, "RJ").at(211, "2122223333").at(251, taxId).at(269, "Cliente@Exemplo.com.br");
    if (!recipient.isEmpty()) l.at(319, recipient).at(369, "Av Atlântica").at(439, "500").at(469, "Copacabana").at(489, "Rio de Janeiro")
        .at(509, "22000000").at(518, "RJ");
    if (!seller.isEmpty()) l.at(632, seller);
    return l;
}

// An order line; goods "00000,00" makes it a companion of the order before it.
inline QString swzOrder(int nsite, const QString& goods, const QString& freight, const QString& fpg, int parc,
                        const QString& autoriza = {}, const QString& date = QStringLiteral("090526")) {
    return SwzLine().at(1, "PED").at(4, QString::number(nsite).rightJustified(7, QLatin1Char('0'))).at(11, date).at(17, "14:30")
        .at(22, goods).at(30, freight).at(38, fpg).at(40, QString::number(parc).rightJustified(2, QLatin1Char('0')))
        .at(42, "4111000011112222").at(66, autoriza).at(92, "00001");
}

inline QString swzItem(const QString& nbook, const QString& price, int qty) {
    return SwzLine().at(1, "ITP").at(4, nbook).at(10, price).at(18, QString::number(qty).rightJustified(4, QLatin1Char('0')));
}

inline QString swzStatus(int code, int nsite) {
    return SwzLine().at(1, QString::number(code).rightJustified(3, QLatin1Char('0'))).at(4, QString::number(nsite).rightJustified(8, QLatin1Char('0')));
}

}  // namespace zc::test
