#pragma once
// "Etiquetas": the Correios shipping of the branch's orders. Collects the orders whose carrier is a
// service of the contract, obtains their object codes (pre-posting at the API, or the registered-
// letter range), prints the 10 x 15 cm labels and the posting list, and records the tracking code
// of web orders.

#include "core/forms/FrmModFiltro.h"
#include "platform/net/HttpClient.h"
#include "platform/report/ReportDocument.h"
#include "shipping/correios/EtiquetaCorreios.h"

#include <QDate>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zc::core { class DateEdit; }

namespace zc::shipping {

class TFrmCorreios;

class TFrmEtiquetas : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmEtiquetas(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmEtiquetas() override;

    void IncluiEtiquetas();
    void BtnFiltrarClick();
    void GridDblClick(int row);
    void BtnTodosClick();
    void BtnObterClick();
    void BtnImpClick() override;   // "&Etiquetas"
    void BtnVisClick() override;   // "&Listagem"
    void BtnEtqManualClick();
    void BtnLimparClick();
    void BtnExcluirClick();
    void BtnContratoClick();
    void GridTitleClick(int column);

    const QList<EtiquetaCorreios>& linhas() const { return m_linhas; }
    int qtdeMarcada() const { return m_qtde; }
    TFrmCorreios* frmCorreios() const { return m_frmCorreios.get(); }

    QComboBox* CBServ;
    core::DateEdit* DtAtual;
    QPushButton *BtnFiltrar, *BtnContrato, *BtnExcluir, *BtnEtqManual, *BtnPrePostagem, *BtnLimpar, *BtnTodos;
    QTableWidget* Grid;
    QLabel* LblQtde;

    // Where the labels go: the machine's label printer, without preview.
    std::function<void(const report::ReportDocument&, const QString& printer)> printDocument;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostrarLinhas();
    void mostrarQtde();
    QString servicoEscolhido() const;
    QString contrato() const;
    bool m_aberto = false;
    net::HttpClient m_http;
    std::unique_ptr<TFrmCorreios> m_frmCorreios;
    QDate m_primeira, m_segunda;
    QList<EtiquetaCorreios> m_linhas;
    int m_qtde = 0;
    int m_ordem = 1;
};

// Opens the screen as the menu does.
void OpenCorreiosLabels(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::shipping
