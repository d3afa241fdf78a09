#pragma once
// The operation modes of the counter form as data: the mode word the menu sets becomes the operation
// code, the caption, the line table and the controls the form shows. One table, so the dispatcher, the
// form and its tests agree on what every mode is.

#include "core/CounterModeWord.h"

#include <QList>
#include <QPair>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::orders {

// Control groups: plain (by party kind), pending documents, movements (T), returns and settlements of
// earlier operations (R), purchases (P).
enum class CounterGroup { Plain, Pending, Movement, Return, Purchase };

struct CounterMode {
    core::CounterModeWord word = core::CounterModeWord::Unknown;
    QString vOp;               // operation code; empty for a mode word the table does not name
    QString caption;           // empty: the form keeps the caption it has
    QString vNomeArq;          // line table
    CounterGroup group = CounterGroup::Plain;
    bool pendingPanel = false; // PnPed instead of PnNF
    bool paymentRow = true;    // LblFpg, DBFpg, LblParc, DBParc, UpDnParc
    bool searchEnabled = true; // EdtCod, EdtAutor, EdtTit, BtnPesqtit, BtnPesq
    bool btnDevVisible = false;
    QString btnDevCaption;     // empty: the default caption
    bool btnCsgVisible = false;
    QString btnCsgCaption;
    bool btnPedVisible = false;
    bool btnResVisible = true;
    QString btnResCaption;
    bool btnResEnabled = false;  // "Vales" of a later purchase note
    bool btnResAtLeft = false;
    bool previousOrderRow = false; // PedidoAnterior row and DtLimite
    bool supplierOrderChoices = false; // TitTpPedFF, TpPedFF, TpPgto_PedFF, TpFrete_PedFF
    bool filialColumn = false;   // FILIAL shown and TITULO 20 pixels narrower
    bool memoWide = false;       // Memo1 600 pixels wide
    QString memoText;
    QString vOrigemNF;           // "Dev/Acerto" or "Direta"
};

// The mode of a mode word and party kind ("CL", "FF", "FI"); the line table of modes that are not
// pending documents is the party kind's.
CounterMode CounterModeOf(const QString& modeWord, const QString& partyKind);

// True for the pending documents (quote, reservation, supplier and branch orders).
bool IsPendingOperation(const QString& vOp);

// Company, system and user settings the counter form reads; read once when the form is created.
struct CounterSettings {
    bool shortnped = false;    // show the SHORTN column
    bool bloqatraso = false;   // overdue receivables block a sale instead of asking
    int tolatraso = 0;         // days of tolerance before an instalment counts as overdue
    bool bloqndisp = false;    // a stock shortage blocks instead of asking
    bool altprdevff = false;   // lines of returns may be changed
    bool nfe = false;          // the company issues NF-e
    bool impbolvd = false;     // offer the bank slips of a sale after saving it
    QString estado;            // company state
    QString instituicao;       // default institution of school lists
    QString baseObs;           // system row switch characters
    QString tpnfconsumidor;    // machine's consumer document: "CE" CF-e SAT, "NC" NFC-e
    bool admin = false;        // user is an administrator
    bool cadliv = false;       // user may register products from the counter form
};
CounterSettings ReadCounterSettings(core::AppContext& ctx);

// Active payment forms of receipts (fpg with dc "C"), code and name, by code.
QList<QPair<QString, QString>> CounterPaymentForms(core::AppContext& ctx);

}  // namespace zc::orders
