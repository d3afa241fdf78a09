/*
 * Builds the printable list of a set of slips. A header band holds the non-empty heading lines and
 * repeats on every page; below it come eight columns per slip and a total of the amounts.
 */
#include "boletos/forms/FrmRelBol.h"

namespace zc::boletos {

TFrmRelBol::TFrmRelBol(core::AppContext& ctx, const QString& title, const QStringList& heading,
                       const QList<SlipRow>& slips)
    : core::TFrmModRel(ctx) {
    QR().title = title;
    // Empty heading lines are dropped, so a second line left empty yields a one-line, 18-unit band
    // instead of a blank gap.
    QStringList lines;
    for (const QString& l : heading)
        if (!l.isEmpty()) lines << l;
    // The band height is 18 per kept line, and line i is drawn 18·i from the top, so two lines
    // need 36.
    QR().firstPageHeader = report::Band{18.0 * lines.size(), [lines](report::BandPainter& p) {
                                            for (int i = 0; i < lines.size(); ++i) p.text(0, 18.0 * i, p.width(), 16, lines[i]);
                                        }};
    QR().pageHeader = QR().firstPageHeader;
    QR().columns = {report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 60).integer(),
                    report::col(QStringLiteral("nf"), QStringLiteral("NFiscal"), 60).integer(),
                    report::col(QStringLiteral("compl"), QStringLiteral("Parc"), 35),
                    report::col(QStringLiteral("nome"), QStringLiteral("Cliente")),
                    report::col(QStringLiteral("ndocto"), QStringLiteral("NDocto"), 95),
                    report::col(QStringLiteral("nrobanco"), QStringLiteral("Nosso Número"), 95),
                    report::col(QStringLiteral("dtpgto"), QStringLiteral("Vencimento"), 70).date(),
                    report::col(QStringLiteral("vlpgto"), QStringLiteral("Valor"), 80).money().sum()};
    QR().summary = QStringLiteral("Total");
    report::RowSet rs({QStringLiteral("nped"), QStringLiteral("nf"), QStringLiteral("compl"), QStringLiteral("nome"),
                       QStringLiteral("ndocto"), QStringLiteral("nrobanco"), QStringLiteral("dtpgto"), QStringLiteral("vlpgto")});
    for (const SlipRow& r : slips)
        rs.addRow(QVector<QVariant>{r.nped > 0 ? QVariant(r.nped) : QVariant(), r.nf > 0 ? QVariant(r.nf) : QVariant(),
                                    r.compl_, r.nome, r.ndocto, r.nrobanco, r.dtpgto, QVariant::fromValue(r.vlpgto)});
    setRows(std::move(rs));
}

}  // namespace zc::boletos
