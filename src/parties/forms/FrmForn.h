#pragma once
// The supplier and publisher register: a list page with its search kinds and a record page with the
// registration data, purchase terms, delivery addresses, notes and contacts. Also the supplier
// picker of the product registers (DefinirBotoes) and the one-supplier mode (SoAlterar).

#include "core/forms/FrmManPageControl.h"
#include "parties/SupplierRegister.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zc::core {
class MoneyEdit;
class QueryGrid;
}  // namespace zc::core

namespace zc::parties {

class TFrmForn : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmForn(core::AppContext& ctx, QWidget* parent = nullptr);

    // Opens straight on this supplier (change, or view without the right) and closes after OK/Cancel.
    bool SoAlterar = false;
    QString vCodigo;   // the supplier SoAlterar opens

    // An incoming NF-e's emitter: with xRazSocial or xCNPJ set the form starts a new supplier with it.
    QString xRazSocial, xEnd, xNum, xCompl, xBairro, xCEP, xUF, xCidade, xTel, xCNPJ, xIE;
    int xCodMun = 0;

    bool Incluir() override;
    bool Alterar() override;
    void Visualizar() override;
    bool Excluir() override;
    bool Confirmar() override;
    void Cancelar() override;

    void BtnFiltrarClick();
    // The list's double click and Selecionar: in NF-e mode they open the chosen supplier for the NF-e's
    // data (a double click refuses a supplier that has a CNPJ already).
    void GrdDblClick();
    void BtnSelecionarClick();
    void BtnDistribClick();
    void BtnAplicarDescontoClick();
    void BtnAplicarFatorClick();
    void EstadoChange();

    // List page.
    QToolButton* BtnFiltrar;
    QRadioButton *RbCodNome, *RbCnpj, *RbRazSocial;
    // Record page.
    QLineEdit *DBCodigo, *DBNome, *DBShortN, *DBRazSocial, *DBCgc, *DBInscr, *DBEndereco, *DBNum, *DBCompl, *DBBairro,
        *DBCep, *DBCidadeEX, *DBTelCom, *DBTel2, *DBFax, *DBContato, *DBEmail, *DBEmailNFe, *DBDistrib, *DBFpg;
    QRadioButton *RbAtivo, *RbInativo, *RbFisica, *RbJuridica, *RbAVista, *RbParcelado;
    QComboBox *CbStatus, *CbEstado, *CbCidade, *CbPrazo, *CbEdi;
    QSpinBox *EdtDia1, *EdtDia2, *EdtDia3, *EdtDia4;
    QComboBox* CbArred;
    QDoubleSpinBox *EdtFator, *DBDescCli, *DBDescN, *DBDescI;
    core::MoneyEdit* DBFatMin;
    QCheckBox *DBSimples, *DBIpi;
    QPlainTextEdit* DBObs;
    QLabel* LblDistrib;
    QPushButton *BtnDistrib, *BtnAplicarDesconto, *BtnAplicarFator;
    QTabWidget* PgDados;
    core::QueryGrid *GrdEntrega, *GrdContatos;
    QPushButton *BtnIncEntrega, *BtnAltEntrega, *BtnExcEntrega, *BtnIncContato, *BtnAltContato, *BtnExcContato;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    QVariantMap collectValues() const override;
    void loadEditors(const QVariantMap& row) override;
    void clearEditors() override;

private:
    void loadSubRecords();
    void subRecordAction(const QString& table, const QString& action);
    void fillFromNFe(bool all);
    bool nfeMode() const { return !xRazSocial.isEmpty() || !xCNPJ.isEmpty(); }
    void refreshDistrib();
    class SupplierTable* table() const;
    QString m_oldAtivo;
    QList<SubRecord> m_newEntrega, m_newContatos;
    bool m_shown = false;
};

}  // namespace zc::parties
