#pragma once
// The product of a report's criteria: code (or ISBN), author and title boxes with the shared product
// search. One product found fills the three boxes; several open the product picker.

#include <QObject>
#include <QString>

class QFormLayout;
class QLineEdit;
class QToolButton;
class QWidget;

namespace zc::core { class AppContext; }

namespace zc::sales {

class ProductCriteria : public QObject {
    Q_OBJECT
public:
    ProductCriteria(core::AppContext& ctx, QWidget* form, QFormLayout* layout);

    // Searches with what the boxes hold; true when one product was chosen (the boxes then show it).
    bool search();
    // The product chosen by the last search; empty when none.
    QString code() const { return m_code; }
    QString isbn() const { return m_isbn; }

    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QToolButton* BtnPesq;

private:
    core::AppContext& m_ctx;
    QWidget* m_form;
    QString m_code, m_isbn;
};

}  // namespace zc::sales
