#pragma once
// "Produto Duplicado": the product code that disappears and the code that remains, each looked up and
// shown with its ISBN, author, title, edition, year and sale price; OK merges them (the duplicate
// merge). Support users also see "Orfãos", which merges the prepared list of orphan codes. The audit
// screen opens it with the caption "Auditoria - Produto com ISBN Duplicado" and both codes filled; it
// then closes with Accepted after its merge.

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::catalog {

class TFrmLvDupl : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLvDupl(core::AppContext& ctx, QWidget* parent = nullptr);

    void Btn1Click();
    void Btn2Click();
    void BtnOKClick();
    void BtnOrfaosClick();

    QLineEdit *Edit1, *Edit2;
    QPushButton *Btn1, *Btn2, *BtnOK, *BtnCancelar, *BtnOrfaos;
    QLabel *LblQtde;
    QLabel *LblISBN1, *LblAutor1, *LblTitulo1, *LblEdicao1, *LblAno1, *LblValor1;
    QLabel *LblISBN2, *LblAutor2, *LblTitulo2, *LblEdicao2, *LblAno2, *LblValor2;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    struct Product {
        QString nbook, isbn1, author, title, edition, ano;
        QString valor;   // sale price, "###,##0.00"
    };
    bool lookUp(QLineEdit* edit, std::optional<Product>& lv, QLabel* const labels[6], QWidget* next);
    void showProduct(const std::optional<Product>& lv, QLabel* const labels[6]);
    core::AppContext& m_ctx;
    std::optional<Product> m_lv1, m_lv2;
};

}  // namespace zc::catalog
