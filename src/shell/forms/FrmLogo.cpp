/*
 * Splash dialog that takes its title text and picture name from the edition title and hides itself
 * after a timer, a key or a click. A wait cursor is pushed as an application override on show and
 * popped in sair, which also hides the dialog.
 */
#include "shell/forms/FrmLogo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zc::shell {

TFrmLogo::TFrmLogo(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(533, 271);
    setCursor(Qt::WaitCursor);
    auto* lay = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Times New Roman"));
    f.setBold(true);
    f.setItalic(true);
    f.setPixelSize(64);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: navy;"));
    lay->addStretch();
    lay->addWidget(m_title);
    lay->addStretch();
    auto* version = new QLabel(QStringLiteral("Versão 4.03"), this);
    auto* maker = new QLabel(QStringLiteral("Orvandel Informática"), this);
    version->setAlignment(Qt::AlignRight);
    maker->setAlignment(Qt::AlignRight);
    lay->addWidget(version);
    lay->addWidget(maker);

    // Edition pictures, compared exactly and in this order.
    QString text = title;
    // Titles not listed keep their own text and an empty picture name. Zyrt is shown under another
    // name, and Drevantulo gets a 40-pixel font instead of 64.
    if (title == QLatin1String("Parvino")) m_image = QStringLiteral("Image1");
    else if (title == QLatin1String("Tamblor")) m_image = QStringLiteral("Image2");
    else if (title == QLatin1String("Kebrun")) m_image = QStringLiteral("Image4");
    else if (title == QLatin1String("Drevantulo")) {
        m_image = QStringLiteral("Image5");
        f.setPixelSize(40);
        m_title->setFont(f);
    } else if (title == QLatin1String("Zyrt")) {
        text = QStringLiteral("Nastrelio");
        m_image = QStringLiteral("Image6");
    } else if (title == QLatin1String("Tivolm")) m_image = QStringLiteral("Image7");
    else if (title == QLatin1String("Zelcora")) m_image = QStringLiteral("Image9");
    m_title->setText(text);

    m_timer = new QTimer(this);
    m_timer->setInterval(2500);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TFrmLogo::sair);
}

QString TFrmLogo::titleText() const { return m_title->text(); }
// Reports the pixel size set above, 64 or 40.
int TFrmLogo::titlePointSize() const { return m_title->font().pixelSize(); }

void TFrmLogo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_timer->start();
}

void TFrmLogo::keyPressEvent(QKeyEvent* e) {
    e->accept();  // the key is swallowed
    sair();
}

void TFrmLogo::mousePressEvent(QMouseEvent*) { sair(); }

void TFrmLogo::sair() {
    // The visibility check restores the override cursor only once, even when the timer fires after
    // a key or click has already hidden the dialog.
    if (!isVisible()) return;
    QApplication::restoreOverrideCursor();
    hide();
}

}  // namespace zc::shell
