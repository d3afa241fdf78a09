// The screens a new user meets first, opened as a user opens them and checked by the geometry of
// their widgets: every caption, button and grid column wide enough for its text in the default font,
// no label lying over another widget, and the ribbon's groups inside the window. With
// ZC_SCREENSHOT_DIR set (scripts/screenshots.sh) each screen is also saved as a picture.
#include "orders_counter/CounterE2EFixture.h"

#include "core/forms/WindowGeometry.h"

#include <QFileInfo>
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmPickParty.h"
#include "shell/ParameterHooks.h"
#include "shell/forms/FrmEmpr.h"
#include "shell/forms/FrmSQL.h"
#include "shell/forms/FrmSenha.h"
#include "shell/forms/RibbonPage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zc;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// A widget counts as shown when it would be visible once root is shown and has a non-zero width.
// Every check below skips widgets that are not shown.
bool shownIn(const QWidget* w, const QWidget* root) { return w->isVisibleTo(root) && w->width() > 0; }

// Everything in root that is too narrow for its text, or a label lying over a sibling.
QStringList clippedOrOverlapping(QWidget* root) {
    QStringList problems;
    auto name = [](const QWidget* w) {
        return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    };
    for (QLabel* l : root->findChildren<QLabel*>()) {
        // Skipped: hidden labels, word-wrapped labels whose width can vary, empty labels, picture
        // labels, and rich text, whose drawn width plain font metrics do not give.
        if (!shownIn(l, root) || l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull()) continue;
        if (Qt::mightBeRichText(l->text())) continue;
        int need = 0;
        // need is the widest line's advance with every '&' removed, so a mnemonic like "&Sair" is
        // measured as "Sair".
        for (const QString& line : l->text().split(QLatin1Char('\n')))
            need = std::max(need, l->fontMetrics().horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
        if (l->contentsRect().width() < need)
            problems << QStringLiteral("label %1 \"%2\": %3 < %4").arg(name(l), l->text()).arg(l->contentsRect().width()).arg(need);
        // A label overlapping another widget of the same parent.
        for (QObject* o : l->parentWidget()->children()) {
            auto* s = qobject_cast<QWidget*>(o);
            if (!s || s == l || s->isWindow() || !shownIn(s, root)) continue;
            if (s->geometry().intersects(l->geometry()))
                problems << QStringLiteral("label \"%1\" overlaps %2").arg(l->text(), name(s));
        }
    }
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        // Tool buttons are left to the next loop, which measures them against sizeHint instead of
        // minimumSizeHint.
        if (!shownIn(b, root) || b->text().isEmpty() || qobject_cast<QToolButton*>(b)) continue;
        if (b->width() < b->minimumSizeHint().width())
            problems << QStringLiteral("button %1 \"%2\": %3 < %4").arg(name(b), b->text()).arg(b->width()).arg(b->minimumSizeHint().width());
    }
    for (QToolButton* b : root->findChildren<QToolButton*>()) {
        if (!shownIn(b, root) || b->text().isEmpty()) continue;
        if (b->width() < b->sizeHint().width())
            problems << QStringLiteral("tool button %1 \"%2\": %3 < %4").arg(name(b), b->text()).arg(b->width()).arg(b->sizeHint().width());
    }
    for (QTableView* t : root->findChildren<QTableView*>()) {
        if (!shownIn(t, root) || !t->model()) continue;
        QHeaderView* h = t->horizontalHeader();
        for (int c = 0; c < t->model()->columnCount(); ++c) {
            if (t->isColumnHidden(c)) continue;
            const QString caption = t->model()->headerData(c, Qt::Horizontal).toString();
            // A column needs the larger of its caption advance plus 8 pixels (when the header is
            // shown) and the widest cell. For example, a 60-pixel caption gives 68; with cells
            // needing 90, the section must be at least 90 wide.
            const int need = std::max(h->isHidden() ? 0 : h->fontMetrics().horizontalAdvance(caption) + 8, static_cast<QAbstractItemView*>(t)->sizeHintForColumn(c));
            if (h->sectionSize(c) < need)
                problems << QStringLiteral("column \"%1\" of %2: %3 < %4").arg(caption, name(t)).arg(h->sectionSize(c)).arg(need);
        }
    }
    return problems;
}

class ScreensTest : public zc::test::CounterE2ETest {
protected:
    void SetUp() override {
        CounterE2ETest::SetUp();
        // Stops when the base setup skipped or failed fatally, so the inserts below run only on a
        // ready database.
        if (IsSkipped() || HasFatalFailure()) return;
        // Ten products, so the counter form has ten lines.
        for (int i = 6; i <= 10; ++i)
            conn().execute("INSERT INTO livros (nbook, isbn1, title, author, list, sellpr, tpprod, moeda, statcd, peso, ativo) "
                           "VALUES (:n, :i, :t, 'AUTOR', 1234.5, 1234.5, 'L', 'R$', '', 100, 1)",
                           {{":n", QStringLiteral("%1").arg(i * 10, 6, 10, QLatin1Char('0'))},
                            {":i", QStringLiteral("97885000001%1").arg(i, 2, 10, QLatin1Char('0'))},
                            {":t", QStringLiteral("COLEÇÃO DE OBRAS COMPLETAS VOLUME %1").arg(i)}});
        // The loop above adds products 6 to 10, with nbook i*10 padded to six digits (i=6 gives
        // 000060) and ISBN endings 06 to 10. Stock for branch 001 is added only for products
        // without a row, so existing stock stays.
        conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, reserva) SELECT nbook, '001', 100, 0, 0 FROM livros "
                       "WHERE nbook NOT IN (SELECT nbook FROM estoque)");
        // The user later passed to setAutoLogin gets admin, so its menus are built with that
        // column set.
        conn().execute("UPDATE us SET admin = 1 WHERE nome = 'MARIA'");
    }
    // Checks a screen as it shows now, and saves its picture when asked to.
    void check(QWidget* w, const QString& name) {
        // Pending events are processed first, so layout and geometry match the screen as shown.
        QApplication::processEvents();
        const QStringList problems = clippedOrOverlapping(w);
        EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << ":\n" << problems.join('\n').toStdString();
        const QString dir = qEnvironmentVariable("ZC_SCREENSHOT_DIR");
        // Pictures are saved only when ZC_SCREENSHOT_DIR is set, and only for the SQLite run, so
        // each parameter set does not write its own copy. Names carry the screen size, for example
        // login-1920x1080.png.
        if (dir.isEmpty() || dialect() != db::Dialect::SQLite) return;
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QString file = QStringLiteral("%1/%2-%3x%4.png").arg(dir, name).arg(screen.width()).arg(screen.height());
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }
};

}  // namespace

TEST_P(ScreensTest, FirstScreensShowEveryTextWhole) {
    logIn();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();

    // The main window maximised: on every ribbon tab all groups lie inside the window, collapsed
    // where needed, and every button shows its whole caption and its picture.
    main->setAutoLogin(QStringLiteral("MARIA"), QStringLiteral("pw"));  // showing runs the login
    main->setWindowState(Qt::WindowMaximized);
    main->show();
    QApplication::processEvents();
    // Events are processed twice, so events posted while handling the first pass are also handled
    // before widths are measured.
    QApplication::processEvents();
    EXPECT_EQ(main->width(), avail.width());
    QTabWidget* ribbon = main->menus()->ribbon();
    ASSERT_TRUE(ribbon);
    for (int i = 0; i < ribbon->count(); ++i) {
        ribbon->setCurrentIndex(i);
        QApplication::processEvents();
        auto* page = qobject_cast<shell::RibbonPage*>(ribbon->widget(i));
        ASSERT_TRUE(page);
        for (shell::RibbonGroup* g : page->groups()) {
            SCOPED_TRACE(g->objectName().toStdString());
            // The group's right edge, mapped into page coordinates, must not lie past the page's
            // width.
            EXPECT_LE(g->mapTo(page, QPoint(g->width(), 0)).x(), page->width());
            for (QToolButton* b : g->findChildren<QToolButton*>())
                if (b->isVisibleTo(g)) EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
        }
        check(main.get(), QStringLiteral("principal-") + QString::number(i));
    }
    ribbon->setCurrentIndex(0);

    {
        shell::TFrmSenha login(main->context());
        login.show();
        // The login window may be up to 150 pixels narrower than the width its caption needs.
        EXPECT_GE(login.width(), core::WindowGeometry::captionWidth(&login) - 150);
        // The user box must fit ten wide capitals in the dialog's font.
        EXPECT_GE(login.EdtUsuario->width(), login.fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM")));
        check(&login, QStringLiteral("login"));
    }
    {
        shell::TFrmEmpr params(main->context(), shell::TFrmEmpr::Mode::Empresa, main->parameterHooks(), main.get());
        params.show();
        EXPECT_LE(params.width(), avail.width());
        EXPECT_LE(params.height(), avail.height());
        // Only visible tabs are checked. Each is made current first, so its widgets are laid out
        // when measured.
        for (int i = 0; i < params.PageControl->count(); ++i) {
            if (!params.PageControl->isTabVisible(i)) continue;
            params.PageControl->setCurrentIndex(i);
            check(&params, QStringLiteral("parametros-") + QString::number(i));
        }
        params.reject();
    }

    messages.defaultAnswer = true;   // "Abandonar esta operação sem gravar?" when it closes
    fromMenu("aVenda", [this](orders::TFrmPed* f) {
        f->showMaximized();
        QTest::mouseClick(f->BtnCF, Qt::LeftButton);
        // Five seeded codes plus the five added in SetUp give the ten lines checked below.
        QStringList codes = {"9788500000010", "9788500000027", "9788500000034", "9788500000041", "9788500000058"};
        for (int i = 6; i <= 10; ++i) codes << QStringLiteral("97885000001%1").arg(i, 2, 10, QLatin1Char('0'));
        for (const QString& code : codes) {
            // The handler is registered before each code is typed, so the TFrmAltPed dialog that
            // opens for it is confirmed with OK.
            whenModal<orders::TFrmAltPed>([](orders::TFrmAltPed* d) { d->BtnOK->click(); });
            f->EdtCod->setFocus();
            QTest::keyClicks(f->EdtCod, code);
            QTest::keyClick(f->EdtCod, Qt::Key_Return);
        }
        EXPECT_EQ(f->Grid->rowCount(), 10);
        check(f, QStringLiteral("balcao"));
        // Escape with lines on the form asks, as "Sair" does; "Não" keeps the lines.
        messages.clear();
        messages.answers.push_back(false);
        QTest::keyClick(f->Grid, Qt::Key_Escape);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Abandonar esta operação sem gravar?"));
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Grid->rowCount(), 10);
    });

    // The purchase return: the supplier's panel and the totals side by side.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cgc) VALUES ('ED0001', 'F', 'EDITORA UM', 'SP', '11222333000181')");
    fromMenu("aDevCp_DevCompra", [this](orders::TFrmPed* f) {
        f->showMaximized();
        // The handler is registered before BtnFF is clicked. It types UM to find the seeded
        // supplier and confirms, which sets vCF.
        whenModal<orders::TFrmPickParty>([](orders::TFrmPickParty* d) {
            QTest::keyClicks(d->EdtPesq, QStringLiteral("UM"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnFF, Qt::LeftButton);
        EXPECT_EQ(f->vCF, QStringLiteral("ED0001"));
        check(f, QStringLiteral("devolucao-compra"));
    });

    {
        shell::TFrmSQL console(main->context());
        console.show();
        ASSERT_TRUE(console.onStatementPage());
        console.Memo1->setPlainText("SELECT nbook, title, author, list FROM livros ORDER BY nbook");
        // btnEditarClick runs the statement, and its result holds one row per product, ten in all.
        console.btnEditarClick();
        EXPECT_EQ(console.result().rowCount(), 10);
        check(&console, QStringLiteral("console-sql"));
    }
}

TEST_P(ScreensTest, WindowsKeepTheirGeometryAndTheMainWindowOpensMaximised) {
    const QString ini = tempPath() + "/Janelas.ini";
    core::WindowGeometry geometry(ini);
    // Installed on the application, the filter sees every window, so forms save and restore their
    // geometry without calling it themselves.
    qApp->installEventFilter(&geometry);
    logIn();
    // First run: nothing saved, so the main window is maximised.
    EXPECT_FALSE(geometry.restore(main.get()));
    {
        shell::TFrmEmpr params(main->context(), shell::TFrmEmpr::Mode::Empresa, main->parameterHooks(), main.get());
        params.show();
        QApplication::processEvents();
        params.resize(700, 500);
        params.move(40, 30);
        QApplication::processEvents();
        params.reject();
    }
    // A fresh form of the same class supplies the key to look for, so the saved entry can be found
    // by any later instance.
    EXPECT_TRUE(QSettings(ini, QSettings::IniFormat).contains(core::WindowGeometry::keyOf(
        std::make_unique<shell::TFrmEmpr>(main->context(), shell::TFrmEmpr::Mode::Empresa, main->parameterHooks()).get())));
    // Reopened and closed where it was, the window leaves the file as it is (no rewrite, no sync).
    const auto fileStamp = [&] {
        const QFileInfo fi(ini);
        return std::pair(fi.lastModified(), fi.fileTime(QFileDevice::FileMetadataChangeTime));
    };
    // saved holds both the modification time and the metadata-change time after the first close.
    // Comparing both catches a rewrite of the file and a touch that changes only its metadata.
    const auto saved = fileStamp();
    {
        shell::TFrmEmpr again(main->context(), shell::TFrmEmpr::Mode::Empresa, main->parameterHooks(), main.get());
        again.show();
        QApplication::processEvents();
        // The reopened form gets back the 700 by 500 size saved when the first one closed.
        EXPECT_EQ(again.size(), QSize(700, 500));
        again.reject();
    }
    EXPECT_EQ(fileStamp(), saved);
    qApp->removeEventFilter(&geometry);
}

ZC_DB_TEST_SUITE(ScreensTest);
