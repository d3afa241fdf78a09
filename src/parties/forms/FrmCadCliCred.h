#pragma once
// "Cadastro de Cliente Crediarista": registers or updates an individual who buys on credit, found by
// CPF, with one student. Standalone it is ready for the next document after each OK; opened for a
// sale's customer (tag 2) OK closes it.

#include "core/forms/FrmPerg.h"

#include <QVariantMap>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace zc::core {
class CodeTableLookup;
class DateEdit;
}
namespace zc::net { class HttpClient; }

namespace zc::parties {

class TFrmCadCliCred : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmCadCliCred(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmCadCliCred() override;

    void IncluiCliente();
    void AlteraCliente(const QString& code);
    void PesquisaDocumento();
    void BtnCEPClick();
    bool Confirmar();
    void Cancelar();
    void setHttpClient(std::shared_ptr<net::HttpClient> http) { m_http = std::move(http); }

    QLabel* LblTitulo;
    QLineEdit *EdtDoc, *DBNome, *DBInscr, *DBEndereco, *DBNum, *DBComplemento, *DBBairro, *DBCep, *DBTelRes, *DBTelCom,
        *DBCelular, *DBEmail, *EdtAlunoNome, *EdtAlunoCelular, *EdtAlunoCpf, *EdtAlunoEmail;
    core::DateEdit* DBDtNasc;
    QComboBox *CbEstado, *CbCidade;
    QToolButton* BtnCEP;
    core::CodeTableLookup* LkEspec;
    QPlainTextEdit* MemoObs;

private:
    void clearFields();
    void loadCities(const QString& uf, int codmun, const QString& city);
    QString m_lastDoc;
    QString m_code;        // empty while including
    int m_studentNreg = 0;
    bool m_editing = false;
    std::shared_ptr<net::HttpClient> m_http;
};

}  // namespace zc::parties
