#pragma once
// "Congresso/Eventos" - "Impressão de Etiquetas": price and barcode labels for the goods sent to an
// event (its shipments in the branch); and "Exportação de Estoque", the same list from which one
// shipment is written to the event computer's stock file.

#include "labels/forms/FrmCEtiqf.h"

namespace zc::core { class PartyLookup; }

namespace zc::events {

class TFrmEtiqEv : public labels::TFrmCEtiqf {
    Q_OBJECT
public:
    explicit TFrmEtiqEv(core::AppContext& ctx, QWidget* parent = nullptr);

    QLabel* LblProcesso;
    core::PartyLookup* DBForn;

protected:
    QList<labels::LabelDocument> documents() override;
    QString lineTable() const override { return QStringLiteral("movcli"); }
    QString emptyMessage() const override { return QStringLiteral("Não existem notas/pedidos para este Congresso/Evento"); }
};

class TFrmExpCgr : public TFrmEtiqEv {
    Q_OBJECT
public:
    explicit TFrmExpCgr(core::AppContext& ctx, QWidget* parent = nullptr);

    // Writes the stock file of the shipment on the grid's current row (the file routines screen).
    void ExportarEstoque();

protected:
    void DBGrid1DblClick() override { ExportarEstoque(); }
};

}  // namespace zc::events
