#pragma once
// "Transportadoras": the carriers register, also the carrier picker of other screens (pick mode).

#include "core/forms/FrmManPageControl.h"

#include <optional>
#include <utility>

class QLineEdit;
class QToolButton;

namespace zc::shipping {

class TFrmTransp : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmTransp(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Excluir() override;
    void BtnFiltrarClick();

    QLineEdit *DBCodigo, *DBNome, *DBEndereco, *DBBairro, *DBCidade, *DBEstado, *DBCep, *DBTelCom, *DBFax, *DBRamal,
        *DBCgc, *DBInscr, *DBContato, *DBEmail, *DBObs;
    QToolButton* BtnFiltrar;

protected:
    QVariantMap collectValues() const override;
};

// Opens the register in pick mode; the chosen carrier's code and name, or nothing when none was chosen.
std::optional<std::pair<QString, QString>> PickCarrier(core::AppContext& ctx, QWidget* parent);
// Opens the register as the menu does.
void OpenCarriers(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::shipping
