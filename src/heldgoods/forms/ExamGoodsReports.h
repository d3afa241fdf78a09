#pragma once
// The layouts of the goods on exam or at events: by product holder (one product given), of one
// customer, grouped by product, grouped by customer, and the summary per holder.

#include "core/forms/FrmModRel.h"

namespace zc::heldgoods {

// Heading and titles shared by the layouts.
struct ExamTitles {
    QString tit;            // "Produtos em Exame de ... até ..." (+ publisher)
    QString heading;        // "Cliente: ..." or "Livro: ..."
    QString partyCaption;   // "Cliente" or "Congresso"
};

// One product: one line per holder, and the branch's available stock under the totals.
class TFrmRlvexa3 : public core::TFrmModRel {
public:
    TFrmRlvexa3(core::AppContext& ctx, const ExamTitles& t, int available, report::RowSet rows);
};
// One customer: its held lines.
class TFrmRlvexa2 : public core::TFrmModRel {
public:
    TFrmRlvexa2(core::AppContext& ctx, const ExamTitles& t, report::RowSet rows);
};
// Grouped by product, one line per holder.
class TFrmRLvExa5 : public core::TFrmModRel {
public:
    TFrmRLvExa5(core::AppContext& ctx, const ExamTitles& t, report::RowSet rows);
};
// Grouped by customer (or event), its held lines.
class TFrmRLvExa4 : public core::TFrmModRel {
public:
    TFrmRLvExa4(core::AppContext& ctx, const ExamTitles& t, report::RowSet rows);
};
// The summary: one line per holder with the quantity held.
class TFrmRRExa : public core::TFrmModRel {
public:
    TFrmRRExa(core::AppContext& ctx, const QString& tit, const QString& tit2, const QString& partyCaption, report::RowSet rows);
};

}  // namespace zc::heldgoods
