#pragma once
// "Congressos/Eventos": imports a file brought back from an event computer: the event sales file
// ("Importação de Vendas") or the point-of-sale register file ("Importação QUANRO").

#include "core/forms/FrmPerg.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace zc::core { class PartyLookup; }

namespace zc::events {

class TFrmImpVdCg : public core::TFrmPerg {
    Q_OBJECT
public:
    // processo: "Importação de Vendas" or "Importação QUANRO".
    TFrmImpVdCg(core::AppContext& ctx, const QString& processo, QWidget* parent = nullptr);

    void BtnOKClick();
    void BtnSelArqClick();

    QLabel* LblProcesso;
    core::PartyLookup* DBForn;
    QLineEdit* NomeArq;
    QToolButton* BtnSelArq;
    QProgressBar* Barra1;
    QLabel *LblOp, *Qtde;

private:
    void progress(const QString& step, int position, int maximum);
    void importSales(const QString& path, const QStringList& lines);
    void importRegisters(const QString& path, const QStringList& lines);
};

}  // namespace zc::events
