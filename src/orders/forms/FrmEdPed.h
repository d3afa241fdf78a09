#pragma once
// "Orçamentos/Pedidos": the browser of the branch's pending documents (customer quotes, reservations,
// supplier and branch orders). The session's operation word fixes its mode when it is shown. It lists
// the documents by period, number, party, school or status and is where every action on one starts:
// new, change, view, copy, cancellation, direct sale, payment of quotes and urgency.
//
//   TFrmEdPed browser(ctx, parent);        // session Op, vTipoCF and vES set by the menu entry
//   browser.wireCounter = ...;              // connects the counter form's pickers before it shows
//   browser.exec();

#include "orders/PendingDocuments.h"
#include "platform/net/SmtpClient.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QPushButton;

namespace zc::core {
class AppContext;
class DateEdit;
class QueryGrid;
class SellerLookup;
class WidgetInteraction;
}

namespace zc::orders {

class OrderEngine;
class TFrmPed;

class TFrmEdPed : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEdPed(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmEdPed() override;

    // Connects the neighbouring dialogs of each counter form the browser opens.
    std::function<void(TFrmPed&)> wireCounter;
    // The user's mail account, for the e-mail of an order's follow-up.
    std::function<net::MailAccount()> mailAccount;
    // "I&mportar": a new document of the operation from a file of items (operation, party kind "C" or
    // "F", line table); true when one was saved, its number in the session's vNPED. Without it the
    // button stays disabled.
    std::function<bool(const QString& op, const QString& tipo, const QString& lineTable)> importFile;
    // The analysis of an open supplier order (purchasing); without it "Analisa&r" stays disabled.
    std::function<void(int nped, const QDate& dtped, const QString& cliforn)> analyseOrder;

    const PendingMode& mode() const { return m_mode; }
    bool siteMode() const;

    // Rebuilds and reopens the list; origin "Geral" applies the party, school and student criteria.
    void Filtrar(const QString& origem);
    // The current row of the list; nothing when the list is empty.
    std::optional<PendingRow> currentRow() const;

    // A new document in the counter form; lines, when given, are the ones the product search chose.
    void Incluir(OrderEngine* lines = nullptr);
    void Alterar();
    void Visualizar();
    void Copiar();
    void Excluir();
    void BtnImpClick();     // "Ve&nda": direct sale of an open quote or reservation
    void BtnSinalClick();   // "Pa&gto": payment of the customer's open quotes
    void BtnPrioriClick();  // "&Urgente"
    void BtnImportarClick();  // "I&mportar": a document from a file of items, then opened
    void PedVenda();        // "&Pedido": the follow-up of the quote as an order
    void BtnLimparClick();
    void TipoPesqChange();
    void BtnEscolaClick();
    void GrdManutencaoDblClick();

    QLineEdit *EdtPesquisa, *EdtSite, *EdtNome, *EdtEscola, *nKebrun;
    QLabel *LblSite, *LblEscola, *LblKebrun, *LblVendedor;
    QToolButton* BtnEscola;
    QComboBox* TipoPesq;
    core::DateEdit *dtInicio, *dtFim;
    core::SellerLookup* DBVendedor;
    QGroupBox* RGMostrar;
    QButtonGroup* RGMostrarGrupo;
    QPushButton *BtnFiltrar, *BtnLimpar;
    core::QueryGrid* GrdManutencao;
    QToolButton *BtnIncluir, *BtnAlterar, *BtnExcluir, *BtnVisualizar, *BtnSelecionar, *BtnCustos, *BtnPedido, *BtnSinal,
        *BtnVenda, *BtnPriori, *BtnImportar, *BtnAnalise, *BtnSair;
    QPlainTextEdit* Memo;   // hidden: the reason of a cancellation, the observation of paid quotes

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildLayout();
    void FormShow();
    void fillStatusChoices();
    QString statusChoice() const;
    bool hasRight(const QString& column) const;
    void setRowStatus(int nped, const QString& status);
    void locate(int nped);
    void warn(const QString& text);
    void restoreMode();
    // Runs a browser action; a failure shows its message and leaves the list as it was.
    void guarded(const std::function<void()>& action);
    // The counter form on a stored document of the browser (change and view).
    void openStored(const PendingRow& row, bool readOnly);

    core::AppContext& m_ctx;
    std::unique_ptr<core::WidgetInteraction> m_ui;
    PendingMode m_mode;
    QString m_baseObs;
    QString m_sortColumn = QStringLiteral("nped");
    QString m_alunoCliente;
    bool m_shown = false;
    bool m_lastGeral = false;
    mutable QHash<int, QString> m_names;   // the name column's text by document
};

}  // namespace zc::orders
