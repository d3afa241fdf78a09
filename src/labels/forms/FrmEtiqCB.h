#pragma once
// "Etiquetas Térmicas": product labels with barcodes on thermal label printers, three across. The
// user searches products, adds them with a number of copies and a price, corrects copies, deletes
// rows, and prints the list through one of the printer models.

#include "core/ProductSearch.h"
#include "platform/types/Money.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace zc::core { class AppContext; }

namespace zc::labels {

class EtiqEntryModel;

// One row of the entry list: a product and the number of its labels.
struct EtiqEntry {
    QString NBOOK, TITLE, ISBN1, AUTOR, EDITION, MOEDA, DI, ano;
    Money SELLPR;
    int ESTMIN = 0;  // copies
    QString Cifra() const { return MOEDA != u"R" ? MOEDA : QStringLiteral("R$"); }
};

class TFrmEtiqCB : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEtiqCB(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmEtiqCB() override;

    const QList<EtiqEntry>& entries() const;
    int TotalCopias() const { return m_total; }
    // The folder of the command files of the EPL2 models.
    QString PastaEtiquetas() const;

    // The printer models, in their order; the index is the model number.
    static QStringList Modelos();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BtnPesqtitClick();
    void BtnIncluirClick();
    void Incluir(int copias, Money preco, const core::ProductSearchRow& p);
    void PreencheCampos(const core::ProductSearchRow& p, Money preco);
    void LimpaCampos();
    void DBGrid1DblClick();
    void BtnExcluirClick();
    void BtnImpClick();
    void DBCFChange();
    void MostraTotal();
    void ApagaArquivos();
    // Where the labels go: the workstation's label printer, else the chosen port.
    QString Impressora() const;

    core::AppContext& m_ctx;
    EtiqEntryModel* m_model;
    std::optional<core::ProductSearchRow> m_atual;
    int m_total = 0;
    int m_maiorArquivo = 0;

    QLineEdit *DBCF, *EdtCod, *EdtAutor, *EdtTit, *EdtQtde, *EdtMoeda, *EdtPrUnit;
    QLabel *LblForn, *LblQtde;
    QRadioButton *RbInicio, *RbPalavras;
    QPushButton *BtnForn, *BtnPesqtit, *BtnFiltrar, *BtnIncluir, *BtnExcluir, *BtnImp, *BtnSair;
    QTableView* DBGrid1;
    QComboBox *ModCB, *SAIDA;
};

void OpenThermalLabels(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::labels
