/*
 * Free helpers that build widgets and rows for the customer screens and keep a city combo in step
 * with a state. FillCities loads the combo, ChosenCityCode reads the code back from the item data,
 * and LookupPostalCode wraps the postal-code call with a wait cursor and a warning.
 */
#include "parties/forms/FormParts.h"

#include "core/PartyLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::parties {

QLineEdit* CapsEdit(QWidget* parent, int maxLength, bool lower) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    // Reacting to textEdited rather than textChanged converts only user typing, so the setText
    // below cannot trigger this handler again. The cursor position is restored because setText
    // moves it to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e, lower](const QString& t) {
        const QString c = lower ? t.toLower() : t.toUpper();
        if (c == t) return;
        const int pos = e->cursorPosition();
        e->setText(c);
        e->setCursorPosition(pos);
    });
    return e;
}

QComboBox* StateCombo(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->addItems({"",   "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "EX", "GO", "MA", "MG", "MS", "MT",
                 "PA", "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    return c;
}

bool FillCities(QComboBox* cities, db::Connection& db, const QString& uf, int codmun, const QString& city) {
    cities->clear();
    // With no state, or abroad, there is no list: the city is only typed text and always counts as
    // found.
    if (uf.isEmpty() || uf == QLatin1String("EX")) {
        cities->setEditText(city);
        return true;
    }
    for (const core::Municipality& m : core::OpenMunicipalityByName(db, uf)) cities->addItem(m.municipio, m.codmun);
    cities->setToolTip(QStringLiteral("Selecione a cidade desejada"));
    // The stored municipality code wins. A name search runs only when the code is absent or not
    // listed, and it takes the first item that starts with the city, ignoring case.
    int i = codmun > 0 ? cities->findData(codmun) : -1;
    for (int k = 0; i < 0 && !city.isEmpty() && k < cities->count(); ++k)
        if (cities->itemText(k).startsWith(city, Qt::CaseInsensitive)) i = k;
    cities->setCurrentIndex(i);
    if (i >= 0) return true;
    cities->setEditText(city);
    // No match leaves the index at -1 with the city typed; the result is false only if a city was
    // given.
    return city.isEmpty();
}

QString CityNotFoundMessage(const QString& city) {
    return city + QStringLiteral(" não foi encontrada na tabela de cidades. Selecione o registro correspondente");
}

int ChosenCityCode(const QComboBox* cities) {
    // MatchFixedString ignores case, so a typed city equal to a listed name still yields that
    // item's code.
    const int i = cities->findText(cities->currentText().trimmed(), Qt::MatchFixedString);
    return i >= 0 ? cities->itemData(i).toInt() : 0;
}

std::optional<PostalAddress> LookupPostalCode(core::AppContext& ctx, std::shared_ptr<net::HttpClient> http, const QString& cep,
                                              QWidget* parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PostalLookupResult res = PostalCodeLookup(ctx, std::move(http)).BuscaCEP(cep);
    QApplication::restoreOverrideCursor();
    // An error text from the lookup wins over the generic not-found message.
    if (!res.error.isEmpty() || !res.found) {
        core::showMessage(parent, core::MsgIcon::Warning, QStringLiteral("Atenção!"), res.error.isEmpty() ? kMsgCepNaoEncontrado : res.error);
        return std::nullopt;
    }
    return res.address;
}

QHBoxLayout* PeriodRow(QWidget* parent, core::DateEdit* start, core::DateEdit* end) {
    auto* row = new QHBoxLayout;
    row->addWidget(start);
    row->addWidget(new QLabel(QStringLiteral("a"), parent));
    row->addWidget(end);
    row->addStretch();
    return row;
}

QHBoxLayout* FilterActionsRow(QPushButton* filtrar, QPushButton* limpar, QLabel* count) {
    auto* row = new QHBoxLayout;
    row->addWidget(filtrar);
    row->addWidget(limpar);
    row->addStretch();
    row->addWidget(count);
    return row;
}

}  // namespace zc::parties
