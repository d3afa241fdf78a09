#pragma once
// "Produto Não Atendido": why an item of a quote is not served, either as a reason ("Cancelamento do
// item" or "Produto Esgotado") or, for orders of a book-trade EDI platform, as the status code sent
// to the platform (UsarStatusEdi shows that list instead).

#include "core/forms/FrmPerg.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;

namespace zc::orders {

class TFrmNaoAtend : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmNaoAtend(core::AppContext& ctx, QWidget* parent = nullptr);

    void UsarStatusEdi();
    // Position of the chosen reason (0 item cancelled, 1 sold out).
    int motivo() const;
    QString statusEdi() const;

    QGroupBox* Motivo;
    QButtonGroup* MotivoGrupo;
    QLabel* LblStatusNAtd;
    QComboBox* StatusNAtd;
};

}  // namespace zc::orders
