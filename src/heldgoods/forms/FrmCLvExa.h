#pragma once
// "Produtos em Exame/Consignação" (or, for events, "Produtos em Congresso/Evento"): the goods
// customers still hold, previewed or printed in one of the layouts by holder, customer or product,
// or as a summary per holder.

#include "core/forms/FrmModFiltro.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace zc::core {
class DateEdit;
class LookupField;
}

namespace zc::heldgoods {

struct ExamCriteria;

class TFrmCLvExa : public core::TFrmModFiltro {
    Q_OBJECT
public:
    // events: the event mode (operation "E").
    TFrmCLvExa(core::AppContext& ctx, bool events, QWidget* parent = nullptr);

    void BtnLimparClick();
    // Writes the customer's lines to a workbook.
    void BtnPlanilhaClick();
    // The workbook file question; tests replace it.
    std::function<QString(QWidget*, const QString&)> askFile;

    core::LookupField *EdtCF, *EdtCod, *EdtEdit, *EdtFilial;
    QLabel *LblCF, *LblEditora, *LblFilial;
    core::DateEdit *dtInicio, *dtFim;
    QComboBox* Ordem;
    QCheckBox* Resumo;
    QPushButton *BtnLimpar, *BtnEmail, *BtnPlanilha;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    // The criteria typed; false after "Data inválida".
    bool readCriteria(ExamCriteria* c);
    bool m_events;
};

}  // namespace zc::heldgoods
