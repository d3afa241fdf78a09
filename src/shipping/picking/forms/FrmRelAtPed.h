#pragma once
// "Resumo de Atendimento de Pedidos": counts the orders of a list by service class and previews or
// prints the analytical report of all of them or of one class.

#include "platform/report/RowSet.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace zc::core { class AppContext; }

namespace zc::shipping {

class TFrmRelAtPed : public QDialog {
    Q_OBJECT
public:
    // rows: the opener's order list as filtered (with column perc); queueTime, period and description
    // for the report's second title line.
    TFrmRelAtPed(core::AppContext& ctx, report::RowSet rows, const QString& queueTime, const QString& period,
                 const QString& description, QWidget* parent = nullptr);

    void run(bool print);

    QLabel* LblRelatorio;
    QRadioButton* Classe[5];   // all, class 0, 1, 2, 3
    QPushButton *BtnVisualizar, *BtnImprimir, *BtnSair;

private:
    core::AppContext& m_ctx;
    report::RowSet m_rows;
    QString m_queueTime, m_period, m_description;
};

}  // namespace zc::shipping
