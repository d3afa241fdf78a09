#pragma once
// The customer register ("Cadastro de Clientes"): a list with its search kinds and a record page with
// the identity above the tabs "Cadastro", "Faturamento", "Cobrança", "Entrega", "Desc p/Editora",
// "Desc p/Livro", "Observações", "Contatos" and "Alunos". Also the customer picker of the other screens:
// DefinirBotoes(allowInclude), optionally OpenOn(code) with SoAlterar, exec(), then Selecionado,
// selectedCode() and vEntrega. The event-customer register and the authors register derive from it.

#include "core/forms/FrmManPageControl.h"
#include "parties/CustomerRegister.h"
#include "parties/SubRecords.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zc::core {
class CodeTableLookup;
class DateEdit;
class LookupField;
class MoneyEdit;
class PartyLookup;
class QueryGrid;
}

namespace zc::net { class HttpClient; }

namespace zc::parties {

class SubRecordTab;

class TFrmCliforn : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmCliforn(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmCliforn() override;

    // Opened from the main menu: the billing and discount tabs follow the customer-edit right.
    void enableRightTabs();
    // Positions the register on one customer (the caller then sets SoAlterar).
    bool OpenOn(const QString& code);
    QString selectedCode() const;
    // The HTTP client of the postal-code lookup (tests point it at a local server through the setting).
    void setHttpClient(std::shared_ptr<net::HttpClient> http) { m_http = std::move(http); }

    bool SoAlterar = false;
    QString vTipoCli;
    int vEntrega = 0;

    bool Incluir() override;
    bool Alterar() override;
    void Visualizar() override;
    bool Excluir() override;
    bool Confirmar() override;
    void Cancelar() override;
    void DefinirBotoes(bool abIncluir);
    void BtnFiltrarClick();
    void BtnCEPClick();
    void EdtCodigoExit();
    void EstadoChange();
    void GravarObservacao();
    void ExcluirObservacao();

    // Controls.
    QComboBox* CbPesquisa;
    QToolButton* BtnFiltrar;
    QLineEdit *DBCodigo, *DBNome, *DBRazSocial, *DBCep, *DBEndereco, *DBNum, *DBComplemento, *DBBairro, *DBTelRes,
        *DBCelular, *DBTelCom, *DBEmail, *DBEmailNFe, *DBCgc, *DBInscr, *DBIM, *DBSuframa, *DBContato, *DBCargo,
        *DBTel2, *DBFiliacao, *DBSetBol, *DBEmailBol, *DBEndC, *DBCepC, *DBCidC, *DBUFC, *DBContatoC, *DBTelC;
    QRadioButton *RbFisica, *RbJuridica, *RbAtivo, *RbInativo;
    QCheckBox *CkContribuinte, *CkEstrangeiro, *CkSPC, *CkSimples;
    QComboBox *CbEstado, *CbCidade, *CbFreteCta;
    QSpinBox *SpPais, *SpPaisC;
    QToolButton* BtnCEP;
    core::CodeTableLookup *LkTipoCli, *LkSubj1, *LkSubj2, *LkTransp, *LkFpg;
    core::LookupField* LkVendedor;
    core::DateEdit* DBDtNasc;
    core::MoneyEdit* DBLimite;
    QDoubleSpinBox* DBDescN;
    // Payment terms.
    QRadioButton *RbAVista, *RbParcelado;
    QSpinBox* SpDias[4];
    QComboBox* CbFormaPg;
    QTabWidget* Tabs;
    QWidget *TabCadastro, *TabFaturamento, *TabCobranca, *TabObs;
    SubRecordTab *TabEntrega, *TabContatos, *TabAlunos, *TabDescEditora, *TabDescLivro;
    QLineEdit *EdtDescLvCodigo, *EdtDescLvAutor, *EdtDescLvTitulo;
    QLabel* LblDescLv;
    QPushButton* BtnDescLvPesq;
    // Notes.
    core::QueryGrid* GrdObs;
    QComboBox* CbAssunto;
    QPlainTextEdit *MemoNovaObs, *DBObs;
    QCheckBox* CkDestaque;
    QPushButton *BtnGravarObs, *BtnLimparObs, *BtnExcluirObs;
    QPlainTextEdit* MemoObsHist;   // the chosen note, changed in place while the customer is in change
    QCheckBox* CkDestaqueHist;
    QWidget* TabWhatsApp;
    core::QueryGrid* GrdWhatsApp;
    QTabWidget* ObsPages;
    // Loyalty card ("QBT Advantage").
    QLabel *LblQBT, *LblQbtSaldo;
    QSpinBox* DBQbtCard;

protected:
    enum class Variant { Register, Event, Authors };
    TFrmCliforn(core::AppContext& ctx, Variant variant, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    QVariantMap collectValues() const override;
    void loadEditors(const QVariantMap& row) override;
    void clearEditors() override;
    std::vector<Problem> validar() const override { return {}; }
    // The record as it will be saved (collected values plus what the register sets).
    virtual QVariantMap recordToSave() const;
    virtual CustomerRules rules() const;
    // Opens the sub-record lists of the customer (or empty ones for a new customer).
    void Abre_TabAux(const QString& code, bool saved);
    void loadCities(const QString& uf, int codmun, const QString& city);
    void applyPersonKind(bool newRecord);
    void DescLvPesquisar();

    Variant m_variant;
    QString m_originalCgc;
    QString m_originalCode;
    std::shared_ptr<net::HttpClient> m_http;
    bool m_openedFromMenu = false;
    bool m_canEdit = false;
    QString m_baseObs;
    int m_pendingCodMun = 0;
    QList<SubRecordRow> m_noteChanges;   // notes changed in place, posted with the customer's OK
    int m_noteRow = -1;   // municipality code of the last lookup or opened record

private:
    void build();
    void buildCadastro();
    void buildFaturamento();
    void buildCobranca();
    void buildSubTabs();
    void buildObs();
    void reloadNotes();
    void AchaCodQBT();
    void keepNoteChange();
};

}  // namespace zc::parties
