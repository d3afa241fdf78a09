#pragma once
// "Consulta Nota Fiscal/Pedido": finds the stored orders of the branch by order number, note number,
// or period, party and note status; shows or prints the selected one (TFrmVisPed) and previews a
// listing with the totals per operation.

#include "orders/forms/StoredOrderQuery.h"
#include "platform/net/SmtpClient.h"

#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class DateEdit;
class QueryGrid;
}

namespace zc::orders {

class TFrmCNF : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCNF(core::AppContext& ctx, QWidget* parent = nullptr);

    void ODClick(int index);
    void BtnFiltrarClick();
    void BtnLimparClick();
    // Shows the selected document, or prints it at once when print is true.
    void BtnVisClick(bool print = false);
    void BtnListaClick();

    // The customer register in pick mode (wired by the shell); suppliers and branches use their own.
    std::function<std::optional<QString>(QWidget*)> pickCustomer;
    // The user's mail account for the view's e-mail (wired by the shell).
    std::function<net::MailAccount()> mailAccount;

    QButtonGroup* OD;
    QLineEdit *Ped, *NF, *DBCF;
    QLabel *TitCF, *LblCF;
    QPushButton* BtnCF;
    core::DateEdit *dtInicio, *dtFim;
    QComboBox* Status;
    core::QueryGrid* DBGrid1;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnLista, *BtnVis, *BtnImp, *BtnSair;

    QString vNomeArq = QStringLiteral("movcli");
    QString vTipo = QStringLiteral("C");

protected:
    // The search of the screen; a screen built on this one may narrow it.
    virtual OrderSearchCriteria criteria() const;

private:
    void BtnCFClick();
    void DBCFChange();
    core::AppContext& m_ctx;
    std::optional<OrderSearchCriteria> m_last;   // the search the list shows
};

}  // namespace zc::orders
