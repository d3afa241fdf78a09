#pragma once
// The edition named by the application title. Behaviour that differs between editions asks this
// class with a typed edition value, never the window caption or a text compared in place.

#include <QString>
#include <initializer_list>

namespace zc::core {

enum class EditionId { Zelcora, Tamblor, Drevantulo, Kebrun, Tivolm, Parvino, Zyrt, Morvik, Other };

// The edition of an application title; Other for a title that names none.
EditionId EditionOf(const QString& title);

class Edition {
public:
    explicit Edition(QString title = QStringLiteral("Zelcora")) : m_name(std::move(title)), m_id(EditionOf(m_name)) {}
    const QString& name() const { return m_name; }
    EditionId id() const { return m_id; }
    bool is(EditionId e) const { return m_id == e; }
    bool isAnyOf(std::initializer_list<EditionId> editions) const;
    // By name, for the menu tables written with the editions' names.
    bool is(const char* edition) const { return m_id != EditionId::Other ? m_id == EditionOf(QLatin1String(edition)) : m_name == QLatin1String(edition); }
    bool isAnyOf(std::initializer_list<const char*> editions) const;

    bool examRibbon() const { return isAnyOf({EditionId::Parvino, EditionId::Tamblor, EditionId::Zyrt, EditionId::Drevantulo}); }
    bool examClassic() const { return isAnyOf({EditionId::Parvino, EditionId::Tamblor, EditionId::Drevantulo}); }
    bool consignment() const { return !isAnyOf({EditionId::Drevantulo, EditionId::Kebrun, EditionId::Tivolm, EditionId::Zelcora}); }
    bool branches() const { return isAnyOf({EditionId::Parvino, EditionId::Tamblor}); }
    bool site() const { return !isAnyOf({EditionId::Kebrun, EditionId::Morvik}); }
    bool eventsRibbon() const { return !isAnyOf({EditionId::Kebrun, EditionId::Morvik, EditionId::Zelcora}); }
    bool eventsClassic() const { return !isAnyOf({EditionId::Kebrun, EditionId::Morvik, EditionId::Tivolm, EditionId::Zelcora}); }
    bool fair() const { return is(EditionId::Kebrun); }

private:
    QString m_name;
    EditionId m_id;
};

}  // namespace zc::core
