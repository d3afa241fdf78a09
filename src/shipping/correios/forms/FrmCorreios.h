/*
 * Declares the contract dialog TFrmCorreios, which owns a CorreiosApi created by Configura, and
 * TFrmDimensoes, which works on its own copy of a ProdutoMedidas. Widgets and handlers are public;
 * api() and servicos() expose the loaded contract and services to other screens.
 */
#pragma once
// "Contrato Correios": the branch's contract with the postal service (API credentials, posting card,
// registered-letter range), the services it uses, each tied to a carrier, and tests of the API.
// Also the dimensions dialog of a product asked during a pre-posting.

#include "core/forms/FrmPerg.h"
#include "shipping/correios/CorreiosContract.h"
#include "shipping/correios/PrePostagemCorreios.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QComboBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace zc::core { class AppContext; }
namespace zc::net { class HttpClient; }

namespace zc::shipping {

class CorreiosApi;

class TFrmCorreios : public QDialog {
    Q_OBJECT
public:
    TFrmCorreios(core::AppContext& ctx, net::HttpClient& http, QWidget* parent = nullptr);
    ~TFrmCorreios() override;

    void Configura(const QString& filial);
    void Credenciais();
    void BtnGravarClick();
    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnOK2Click();
    void BtnCanc2Click();
    void BtnExcluirClick();
    void BtnCEPClick();
    void BtnChkServicosClick();
    void BtnCartaoClick();

    // Dereferences m_api, which is null until Configura has run.
    CorreiosApi& api() { return *m_api; }
    bool temContrato() const;
    // Returns a copy of the list loaded by carregarServicos, empty when there is no contract.
    QList<ServicoCorreios> servicos() const { return m_servicos; }

    QTabWidget* Paginas;
    QStackedWidget* PgServicos;
    QLineEdit *EdtContrato, *EdtCartao, *EdtUsuario, *EdtSenha, *EdtCodApi, *EdtModico, *EdtQtModico, *EdtSufixo;
    QPushButton* BtnGravar;
    QTableWidget* GridServ;
    QPushButton *BtnIncluir, *BtnAlterar, *BtnExcluir;
    QLabel* LblEdicao;
    QComboBox* CBServico;
    QLineEdit *EdtCodigo, *EdtDescricao;
    QPushButton *BtnOK2, *BtnCanc2;
    QLineEdit* EdtCEP;
    QPushButton *BtnCEP, *BtnChkServicos, *BtnCartao;
    QPlainTextEdit* Memo;
    QPushButton* BtnSair;

private:
    void carregarServicos();
    bool autorizarContrato();
    core::AppContext& m_ctx;
    net::HttpClient& m_http;
    std::unique_ptr<CorreiosApi> m_api;
    // m_servicoEditado is the key of the service being edited, empty while inserting; m_cnpj holds
    // digits only.
    QString m_filial, m_cnpj, m_servicoEditado;
    bool m_incluindo = false;
    // Same order as the rows of GridServ.
    QList<ServicoCorreios> m_servicos;
};

class TFrmDimensoes : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmDimensoes(core::AppContext& ctx, const ProdutoMedidas& p, QWidget* parent = nullptr);
    void BtnOKClick();
    void BtnCopiaISBNClick();
    // Holds the typed measures only after BtnOKClick accepted; otherwise the values passed to the
    // constructor.
    ProdutoMedidas medidas() const { return m_p; }

    QLabel *LblTitulo, *LblCodigo, *LblIsbn;
    QLineEdit *EdtLargura, *EdtAltura, *EdtLombada, *EdtPeso;
    QPushButton* BtnCopiaISBN;

private:
    ProdutoMedidas m_p;
};

}  // namespace zc::shipping
