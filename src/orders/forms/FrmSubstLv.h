#pragma once
// "Substituição de ítem pedido": collects the product to take out and the product to put in, asks for
// confirmation and runs the substitution service (orders/ProductSubstitution.h). The form only
// collects and shows.
//
//   TFrmSubstLv dlg(ctx, parent);      // vCF / vNbook / setReservations() before exec() for the
//   dlg.exec();                        // openers that hand in a party, a product or a reservation list

#include "core/forms/FrmPerg.h"
#include "orders/ProductSubstitution.h"

#include <QList>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zc::orders {

// A line of the order's reservation list shown in GridExcluido.
struct SubstReservationRow {
    int nped = 0;
    QString nbook, title;
    int qtde = 0;
    Money prunit;
};

class TFrmSubstLv : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmSubstLv(core::AppContext& ctx, QWidget* parent = nullptr);

    QString vCF;      // party of the opener; empty from the menu
    QString vNbook;   // product to put in handed in by the opener

    // Shows GridExcluido with the order's reservation lines (the NF-e matching openers).
    void setReservations(const QList<SubstReservationRow>& rows);

    void Btn1Click();
    void Btn2Click();
    void BtnOKClick();

    QGroupBox* GRExcluido;
    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QPushButton* Btn1;
    QLabel* LblOldInfo;
    QGroupBox* GrIncluido;
    QLineEdit* Edit2;
    QPushButton* Btn2;
    QLabel* DBTitIncluido;
    QLabel* LblValor;
    QLabel* LblExcluido;
    QTableWidget* GridExcluido;
    QGroupBox* TrocarPreco;
    QButtonGroup* TrocarPrecoGroup;

    SubstitutionPrice price() const;
    void setPrice(SubstitutionPrice p);

protected:
    void showEvent(QShowEvent* e) override;
    // Several products found: the one chosen, or -1. Opens a picker; tests override it.
    virtual int chooseCandidate(const QList<SubstitutionCandidate>& rows);

private:
    std::optional<SubstitutionCandidate> m_old;
    std::optional<SubstitutionCandidate> m_new;
    QList<SubstReservationRow> m_reservations;
    bool m_shown = false;
};

}  // namespace zc::orders
