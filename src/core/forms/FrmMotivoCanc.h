#pragma once
// "Cancelamento de Pedido/Nota Fiscal": asks for the reason of a cancellation. The first line of the
// reason must have at least 15 characters; a shorter one is refused and the dialog stays open.

#include "core/forms/FrmPerg.h"

class QLabel;
class QPlainTextEdit;

namespace zc::core {

class TFrmMotivoCanc : public TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmMotivoCanc(AppContext& ctx, QWidget* parent = nullptr);

    // Whether a reason is long enough (its first line, trimmed, has 15 characters or more).
    static bool MotivoValido(const QString& texto);
    QString motivo() const;

    QLabel *LblPed, *LblCF, *LblEstorno;
    QPlainTextEdit* Memo1;
};

}  // namespace zc::core
