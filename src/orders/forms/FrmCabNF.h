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
// instead of typing; on OK its items are imported into the order, reviewed in "Importação de NFe
// utilizando XML" and the counter form saves them at once (FrmCabNFXml.cpp).

#include "core/forms/FrmPerg.h"
#include "orders/EarlierLinks.h"
#include "orders/IncomingNote.h"
#include "orders/OrderTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class DateEdit;
class MoneyEdit;
}

namespace zc::fiscal::xml { class TNFe; }
namespace zc::invoicing { class TFrmNFE; class XmlItemImport; }

namespace zc::orders {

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
    // The product register for an item of the XML that is not in the catalogue; the code registered.
    std::function<std::optional<QString>(QWidget* parent)> cadastroProduto;

    IncomingNoteInput input() const;
    void BtnArqXMLClick();
    // Reads an NF-e XML file and fills the header from it; false (header unchanged) when refused.
    bool ConfigTela_ArqXML(const QString& file);
    void BtnFornClick();
    void DbFornChange();
    void CalcValorNF();
    void TpCompraChange();
    void BxDevSimbPendentesClick();
    void BtnOKClick();

    QString vOP;
    bool Gravou = false;
    bool Contribuinte = false, SimplesNacional = false;
    QString vUF, vFJ, vTipo;
    bool XMLOK = false, XMLImportado = false;
    QString vCFOP, vNatOP, vCNPJNFe, vNotasReferenciadas = QStringLiteral("(0)");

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
    void prepareOrder(TFrmPed& f, const IncomingNoteInput& in, const IncomingPending& pending) const;
    QString m_modeWord;

    // The XML road (FrmCabNFXml.cpp).
    bool ValidaOperacao();
    bool AchaCFNFe(const QString& cnpj, const QString& nome);
    void HabilitaCampos(bool enable);
    // The check of the header against the XML read (the party must be the note's issuer).
    QString xmlHeaderProblem(const IncomingNoteInput& in) const;
    // Imports and reviews the XML items before the counter form; false ends the confirmation (the form
    // closes when closeAfter is set).
    bool importarItensXML(const IncomingNoteInput& in, const IncomingPending& pending, bool& closeAfter);
    void linkReturnToOpenExams(const IncomingNoteInput& in);
    void handOverXml(TFrmPed& f) const;
    void afterXmlSave(const IncomingNoteInput& in);
    std::unique_ptr<fiscal::xml::TNFe> m_nota;   // the note read, kept for the review and the hand-over
    std::vector<AuxPed> m_xmlLines;
    EarlierWorkSets m_sets;                       // earlier lines the XML lines may settle
    std::unique_ptr<invoicing::XmlItemImport> m_import;
    QString m_dialogFile;                         // the file chosen in this form's dialog
    QString m_obsXml;
};

}  // namespace zc::orders
