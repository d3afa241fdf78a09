#pragma once
// The printed receipt of a settlement ("Recibo de Baixa de Títulos"): the customer block on every
// page, the payments received and the documents they settled, each group with its own columns and
// total, then the place and date, the company and the note on bank clearing.

#include "core/forms/FrmModRel.h"
#include "finance/ReceiptRecords.h"

namespace zc::finance {

class TFrmRRec : public core::TFrmModRel {
public:
    explicit TFrmRRec(core::AppContext& ctx);

    // Fills the bands from the receipt; title is the caption of the calling screen.
    void setReceipt(const ReceiptData& data, const QString& title);

    // Labels of the summary, as the caller sets them.
    QString NRec, DataRec, NomeEmpr, CNPJ, Descricao;

    void writePdf(const QString& path);

private:
    void drawHeader(report::BandPainter& b) const;
    void drawLine(report::BandPainter& b, const report::RowRef& r) const;
    void drawSummary(report::BandPainter& b) const;
    ReceiptData m_data;
};

}  // namespace zc::finance
