#pragma once
// The filter fields shared by the promotions and active-products screens: code or ISBN, title,
// author, publisher, speciality and status, with their pickers and the names beside them.

#include "catalog/ProductMaintenance.h"

#include <QWidget>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::catalog {

class MaintenanceFilterPanel : public QWidget {
    Q_OBJECT
public:
    MaintenanceFilterPanel(core::AppContext& ctx, const QString& especCaption, QWidget* parent = nullptr);

    MaintenanceFilter filter() const;
    // Empties the fields and resets the names.
    void clear();
    QFormLayout* form() const { return m_form; }

    QLineEdit *EdtPesquisa, *EdtTit, *EdtAutor, *EdtEdit, *EdtEspec, *EdtPesqST;
    QPushButton *BtnEditora, *BtnPesqEsp, *BtnPesqSt;
    QLabel *LblEditora, *LblPesqEsp, *LblPesqStatus;

private:
    core::AppContext& m_ctx;
    QFormLayout* m_form;
};

}  // namespace zc::catalog
