/*
 * Shows a product card with its cover, synopsis and details, filled in different ways by three
 * entry points. Each opener builds a TFrmVisProduto from a search row, fills the picture and
 * labels inside a busy block, then runs the card modally. OpenCardFromSearch always shows the card
 * and tries up to three picture addresses. The results-grid and picker openers try only the
 * status-based address; when it gives no picture, they show a warning and do not open the card.
 */
#include "catalog/forms/FrmVisProduto.h"

#include "catalog/CatalogSearch.h"
#include "catalog/CoverImage.h"
#include "catalog/ProductInclusion.h"
#include "catalog/SearchScreenSettings.h"
#include "catalog/WebCatalog.h"
#include "catalog/forms/SearchFormWidgets.h"
#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/GridTexts.h"
#include "core/PartyLookups.h"
#include "core/StockRows.h"
#include "core/widgets/Messages.h"
#include "platform/net/HttpClient.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {

QString installationCode(core::AppContext& ctx) {
    // The installation code is read from the base table each time a path is built, and trimmed
    // because it becomes part of the path.
    return ctx.db().scalar(QStringLiteral("SELECT codigo FROM base")).toString().trimmed();
}

QString statusPath(core::AppContext& ctx, const core::ProductSearchRow& p) {
    return CoverImagePath(p.isbn1, p.statcd, installationCode(ctx), p.nbook);
}

QString priceText(core::AppContext& ctx, const core::ProductSearchRow& p) {
    return core::PriceInLocalCurrency(ctx.db(), p.moeda, p.sellpr).toDisplay();
}

// The labels the results grid and the picker set alike.
void setPublisherAndSpeciality(core::AppContext& ctx, TFrmVisProduto& card, const core::ProductSearchRow& p) {
    // An empty publisher code leaves the label as it was. The speciality label is likewise left
    // alone when there is no subject code or the section lookup gives no name.
    if (!p.publisher.trimmed().isEmpty()) card.LblEditora->setText(core::SupplierName(ctx.db(), p.publisher));
    const QString espec = p.subj1.trimmed().isEmpty() ? QString() : core::SectionName(ctx.db(), p.subj1);
    if (!espec.isEmpty()) card.LblSubj1->setText(espec);
    card.LblPreco->setText(priceText(ctx, p));
}

}  // namespace

TFrmVisProduto::TFrmVisProduto(core::AppContext& ctx, const core::ProductSearchRow& p, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_product(p) {
    setObjectName(QStringLiteral("TFrmVisProduto"));
    setWindowTitle(QStringLiteral("Ficha do Produto"));
    auto* h = new QHBoxLayout(this);
    Capa = new QLabel(this);
    Capa->setObjectName(QStringLiteral("Capa"));
    Capa->setFixedSize(400, 520);
    Capa->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    h->addWidget(Capa);
    auto* right = new QVBoxLayout;
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    TITLE = label(p.title);
    TITLE->setWordWrap(true);
    QFont big = TITLE->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    TITLE->setFont(big);
    right->addWidget(TITLE);
    auto* f = new QFormLayout;
    AUTHOR = label(p.author);
    NBOOK = label(p.nbook);
    ISBN1 = label(p.isbn1);
    EDITION = label(p.edition);
    ANO = label(p.ano);
    qtpag = label(p.qtpag > 0 ? QString::number(p.qtpag) : QString());
    LblEditora = label(QString());
    LblSubj1 = label(QString());
    LblSt = label(QString());
    LblEst = label(QStringLiteral("Disp: 0"));
    LblPreco = label(QStringLiteral("0,00"));
    LblPreco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->addRow(QStringLiteral("Autor:"), AUTHOR);
    f->addRow(QStringLiteral("Código:"), NBOOK);
    f->addRow(QStringLiteral("ISBN/Cod Barras:"), ISBN1);
    f->addRow(QStringLiteral("Edição:"), EDITION);
    f->addRow(QStringLiteral("Ano:"), ANO);
    f->addRow(QStringLiteral("Qt Páginas:"), qtpag);
    f->addRow(QStringLiteral("Editora:"), LblEditora);
    f->addRow(QStringLiteral("Espec:"), LblSubj1);
    f->addRow(QStringLiteral("Status"), LblSt);
    f->addRow(QStringLiteral("Estoque:"), LblEst);
    f->addRow(QStringLiteral("Preço:"), LblPreco);
    right->addLayout(f);
    right->addWidget(new QLabel(QStringLiteral("Sinopse:"), this));
    Sinopse = new QPlainTextEdit(QStringLiteral("Sinopse"), this);
    Sinopse->setObjectName(QStringLiteral("Sinopse"));
    Sinopse->setReadOnly(true);
    Sinopse->setMinimumSize(489, 238);
    right->addWidget(Sinopse, 1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    right->addWidget(BtnOK, 0, Qt::AlignRight);
    h->addLayout(right, 1);
    resize(934, 542);
}

// Clears the label and the kept image first, so a failed call leaves the card with no picture
// rather than an old one. Addresses are tried in order and empty ones are skipped. The first fetch
// that returns an image is scaled by AjustaImg, kept in m_picture and shown. One HTTP client
// serves all the attempts.
bool TFrmVisProduto::MostraImg(const QStringList& paths) {
    Capa->clear();
    m_picture = QImage();
    const WebCatalogSettings settings = ReadWebCatalogSettings(m_ctx);
    net::HttpClient http;
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        if (std::optional<QImage> img = FetchCover(http, settings.imgHost, path)) {
            m_picture = AjustaImg(*img);
            Capa->setPixmap(QPixmap::fromImage(m_picture));
            return true;
        }
    }
    return false;
}

void TFrmVisProduto::IncluiSinopse() {
    const Synopsis s = PesqSinHexol(ReadWebCatalogSettings(m_ctx), m_product.nbook, m_product.isbn1);
    if (s.status == Synopsis::Status::Found) Sinopse->setPlainText(s.text);
    else Sinopse->setPlainText(SynopsisStatusText(s.status));
}

void OpenCardFromSearch(core::AppContext& ctx, QWidget* parent, const core::ProductSearchRow& p, const ProductPageLabels& labels) {
    TFrmVisProduto card(ctx, p, parent);
    {
        // The busy object lives only in this block, so it ends before exec and the card is used
        // with the normal cursor.
        WaitCursor busy;
        card.IncluiSinopse();
        const QString other = Isbn2(p.isbn1);
        // Up to three addresses are tried: the status-based path, the new-book path by ISBN1, and
        // the new-book path by the Isbn2 form when Isbn2 gives one. An empty entry is skipped by
        // MostraImg. Unlike the other openers, a missing picture still shows the card.
        card.MostraImg({statusPath(ctx, p), NewBookImagePath(p.isbn1), other.isEmpty() ? QString() : NewBookImagePath(other)});
        card.LblEditora->setText(labels.editora);
        card.LblEst->setText(labels.estoque);
        card.LblSubj1->setText(labels.espec);
        card.LblSt->setText(labels.status);
        card.LblPreco->setText(priceText(ctx, p));
    }
    card.exec();
}

namespace {

// The results grid and the picker: one address; without a picture the message and no card.
bool fillFromOneAddress(core::AppContext& ctx, QWidget* parent, TFrmVisProduto& card, const core::ProductSearchRow& p,
                        const QString& noPictureMessage) {
    // The synopsis and labels are fetched only after a picture is found, so a missing picture
    // costs no further network or database reads.
    bool shown;
    {
        WaitCursor busy;
        shown = card.MostraImg({statusPath(ctx, p)});
        if (shown) {
            card.IncluiSinopse();
            setPublisherAndSpeciality(ctx, card, p);
        }
    }
    // The warning comes after the busy block, so the normal cursor is back while it shows.
    if (!shown) core::showMessage(parent, core::MsgIcon::Warning, kAtencao, noPictureMessage);
    return shown;
}

}  // namespace

void OpenCardFromResults(core::AppContext& ctx, QWidget* parent, const core::ProductSearchRow& p, const QString& stockText) {
    TFrmVisProduto card(ctx, p, parent);
    if (!fillFromOneAddress(ctx, parent, card, p, kMsgSemImagemResultados)) return;
    // The status label is filled only for a non-blank status code, with the text
    // PromotionPriceText gives for that code.
    if (!p.statcd.trimmed().isEmpty()) card.LblSt->setText(core::PromotionPriceText(ctx.db(), p.statcd.trimmed(), p));
    // A null stockText keeps the constructor's "Disp: 0", while an empty but non-null one clears
    // the label.
    if (!stockText.isNull()) card.LblEst->setText(stockText);
    card.exec();
}

void OpenCardFromPicker(core::AppContext& ctx, QWidget* parent, const QString& nbook) {
    const std::optional<core::ProductSearchRow> p = ReadSearchRow(ctx, nbook);
    // An unknown code opens nothing and shows no message.
    if (!p) return;
    TFrmVisProduto card(ctx, *p, parent);
    if (!fillFromOneAddress(ctx, parent, card, *p, kMsgSemImagemSeletor)) return;
    const SearchScreenSettings s = ReadSearchScreenSettings(ctx);
    // The stock line is rebuilt from the product as read again, using the screen's sodisp and
    // mostrarCsg settings.
    card.LblEst->setText(core::StockInfoLine(StockInfoOf(*p), s.sodisp, s.mostrarCsg));
    card.exec();
}

}  // namespace zc::catalog
