#pragma once
// Credit-sale customers: individuals found by CPF, registered with one student and, the first time, a
// service note. The checks run in the order the dialog shows them; the customer, its student and the
// note are written together.

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::parties {

inline const QString kNotaCadastroInicial = QStringLiteral("Cadastro inicial do cliente");
inline const QString kAssuntoCadastro = QStringLiteral("5");

// Whole years between the birth date and the day, by the calendar (a birthday counts on its day).
int AgeInYears(const QDate& birth, const QDate& today);

struct CreditCustomerInput {
    QVariantMap customer;                 // cliforn columns; codigo empty for a new customer
    std::optional<QVariantMap> student;   // alunos columns (nreg 0 for a new student); none when no name
    QString observation;                  // text of the first service note
};

// The checks of OK: birth date, age of 18, city, the student's CPF. Each refusal is shown through ui.
bool CheckCreditCustomer(core::AppContext& ctx, core::Interaction& ui, const CreditCustomerInput& in);
// Writes the customer (a new one gets the branch's next code, type "C", credit type "C", active, no
// credit-bureau flag, and a first service note), its student, in one transaction. Returns the code.
QString SaveCreditCustomer(core::AppContext& ctx, const CreditCustomerInput& in);

}  // namespace zc::parties
