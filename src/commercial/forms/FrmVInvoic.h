#pragma once
// "Inclusão/Alteração de Invoice": one commercial invoice. The lines are a working copy written
// whole with the header by "&Gravar"; the screen opens new, to change a stored invoice or to view it
// (every editing control disabled, printing still allowed).

#include "commercial/CommercialInvoices.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class DateEdit; class MoneyEdit; class PartyLookup; class QueryGrid; }

namespace zc::commercial {

class TFrmVInvoic : public QDialog {
    Q_OBJECT
public:
    enum class Mode { New, Change, View };
    // nped 0 for a new invoice.
    TFrmVInvoic(core::AppContext& ctx, Mode mode, int nped, QWidget* parent = nullptr);

    void ClienteChanged();
    void PesquisaProduto();
    void IncluirItem();
    void AlterarItem();
    void ExcluirItem();
    void Desconto();
    void Complemento();
    void Imprimir();
    // True when saved (or nothing to save); false when refused or failed.
    bool Gravar();

    int vNPED() const { return m_header.NPED; }
    const QList<InvoiceLine>& lines() const { return m_lines; }
    const InvoiceTotals& totals() const { return m_totals; }

    QLabel *LblOperacao, *LblNPed, *LblData, *LblNome, *LblEndereco, *LblContato;
    core::PartyLookup* DBCliente;
    QLineEdit *EdtCod, *EdtAutor, *EdtTitulo, *EdtQtde;
    core::MoneyEdit *EdtDesc, *EdtPrUnit;
    QLineEdit* EdtTxCambio;   // five decimals, as the rate is typed
    QPushButton *BtnPesquisa, *BtnIncluir;
    core::QueryGrid* GrdItens;
    QComboBox *CbMoeda, *CbVia, *CbTipo;
    core::DateEdit* EdtVencto;
    QLabel *LblSubtotal, *LblOutros, *LblTotalNF, *LblQtde;
    QPushButton *BtnAlterar, *BtnExcluir, *BtnDesconto, *BtnCompl, *BtnInvoice, *BtnGravar, *BtnSair;

protected:
    void reject() override;

private:
    void build();
    void load(int nped);
    void showCustomer(const InvoiceCustomer& c);
    void showProduct(const InvoiceProduct& p);
    void showLines();
    void showTotals();
    void clearEntry();
    void changed();
    void readHeaderControls();
    int currentLineIndex() const;

    core::AppContext& m_ctx;
    Mode m_mode;
    InvoiceHeader m_header;
    QList<InvoiceLine> m_lines;
    InvoiceTotals m_totals;
    QList<int> m_shown;
    std::optional<InvoiceProduct> m_product;
    QString m_vCF;          // the accepted customer; empty before one is chosen
    bool m_loading = false;
};

}  // namespace zc::commercial
