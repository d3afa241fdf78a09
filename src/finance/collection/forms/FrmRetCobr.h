#pragma once
// "Retorno da Cobrança": reads the collection agency's return file for a bank account, settling the
// instalments collected and marking those taken into collection (see CollectionReturn.h).

#include "core/forms/FrmPerg.h"
#include "finance/collection/CollectionReturn.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace zc::core { class LookupField; }

namespace zc::finance {

class TFrmRetCobr : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmRetCobr(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnOKClick();
    const ReturnOutcome& lastOutcome() const { return m_outcome; }

    QLineEdit* NomeArq;
    QToolButton* BtnSelArq;
    QComboBox* Padrao;
    core::LookupField* DBConta;
    QLabel *LblConta, *LblOK;
    QProgressBar* Barra1;

private:
    void RetSenarc();
    ReturnOutcome m_outcome;
};

}  // namespace zc::finance
