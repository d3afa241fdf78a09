/*
 * Declares the tracking-import screen and the modal order search it opens to link a spreadsheet
 * line to an order, whose chosen number it reads back.
 */
#pragma once
// "Site/Mktplaces": import of a spreadsheet of tracking codes (area "DADOS"), the lines matched with
// orders, fixed by hand through "Pesquisa pedidos", and saved into the orders.

#include "core/forms/FrmModFiltro.h"
#include "core/forms/FrmPerg.h"
#include "shipping/correios/TrackingImport.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace zc::core { class DateEdit; }

namespace zc::shipping {

class TFrmPesqPed : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmPesqPed(core::AppContext& ctx, const QString& nome, const QDate& inicio, QWidget* parent = nullptr);
    void BtnFiltrarClick();
    // The chosen order (0 when none).
    int escolhido() const { return m_escolhido; }

    core::DateEdit* DtInicial;
    QLineEdit* EdtNome;
    QPushButton* BtnPesquisar;
    QTableWidget* Grid;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void escolher();
    // Orders of the last search, in grid row order, so a grid row indexes straight into this list.
    QList<PedidoPesquisa> m_pedidos;
    int m_escolhido = 0;
};

class TFrmImpRastreio : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmImpRastreio(core::AppContext& ctx, QWidget* parent = nullptr);

    bool ChecaXLS();
    void BtnImpXLSClick();
    void BtnVisClick() override;   // "&Pesquisar"
    void BtnImpClick() override;   // "&Gravar"
    void BtnExcluirClick();
    void BtnLayoutClick();
    void GridTitleClick(int column);

    // Lines as currently shown, including any in-memory sort from GridTitleClick.
    const QList<LinhaRastreio>& linhas() const { return m_linhas; }

    QLineEdit* EdtArquivo;
    QToolButton* BtnSelArq;
    QPushButton *BtnImportar, *BtnExcluir, *BtnLayout;
    QTableWidget* Grid;
    QLabel *LblTotal, *LblQtde, *LblSemCadastro;
    QProgressBar* Gauge;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void mostrar();
    void desenhar();
    // Last table accepted by ChecaXLS, consumed by BtnImpXLSClick.
    report::SheetTable m_tabela;
    QList<LinhaRastreio> m_linhas;
    // Set once Gravar has run, so closeEvent no longer asks before leaving.
    bool m_gravado = false;
};

void OpenTrackingImport(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::shipping
