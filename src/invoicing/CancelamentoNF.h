#pragma once
// Cancellation of a stored firm document of the branch (a sale, purchase, return, transfer...): the
// dependency check, and the cancellation itself, which reverses stock counters, cash entries,
// instalments, credits and the earlier lines the document settled, in one transaction.
//
// Two ways: usually a cancellation document (operation "0", amounts and lines negated) is written
// for every order of the note and the orders are marked cancelled (bx "0"); when the note is not of
// the firm's own issue and the user agrees, the orders are deleted instead (ExcluirOP).
//
// The screens that settle the tax-authority side of an electronic note (its query form, the notes
// not authorised) run this after it; the order-cancellation form runs it for every other document.
//
//   CancelamentoNF c(ctx, ui);
//   if (c.CarregaPedido(nped) && c.ChecaCancNF()) { c.Memo = motivo; c.CancelaNF(); }

#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::invoicing {

// The order selected for cancellation with its party (the form's Ctr).
struct PedidoCancelar {
    int nped = 0, nf = 0, parc = 0, nsite = 0;
    QString op, es, cliforn, tipo, fpg, caixa, cgr, vendedor, tpnf, serie, bx, filial;
    double comissao = 0;
    QDate dtped;
    Money vlped;
    QString nome;   // of the party
};

// One order of the selected order's note (a row of AxNF).
struct PedidoDaNota {
    int nped = 0, nsite = 0, nf = 0;
    QString op, cliforn, tipo, fpg, bx;
    Money vlped, vloutros, vlfrete, vlipi;
    QDate dtped;
};

class CancelamentoNF {
public:
    CancelamentoNF(core::AppContext& ctx, core::Interaction& ui);

    // Item table and party type of the order's party kind: "movcli"/"C", "movfor"/"F", "movfil"/"X".
    void defineTipo(const QString& tipoParte);
    QString vNomeArq = QStringLiteral("movcli");
    QString vTipo = QStringLiteral("C");

    // Loads the order (with its party) as Ctr; false when there is no such order with lines.
    bool CarregaPedido(int nped);
    std::optional<PedidoCancelar> Ctr;

    // Fills AxNF with the orders of the selected order's note, refuses (after a message) when
    // something depends on them, and asks the questions that set ExcluirOP and LimparNF.
    bool ChecaCancNF();
    QList<PedidoDaNota> AxNF;
    // Fills AxNF with the branch's orders of a note (party, number, series and type) without the
    // checks and questions of ChecaCancNF: the import of a cancellation found in the note folder.
    void CarregaPedidosDaNota(const QString& cliforn, int nf, const QString& serie, const QString& tpnf);
    bool ExcluirOP = false;
    bool LimparNF = false;
    // Off when the caller has already checked the cash closing of the order (and asked about it).
    bool ChecaCaixa = true;
    // The reason, written to the audit row.
    QString Memo;

    // Cancels every order of AxNF in one transaction. On failure nothing stays written, the cause
    // is in Erro and false comes back (the caller says so).
    bool CancelaNF();
    QString Erro;
    // Numbers of the cancellation documents written by the last CancelaNF.
    QList<int> Cancelamentos;

    // Reverses the stock effect of one line (quantity as on the cancelled line).
    void CancEstoque(const QString& nbook, const QString& op, const QString& opant, int qtde, const QString& di);
    // Reopens the earlier line nregant that a line of operation opant settled with qtde.
    void CancelaBaixaAnterior(const QString& opant, int nregant, int qtde);

private:
    void cancelarComDocumento(const PedidoDaNota& p);
    void excluirPedido(const PedidoDaNota& p);
    bool refusar(const QString& caption, const QString& texto);

    core::AppContext& m_ctx;
    core::Interaction& m_ui;
};

}  // namespace zc::invoicing
