#pragma once
// "Agrupa Boletos": the receivables to join into one slip (or the members of a group to undo), the
// total and the due date; "&Confirmar" accepts.

#include "core/forms/FrmPerg.h"

#include <QDate>

class QLabel;
class QPlainTextEdit;

namespace zc::core { class DateEdit; }

namespace zc::boletos {

class TFrmAgrupaBol : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmAgrupaBol(core::AppContext& ctx, QWidget* parent = nullptr);

    // editableDate: the due date may be changed (a new group); notice: an extra line for the user.
    void setContents(const QString& lista, const QString& total, const QDate& vencimento, bool editableDate,
                     const QString& notice = {});
    QDate vencimento() const;

    QLabel* LblTitulo;
    QPlainTextEdit* MemoLista;
    QLabel* LblTotal;
    core::DateEdit* DtVencto;
    QLabel* LblAviso;
};

}  // namespace zc::boletos
