#pragma once
// "Ficha do Produto": one product with its cover picture, its synopsis from the hosted web catalogue
// and a few lines of catalogue and stock data; and the three ways the search screens open it.

#include "core/ProductSearch.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::catalog {

class TFrmVisProduto : public QDialog {
    Q_OBJECT
public:
    TFrmVisProduto(core::AppContext& ctx, const core::ProductSearchRow& product, QWidget* parent = nullptr);

    // Tries the addresses in turn, stopping at the first that gives a picture (MostraImg); true then.
    bool MostraImg(const QStringList& paths);
    // Puts the product's synopsis in the memo, or says why there is none.
    void IncluiSinopse();

    const QImage& picture() const { return m_picture; }

    QLabel *Capa, *TITLE, *AUTHOR, *NBOOK, *ISBN1, *EDITION, *ANO, *qtpag;
    QLabel *LblEditora, *LblSubj1, *LblSt, *LblEst, *LblPreco;
    QPlainTextEdit* Sinopse;
    QPushButton* BtnOK;

private:
    core::AppContext& m_ctx;
    core::ProductSearchRow m_product;
    QImage m_picture;
};

// The labels the search form's product page hands to the card.
struct ProductPageLabels {
    QString editora, estoque, espec, status;
};

// From the search form's product page: every address in turn; the card shows even without a picture.
void OpenCardFromSearch(core::AppContext& ctx, QWidget* parent, const core::ProductSearchRow& row,
                        const ProductPageLabels& labels);
// From the results grid: one address; without a picture, a message and no card. stockText is shown
// only when not null.
void OpenCardFromResults(core::AppContext& ctx, QWidget* parent, const core::ProductSearchRow& row,
                         const QString& stockText);
// From the picker: the product read again by code; one address; without a picture, a message.
void OpenCardFromPicker(core::AppContext& ctx, QWidget* parent, const QString& nbook);

inline const QString kMsgSemImagemResultados =
    QStringLiteral("Não foi possível acessar a internet ou a imagem/sinopse não foi encontrada.");
inline const QString kMsgSemImagemSeletor = QStringLiteral("Não foi possível acessar a internet para obter imagem/sinopse.");

}  // namespace zc::catalog
