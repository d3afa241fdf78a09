/*
 * Builds one exchange file for a routine type, named from the document's branch and order number,
 * and on "&Gravar" writes it into the data folder and then copies it to a path the user picks. The
 * constructor chooses the data folder: the session's Dirdados, or the current directory when that
 * is empty. It creates the "EXP" folder and the routine's subfolder there and lays out the
 * buttons. BtnDiskClick asks for a destination, calls GerarArquivo to write the lines from
 * ExchangeFileLines under the label's name, and copies the result. RunFileRoutine shows the dialog
 * modally and discards it when it closes.
 */
#include "events/forms/FrmRotEmail.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::events {

namespace {

// Gives the subfolder created for each routine type; a value outside the three cases falls through
// to an empty string.
QString subfolder(FileRoutine tipo) {
    switch (tipo) {
    case FileRoutine::TransferenciaSaida: return QStringLiteral("TRANSF_SAIDA");
    case FileRoutine::EstoqueCongresso: return QStringLiteral("EXPESTCRG");
    case FileRoutine::PedidoFilial: return QStringLiteral("PEDFIL");
    }
    return {};
}

}  // namespace

TFrmRotEmail::TFrmRotEmail(core::AppContext& ctx, FileRoutine tipo, const QString& caption, const ExchangeDocument& doc,
                           QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_tipo(tipo), m_doc(doc) {
    setObjectName(QStringLiteral("FrmRotEmail"));
    setWindowTitle(QStringLiteral("Criação/Envio de arquivos"));
    m_path = ctx.session().Dirdados.isEmpty() ? QDir::currentPath() : ctx.session().Dirdados;
    QDir(m_path).mkpath(QStringLiteral("EXP"));
    QDir(m_path).mkpath(subfolder(tipo));
    // m_doc is the dialog's own member, so a null date is filled with the clock's date there, not
    // in the caller's document.
    if (m_doc.date.isNull()) m_doc.date = ctx.clock().pegaData();

    QFont bold = font();
    bold.setBold(true);
    LblProcesso = new QLabel(caption, this);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    LblProcesso->setFont(bold);
    // The label's text is the file name used later by GerarArquivo and BtnDiskClick, so an empty
    // name from ExchangeFileName stops any writing.
    NomeArq = new QLabel(ExchangeFileName(tipo, doc.filial, doc.nped), this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    NomeArq->setFont(bold);
    auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        return b;
    };
    BtnArq = button("BtnArq", QStringLiteral("&Anteriores"), QStringLiteral("Busca arquivos anteriores para reenvio"));
    BtnDisk = button("BtnDisk", QStringLiteral("&Gravar"), QStringLiteral("Grava Arquivo"));
    BtnEmail = button("BtnEmail", QStringLiteral("&Email"), QStringLiteral("Envio do Email"));
    BtnCancelar = button("BtnCancelar", QStringLiteral("&Sair"), QString());
    // Re-sending earlier files and mailing them are not part of this version.
    BtnArq->setEnabled(false);
    BtnEmail->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(LblProcesso, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Arquivo:"), this), 1, 0);
    grid->addWidget(NomeArq, 1, 1);
    grid->addWidget(BtnArq, 1, 2);
    auto* row = new QHBoxLayout;
    row->addWidget(BtnDisk);
    row->addWidget(BtnEmail);
    row->addWidget(BtnCancelar);
    grid->addLayout(row, 2, 0, 1, 3);

    // The default destination prompt is a save dialog on text files; because askSaveFile is a
    // public function object it can be replaced, and BtnDiskClick treats both an unset function
    // and an empty answer as a cancel.
    askSaveFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("Arquivos texto (*.txt)"));
    };
    connect(BtnDisk, &QPushButton::clicked, this, &TFrmRotEmail::BtnDiskClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes the file directly in the data folder, warning and returning false when the name is empty
// or SaveTextLines fails.
bool TFrmRotEmail::GerarArquivo() {
    const QString name = NomeArq->text();
    if (name.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Código de filial inválido para o nome do arquivo"));
        return false;
    }
    if (!SaveTextLines(QDir(m_path).filePath(name), ExchangeFileLines(m_ctx, m_tipo, m_doc))) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                          QStringLiteral("Não foi possível gravar o arquivo ") + name);
        return false;
    }
    return true;
}

void TFrmRotEmail::BtnDiskClick() {
    const QString target = askSaveFile ? askSaveFile(NomeArq->text()) : QString();
    if (target.isEmpty()) return;
    // The button stays disabled while the wait cursor is up, so a second click cannot start
    // another write before this one ends.
    BtnDisk->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = GerarArquivo();
    if (ok) {
        const QString source = QDir(m_path).filePath(NomeArq->text());
        // When the chosen target already is the produced file, no copy is needed; comparing
        // absolute paths also matches a relative spelling of the same path.
        if (QFileInfo(target).absoluteFilePath() != QFileInfo(source).absoluteFilePath()) {
            // Overwrites an existing file of the chosen name, and says so when the copy fails.
            QFile::remove(target + QStringLiteral(".novo"));
            ok = QFile::copy(source, target + QStringLiteral(".novo"));
            if (ok) {
                QFile::remove(target);
                ok = QFile::rename(target + QStringLiteral(".novo"), target);
            }
            if (!ok) {
                QFile::remove(target + QStringLiteral(".novo"));
                // The cursor is restored so the message shows with the normal cursor, then set
                // again so the single restore after the block still balances the override stack.
                QApplication::restoreOverrideCursor();
                core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                                  QStringLiteral("Não foi possível gravar o arquivo em ") + target);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
        }
    }
    QApplication::restoreOverrideCursor();
    BtnDisk->setEnabled(true);
}

void RunFileRoutine(core::AppContext& ctx, FileRoutine tipo, const QString& caption, const ExchangeDocument& doc,
                    QWidget* parent) {
    // The dialog lives on the stack and is destroyed when exec returns.
    TFrmRotEmail form(ctx, tipo, caption, doc, parent);
    form.exec();
}

}  // namespace zc::events
