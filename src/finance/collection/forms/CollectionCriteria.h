#pragma once
// The criteria of the collection attendants' screens, built once: period and the date it applies to,
// payment method, seller, customer, state and city, attendant, person kind, "Mostrar Clientes
// Vinculados", "Mostrar" and "Valor:". Each screen asks for the fields it shows.

#include "finance/collection/AttendantLinks.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace zc::core { class AppContext; class DateEdit; class LookupField; }

namespace zc::finance {

class PersonChoice;

class CollectionCriteria : public QObject {
    Q_OBJECT
public:
    enum Field {
        DateKind = 1, Fpg = 2, Seller = 4, Customer = 8, Place = 16, AttendantField = 32, Person = 64, ShowLinked = 128,
        Show = 256, Amount = 512
    };
    CollectionCriteria(core::AppContext& ctx, QFormLayout* form, QWidget* parent, int fields, const QStringList& dateKinds = {},
                       const QString& fpgCondition = QStringLiteral("ctarec = 1 AND ativo = 1"));

    CollectionFilter filter() const;
    // "&Limpar": every choice back to none, the period kept.
    void clear();
    bool periodOk(QWidget* parent) const;
    QString periodText() const;

    core::DateEdit *EdtInicio = nullptr, *EdtFim = nullptr;
    QComboBox* TpData = nullptr;
    QComboBox* DbFPG = nullptr;
    core::LookupField* DBVend = nullptr;
    core::LookupField* DBCF = nullptr;
    QComboBox* DBESTADO = nullptr;
    QComboBox* DBCidade = nullptr;   // the municipalities of the state chosen
    core::LookupField* DBAtendente = nullptr;
    PersonChoice* Pessoa = nullptr;
    QCheckBox* MostrarVinculados = nullptr;
    QComboBox* MostrarTitulos = nullptr;
    QLineEdit* DBValor = nullptr;
};

}  // namespace zc::finance
