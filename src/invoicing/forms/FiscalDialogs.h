#pragma once
// Small dialogs of the screens that handle issued documents: the party chooser of an access key
// ("Inclusão de Chave de NFe"), the viewer of a note's XML with its copy buttons, and the confirmation
// that guards the recovery of a note's XML from the tax authority.

#include "core/forms/FrmPerg.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::invoicing {

class TFrmSelCNPJ : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelCNPJ(core::AppContext& ctx, QWidget* parent = nullptr);
    // Loads the parties whose CNPJ (digits) is cnpj, suppliers first; their number. With one the
    // choice is made.
    int carregar(const QString& cnpj);
    // Code of the row chosen (the current one), empty when none.
    QString codigoEscolhido() const;

    core::QueryGrid* Grid;
    QPushButton *BtnOK, *BtnCancelar;

private:
    core::AppContext& m_ctx;
};

class TFrmVisXML : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVisXML(QWidget* parent = nullptr);
    // Fills the labels and the memo from the file.
    void mostrar(const QString& arquivo, const QString& chave, const QString& nome, const QString& numero, const QString& valor);

    QLabel *NomeNFe, *NumNFe, *ValorNFe;
    QPlainTextEdit* Memo1;
    QPushButton *BtnCopiarXML, *BtnCopiarChave, *BtnCopiarEnd, *BtnOK;
    QString ArqXML, Chave;
};

// Enables "Recuperar" only while the password typed is the logged-in user's own (checked against
// the stored hash, case as typed).
class TFrmMsgRecuperaNFe : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmMsgRecuperaNFe(core::AppContext& ctx, QWidget* parent = nullptr);

    QLabel* LblUsuario;
    QLineEdit* EdtSenha;

private:
    QString m_senhaGuardada;
};

}  // namespace zc::invoicing
