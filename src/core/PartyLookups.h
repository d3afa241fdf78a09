#pragma once
// Lookups of parties (cliforn: customers "C", suppliers and publishers "F", branches "X"), schools,
// delivery addresses, students, sections and municipalities, and the customer search behind the pick
// lists. Each routine runs one query with bound values and returns plain rows or a single value;
// nothing is kept between calls. Texts typed by users (names with apostrophes included) are values,
// never SQL; a text too long or holding control characters throws SearchTextError with its message.

#include "core/LookupRows.h"

#include <QList>
#include <QString>
#include <optional>

namespace zc::db { class Connection; }

namespace zc::core {

// The party of a type and code, with its phone in `tel` (telres for customers, telcom otherwise).
std::optional<Party> OpenPartyByCode(db::Connection& db, const QString& type, const QString& code);
// The same row without the choice of phone (tel is left empty).
std::optional<Party> OpenCustomerByCode(db::Connection& db, const QString& type, const QString& code);
// Schools (customers of tipo_cli "I"): the one of the code, or all of them by name when code is empty.
QList<Party> OpenSchools(db::Connection& db, const QString& code = {});
std::optional<Party> OpenSupplierByCode(db::Connection& db, const QString& code);

// Single values; empty when the party is not found.
QString PublisherShortName(db::Connection& db, const QString& code);
QString SupplierName(db::Connection& db, const QString& code);
// Codes of the suppliers whose name contains the text (empty list: none).
QStringList SupplierCodeByName(db::Connection& db, const QString& namePart);
QString CustomerName(db::Connection& db, const QString& code);
QString CustomerNameForNotes(db::Connection& db, const QString& code);
QString CustomerCompanyName(db::Connection& db, const QString& code);
// nome_ev when set, else nome, of the supplier.
QString SupplierEventName(db::Connection& db, const QString& code);
QString PublisherName(db::Connection& db, const QString& code);
QString PartyName(db::Connection& db, const QString& code, const QString& type);

std::optional<Delivery> OpenDelivery(db::Connection& db, int nreg);
std::optional<Student> OpenStudent(db::Connection& db, const QString& customerCode, int nreg);

// Sections (espec).
QString SectionCodeByShelfOrName(db::Connection& db, const QString& text);
QString SectionShelf(db::Connection& db, const QString& code);
QString SectionName(db::Connection& db, const QString& code);

// Municipalities of a state, optionally those whose name begins with the text / of one code.
QList<Municipality> OpenMunicipalityByName(db::Connection& db, const QString& uf, const QString& namePrefix = {});
QList<Municipality> OpenMunicipalityByCode(db::Connection& db, const QString& uf, const QString& codmun = {});

// The search fields of the customer pick lists (the captions of the search-field box).
inline const QString kBuscaCodigoNome = QStringLiteral("Código/Nome");
inline const QString kBuscaCpfCnpj = QStringLiteral("CPF/CNPJ");
inline const QString kBuscaRazSocial = QStringLiteral("Raz Social");
inline const QString kBuscaEmail = QStringLiteral("Email");
inline const QString kBuscaTelefone = QStringLiteral("Telefone");
inline const QString kBuscaAluno = QStringLiteral("Aluno");
inline const QString kBuscaCpfAluno = QStringLiteral("CPF Aluno");

// Customers matching the text in the given field (case-insensitive contains, CPF/CNPJ by digits),
// optionally only active ones and of one customer type, ordered by name. "Código/Nome" with a text of
// more than 8 characters searches the name only. An unknown field throws std::invalid_argument.
QList<Party> SearchCustomers(db::Connection& db, const QString& field, const QString& text,
                             const QString& customerType = {}, bool activeOnly = false);

}  // namespace zc::core
