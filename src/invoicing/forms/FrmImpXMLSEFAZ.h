#pragma once
// "Importação de XML - SEFAZ": the authorised XML of one of the company's own NF-e, downloaded from
// the tax authority's site, attached to its order (the stored note, or the order named by number when
// no note was recorded).

#include "core/forms/FrmPerg.h"
#include "invoicing/ImportacaoXmlSefaz.h"

#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zc::invoicing {

class TFrmImpXMLSEFAZ : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmImpXMLSEFAZ(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnArqXMLClick();
    void BtnAchaPedidoClick();
    void BtnOKClick();
    // The choice of the file; the open dialog when unset.
    std::function<QString(QWidget*, const QString& pasta)> escolherArquivoXML;
    // Loads the chosen file (what BtnArqXMLClick does after the dialog).
    bool CarregarArquivo(const QString& arquivo);

    QLineEdit *ArqXML, *EdNPed;
    QPushButton *BtnArqXML, *BtnAchaPedido;
    QRadioButton *OptCliente, *OptFornecedor, *OptFilial;
    QLabel *LblNota, *LblNota2, *LblNota3, *LblPedido, *LblPedido2, *LblPedido3, *LblStatusNF;

protected:
    // Enter in the order number runs its search (elsewhere it moves on, as in every question dialog).
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QString tipoCF() const;
    std::optional<TNotaXmlSefaz> m_nota;
    QList<TParteXmlSefaz> m_partes;
    std::optional<TNotaRegistrada> m_registrada;
    int m_pedido = 0;  // the order found by the search
};

}  // namespace zc::invoicing
