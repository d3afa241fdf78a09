#pragma once
// "Recálculo de Notas Fiscais": re-totals the stored notes of a period from their item rows, or
// re-sums the ICMS of the notes of the orders listed in a text file.

#include "core/forms/FrmPerg.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace zc::core { class DateEdit; }

namespace zc::invoicing {

class TFrmRecalcNF : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmRecalcNF(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnArqXMLClick();
    void BtnOKClick();

    core::DateEdit *EdtInicio, *EdtFim;
    QLineEdit *NumNF, *ArqXML;
    QComboBox* TipoES;
    QCheckBox* RecalcNulos;
    QToolButton* BtnArqXML;
    QProgressBar* Barra1;
    QLabel *LblGeral, *Qtde, *LblTotal, *QtRecalc, *LblNF;

private:
    void RecalcNFs();
    void RecalcTXT();
    QString m_modo;            // empty (period), "TXT" or "XML"
    QList<int> m_pedidos;      // the orders of the list file
};

}  // namespace zc::invoicing
