#pragma once
// The edition named by the application title, and the switch characters of the system row. Screens
// and menus ask these, never the window caption.

#include <QString>
#include <initializer_list>

namespace zc::db { class Connection; }

namespace zc::shell {

class Edition {
public:
    explicit Edition(QString title = QStringLiteral("Zelcora")) : m_name(std::move(title)) {}
    const QString& name() const { return m_name; }
    bool is(const char* edition) const { return m_name == QLatin1String(edition); }
    bool isAnyOf(std::initializer_list<const char*> editions) const;

    bool examRibbon() const { return isAnyOf({"Parvino", "Tamblor", "Zyrt", "Drevantulo"}); }
    bool examClassic() const { return isAnyOf({"Parvino", "Tamblor", "Drevantulo"}); }
    bool consignment() const { return !isAnyOf({"Drevantulo", "Kebrun", "Tivolm", "Zelcora"}); }
    bool branches() const { return isAnyOf({"Parvino", "Tamblor"}); }
    bool site() const { return !isAnyOf({"Kebrun", "Morvik"}); }
    bool eventsRibbon() const { return !isAnyOf({"Kebrun", "Morvik", "Zelcora"}); }
    bool eventsClassic() const { return !isAnyOf({"Kebrun", "Morvik", "Tivolm", "Zelcora"}); }
    bool fair() const { return is("Kebrun"); }

private:
    QString m_name;
};

// The system row (table base): installation code and the configuration characters of OBS.
struct SystemSwitches {
    QString obs;
    QString codigo;

    // Character at a 1-based position; a null character when OBS is shorter.
    QChar at(int position) const { return position >= 1 && position <= obs.size() ? obs.at(position - 1) : QChar(); }
    bool escola() const { return at(1) == QLatin1Char('5'); }
    bool crediario() const { return at(1) == QLatin1Char('6'); }
    bool assinaturas() const { return at(1) == QLatin1Char('8'); }
    // Third character "S" or "N" hides the catalogue update and the new-products entries.
    bool ocultaAtualizacaoCatalogo() const { return at(3) == QLatin1Char('S') || at(3) == QLatin1Char('N'); }
    bool multiFilial() const { return at(4) == QLatin1Char('M'); }

    static SystemSwitches load(db::Connection& conn);
};

}  // namespace zc::shell
