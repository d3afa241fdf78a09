#pragma once
// "Produtos Consignados": the open consignments of the branch up to a date, line by line grouped by
// supplier ("Livros Consignados") or summed per supplier ("Resumo de Produtos Consignados").

#include "core/forms/FrmModFiltro.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class CodeTableLookup;
class DateEdit;
}

namespace zc::purchasing {

class TFrmCCsg : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCCsg(core::AppContext& ctx, QWidget* parent = nullptr);

    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QLineEdit *EdtForn, *EdtCod, *EdtAutor, *EdtTit;
    QPushButton *BtnF, *BtnPesq;
    QLabel* LblEditora;
    core::DateEdit *dtInicio, *dtFim;
    core::CodeTableLookup* EdtSecao;
    QComboBox* Ordem;
    QCheckBox* Resumo;

private:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void BtnPesqClick();
};

}  // namespace zc::purchasing
