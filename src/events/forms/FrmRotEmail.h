#pragma once
// "Criação/Envio de arquivos": writes one exchange file for another installation (a branch transfer
// out, a branch order or the goods shipped to an event computer) and records it where the user
// chooses. The file is produced in the program's data folder and copied to the chosen name.

#include "events/ExchangeFiles.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::events {

class TFrmRotEmail : public QDialog {
    Q_OBJECT
public:
    TFrmRotEmail(core::AppContext& ctx, FileRoutine tipo, const QString& caption, const ExchangeDocument& doc,
                 QWidget* parent = nullptr);

    void BtnDiskClick();

    // The destination of "&Gravar" (a save dialog on the file name); empty when cancelled.
    std::function<QString(const QString& suggested)> askSaveFile;

    QLabel *LblProcesso, *NomeArq;
    QPushButton *BtnArq, *BtnDisk, *BtnEmail, *BtnCancelar;

    // Folder of the produced files.
    QString sPath() const { return m_path; }

private:
    bool GerarArquivo();

    core::AppContext& m_ctx;
    FileRoutine m_tipo;
    ExchangeDocument m_doc;
    QString m_path;
};

// Opens the screen for one routine type, modally.
void RunFileRoutine(core::AppContext& ctx, FileRoutine tipo, const QString& caption, const ExchangeDocument& doc,
                    QWidget* parent);

}  // namespace zc::events
