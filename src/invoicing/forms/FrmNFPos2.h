#pragma once
// "NF Posterior": the note of one saved order, or of a group of compatible ones, issued after the
// sale was recorded without it. "&Emitir" builds the NF-e from the orders, records it and sends it
// to the tax authority; "&Gravar" records a note the user already has (a paper-pad note of series
// "D", or an NF-e issued elsewhere loaded from its XML). Opened by the later-invoice list.

#include "core/forms/FrmPerg.h"
#include "core/LookupRows.h"
#include "invoicing/LaterInvoice.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zc::core { class DateEdit; }
namespace zc::orders { class OrderEngine; }

namespace zc::invoicing {

class TFrmNFE;

class TFrmNFPos2 : public QDialog {
    Q_OBJECT
public:
    // group: the marked orders as the list grouped them; partyKind 0 customer, 1 supplier, 2 branch.
    TFrmNFPos2(core::AppContext& ctx, TFrmNFE& nfe, LaterInvoiceGroup group, int partyKind, QWidget* parent = nullptr);
    ~TFrmNFPos2() override;

    void TipoNFSelect();
    void SerieChange();
    void NumNFExit();
    void BtnVisClick();
    void BtnImpClick();
    void BtnFatClick();
    bool NotaFiscal(const QString& acao);

    // Opens the bank-slip issue for a saved order (wired by the shell).
    std::function<void(QWidget*, int)> imprimirBoletos;

    QComboBox *TipoNF, *Transp, *Frete;
    QLineEdit *Serie, *NumNF, *CFOP, *Natureza, *Especie, *Peso, *PLiq, *NPedCli, *Rastreamento;
    QSpinBox* Volumes;
    core::DateEdit *DtEmissao, *DtSaida;
    QPlainTextEdit* Obs;
    QLabel *LblCF, *LblOp, *LblValor, *LblFrete;
    QPushButton *BtnImp, *BtnVis, *BtnFat, *BtnSair;

    QString documentType() const { return m_tpnf; }

protected:
    void done(int r) override;

private:
    // What the dialog keeps of the first order.
    struct PrimeiroPedido {
        QString op, es, cliforn, obs1, obs2, vendedor, fpg;
        int parc = 0, nsite = 0;
    };
    void prepare();
    QString companyText(const QString& column) const;
    void ConfiguraTela();
    void HabilitaCampos(bool acao);
    bool checkIssue();
    void releaseHeldNumber();
    void aviso(const QString& texto, QWidget* foco = nullptr);

    core::AppContext& m_ctx;
    TFrmNFE& m_nfe;
    LaterInvoiceGroup m_group;
    int m_partyKind;
    QString vNomeArq, vOP, XML, UFEmb, LocEmb;
    core::Party m_cf;
    int m_entrega = 0;
    QString m_cfopProposto, m_natProposta, m_tpnf = QStringLiteral("NE"), m_serieLembrada;
    bool m_contribuinte = false;
    bool AltFat = false;
    bool UsouNrNota = false;
    bool m_holdsD = false;      // a "D" number reserved by the series box and not recorded yet
    PrimeiroPedido m_ctr;
};

}  // namespace zc::invoicing
