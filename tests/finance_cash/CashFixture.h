#pragma once
// The order-save database (branch "001", register "01", user "ANA") with the cash methods of a
// counter (cash, cheque, card), a second user to check closings, and helpers that write the rows a
// counter day leaves: sales through the order engine, finance entries and withdrawals by hand.

#include "SaveFixture.h"

#include "core/PaymentWorkSet.h"
#include "core/UserMessageError.h"
#include "orders/OrderSave.h"

#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

inline zc::Money Cm(const char* text) {
    zc::Money m;
    zc::Money::parse(QString::fromLatin1(text), &m);
    return m;
}

// Types into an edit as a user does, then Enter.
inline void TypeIn(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// The text of a refusal, or "" when the call went through.
template <class F>
QString RefusalOf(F&& f) {
    try {
        f();
    } catch (const zc::core::UserMessageError& e) {
        return e.message();
    }
    return QString();
}

// Compares receipt lines with a reviewed file of the golden folder; a difference is written beside the
// build as <name>.actual for review.
inline void ExpectGolden(const QStringList& lines, const QString& name) {
    const QString text = lines.join(u'\n') + u'\n';
    QFile f(QStringLiteral(ZC_CASH_GOLDEN_DIR "/") + name);
    const bool found = f.open(QIODevice::ReadOnly);
    const QString expected = found ? QString::fromUtf8(f.readAll()) : QString();
    if (expected != text) {
        QFile actual(name + QStringLiteral(".actual"));
        if (actual.open(QIODevice::WriteOnly)) actual.write(text.toUtf8());
    }
    EXPECT_TRUE(found) << "missing golden file " << name.toStdString();
    EXPECT_EQ(expected.toStdString(), text.toStdString()) << name.toStdString();
}

class CashTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto& db = conn();
        db.execute("UPDATE empresa SET nome = 'Livraria Estação'");
        db.execute("UPDATE fpg SET dc = 'C', ativo = 1");
        db.execute("INSERT INTO fpg (codigo, nome, ctarec, conta, dc, ativo) VALUES ('CH', 'Cheque', 0, '1.4', 'C', 1), "
                   "('CC', 'Cartão', 0, '1.5', 'C', 1), ('OU', 'Outros', 0, NULL, 'C', 1)");
        db.execute("INSERT INTO us (nome, filial, admin) VALUES ('ANA', '001', 0), ('BETO', '001', 0), ('CHEFE', '001', 1)");
        ctx().session().vFilial = QStringLiteral("001");
        ctx().session().vNCaixa = QStringLiteral("01");
    }

    zc::core::AxPgto pay(std::initializer_list<std::pair<const char*, const char*>> lines) {
        zc::core::AxPgto out;
        for (const auto& [tipo, valor] : lines) {
            zc::core::AxPgtoRow r;
            r.TIPO = QString::fromLatin1(tipo);
            r.VALOR = Cm(valor);
            r.DATA = ctx().clock().pegaData().addDays(r.TIPO == QLatin1String("BR") ? 30 : 0);
            if (r.TIPO == QLatin1String("CH")) {
                r.NDOCTO = QStringLiteral("850011");
                r.COMPL = QStringLiteral("341");
            }
            out << r;
        }
        return out;
    }
    // A counter sale of one book at its price, paid by the lines; returns the order number.
    int sale(const char* nbook, double price, zc::core::AxPgto payments) {
        zc::test::SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"),
                             QStringLiteral("CL"));
        ctx().session().vNCaixa = QStringLiteral("01");
        auto e = order(QStringLiteral("000100"), {zc::test::SaveLine(QString::fromLatin1(nbook), 1, price, price)});
        zc::orders::OrderSaver saver(ctx(), ui);
        EXPECT_TRUE(saver.SaveOrder(*e, payments, {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")})) << saver.lastMessage;
        return saver.vNPED;
    }
    // A customer finance entry of register "01" written by hand.
    void entry(const char* fpg, const char* value, const QDate& day, const char* baixa = "S", const char* dc = "C",
               const char* caixa = "01") {
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, fpg, baixa, dtlcto, dtvencto, vlpgto, caixa, descricao) "
                       "VALUES ('C', :dc, '000100', '001', :fpg, :b, :d, :d2, :v, :cx, :ds)",
                       {{":dc", QString::fromLatin1(dc)}, {":fpg", QString::fromLatin1(fpg)}, {":b", QString::fromLatin1(baixa)},
                        {":d", day}, {":d2", day}, {":v", QVariant::fromValue(Cm(value))}, {":cx", QString::fromLatin1(caixa)},
                        {":ds", QStringLiteral("Lcto %1 %2").arg(QString::fromLatin1(fpg), QString::fromLatin1(value))}});
    }
    int stamped(int nfecha) { return count(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nfecha = :n"), {{":n", nfecha}}); }
};
