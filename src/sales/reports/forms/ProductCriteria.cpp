/*
 * Adds the product boxes and search button to a report's criteria layout and remembers the code
 * and ISBN of the product last chosen. A search runs from the button, from Enter in the author or
 * title box, or when focus leaves the code box holding new text. Typing in the code box forgets
 * the remembered product, so code() stays empty until a search picks one.
 */
#include "sales/reports/forms/ProductCriteria.h"

#include "catalog/forms/CounterHooks.h"
#include "core/AppContext.h"
#include "core/ProductSearch.h"
#include "core/forms/FrmStatus.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>

namespace zc::sales {

ProductCriteria::ProductCriteria(core::AppContext& ctx, QWidget* form, QFormLayout* layout) : QObject(form), m_ctx(ctx), m_form(form) {
    const auto box = [form](const char* name) {
        auto* e = new QLineEdit(form);
        e->setObjectName(QString::fromLatin1(name));
        // Each user edit is upper-cased in place and the cursor is restored. setText does not emit
        // textEdited, so this does not recurse.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
        return e;
    };
    EdtCod = box("EdtCod");
    EdtAutor = box("EdtAutor");
    EdtTit = box("EdtTit");
    BtnPesq = new QToolButton(form);
    BtnPesq->setObjectName(QStringLiteral("BtnPesq"));
    BtnPesq->setText(QStringLiteral("..."));
    BtnPesq->setToolTip(QStringLiteral("Pesquisar produto"));
    layout->addRow(QStringLiteral("Código/ISBN:"), EdtCod);
    layout->addRow(QStringLiteral("Autor:"), EdtAutor);
    layout->addRow(QStringLiteral("Título:"), EdtTit);
    layout->addRow(QString(), BtnPesq);
    connect(BtnPesq, &QToolButton::clicked, this, [this] { search(); });
    for (QLineEdit* e : {EdtAutor, EdtTit}) connect(e, &QLineEdit::returnPressed, this, [this] { search(); });
    // Leaving the code box with a code not yet found searches it.
    connect(EdtCod, &QLineEdit::editingFinished, this, [this] {
        const QString t = EdtCod->text().trimmed();
        // Skipping text equal to the found code or ISBN avoids a second search when focus leaves
        // after a successful one.
        if (!t.isEmpty() && t != m_code && t != m_isbn) search();
    });
    // A code typed anew forgets the product found before.
    connect(EdtCod, &QLineEdit::textEdited, this, [this] { m_code.clear(); m_isbn.clear(); });
}

bool ProductCriteria::search() {
    core::WidgetInteraction ui(m_form);
    core::ProductSearchRequest req;
    req.code = EdtCod->text().trimmed();
    req.author = EdtAutor->text().trimmed();
    req.title = EdtTit->text().trimmed();
    const core::ProductSearchResult r = core::SearchProducts(m_ctx, ui, req);
    // The picker runs only when the search opened results. If nothing is chosen, focus returns to
    // the code box only when no rows were found.
    const std::optional<core::ProductSearchRow> p = r.opened ? catalog::PickProduct(m_ctx, m_form, r.rows, false) : std::nullopt;
    if (!p) {
        if (r.rows.isEmpty()) EdtCod->setFocus();
        return false;
    }
    // m_code is set before the boxes are filled. setText does not emit textEdited, so filling
    // EdtCod does not clear it again.
    m_code = p->nbook.trimmed();
    m_isbn = p->isbn1.trimmed();
    EdtCod->setText(m_code);
    EdtAutor->setText(p->author.trimmed());
    EdtTit->setText(p->title.trimmed());
    return true;
}

}  // namespace zc::sales
