#pragma once
// "Boletos" - Envio de Boletos por Email: the customers of a slip run, each with the PDF of its
// slips, marked to be sent ("S"); "&Enviar" mails every marked one and shows which went out ("E")
// and which did not ("R").

#include "core/forms/FrmPerg.h"
#include "platform/net/SmtpClient.h"

#include <functional>

class QLabel;
class QPushButton;

namespace zc::core { class QueryGrid; }

namespace zc::boletos {

struct SlipMailRow {
    QString codigo, nome, assin, endereco;   // endereco: the PDF's name in the slip folder
    int nped = 0;                            // number of slips
    QString nf = QStringLiteral("S");        // "S" to send, "E" sent, "R" not sent, empty left out
};

// Adds a customer's row to the mailing work table.
void AddSlipMailRow(db::Connection& db, const SlipMailRow& row);

class TFrmEmailBol : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmEmailBol(core::AppContext& ctx, net::MailAccount account, const QList<SlipMailRow>& rows, QWidget* parent = nullptr);

    void toggle(int row);
    void BtnTodosClick();
    void BtnEnviarClick();
    const QList<SlipMailRow>& rows() const { return m_rows; }

    core::QueryGrid* Grid;
    QLabel* LblEnviar;
    QPushButton* BtnTodos;
    QPushButton* BtnEnviar;

private:
    void showRows();
    net::MailAccount m_account;
    QList<SlipMailRow> m_rows;
    int m_qtde = 0;
};

}  // namespace zc::boletos
