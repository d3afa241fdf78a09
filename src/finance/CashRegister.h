#pragma once
// A cash register's movement and its two-step closing (ctrcx). The movement is five entry sets: cash
// sales and receipts, credit sales, supplies, withdrawals and customer credit used; its balance is the
// money that should be in the drawer. A closing is generated as pending ("prévia"), stamping its number
// into the register's open finance entries, withdrawals and supplies; a checker confirms it, or an
// administrator cancels it, which releases the entries. Each of the three runs in one transaction.

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace zc::core { class AppContext; }

namespace zc::finance {

// Which entries a movement takes.
struct MovementQuery {
    QDate date;              // invalid: no date condition
    bool upToDate = false;   // entries dated up to and including date, else that day only
    bool openOnly = false;   // only entries in no closing
    int nfecha = 0;          // above 0: exactly the entries of that closing (no date, event or open condition)
    QString caixa;           // empty: every register of the branch
    QString cgr;             // event code: the finance sets take only its entries
};

struct CashMovement {
    // Finance sets: nome, dtlcto, fpg, caixa, nfecha, nped, ndocto, nf, descricao, dtvencto, vlpgto.
    report::RowSet recebimentos, vendasPrazo, credCliente;
    // Withdrawals and supplies: nome, data, caixa, nfecha, fpg, valor, obs.
    report::RowSet suprimentos, sangrias;
    // Cash sales and receipts plus supplies minus withdrawals.
    Money saldo;
    bool isEmpty() const;
};

// The register's movement at the session's branch, each set by method name.
CashMovement Movimento(core::AppContext& ctx, const MovementQuery& q);

struct CashClosing {
    bool found = false;
    QString filial, caixa;
    int nfecha = 0;
    QDate data;
    QTime horaFim;
    QString operador, conferente;
    bool fechado = false;
    Money valor;
};

// The register's newest closing at the session's branch (found false when it has none).
CashClosing NewestClosing(core::AppContext& ctx, const QString& caixa);
CashClosing LoadClosing(core::AppContext& ctx, const QString& caixa, int nfecha);
// The date of the register's oldest finance entry in no closing (invalid when none).
QDate OldestOpenEntryDate(core::AppContext& ctx, const QString& caixa);

// Refusals of the closing routines, with the text the screen shows.
namespace closing_msg {
inline const char* const kOwnRegister = "Só é possível gerar um Fechamento a partir do próprio Caixa";
inline const char* const kNoMovement = "Não existe movimento de caixa com estes critérios";
inline const char* const kPending = "Existe uma prévia de fechamento pendente para este caixa";
inline const char* const kSameDay = "Já existe um fechamento deste caixa para esta data";
inline const char* const kNotPending = "Este fechamento não está pendente";
inline const char* const kSameChecker = "O fechamento deve ser conferido por outro usuário";
inline const char* const kAdminOnly = "Somente um administrador pode cancelar a prévia do fechamento";
}  // namespace closing_msg

// Generates a pending closing of the session's own register for the day: the next number, the end
// time, the stamps and the balance. Refused (core::UserMessageError) away from the register's own
// workstation, while a pending closing exists, when the register already has a closing of that day,
// and when there is no open movement up to the day. Returns the new number.
int GenerateClosing(core::AppContext& ctx, const QString& caixa, const QDate& date, const QString& operador);
// Confirms a pending closing with the logged-in user as checker; the operator cannot check their own
// closing unless they are an administrator.
void ConfirmClosing(core::AppContext& ctx, const QString& caixa, int nfecha);
// Cancels a pending closing (administrators only): its entries are released and the row deleted.
void CancelClosing(core::AppContext& ctx, const QString& caixa, int nfecha);

bool UserIsAdmin(core::AppContext& ctx);

// Headings of a closing's printout: "Fechamento de Caixa #n - dd/mm/yy hh:mm" (pending: "Prévia do ...")
// and "Caixa c - Operador o[ - Conferente k]".
QString ClosingTitle(const CashClosing& c);
QString ClosingDetails(const CashClosing& c);

}  // namespace zc::finance
