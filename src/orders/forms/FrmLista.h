#pragma once
// The school lists in pick mode ("Listas"): the active lists, of the company's institution when it has
// one; OK takes the current list's number. Registering lists belongs to the school-sales screens.

#include "orders/CounterItems.h"

#include <QDialog>
#include <optional>

class QPushButton;
class QTableWidget;

namespace zc::core { class AppContext; }

namespace zc::orders {

class TFrmLista : public QDialog {
    Q_OBJECT
public:
    TFrmLista(core::AppContext& ctx, const QString& institution, QWidget* parent = nullptr);
    std::optional<int> selected() const;

    QTableWidget* Grid;
    QPushButton *BtnOK, *BtnCancelar;

private:
    QList<SchoolListChoice> m_lists;
};

}  // namespace zc::orders
