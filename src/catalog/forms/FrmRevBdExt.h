#pragma once
// "Revisão de Fornecedor": links the outside publisher names and categories of the import buffer that
// have no local code to a local publisher or subject, so the buffer rows get the code and later
// imports translate the same names by themselves; publishers without a local counterpart can be
// created all at once.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zc::core {
class AppContext;
class QueryGrid;
}  // namespace zc::core

namespace zc::catalog {

class TFrmRevBdExt : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRevBdExt(core::AppContext& ctx, QWidget* parent = nullptr);

    void FiltraEditora();
    void FiltraAssunto();
    void BtnGravarEdClick();
    void BtnIncluirAssuntoClick();
    void BtnIncluirEdClick();

    QLabel* NomeFFExt;
    QTabWidget* Pages;
    core::QueryGrid *Editoras, *Fornec, *Assunto, *Espec;
    QLineEdit *EdtEdit, *EdtAssunto;
    QPushButton *BtnGravarEd, *BtnIncluirEd, *BtnIncluirAssunto, *BtnSair;

private:
    void showNames(core::QueryGrid* grid, const QString& column, const QStringList& names);
    static void removeCurrent(core::QueryGrid* grid);
    core::AppContext& m_ctx;
};

}  // namespace zc::catalog
