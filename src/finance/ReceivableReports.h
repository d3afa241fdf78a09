#pragma once
// The queries behind the receivables listings of a branch: the receivables by due, issue or
// settlement date ("Contas a Receber"), the instalments received or expected ("Recebimentos") with
// their fixed-width file per paying source, and the delinquency of the sales' bank slips
// ("Inadimplência"), detailed or summed per due date or seller. Every typed value is bound.

#include "platform/report/ReportSpec.h"
#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::finance {

// "Contas a Receber".
struct ReceivablesFilter {
    QString ndocto, aut;          // the first one typed decides alone
    int dateKind = 0;             // 0 "Vencimento" (dtpgto), 1 "Emissão" (dtlcto), 2 "Dt Baixa" (dtbaixa)
    QDate from, to;
    QString customer, slipAccount, school, fpg1, fpg2, seller;
    int docImp = 0;               // 0 all, 1 with a printed document, 2 without
    int tipo = 0;                 // 0 "Em Aberto", 1 "Recebidos", 2 "Todos"
    int pessoa = 0;               // 0 both, 1 "F", 2 "J"
    bool byCustomer = false;
};
// dtpgto, cliforn, nome, endereco, num, complemento, bairro, cidade, estado, cep, email, telres, telcom,
// tel2, celular, contato, spc, descricao, fpg, nf, nped, ndocto, compl, nrobanco, vlpgto, vendedor.
report::RowSet ReceivableRows(core::AppContext& ctx, const ReceivablesFilter& f);

// "Recebimentos".
struct ReceiptsFilter {
    QString nf, ndocto, aut;      // the first one filled decides alone
    int dateKind = 0;             // 0 "Dt Banco", 1 "Vencimento", 2 "Emissão"
    QDate from, to, dtInicial;
    int tipo = 0;                 // 0 "Recebidos", 1 "Previstos", 2 "Todos"
    QString customer, fpg, slipAccount, conta, seller;
    Money valor;                  // above 0: equal to the amount received or the original one
    bool valorRecebido = false;
    bool soDesconto = false, soJuros = false;
    bool byFpg = false;
};
// baixa, vlvencto, dtpgto, vlpgto, cliforn, nf, dtbanco, ndocto, compl, vlacresc, vldesc, fpg, banco,
// conta, dtemissao, vlcontabil, tpnf, codfiscal, cgc, razsocial, tpfonte ("1" customer, "2" card
// acquirer) and fontepg (the paying source's CNPJ/CPF, punctuated).
report::RowSet ReceiptRows(core::AppContext& ctx, const ReceiptsFilter& f);
// The date column of the period kind: "dtbanco", "dtpgto" or "dtemissao".
QString ReceiptDateColumn(int dateKind);
// The 200-character lines (without their CR LF) of the receipts file, one per row in order.
QStringList ReceiptFileLines(core::AppContext& ctx, const report::RowSet& rows);
// Writes the lines with CR LF after each; false with the reason when the file cannot be written.
bool WriteReceiptFile(const QString& path, const QStringList& lines, QString* error);

// "Inadimplência".
struct DelinquencyFilter {
    int dateKind = 0;             // 0 "Venda/Data Docto", 1 "Vencimento"
    QDate from, to;
    QString customer, seller, parc;
    bool bySeller = false;
    bool onlySlips = false;       // "Forma Pgto" "Boleto" (summary only)
};
// Open slip instalments of the sales: dtpgto, cliforn, nome, nf, ndocto, compl, vlpgto, dt_docto,
// vendedor, nomevendedor.
report::RowSet DelinquencyRows(core::AppContext& ctx, const DelinquencyFilter& f);
struct DelinquencySummaryRow {
    QString grupo, nome;
    QDate dtpgto;
    int qtRec = 0, qtPrev = 0, qtTotal = 0;
    Money vlRec, vlPrev, vlTotal;
    double perc = 0;              // vlPrev / vlTotal, a fraction
};
QList<DelinquencySummaryRow> DelinquencySummary(core::AppContext& ctx, const DelinquencyFilter& f);
// The summary as rows for the report and the sheet: grupo, nome, qtrec, vlrec, qtprev, vlprev, perc
// (per cent), qttotal, vltotal.
report::RowSet DelinquencySummaryRows(const QList<DelinquencySummaryRow>& rows);

// Writes rows as a spreadsheet: an optional title line, then the headings and one line per row in the
// columns' formats; a totals line of the columns that sum when totalsCaption is given (totalsExtra
// gives the total of other columns by field). Throws report::ReportError when the file cannot be
// written.
void WriteRowsSheet(const QString& path, const QString& title, const std::vector<report::ReportColumn>& columns,
                    const report::RowSet& rows, const QString& totalsCaption = {},
                    const QHash<QString, QVariant>& totalsExtra = {});

}  // namespace zc::finance
