#pragma once
// The engine of the receipt viewer: the text of a receipt (Cupom) or of one matrix page (Lista), the
// workstation's printer and the page sizes. Print routines fill it and print through it; the viewer
// form shows Cupom and prints it on request.
//
//   TextReceipt r(ctx);
//   if (!r.AtivaMiniImpressora(ui)) return false;
//   r.Cupom << QString() << "</n>PEDIDO</n>" ...;   // the first line stays empty
//   r.ImprimeCupom();

#include "platform/print/MiniPrinter.h"

#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; class Interaction; }

namespace zc::orders {

class TextReceipt {
public:
    // Reads Largura and PagPed of the workstation's cfg row (Largura 48 when the row has none).
    explicit TextReceipt(core::AppContext& ctx, print::SinkFactory factory = print::defaultSink);

    // Points the printer at the workstation's order printer (vImpPed) with the model of its brand
    // (vMiniImpPed) and activates it. On failure shows kMsgAtivar through ui and returns false.
    bool AtivaMiniImpressora(core::Interaction* ui);
    // Page size of a matrix printout for QtReg item lines: half pages (33 lines, items up to 28)
    // when PagPed is "2" and QtReg is below 26; full pages (66, items up to 58) otherwise.
    void DefinePagina(int QtReg);
    // Prints Lista as one page, padded with empty lines to QtLinhasPag; with ProxPag a continuation
    // note ends it. The caller clears Lista for the next page. False when the job failed.
    bool ImprimePagMatricial(bool ProxPag);
    // Prints Cupom: condensed and cut at 64 columns, cut at 48, as it stands at other widths. Cupom
    // itself is left as it was, so it can be shown and printed again. False when the job failed.
    bool ImprimeCupom();
    // What ImprimeCupom sends.
    QString cupomText() const;

    print::TMiniImpressora& MiniImpressora() { return m_mini; }
    QString lastError() const { return m_mini.lastError(); }

    int Largura = 48;
    QString Margem = QStringLiteral("     ");
    int QtLinhasPag = 66;
    int LimLinhas = 58;
    QString PagPed;
    QStringList Lista;
    QStringList Cupom;

    static inline const QString kMsgAtivar =
        QStringLiteral("Ocorreu um problema ao ativar a mini-impressora. Verifique");
    static inline const QString kContinua = QStringLiteral("***** CONTINUA NA PROXIMA PAGINA *****");

private:
    core::AppContext& m_ctx;
    print::TMiniImpressora m_mini;
};

}  // namespace zc::orders
