#pragma once
// The service behind the slips of an order: issue (print, preview, PDF) the marked receivables with
// their slip numbers, join several into one slip (a slip group), undo a group, and record a slip
// number given by hand. Each operation writes in one transaction: either every row is written or
// none is, and a slip is never printed with a number the database does not hold.

#include "boletos/FrmUtilBoletos.h"
#include "boletos/SlipRows.h"

namespace zc::core { class AppContext; }

namespace zc::boletos {

inline const QString kMsgSelecioneBanco = QStringLiteral("Selecione o banco antes de continuar");
inline const QString kMsgMarqueBoletos = QStringLiteral("Marque os boletos que deseja emitir");
inline const QString kMsgBancoDiferente = QStringLiteral(
    "Não é possível reimprimir um boleto utilizando banco/carteira diferente do original.\rSe deseja fazer isso, "
    "cancele o boleto anterior");

// The rows of one search, all of one customer: "Foram encontrados boletos de clientes diferentes..."
// otherwise; kMsgSemBoletos when nothing is open (both as core::UserMessageError).
QList<SlipRow> SearchOrderSlips(db::Connection& db, const SlipSearch& search, const QString& filial);

// The document number of a receivable without one: NF (6 digits) or order, then the instalment.
QString DocumentNumber(const SlipRow& row);

struct IssueRequest {
    QString operacao;         // "Imprimir", "Visualizar" or "PDF"
    QString layout;           // "Padrão" or "Carnê"
    QString memo;             // instruction lines
    QString pdfPath;          // file of a "PDF" run
};

// Issues the rows marked "S" in grid order: a row with a slip number is reprinted with it, the others
// get new numbers of the account; their slip columns are written and the titles built in one
// transaction, then the run is finished. Issued rows become "I". Returns the PDF written ("PDF").
QString IssueSlips(core::AppContext& ctx, TFrmUtilBoletos& engine, const SlipAccount& account,
                   const core::Party& customer, QList<SlipRow>& rows, const IssueRequest& request);

// What a group of the marked rows would be: the list shown in the grouping dialog, its total and due
// date; refusals (already grouped, already issued, fewer than two) as core::UserMessageError.
struct GroupPlan {
    QList<int> members;       // indexes of the marked rows
    QString lista;            // "NF 4521/01 R$100,00" lines
    Money total;
    QDate vencimento;         // proposed due date: that of the last grid row
    QDate dtLcto;             // posting date of the first member
    QString nfs, peds;        // "4521  4522  ", "120 121 "
    bool mixed = false;       // orders and fiscal documents in one slip
};
GroupPlan PlanGroup(const QList<SlipRow>& rows);
// Writes the group: members copied into agrfin and written off, one open receivable for the total.
// Returns the group number.
int SaveGroup(core::AppContext& ctx, const QList<SlipRow>& rows, const GroupPlan& plan, const QDate& vencimento,
              const QString& cliforn, const QString& customerName);

// The columns a group member's copy in agrfin shares with movfin, except the key and the group; read
// from the database, never from input.
QStringList SlipCopyColumns(db::Connection& db);

struct GroupMember {
    int nreg = 0, nped = 0, nf = 0;
    QString compl_;
    Money vlpgto;
};
QList<GroupMember> GroupMembers(db::Connection& db, int grupo);
// The member lines of a group as the dialogs list them ("NF 4521/01 150,50").
QString GroupMemberLines(const QList<GroupMember>& members);
// Undoes the group of the row: members open again (re-created from their copy when deleted), the
// group's receivable written off, the group deleted.
void UndoGroup(core::AppContext& ctx, const SlipRow& groupRow);

// Records a slip number given by hand (up to 12 characters, stored zero-padded to 12) on the row and
// its receivable.
void SetManualNumber(core::AppContext& ctx, SlipRow& row, const QString& number, const SlipAccount& account,
                     const QString& customerName);

}  // namespace zc::boletos
