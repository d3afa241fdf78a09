#pragma once
// "Atualização Cadastro de Livros": the date of the last catalogue update and the next package
// expected; "&Atualizar agora" fetches and applies every package the maker's site has after it, with
// the progress of each package's records.

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::catalog {

class MergeWindow;

class TFrmImpAut : public QDialog {
    Q_OBJECT
public:
    explicit TFrmImpAut(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmImpAut() override;

    void BtnOKClick();

    QLabel *Label2, *Data, *Label3, *Arquivo, *Label5, *Qtde, *LblOK;
    QProgressBar* Barra1;
    QPushButton *BtnOK, *BtnCancelar;

private:
    void showState();
    void setGaugeVisible(bool on);
    core::AppContext& m_ctx;
    QString m_workFolder;
    std::unique_ptr<MergeWindow> m_merge;
};

// Opens the form modally (menu "Atualização Cad Livros").
void ShowCatalogueUpdateForm(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::catalog
