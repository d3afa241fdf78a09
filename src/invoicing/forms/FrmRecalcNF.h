#pragma once
// "Recálculo de Notas Fiscais": re-totals the stored notes of a period from their item rows, or
// re-sums the ICMS of the notes of the orders listed in a text file.

#include "core/forms/FrmPerg.h"

#include "invoicing/NoteRecalc.h"

#include <QList>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace zc::core { class DateEdit; }
namespace zc::fiscal::xml { class TNFe; }

namespace zc::invoicing {

class TFrmRecalcNF : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmRecalcNF(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmRecalcNF() override;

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
    void RecalcXML();
    void CarregaXML(const QString& file);
    QString m_modo;            // empty (period), "TXT" or "XML"
    QList<int> m_pedidos;      // the orders of the list file
    std::unique_ptr<fiscal::xml::TNFe> m_nfe;   // the XML file read
    std::optional<NotaRecebida> m_nota;         // and its note
};

}  // namespace zc::invoicing
