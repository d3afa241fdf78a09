#pragma once
// "Dados da Nota Fiscal": the fiscal header of an incoming document (purchase, consignment received,
// consignment settlement, customer returns, transfer entry, deposit returns, complementary value
// note). "OK" checks the header, loads the earlier documents its lines may settle and opens the
// counter form on it; a saved document closes the dialog, an unsaved one leaves it open.
//
//   TFrmCabNF dlg(ctx, parent);           // reads the session's Op, vTipoCF
//   dlg.openOrder = [&](const auto& prepare) { TFrmPed f(ctx, &dlg); wire(f); prepare(f); f.exec(); return saved(f); };
//   dlg.exec();
//
// The party's NF-e XML file ("XML" button, or ConfigTela_ArqXML from an outside caller) fills the header
// instead of typing; OK imports its items, the review resolves them and the counter form saves them
// at once (FrmCabNFXml.cpp).

#include "core/ProductSearch.h"
#include "core/forms/FrmPerg.h"
#include "orders/EarlierLinks.h"
#include "orders/IncomingPending.h"
#include "orders/forms/FrmImpXML.h"

#include <functional>
#include <vector>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class DateEdit;
class MoneyEdit;
}

namespace zc::fiscal::xml {
class TNFe;
struct TEmit;
}
namespace zc::invoicing { class TFrmNFE; class XmlItemImport; }

namespace zc::orders {

class OrderEngine;
class TFrmPed;

class TFrmCabNF : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmCabNF(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmCabNF() override;

    using Prepare = std::function<void(TFrmPed&)>;
    // Creates the counter form, runs prepare on it, shows it modally and returns whether the document
    // was saved.
    std::function<bool(const Prepare&)> openOrder;
    // The customer register in pick mode (customer returns); the chosen code.
    std::function<std::optional<QString>(QWidget* parent)> customerPicker;

    // The program's invoicing service, which reads the XML file; the file dialog (tests answer it).
    std::function<invoicing::TFrmNFE*()> invoicing;
    std::function<QString(QWidget* parent, const QString& dir)> escolherArquivoXML;
    // The product register of the review (see TFrmImpXML::cadastroProduto).
    XmlProductRegister cadastroProduto;
    // The supplier register in pick mode, starting a new supplier with the data of an XML's issuer that
    // no supplier carries; the code chosen or registered.
    std::function<std::optional<QString>(QWidget* parent, const fiscal::xml::TEmit& issuer)> supplierFromNFe;
    // The shared product picker, for the review's conference search (several products found).
    std::function<std::optional<core::ProductSearchRow>(QWidget* parent, const QList<core::ProductSearchRow>& rows)> productPicker;
    void BtnArqXMLClick();
    // Reads an NF-e XML file and fills the header from it; false (header unchanged) when refused.
    bool ConfigTela_ArqXML(const QString& file);

    IncomingNoteInput input() const;
    void BtnFornClick();
    void DbFornChange();
    void CalcValorNF();
    // Leaving the access key (or Enter in it): a valid key new since the field was entered names the
    // party by its CNPJ and fills the number and series.
    void ChaveNFeExit();
    void TpCompraChange();
    void BxDevSimbPendentesClick();
    void BtnOKClick();

    // The order items held in memory before the counter form takes them (the XML items).
    OrderEngine& items() { return *m_items; }
    // Imports the XML items into the order held in memory; false when the import failed. Also run
    // again for the sale of the exam goods after a symbolic return.
    std::function<bool(OrderEngine& items)> importXmlItems;
    // Shows the review of the imported items (returnReview: a customer's return); true on OK.
    std::function<bool(bool returnReview)> reviewXmlItems;
    // The sale of the exam goods after a saved symbolic return of exam goods: the exams of the
    // referenced notes, the XML items linked to them, and the counter form in "Venda Exame".
    void VendaDevSimbExame();

    QString vOP;
    bool Gravou = false;
    bool XMLOK = false, XMLImportado = false;
    QString vCNPJNFe, vCFOP, vNatOP, vOBSNF, OBSXML, vTipoUtilizacao = QStringLiteral("Comercial");
    QList<int> vNotasReferenciadas;   // notes referenced by the XML
    IncomingPending Pending;          // what the last confirmation loaded
    bool Contribuinte = false, SimplesNacional = false;
    QString vUF, vFJ, vTipo;
    QString vChaveAnt;   // the key as it was when the field was entered

    QLabel *LblProcesso, *Lbltit, *LblForn, *LbLNFDevSimb, *LblPedDev, *LblDtLimite;
    QLineEdit *DBForn, *ArqXML, *ChaveNFe, *NumNF, *Serie, *NFDevSimb, *PedDevSimb;
    QPushButton *BtnForn, *BtnArqXML;
    QComboBox *TpNF, *MoedaNF, *TpCompra, *TpUtilizacao;
    core::DateEdit *DtEmissao, *DtLimite;
    core::MoneyEdit *TBaseICMS, *TValorICMS, *TBaseICMSST, *TValorICMSST, *TValorIPI, *TFrete, *TSeguro, *TAcess,
        *ValorProdNF, *DescontoNF, *ValorNF, *CambioNF;
    QCheckBox* BxDevSimbPendentes;

private:
    void presentMode();
    void takeParty(const QString& code);
    void prepareOrder(TFrmPed& f, const IncomingNoteInput& in);
    bool runCounter(const Prepare& prepare);
    void done(int r) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    QString m_modeWord;
    std::unique_ptr<OrderEngine> m_items;

    // The XML road (FrmCabNFXml.cpp): the file read, its items imported and reviewed.
    void installXmlHooks();
    bool importarXml(OrderEngine& items);
    bool revisarXml(bool devolucao);
    bool ValidaOperacao();
    bool AchaCFNFe(const QString& cnpj, const QString& nome);
    void HabilitaCampos(bool enable);
    void CopiaXMLFF(const QString& chave);
    std::unique_ptr<fiscal::xml::TNFe> m_nota;    // the note read, kept for the review
    EarlierWorkSets m_sets;                        // earlier lines the XML lines may settle
    std::unique_ptr<invoicing::XmlItemImport> m_import;
    QString m_dialogFile;                          // the file chosen in this form's dialog
};

}  // namespace zc::orders
