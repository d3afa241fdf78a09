#pragma once
// What the two remittance screens share: the slip account, the grid of the slips found, the
// remittance dialog that writes the bank's file, and the list of what went into it.

#include "boletos/SlipAccount.h"
#include "boletos/SlipRows.h"
#include "core/forms/FrmPerg.h"

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace zc::core { class QueryGrid; }

namespace zc::boletos {

inline const QString kMsgSelecioneBancoCarteira = QStringLiteral("Selecione o Banco/Carteira");

class TFrmRemessaBase : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmRemessaBase(core::AppContext& ctx, QWidget* parent);

    std::optional<SlipAccount> chosenAccount() const;
    void chooseAccount(const QString& codigo);
    // The file of the last remittance written from this screen (empty before the first).
    const QString& lastFile() const { return m_lastFile; }

    QComboBox* CbBanco;
    QLabel* LblBanco;
    QLabel* LblConta;
    core::QueryGrid* Grid;
    QPushButton* BtnFiltrar;
    QPushButton* BtnArquivo;
    QPushButton* BtnRelatorio;
    QPushButton* BtnSair;

protected:
    void showEvent(QShowEvent* e) override;
    // Lays the criteria above the grid; the buttons go in the bottom panel.
    void setCriteria(QLayout* criteria);
    QPushButton* addButton(const char* name, const QString& caption);
    // An account is chosen; otherwise says so and puts the focus on the list.
    bool requireAccount();
    // Opens the remittance dialog for the slips; true when it wrote the file.
    bool sendToBank(const SlipAccount& account, const QList<SlipRow>& slips, double total);
    // The list of the slips under the screen's caption.
    void showReport(const QList<SlipRow>& slips, const QStringList& heading);
    // The slips in the grid; chosen: which of them show the file mark in the "Arq" column.
    void showSlips(const QList<SlipRow>& slips, const QList<bool>& chosen = {});

    QList<SlipAccount> m_accounts;
    QString m_lastFile;
    int m_lastNumber = 0;
};

QString SlipCount(int n);
QString SlipTotal(double v);

}  // namespace zc::boletos
