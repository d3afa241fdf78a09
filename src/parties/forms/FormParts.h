#pragma once
// Pieces the customer screens share: capital-letter edits, the state list, the municipality list of
// a state, the postal-code lookup with its messages, and the period and filter rows of the lists.

#include "parties/PostalCodeLookup.h"

#include <QString>
#include <memory>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zc::core {
class AppContext;
class DateEdit;
}
namespace zc::db { class Connection; }

namespace zc::parties {

// Typed text becomes capitals (small letters for e-mail fields).
QLineEdit* CapsEdit(QWidget* parent, int maxLength, bool lower = false);
// The states of the party registers ("EX" abroad), the first item empty.
QComboBox* StateCombo(QWidget* parent);
// Loads the municipalities of the state (none for "EX" or no state) and chooses the one of the code,
// else the first whose name begins with the city; the city stays typed when none matches. False when
// a city was given that the state does not have.
bool FillCities(QComboBox* cities, db::Connection& db, const QString& uf, int codmun, const QString& city);
QString CityNotFoundMessage(const QString& city);
// The municipality code of the city shown, 0 when it is not one of the list.
int ChosenCityCode(const QComboBox* cities);
// Looks the postal code up and says why when it cannot; nothing then, and the address is left alone.
std::optional<PostalAddress> LookupPostalCode(core::AppContext& ctx, std::shared_ptr<net::HttpClient> http, const QString& cep,
                                              QWidget* parent);
// "start a end" of a period.
QHBoxLayout* PeriodRow(QWidget* parent, core::DateEdit* start, core::DateEdit* end);
// "&Filtrar", "&Limpar" and the count label on one row.
QHBoxLayout* FilterActionsRow(QPushButton* filtrar, QPushButton* limpar, QLabel* count);

}  // namespace zc::parties
