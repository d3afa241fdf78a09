#pragma once
// "Cancelamento de Pedidos": finds a stored document of the branch (by order, note, or period and
// party of a kind) and cancels it through the cancellation service. Electronic documents of the
// firm's own issue are refused here: their cancellation starts at the tax authority, in the screens of
// electronic documents, which then cancel the order through the same service.

#include "invoicing/CancelamentoNF.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class DateEdit;
class QueryGrid;
class WidgetInteraction;
}

namespace zc::invoicing {

class TFrmCancNF : public QDialog {
    Q_OBJECT
public:
    TFrmCancNF(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmCancNF() override;

    void ODClick(int indice);
    void BtnFiltrarClick();
    void BtnLimparClick();
    // Cancels the selected row: the refusals, the late-cancellation question, then check, reason,
    // cancellation and a new search.
    virtual void BtnVisClick();
    // Asks for the reason (TFrmMotivoCanc); true with it in the service's Memo.
    bool MotivoCancNF();

    CancelamentoNF& servico() { return *m_servico; }

    QButtonGroup* OD;
    QLineEdit *Ped, *NF, *DBCF;
    QLabel *TitCF, *LblCF;
    core::DateEdit *dtInicio, *dtFim;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnVis, *BtnSair;
    core::QueryGrid* DBGrid1;

protected:
    // The note-substitution screen lists orders already cancelled too, and only documents without a
    // note or with a note of the firm's own issue.
    bool m_substituicao = false;
    core::AppContext& m_ctx;
    std::unique_ptr<core::WidgetInteraction> m_ui;
    std::unique_ptr<CancelamentoNF> m_servico;

private:
    void nomeDaParte();
};

}  // namespace zc::invoicing
