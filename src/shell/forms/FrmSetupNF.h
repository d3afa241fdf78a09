#pragma once
// "Configuração de Nota Fiscal": the print layout of the paper invoice, one grid row per item. OK
// writes the grid and reads it back; Cancelar closes without writing.

#include "shell/Parameters.h"

#include <QDialog>

class QTableWidget;

namespace zc::core { class AppContext; }

namespace zc::shell {

class TFrmSetupNF : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetupNF(core::AppContext& ctx, QWidget* parent = nullptr);

    // Grid columns.
    enum Column { ColItem, ColCodigo, ColNome, ColLinha, ColColuna, ColTamanho, ColImp, ColumnCount };

    QTableWidget* Grid;
    void BtnOkClick();
    void BtnCancelarClick();

private:
    void reload();
    QList<SetupNFRow> collect() const;
    Parameters m_params;
};

}  // namespace zc::shell
