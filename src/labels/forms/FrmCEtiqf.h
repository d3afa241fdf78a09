#pragma once
// "Etiquetas para Entrada de Produtos": price and barcode labels for the products of the purchase and
// consignment documents received since a date. The user lists the documents, marks some, picks a
// label model and prints one label per unit of every item of the marked documents.

#include "labels/LabelSheets.h"
#include "labels/ThermalLabels.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QGridLayout;
class QLabel;
class QPrinter;
class QDateEdit;
class QPushButton;
class QTableView;

namespace zc::core { class AppContext; }

namespace zc::labels {

class DocListModel;

// One label of the sheet and matrix models.
using EtiqLinha = EtiquetaFolha;

// A document listed for labels.
struct LabelDocument {
    QDate DTPED;
    QString nome, NF, ES;
    int NPED = 0;
    Money VLPED;
};

class TFrmCEtiqf : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCEtiqf(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmCEtiqf() override;

    static QStringList Modelos();
    int Marcados() const { return m_marcados; }
    QString PastaEtiquetas() const;

    // The five-across matrix text of the labels.
    static QString TextoMatricial(const QList<EtiqLinha>& etiq);

    // Set by tests: the sheets print here instead of the printer chosen in the print dialog.
    QPrinter* printerOverride = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    // What a screen of other documents changes: the documents of the filter (purchases and
    // consignments received since the date), the line table of their items (movfor or movcli),
    // the caption of the party column and the message of an empty filter.
    virtual QList<LabelDocument> documents();
    virtual QString lineTable() const { return QStringLiteral("movfor"); }
    void setPartyCaption(const QString& caption);
    virtual QString emptyMessage() const { return QStringLiteral("Não existem notas/pedidos com estes critérios"); }
    // A double click or Enter on a document (marks it here).
    virtual void DBGrid1DblClick();
    // The document on the grid's current row (NPED 0 when none).
    LabelDocument currentDocument() const;

    void BtnFiltrarClick();
    void BtnImpClick();

    QLabel* LblData;
    QDateEdit* EdtData;
    QGridLayout* TopRow;
    QPushButton *BtnFiltrar, *BtnImp, *BtnSair;
    QTableView* DBGrid1;
    QComboBox* ModCB;
    core::AppContext& m_ctx;

private:
    // The labels of the marked documents: thermal copies (models 0 to 2) or sheet and matrix rows.
    void GeraARQ(QList<EtiqCopia>& auxPed, QList<EtiqLinha>& etiq) const;
    void ImpMatricial(const QList<EtiqLinha>& etiq);
    void ImpDeskJet(const QList<EtiqLinha>& etiq);

    DocListModel* m_docs;
    int m_marcados = 0;
    int m_arquivos = 0;
};

void OpenReceivedProductLabels(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::labels
