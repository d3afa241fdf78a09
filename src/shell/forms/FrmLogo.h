#pragma once
#include <QDialog>

class QLabel;
class QTimer;

namespace zc::shell {

// The splash shown while the program starts: the edition's title and picture, the version, and the
// maker. It hides itself after 2.5 s, on a click or on any key; the main window frees it.
class TFrmLogo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLogo(const QString& title, QWidget* parent = nullptr);

    QString titleText() const;
    // Name of the picture made visible for the edition ("Image9" for Zelcora), empty for none.
    QString visibleImage() const { return m_image; }
    int titlePointSize() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void sair();
    QLabel* m_title = nullptr;
    QTimer* m_timer = nullptr;
    QString m_image;
};

}  // namespace zc::shell
