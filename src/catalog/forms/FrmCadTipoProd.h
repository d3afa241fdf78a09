#pragma once
// The product type register: the tax profile (ICMS or Simples Nacional situation, rates, margins of
// tax substitution by state, IPI, PIS and COFINS, CEST, tax-burden rates) and the price policy of the
// products of each type; the "IBPT/CEST" refresh and the mark-up applied to the type's products. Also
// the type picker of the product registers (DefinirBotoes(false)).

#include "core/forms/FrmManPageControl.h"

#include <QMap>
#include <memory>

class QComboBox;
class QRadioButton;
class QTabWidget;

namespace zc::net { class FtpClient; }
namespace zc::core { class MoneyEdit; }

namespace zc::catalog {

class TFrmCadTipoProd : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmCadTipoProd(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmCadTipoProd() override;

    // The client of the table server; a real FTP client unless a caller gives another.
    void setFtpClient(std::shared_ptr<net::FtpClient> ftp) { m_ftp = std::move(ftp); }

    bool Incluir() override;
    bool Alterar() override;
    void Visualizar() override;
    bool Excluir() override;
    bool Confirmar() override;
    void DefinirBotoesPick(bool abIncluir);

    void BtnAtIBPTClick();
    int BtnCancelar2Click();   // "I&BPT/CEST": the table update; returns its result
    void BtnRecalcClick();
    void CSTChange();

    QRadioButton *RbNome, *RbNCM;
    QLabel* LblVersao;
    QLineEdit *DBCodigo, *DBNome, *DBNCM, *DBUn, *DBCest;
    QComboBox *CbOrigem, *CbSecao, *CbCST, *CbCSOSN, *CbCSTIPIE, *CbCSTIPIS, *CbCSTPIS, *CbCSTCOFINS, *CbCSTPISE,
        *CbCSTCOFINSE, *CbArred;
    QMap<QString, core::MoneyEdit*> Rates;   // icms, redicms, st, ipi, pis, cofins, ibpt_fed, ibpt, ibpt_mun, margem, mva_*
    QTabWidget* PgImpostos;
    QWidget *TabICMS, *TabSimples, *TabMVA;
    QPushButton *BtnAtIBPT, *BtnRecalc;

protected:
    QVariantMap collectValues() const override;
    void loadEditors(const QVariantMap& row) override;
    void clearEditors() override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void TbsFichaEnter();
    void refreshVersion();
    QVariantMap m_loaded;
    std::shared_ptr<net::FtpClient> m_ftp;
    int m_crt = 0;
};

}  // namespace zc::catalog
