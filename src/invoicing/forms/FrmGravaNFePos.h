#pragma once
// "Nota Fiscal Eletrônica Posterior": records, for the orders of the later-invoice dialog, an NF-e
// authorised outside this system. The user picks the authorised XML; the dialog shows its data,
// checks it against the orders (recipient, value to the cent, not recorded yet, operation) and
// copies the file into the month folder of the notes. The caller then records the note with the
// XML's number, series and date. Nothing is written to the database here.

#include "core/forms/FrmPerg.h"
#include "platform/types/Money.h"

#include <QDate>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace zc::fiscal::xml { class TNFe; }

namespace zc::invoicing {

class TFrmNFE;

class TFrmGravaNFePos : public core::TFrmPerg {
    Q_OBJECT
public:
    // What the caller knows of its orders.
    struct Pedidos {
        QString cliforn;    // the party's code
        QString cgc;        // its stored CNPJ/CPF
        Money vValor;       // the orders' value
        QString vOP;        // the operation code
        QString natureza;   // the operation's nature
        QString vFilial;
    };
    TFrmGravaNFePos(core::AppContext& ctx, TFrmNFE& nfe, Pedidos pedidos, QWidget* parent = nullptr);
    ~TFrmGravaNFePos() override;

    void BtnArqXMLClick();
    void BtnOKClick();
    bool ValidaOperacao();

    QString vES;            // "S" or "E", set by the caller
    // Read by the caller after OK.
    QString XML;            // the copy in the notes' folder
    int numero() const;
    QString serie() const;
    QDate dtEmissao() const;

    QLabel *NatOp, *Numero, *Serie, *DtEmissao, *Destinatario, *ValorNF;
    QLineEdit* ArqXML;
    QToolButton* BtnArqXML;

private:
    void falha(const QString& texto);
    TFrmNFE& m_nfe;
    Pedidos m_pedidos;
    std::unique_ptr<fiscal::xml::TNFe> m_nota;
    QString vChaveNFe;
    QString m_arquivo;
};

}  // namespace zc::invoicing
