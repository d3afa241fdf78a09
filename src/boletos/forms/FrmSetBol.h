#pragma once
// "Configuração Boletos": the slip accounts of the current branch. The web-service secrets are shown
// masked and stored sealed with the installation key.

#include "core/forms/FrmManPageControl.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace zc::core { class PartyLookup; }

namespace zc::boletos {

class TFrmSetBol : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmSetBol(core::AppContext& ctx, QWidget* parent = nullptr);

    QLineEdit *DBCodigo, *DBNome, *DBLocalPg, *DBAgencia, *DBConta, *DBConvenio, *DBCarteira, *DBVariacao;
    QDoubleSpinBox *DBMulta, *DBJuros, *DBSeq;
    QSpinBox *DBDiasProt, *DBUltArq;
    QComboBox *CbProtesto, *CbDias, *CbTipoImp, *CbImpressora, *CbTipoPix, *CbAmbiente;
    QCheckBox *DBCobReg, *DBPix;
    core::PartyLookup* DBBenef;
    QLineEdit *DBCliId, *DBCliSecret, *DBKeyUser, *DBArqCrt, *DBArqKey, *DBChavePix;

protected:
    QVariantMap collectValues() const override;
    void loadEditors(const QVariantMap& row) override;
    void clearEditors() override;
    std::vector<Problem> validar() const override;

private:
    QString seal(const QString& plain) const;
    QString unseal(const QString& stored) const;
};

}  // namespace zc::boletos
