#pragma once
// "Notas Não Autorizadas": the branch's electronic notes the tax authority refused or never got
// (status 9), with what settles each one: issue it again with the same number after the order's data
// were corrected, consult it, show its XML, recover the XML the authority did authorise, record it as
// denied, or void its number (both free the orders for a new note or a cancellation).

#include "invoicing/NotasNaoAutorizadas.h"
#include "core/PaymentWorkSet.h"
#include "orders/OrderEngine.h"

#include <QDialog>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
class WidgetInteraction;
}

namespace zc::invoicing {

class TFrmNFE;

class TFrmNFENAOAUT : public QDialog {
    Q_OBJECT
public:
    TFrmNFENAOAUT(core::AppContext& ctx, TFrmNFE& nfe, QWidget* parent = nullptr);
    ~TFrmNFENAOAUT() override;

    bool vazia() const { return m_notas.isEmpty(); }
    // Reads the list again; the number of notes.
    int btnAtualizarClick();
    void BtnImpClick();
    void BtnConsultaClick();
    void BtnXMLClick();
    void BtnDenegarClick();
    void BtnInutilizaClick();
    void BtnRecuperarXMLClick();
    // Cancels the sale of a CF-e SAT the tax authority never got: the note taken off, the order cancelled.
    void BtnCancSATClick();

    // Loads the note's order into memory for a new issue: header, lines of every order of the note
    // with their taxes recomputed, the payments of a sale from its instalments. False (after the
    // reason was shown) when it cannot be issued.
    bool CarregaNFe(const NotaNaoAutorizada& n);
    orders::OrderEngine* pedido() { return m_engine.get(); }

    core::QueryGrid* Grid;
    QPlainTextEdit* MemoRetorno;
    QPushButton *BtnVis, *BtnImp, *BtnConsulta, *BtnXML, *BtnDenegar, *BtnRecuperarXML, *BtnInutiliza, *BtnCancSAT, *btnAtualizar, *BtnSair;

private:
    const NotaNaoAutorizada* atual() const;
    bool canceladaSemAutorizacao(const NotaNaoAutorizada& n);
    // The authority's status of the note for action `rotina`, or `semConsulta` in simulation or when
    // the note has no file.
    QString statusNaSefaz(const NotaNaoAutorizada& n, const QString& rotina, const QString& semConsulta);
    void fecharSeVazia();
    // The invoicing service speaks through this screen until the returned handle goes.
    std::shared_ptr<void> comTela();

    core::AppContext& m_ctx;
    TFrmNFE& m_nfe;
    std::unique_ptr<core::WidgetInteraction> m_ui;
    QList<NotaNaoAutorizada> m_notas;
    std::unique_ptr<orders::OrderEngine> m_engine;
    core::AxPgto m_pagamentos;
    QString m_obs;
};

}  // namespace zc::invoicing
