#pragma once
// "Vinculação de Clientes aos Atendentes de Cobrança": the attendant (and, for adjustments, the bonus
// percentage) given to the marked rows.

#include "core/forms/FrmPerg.h"
#include "platform/types/Money.h"

class QLabel;
class QLineEdit;

namespace zc::core { class LookupField; }

namespace zc::finance {

class TFrmCobrVincAt : public core::TFrmPerg {
    Q_OBJECT
public:
    // withBonus shows the "Bônus %:" edit (adjustments).
    TFrmCobrVincAt(core::AppContext& ctx, const QString& countText, const Money& total, const QString& note, bool withBonus,
                   QWidget* parent = nullptr);

    QString attendant() const;
    double bonus() const;

    QLabel *LblQtde, *LblValor, *LblNota, *LblBonus;
    core::LookupField* DBVend;
    QLineEdit* EdtBonus;
};

}  // namespace zc::finance
