#pragma once
// "Etiquetas Avulsas": price labels for products chosen by hand. The user searches products, adds them
// with a number of copies and a price, corrects copies, deletes rows, and prints the list as the
// five-across matrix text, optionally from a given position. The thermal label screen derives from it
// and replaces the printing.

#include "core/ProductSearch.h"
#include "labels/LabelSheets.h"
#include "platform/types/Money.h"

#include <QDialog>
#include <optional>

namespace zc::print { class TRawPrint; }

class QComboBox;
class QGridLayout;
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

// One label of the matrix text and the sheets.
using EtiqAvLinha = EtiquetaFolha;

class TFrmEtiqAv : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEtiqAv(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmEtiqAv() override;

    const QList<EtiqEntry>& entries() const;
    int TotalCopias() const { return m_total; }

    static QStringList Modelos();
    // The labels of the list from the start position: position - 1 empty labels first.
    static QList<EtiqAvLinha> GeraARQ(const QList<EtiqEntry>& entries, int posicao);
    // The five-across matrix text, four printer rows per row of labels.
    static void ImpMatricial3(print::TRawPrint& p, const QList<EtiqAvLinha>& etiq);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    virtual void BtnImpClick();
    void MostraTotal();
    void TituloIsbn(const QString& titulo);

    core::AppContext& m_ctx;
    EtiqEntryModel* m_model;
    int m_total = 0;

    QLabel* Cabecalho;
    QLineEdit *DBCF, *EdtCod, *EdtAutor, *EdtTit, *EdtQtde, *EdtMoeda, *EdtPrUnit, *Posicao;
    QLabel *LblForn, *LblQtde, *LblPosicao, *LblModelo;
    QRadioButton *RbInicio, *RbPalavras;
    QPushButton *BtnForn, *BtnPesqtit, *BtnFiltrar, *BtnIncluir, *BtnExcluir, *BtnImp, *BtnSair;
    QTableView* DBGrid1;
    QComboBox* Modelo;
    QGridLayout* PainelBaixo;

private:
    void BtnPesqtitClick();
    void BtnIncluirClick();
    void Incluir(int copias, Money preco, const core::ProductSearchRow& p);
    void PreencheCampos(const core::ProductSearchRow& p, Money preco);
    void LimpaCampos();
    void DBGrid1DblClick();
    void BtnExcluirClick();
    void DBCFChange();

    std::optional<core::ProductSearchRow> m_atual;
};

void OpenAdHocLabels(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::labels
