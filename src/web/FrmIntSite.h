#pragma once
// "Integração com site": takes the web shop's order files into the branch. The orders of one file
// picked on disk (by default the next file the branch expects, in the integration folder), or of the
// next file on the branch's FTP server, are imported; over FTP the stock position and the status log
// then go back to the server. The branch's current file numbers are shown.

#include "core/forms/FrmPerg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QToolButton;

namespace zc::web {

// "Lista de Pedidos do Site": the file number and which orders to list.
class TFrmNArqSite : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmNArqSite(core::AppContext& ctx, QWidget* parent = nullptr);
    QLineEdit* nArq;
    QComboBox* RGMostrar;
};

class TFrmIntSite : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmIntSite(core::AppContext& ctx, QWidget* parent = nullptr);

    // The folder where the shop's files are put: INTSITE beside the database's shared folder.
    QString IntegrationFolder() const;

    void RBArqClick();
    void RBFtpClick();
    void BtnSelArqClick();
    // The integration run; true when the orders were imported.
    bool BtnOKClick();
    // The orders that came in one site order file, in a report.
    void BtnListaPedClick();

    QLabel *Label2, *UltSincr, *LbProc, *Label1, *LbNped, *LblOK;
    QRadioButton *RBFtp, *RBArq;
    QLineEdit* NomeArq;
    QToolButton* BtnSelArq;
    QProgressBar *Barra1, *Barra2;
    QPushButton* BtnListaPed;

private:
    void showCurrentFiles();
    // Over FTP: the next order file from the server, then the stock and status files to it.
    bool integrateByFtp();
};

}  // namespace zc::web
