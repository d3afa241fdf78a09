#pragma once
// The A4 position of a customer order or quote: the follow-up's "Acompanhamento de Orçamento" (also in
// its separation variant) and the view of a pending order, quote or reservation. A title band with the
// party and the delivery, the item columns of the layout, then the counters and the observations.
//
// Rows: NBOOK, ISBN1, SHORTN, DESCR, FILIAL, PRUNIT, QTDE, QTBAIXA, QTDISP, BX.

#include "core/forms/FrmModRel.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zc::orders {

struct FollowUpReportData {
    QString tit;                 // centred title
    QString titulo;              // "Nº: " + number
    QString codigo, nome, cgc, endereco, contato, tel, fax, vendedor;
    QString dtEmissao;           // "Data: " + date
    QString titEntrega = QStringLiteral("Entrega:");
    QString lblEndEntrega;
    // Counters, already formatted: caption and text, in print order.
    QList<QPair<QString, QString>> counters;
    QString qtde, vltotal;       // the "Total:" line
    QStringList memo;
    QString transp, stSite;      // lines under the memo
    QString legend;              // status legend; empty: none
    QString memoCaption = QStringLiteral("Observações:     ");
};

class TFrmRAtOrc : public core::TFrmModRel {
public:
    enum class Layout {
        FollowUp,     // follow-up of a quote: ISBN, Vend, Disp, St
        Separation,   // its separation variant: the same columns, "Disp" from the stock row
        Pending       // view of a pending document: Fil, QtBaixa, St
    };

    TFrmRAtOrc(core::AppContext& ctx, Layout layout);

    // Fills the bands; rows are given with setRows. hideBranch drops the "Fil" column of Pending.
    void setData(const FollowUpReportData& data, bool hideBranch = true);
    const FollowUpReportData& data() const { return m_data; }

    static QStringList rowColumns();

private:
    void drawTitle(report::BandPainter& b) const;
    void drawSummary(report::BandPainter& b) const;

    Layout m_layout;
    FollowUpReportData m_data;
};

}  // namespace zc::orders
