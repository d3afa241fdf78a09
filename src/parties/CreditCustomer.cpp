/*
 * Checks and saves a credit-sale customer held as column maps. CheckCreditCustomer stops at the
 * first rule that fails and reports it through the interaction, using AgeInYears for the calendar
 * age. SaveCreditCustomer fills defaults for a new record, then writes the customer, its first
 * service note and its student inside one transaction, and returns the code that SaveCustomer
 * reports.
 */
#include "parties/CreditCustomer.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/TextRoutines.h"
#include "parties/CustomerRegister.h"
#include "parties/SubRecords.h"
#include "platform/db/Transaction.h"

#include <QDateTime>

namespace zc::parties {

int AgeInYears(const QDate& birth, const QDate& today) {
    // An invalid date on either side gives 0, which the age check then treats as under age.
    if (!birth.isValid() || !today.isValid()) return 0;
    int years = today.year() - birth.year();
    // Subtracts one while this year's birthday is still ahead: born on the 20th and checked on the
    // 19th of the same month eighteen years later gives 18 - 1 = 17.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day())) --years;
    return years;
}

bool CheckCreditCustomer(core::AppContext& ctx, core::Interaction& ui, const CreditCustomerInput& in) {
    const QString caption = QStringLiteral("Atenção!");
    const QDate birth = in.customer.value(QStringLiteral("dtnasc")).toDate();
    if (!birth.isValid()) {
        ui.inform(caption, QStringLiteral("Informe a data de nascimento."));
        return false;
    }
    // Calendar age: counting 365-day years would let some 17-year-olds through.
    if (AgeInYears(birth, ctx.clock().pegaData()) < 18) {
        ui.inform(caption, QStringLiteral("Cliente menor de idade."));
        return false;
    }
    if (in.customer.value(QStringLiteral("cidade")).toString().trimmed().isEmpty()) {
        ui.inform(caption, kMsgCidadeVazia);
        return false;
    }
    if (in.student) {
        const QString cpf = in.student->value(QStringLiteral("cpf")).toString();
        QString message;
        // A failing CPF shows the validator's own message and then a fixed one, as two dialogs in
        // a row.
        if (!core::ValidateCnpjCpf(QString(), cpf, QString(), &message)) {
            ui.inform(caption, message);
            ui.inform(caption, QStringLiteral("CPF do aluno incorreto!"));
            return false;
        }
    }
    return true;
}

QString SaveCreditCustomer(core::AppContext& ctx, const CreditCustomerInput& in) {
    QVariantMap r = in.customer;
    const QString code = r.value(QStringLiteral("codigo")).toString().trimmed();
    // A blank code is the only sign of a new record; only then are the default flags and the
    // generated-code marker set.
    const bool isNew = code.isEmpty();
    const QDate today = ctx.clock().pegaData();
    if (isNew) {
        r.insert(QStringLiteral("codigo"), kGerar);
        r.insert(QStringLiteral("ativo"), QStringLiteral("S"));
        r.insert(QStringLiteral("fj"), QStringLiteral("F"));
        r.insert(QStringLiteral("tipo_cli"), QStringLiteral("C"));
        r.insert(QStringLiteral("spc"), false);
    }
    r.insert(QStringLiteral("dtatual"), today);
    r.insert(QStringLiteral("razsocial"), r.value(QStringLiteral("nome")));
    db::Transaction tx(ctx.db());
    // The code SaveCustomer returns, not the input one, is used below, so the note and a new
    // student attach to the code the register assigned.
    const QString saved = SaveCustomer(ctx, r, isNew, code).codigo;
    if (isNew) {
        const QString text = in.observation.trimmed().isEmpty() ? kNotaCadastroInicial : in.observation;
        SubRecordStore(ctx, SubKind::ObsCli)
            .insert(saved, {{QStringLiteral("dtcad"), QDateTime::currentDateTime()},
                            {QStringLiteral("usuario"), ctx.session().vUsuario.left(10)},
                            {QStringLiteral("assunto"), kAssuntoCadastro},
                            {QStringLiteral("obs"), text}});
    }
    if (in.student) {
        SubRecordStore students(ctx, SubKind::Alunos);
        QVariantMap s = *in.student;
        s.insert(QStringLiteral("cpf"), core::DigitsOnly(s.value(QStringLiteral("cpf")).toString()));
        const int nreg = s.value(QStringLiteral("nreg")).toInt();
        // nreg is removed from the values, so it only finds the row and is never written as a
        // column; 0 or missing inserts a new student under the saved code.
        s.remove(QStringLiteral("nreg"));
        if (nreg > 0) students.update({{QStringLiteral("nreg"), nreg}}, s);
        else students.insert(saved, s);
    }
    // The commit comes only after the student is written, so the customer, the note and the
    // student go in together.
    tx.commit();
    return saved;
}

}  // namespace zc::parties
