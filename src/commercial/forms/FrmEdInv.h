#pragma once
// "Invoices": the commercial invoices of the branch. Opens the entry screen to add, change or view an
// invoice, deletes an open one, and turns one into a sale order through the counter screen ("Ve&nda");
// an invoice whose sale was saved is frozen (view and print only).

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zc::core { class AppContext; class DateEdit; class QueryGrid; }

namespace zc::commercial {

class TFrmEdInv : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEdInv(core::AppContext& ctx, QWidget* parent = nullptr);

    // withName: the "&Filtrar" button itself (the name applies only then).
    bool Filtrar(bool withName = false);
    void Incluir();
    void Alterar();
    void Visualizar();
    void Excluir();
    void Venda();

    QLineEdit *EdtNum, *EdtNome;
    core::DateEdit *EdtInicio, *EdtFim;
    QPushButton *BtnFiltrar, *BtnIncluir, *BtnAlterar, *BtnExcluir, *BtnVisualizar, *BtnVenda, *BtnSair;
    core::QueryGrid* Grid;

protected:
    void done(int r) override;

private:
    int currentNumber() const;
    bool currentSold() const;
    void positionOn(int nped);

    core::AppContext& m_ctx;
    bool m_byName = false;
};

}  // namespace zc::commercial
