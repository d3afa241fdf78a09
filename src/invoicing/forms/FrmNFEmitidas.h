#pragma once
// "Importação de Notas Emitidas": the branch's own notes of one month that are missing from the
// database, read from their XML files in the note folder. "Carregar" lists and checks them, the
// details tab shows the items of one note, "Importar" brings every note ready into the system (an
// order saved through the counter form, a cancellation, a correction letter).

#include "invoicing/NotasEmitidas.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace zc::core {
class AppContext;
class WidgetInteraction;
}
namespace zc::orders { class TFrmPed; }

namespace zc::invoicing {

class TFrmNFEmitidas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNFEmitidas(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmNFEmitidas() override;

    void BtnCarregarClick();
    void BtnLimparClick();
    void BtnImpClick();
    void BtnAnalisar1Click();
    void BtnChaveNFeClick();
    void BtnImporta1Click();
    void BtnCancelar1Click();
    void BtnCarta1Click();
    void NotasErroClick();

    // Connects a counter form created for an import to the program's dialogs (set by the shell).
    std::function<void(orders::TFrmPed&)> wireCounter;

    QDateEdit* AnoMes;
    QRadioButton *OptNFe, *OptSAT;
    QCheckBox* NotasErro;
    QPlainTextEdit* Memo1;
    QLabel *LblQtde, *LbProc;
    QProgressBar* Barra1;
    QPushButton *BtnCarregar, *BtnLimpar, *BtnImp, *BtnAnalisar1, *BtnChaveNFe, *BtnSair;
    QTabWidget* Abas;
    QTableWidget *Grid, *GridItens;
    QLabel *LblNota, *LblCliforn, *LblValor, *LblNatOp;
    QPushButton *BtnImporta1, *BtnCancelar1, *BtnCarta1;

    // The rows as the list shows them.
    const QList<NotaEmitida>& linhas() const { return m_linhas; }

private:
    void abrirLista();
    const NotaEmitida* atual() const;
    QString anoMes() const;
    void voltarParaLista();
    // The steps of one row; false when it stopped (the history says why).
    bool ImportarNota(NotaEmitida& n, LeituraNota* lida);
    bool CancelarNota(NotaEmitida& n);
    bool CriarCCE(NotaEmitida& n);

    core::AppContext& m_ctx;
    std::unique_ptr<core::WidgetInteraction> m_ui;
    NotasEmitidas m_servico;
    QList<NotaEmitida> m_linhas;
    QWidget* m_abaDetalhes = nullptr;
    // The note of the details tab, with its items read.
    std::optional<NotaEmitida> m_visualizada;
    LeituraNota m_lida;
};

}  // namespace zc::invoicing
